/*
 * Reads built inspector nodes back into table text, using the builder's record to decide which
 * settings to print. For one inspector, the slices are flattened into a numbered list of sections,
 * and the first value key path found in them gives the controller. That controller becomes the
 * prefix a Notation strips from keys, so rows show short keys and anything outside the prefix
 * stands out as an owner key. A RowWriter then walks slivers and choosers recursively, appending
 * to the same list of lines that already holds the header. For a pane, the table order is walked
 * beside the list of built inspectors, and the two advance at different rates.
 */
#include "layout/layoutdump.h"

#include "inspector/editorregistry.h"
#include "inspector/inspector.h"
#include "inspector/inspectorchooser.h"
#include "inspector/inspectorchooserchoice.h"
#include "inspector/inspectorcolorproperty.h"
#include "inspector/inspectorenumerationproperty.h"
#include "inspector/inspectorplane.h"
#include "inspector/inspectorsection.h"
#include "inspector/inspectorslice.h"
#include "inspector/inspectorsliver.h"
#include "inspector/selectionkeypath.h"
#include "layout/layoutbuilder.h"
#include "layout/layoutimages.h"
#include "layout/layoutowner.h"
#include "observation/transformers.h"
#include "platform/value.h"
#include "platform/valuetypes.h"

#include <QMetaProperty>
#include <QRegularExpression>

namespace {

using namespace Qt::Literals::StringLiterals;

constexpr QLatin1StringView controllersKey = PZLayoutOwner::Key::categorizedComponentControllers;
// The infix brings its own dots on both sides, so cutting a key path by its size leaves a bare
// key; controllersKey has no trailing dot, which is why its users add one.
constexpr QLatin1StringView selectionPart = PZSelectionKeyPath::selectionInfix;
constexpr QLatin1StringView selectedObjectsSuffix = PZSelectionKeyPath::selectedObjectsSuffix;

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

QString ownerKey(const QString &keyPath)
{
    return u"owner: `"_s + keyPath + u'`';
}

// A double as the tables write it: the shortest text that reads back as the same number (0.1,
// not 0.10000000000000001), with a decimal point.
QString number(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QString text = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        // A whole number such as 2 becomes "2.0" so that it still reads as a double. Texts with an
        // exponent are left alone, and the test for 'n' keeps "inf" and "nan" from getting a
        // decimal point.
        if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n'))
            text += u".0"_s;
        return text;
    }
    // Unsigned values take their own path because one above the signed 64-bit maximum would not
    // survive toLongLong().
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    default:
        return QString::number(value.toLongLong());
    }
}

// Finds the name by identity: the transformer must be the very object registered under one of the
// listed names. An equivalent but separate instance comes out as "(unnamed)", and so does one
// registered under a name missing from the list, so a new transformer has to be added here.
QString transformerName(const std::shared_ptr<platform::ValueTransformer> &transformer)
{
    if (!transformer)
        return u"(none)"_s;
    // The names have to be registered before the lookups below, or a known transformer could not
    // be matched.
    PZRegisterValueTransformers();
    const QString names[] = { PZIsNotEmptyTransformerName, PZPercentValueTransformerName,
        PZPointerToStringTransformerName, PZFirstInArrayTransformerName, PZNilOrNoTransformerName,
        platform::NegateBooleanTransformerName, platform::IsNilTransformerName,
        platform::IsNotNilTransformerName };
    for (const QString &name : names)
        if (platform::ValueTransformer::valueTransformer(name) == transformer)
            return name;
    return u"(unnamed)"_s;
}

// A named colour is written as catalog and colour name, others as the space followed by the
// components, for example "NSDeviceWhiteColorSpace 0.5 1". Unlike in number(), whole components
// get no ".0".
QString colorString(const platform::Color &color)
{
    if (color.space == platform::Color::Named)
        return u"NSNamedColorSpace %1 %2"_s.arg(color.catalogName, color.colorName);
    static const QHash<int, QString> spaces = {
        { platform::Color::CalibratedRGB, u"NSCalibratedRGBColorSpace"_s },
        { platform::Color::DeviceRGB, u"NSDeviceRGBColorSpace"_s },
        { platform::Color::CalibratedWhite, u"NSCalibratedWhiteColorSpace"_s },
        { platform::Color::DeviceWhite, u"NSDeviceWhiteColorSpace"_s },
        { platform::Color::DeviceCMYK, u"NSDeviceCMYKColorSpace"_s },
    };
    QStringList fields = { spaces.value(color.space) };
    for (double component : color.components)
        fields.append(QString::number(component, 'g', QLocale::FloatingPointShortest));
    return fields.join(u' ');
}

// A whole inspector's values go through one controller: the part before ".selection." of its
// editors' key paths.
class Notation
{
public:
    explicit Notation(const QString &valuesPrefix)
        : m_prefix(valuesPrefix)
    { }

    // Drops the controllers key and the dot after it, hence the + 1, leaving only the controller's
    // name. A path elsewhere in the owner is kept whole and marked as an owner key. It is static
    // because it needs no prefix, so visibility paths can use it too.
    static QString controllerName(const QString &controllerKeyPath)
    {
        if (controllerKeyPath.startsWith(controllersKey + u'.'))
            return controllerKeyPath.mid(controllersKey.size() + 1);
        return ownerKey(controllerKeyPath);
    }

    // With the prefix "a.b", "a.b.selection.title" becomes `title`, while "c.selection.title"
    // stays whole as owner: `c.selection.title`. An empty prefix, from an inspector without a
    // controller, turns every non-empty path into an owner key.
    QString key(const QString &keyPath) const
    {
        if (keyPath.isEmpty())
            return u"(none)"_s;
        if (!m_prefix.isEmpty() && keyPath.startsWith(m_prefix + selectionPart))
            return u'`' + keyPath.mid(m_prefix.size() + selectionPart.size()) + u'`';
        return ownerKey(keyPath);
    }

private:
    QString m_prefix;
};

// The image name wins over the title. An icon that matches no layout image has an empty name, so
// such an option falls back to its quoted title.
QString optionText(const PZOption &option)
{
    const QString name = PZLayoutImageName(option.image());
    const QString shown = name.isEmpty() ? quoted(option.title()) : u"image `"_s + name + u'`';
    return shown + u'=' + number(option.value());
}

// Each group gets its own braces so that the grouping stays visible: two groups print as options
// {"A"=1, "B"=2} {"C"=3}.
QString optionGroupsText(const QList<PZOptionGroup *> &groups)
{
    if (groups.isEmpty())
        return u"optionGroups empty"_s;
    QStringList texts;
    for (const PZOptionGroup *group : groups) {
        QStringList options;
        for (const PZOption &option : group->options())
            options.append(optionText(option));
        texts.append(u'{' + options.join(u", "_s) + u'}');
    }
    return u"options "_s + texts.join(u' ');
}

// The value of one applied setting, read back from the editor.
QString settingText(
    const PZInspectorProperty &editor, QLatin1StringView name, const Notation &notation)
{
    // The settings handled by name come first because they are read through typed getters; the
    // rest go through the Qt property of the same name. Option groups return early because their
    // text already begins with its own label.
    auto *enumeration = qobject_cast<const PZInspectorEnumerationProperty *>(&editor);
    if (name == PZSetting::optionGroups && enumeration)
        return optionGroupsText(enumeration->optionGroups());
    QString value;
    // The mask is optional, and an unset one prints "(none)", which keeps it distinct from a mask
    // of 0.
    if (name == PZSetting::bitMask && enumeration)
        value = enumeration->bitMask() ? QString::number(*enumeration->bitMask()) : u"(none)"_s;
    else if (name == PZSetting::valueTransformer)
        value = quoted(transformerName(editor.valueTransformer()));
    else if (name == PZSetting::actionSelector)
        value = editor.actionSelector();
    else if (auto *color = qobject_cast<const PZInspectorColorProperty *>(&editor);
             color && name == PZSetting::colorList)
        value = quoted(color->colorList().name);
    else {
        // The name is copied into a QByteArray because property() needs a terminated string, which
        // a string view does not promise.
        const QVariant read = editor.property(QByteArray(name.data(), name.size()).constData());
        // The order of these tests matters. Key paths are strings too and must be caught before
        // the quoted case; booleans and invalid values must be caught before number(), which would
        // print them as plain integers.
        if (name.endsWith("KeyPath"_L1))
            value = notation.key(read.toString());
        else if (read.metaType() == QMetaType::fromType<platform::Color>())
            value = quoted(colorString(read.value<platform::Color>()));
        else if (read.metaType().id() == QMetaType::Bool)
            value = read.toBool() ? u"YES"_s : u"NO"_s;
        else if (read.metaType().id() == QMetaType::QString)
            value = quoted(read.toString());
        else if (!read.isValid())
            value = u"(nil)"_s;
        else
            value = number(read);
    }
    return QString(name) + u' ' + value;
}

// The rows of one inspector, walked in tree order.
class RowWriter
{
public:
    // Keeps references only, so the record, the notation and the list of lines must outlive the
    // writer.
    RowWriter(const PZLayoutRecord &record, const Notation &notation, QStringList &lines)
        : m_record(record)
        , m_notation(notation)
        , m_lines(lines)
    { }

    // Places count from 1 and the number advances for every node, even one that is neither sliver
    // nor chooser, so a place always matches the position in the tree. chooser() calls back here
    // with a longer prefix, which is how nested rows get places such as "1.2[3].1": section 1,
    // item 2, choice value 3, first item.
    void items(const QString &placePrefix, const QList<PZInspectorNode *> &nodes)
    {
        int index = 0;
        for (PZInspectorNode *node : nodes) {
            const QString place = placePrefix + QString::number(++index);
            // The local pointer hides the method of the same name, so the call needs this->.
            if (auto *sliver = qobject_cast<PZInspectorSliver *>(node))
                this->sliver(place, *sliver);
            else if (auto *chooser = qobject_cast<PZInspectorChooser *>(node))
                this->chooser(place, *chooser);
        }
    }

private:
    // Separates a setting the builder made from a default the node merely reports; without it,
    // default titles and conditions would appear as if the table had set them.
    bool applied(const PZInspectorNode &node, QLatin1StringView setting) const
    {
        return m_record.settingsOf(&node).contains(setting);
    }

    QString titleOf(const PZInspectorNode &node) const
    {
        return applied(node, PZSetting::title) ? quoted(node.title()) : QString();
    }

    void row(const QStringList &cells) { m_lines.append(u"| "_s + cells.join(u" | "_s) + u" |"_s); }

    QString sliverColumn(const PZInspectorSliver &sliver) const
    {
        QString column = applied(sliver, PZSetting::title) ? quoted(sliver.title()) : u"(none)"_s;
        if (applied(sliver, PZSetting::fullWidth) && sliver.isFullWidth())
            column += u" [full width]"_s;
        if (applied(sliver, PZSetting::visibleKeyPath))
            column += u" [visible "_s + m_notation.key(sliver.visibleKeyPath()) + u']';
        return column;
    }

    // Writes one row per editor and repeats the sliver column in each, so a sliver without editors
    // leaves no row. Title and key path are skipped among the settings because they have columns
    // of their own.
    void sliver(const QString &place, const PZInspectorSliver &sliver)
    {
        const QString column = sliverColumn(sliver);
        for (PZInspectorProperty *editor : sliver.properties()) {
            QStringList settings;
            for (QLatin1StringView name : m_record.settingsOf(editor))
                if (name != PZSetting::title && name != PZSetting::keyPath)
                    settings.append(settingText(*editor, name, m_notation));
            QString kind = QString::fromLatin1(editor->metaObject()->className());
            // The pattern has two alternatives, a prefix at the start and a suffix at the end, and
            // remove() takes out both: PZInspectorTextEnumerationProperty becomes TextEnumeration.
            kind.remove(QRegularExpression(u"^PZInspector|Property$"_s));
            row({ place, column, kind, m_notation.key(editor->keyPath()), titleOf(*editor),
                settings.join(u"; "_s) });
        }
    }

    void chooser(const QString &place, const PZInspectorChooser &chooser)
    {
        QStringList choices;
        for (const PZInspectorChooserChoice *choice : chooser.choices())
            choices.append(quoted(choice->title()) + u'=' + number(choice->value()));
        row({ place, titleOf(chooser), u"chooser"_s, m_notation.key(chooser.keyPath()), {},
            u"choices "_s + choices.join(u", "_s) });
        for (const PZInspectorChooserChoice *choice : chooser.choices()) {
            const QString choicePlace = place + u'[' + number(choice->value()) + u']';
            // An empty choice gets a row of its own, since items() would write nothing for it and
            // the choice would have no place in the listing.
            if (choice->sliversAndChoosers().isEmpty())
                row({ choicePlace, {}, u"(nothing)"_s, {}, {}, {} });
            else
                items(choicePlace + u'.', choice->sliversAndChoosers());
        }
    }

    const PZLayoutRecord &m_record;
    const Notation &m_notation;
    QStringList &m_lines;
};

// The controller part of the first value key path found under the nodes.
QString firstControllerKeyPath(const QList<PZInspectorNode *> &nodes)
{
    for (PZInspectorNode *node : nodes) {
        if (auto *sliver = qobject_cast<PZInspectorSliver *>(node)) {
            for (PZInspectorProperty *editor : sliver->properties())
                if (editor->keyPath().contains(selectionPart))
                    return editor->keyPath().section(selectionPart, 0, 0);
        } else if (auto *chooser = qobject_cast<PZInspectorChooser *>(node)) {
            if (chooser->keyPath().contains(selectionPart))
                return chooser->keyPath().section(selectionPart, 0, 0);
            for (PZInspectorChooserChoice *choice : chooser->choices())
                if (const QString found = firstControllerKeyPath(choice->sliversAndChoosers());
                    !found.isEmpty())
                    return found;
        }
    }
    return {};
}

// Joins the sections of all slices into one list, so numbering runs on across slices: slices with
// two and one sections give 1, 2 and 3. Condition lines and row places both count in this list and
// therefore agree.
QList<PZInspectorSection *> sectionsOf(const PZInspector &inspector)
{
    QList<PZInspectorSection *> sections;
    for (PZInspectorSlice *slice : inspector.slices())
        sections += slice->sections();
    return sections;
}

// The controller that the inspector's values go through, from its first value key path.
QString controllerKeyPath(const PZInspector &inspector)
{
    for (PZInspectorSection *section : sectionsOf(inspector))
        if (QString found = firstControllerKeyPath(section->sliversAndChoosers()); !found.isEmpty())
            return found;
    return {};
}

QString valuesName(const PZInspector &inspector)
{
    const QString controller = controllerKeyPath(inspector);
    return controller.isEmpty() ? u"(none)"_s : Notation::controllerName(controller);
}

// The type of a visibility key path "…<type>.selectedObjects", or the owner key path.
QString visibleName(const QString &keyPath)
{
    if (keyPath.endsWith(selectedObjectsSuffix))
        return Notation::controllerName(keyPath.chopped(selectedObjectsSuffix.size()));
    return ownerKey(keyPath);
}

} // namespace

// Holds the record by reference, so it must outlive the dump.
PZLayoutDump::PZLayoutDump(const PZLayoutRecord &record)
    : m_record(record)
{ }

QString PZLayoutDump::inspector(int entry, const PZInspector &inspector) const
{
    const QList<PZInspectorSection *> sections = sectionsOf(inspector);
    const QString controller = controllerKeyPath(inspector);
    // All five texts go into a single arg() call, which substitutes in one pass; with chained
    // calls, a "%3" inside a title would be taken for a placeholder.
    QStringList lines = { u"inspector %1 %2 visible %3 via %4 values %5"_s.arg(
        QString::number(entry), quoted(inspector.title()), visibleName(inspector.visibleKeyPath()),
        transformerName(inspector.visibleValueTransformer()), valuesName(inspector)) };

    const Notation notation(controller);
    for (qsizetype index = 0; index < sections.size(); ++index)
        if (m_record.settingsOf(sections[index]).contains(PZSetting::visibleKeyPath))
            lines.append(u"section %1 visible %2"_s.arg(
                QString::number(index + 1), notation.key(sections[index]->visibleKeyPath())));
    lines.append(u"| Place | Sliver | Editor | Key | Title | Settings |"_s);
    RowWriter writer(m_record, notation, lines);
    for (qsizetype index = 0; index < sections.size(); ++index)
        writer.items(QString::number(index + 1) + u'.', sections[index]->sliversAndChoosers());
    return lines.join(u'\n') + u'\n';
}

QString PZLayoutDump::pane(int index, const PZPaneTable &order, const PZInspectorPlane &pane) const
{
    QStringList lines = { u"pane %1 %2 image `%3`"_s.arg(QString::number(index),
                              quoted(pane.title()), PZLayoutImageName(pane.image())),
        u"| Pos. | Entry | Title | Visible for | Values of |"_s };
    const QList<PZInspector *> built = pane.inspectors();
    // Counts built inspectors separately from positions, because an entry without a table has no
    // node and must not use one up. With entries A, B and C where only B lacks a table, A reads
    // built[0], B comes from the order and C reads built[1].
    qsizetype next = 0;
    int position = 0;
    for (const PZPaneEntry &entry : order.inspectors) {
        QString title, visible, values;
        // The size check also covers a pane with fewer inspectors than tables; the remaining
        // entries are then described from the order.
        if (entry.table && next < built.size()) {
            const PZInspector &inspector = *built[next++];
            title = inspector.title();
            visible = visibleName(inspector.visibleKeyPath());
            values = valuesName(inspector);
        } else {
            title = PZLayoutBuilder::translated(entry.title);
            visible = visibleName(PZLayoutBuilder::visibleKeyPath(entry.visibleType));
            const QString name = QString::fromLatin1(entry.valuesName.name);
            // Follows the same three forms that valuesName() gives for a built inspector, so both
            // kinds of row read alike.
            values = !entry.valuesName.isSet() ? u"(none)"_s
                : entry.valuesName.ofOwner     ? ownerKey(name)
                                               : name;
        }
        lines.append(u"| %1 | %2 | %3 | %4 | %5 |"_s.arg(QString::number(++position),
            QString::number(entry.entry), quoted(title), visible, values));
    }
    // Built inspectors that the order does not account for.
    for (; next < built.size(); ++next)
        lines.append(u"| (extra) |  | %1 |  |  |"_s.arg(quoted(built[next]->title())));
    return lines.join(u'\n') + u'\n';
}
