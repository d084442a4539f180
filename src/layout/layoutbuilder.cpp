/*
 * Turns the constant layout tables into a tree of inspector nodes. For each inspector the rows are
 * first sorted into a plan of sections, items and choices, with their places checked; then the
 * nodes are made from the plan, each with its settings at creation and its children handed over
 * afterwards. Nodes are made through the shared editor registry, so the editors have to be
 * registered first, which the builder's constructor does. An optional record notes the names of
 * the settings each node was given. A malformed table fails an assertion.
 */
#include "layout/layoutbuilder.h"
#include "layout/layoutowner.h"

#include "editors/editorregistrations.h"
#include "editors/inspectoradvancedtenfourdateformatproperty.h"
#include "editors/inspectorarrayproperty.h"
#include "editors/inspectorautoresizingproperty.h"
#include "editors/inspectorbasictenfourdateformatproperty.h"
#include "editors/inspectorboundsproperty.h"
#include "editors/inspectordateformatsampleproperty.h"
#include "editors/inspectorprioritieslistproperty.h"
#include "editors/inspectorsizeproperty.h"
#include "inspector/colorstring.h"
#include "inspector/editorregistry.h"
#include "inspector/imagenamed.h"
#include "inspector/inspector.h"
#include "inspector/inspectorattributedstringproperty.h"
#include "inspector/inspectorbooleanproperty.h"
#include "inspector/inspectorchooser.h"
#include "inspector/inspectorchooserchoice.h"
#include "inspector/inspectorcolorproperty.h"
#include "inspector/inspectordateproperty.h"
#include "inspector/inspectorfontproperty.h"
#include "inspector/inspectorimageenumerationproperty.h"
#include "inspector/inspectormenuactionproperty.h"
#include "inspector/inspectornumberproperty.h"
#include "inspector/inspectorplane.h"
#include "inspector/inspectorresourceproperty.h"
#include "inspector/inspectorsection.h"
#include "inspector/inspectorslice.h"
#include "inspector/inspectorsliver.h"
#include "inspector/inspectorstringproperty.h"
#include "inspector/inspectortextenumerationproperty.h"
#include "inspector/optiongroup.h"
#include "inspector/selectionkeypath.h"
#include "inspector/tabbedinspector.h"
#include "layout/layoutlog.h"
#include "observation/transformers.h"
#include "platform/assertion.h"
#include "platform/log.h"

#include <QCoreApplication>

#include <cstring>
#include <optional>
#include <vector>

// Names stay in the order they were added, and a name added twice stands twice. The first name for
// a node also connects to its destroyed signal, so that the entry goes when the node does.
void PZLayoutRecord::add(const PZInspectorNode *node, QLatin1StringView setting)
{
    auto found = m_settings.find(node);
    if (found == m_settings.end()) {
        // A node made later at the same address is another node.
        m_nodeConnections.connectOnce("PZLayoutRecord", node, &QObject::destroyed, node,
            [this, node] { m_settings.remove(node); });
        found = m_settings.insert(node, {});
    }
    found->append(setting);
}

QList<QLatin1StringView> PZLayoutRecord::settingsOf(const PZInspectorNode *node) const
{
    return m_settings.value(node);
}

namespace {

using namespace Qt::Literals::StringLiterals;

constexpr QLatin1StringView controllersKey = PZLayoutOwner::Key::categorizedComponentControllers;
constexpr QLatin1StringView selectionPart = PZSelectionKeyPath::selectionInfix;
constexpr QLatin1StringView selectedObjectsPart = PZSelectionKeyPath::selectedObjectsSuffix;

// The variant keeps the type written in the table: 32-bit integer, double or 64-bit unsigned. An
// unset number gives an invalid QVariant; addNumber tests isSet first, so an unset number adds no
// setting there.
QVariant numberValue(const PZLayoutNumber &number)
{
    switch (number.kind) {
    case PZLayoutNumber::Int32:
        return QVariant::fromValue(number.integer);
    case PZLayoutNumber::Double:
        return QVariant::fromValue(number.real);
    case PZLayoutNumber::UInt64:
        return QVariant::fromValue(number.unsignedInteger);
    case PZLayoutNumber::Unset:
        break;
    }
    return {};
}

// One step of a place: an item of a section or choice, and the value of one of its choices
// when the place goes on into that choice.
struct PlaceStep
{
    int item = 0;
    std::optional<int> choice;
};

// The parsed form of a row's place: 1.1[2].1[0].2 gives section 1 and the steps item 1 with choice
// 2, item 1 with choice 0, and item 2 with no choice. Sections and items count from 1.
struct Place
{
    int section = 0;
    std::vector<PlaceStep> steps;
};

// Reads "1.1[2].1[0].2"; a malformed place is a fault in a table.
Place parsePlace(const char *text)
{
    const QString failure = QStringLiteral("Malformed place %1").arg(QLatin1StringView(text));
    const char *at = text;
    // Reads an integer and leaves the cursor behind it. The minus sign serves choices, whose
    // numbers are option values and may be negative, as in [-1]; a section or item below 1 is
    // caught later by Plan.
    auto number = [&]() {
        const bool negative = *at == '-';
        if (negative)
            ++at;
        PZAssert(*at >= '0' && *at <= '9', failure);
        int value = 0;
        while (*at >= '0' && *at <= '9')
            value = value * 10 + (*at++ - '0');
        return negative ? -value : value;
    };
    Place place;
    place.section = number();
    while (*at == '.') {
        ++at;
        PlaceStep step { number(), std::nullopt };
        if (*at == '[') {
            ++at;
            step.choice = number();
            PZAssert(*at == ']', failure);
            ++at;
        }
        place.steps.push_back(step);
    }
    // The whole text has to be used up, and a section alone, such as 2, is no place for a row.
    PZAssert(*at == '\0' && !place.steps.empty(), failure);
    return place;
}

// Compares the text and not the addresses, since equal literals in two rows need not share
// storage. Two null titles are equal; a null and a text are not.
bool sameText(const char *left, const char *right)
{
    if (!left || !right)
        return left == right;
    return std::strcmp(left, right) == 0;
}

// The tree of one inspector as its rows give it, before any node exists.
class Plan
{
public:
    // Choice holds a vector of Item before Item is complete. std::vector allows this as long as
    // Item is complete before the vector's members are used.
    struct Item;
    struct Choice
    {
        const PZLayoutOption *option = nullptr;
        std::vector<Item> items;
    };
    // A sliver with its editor rows, or a chooser (its row) with its choices.
    struct Item
    {
        // The row that opened the item. Its sliver title, width and visibility hold for the whole
        // sliver; later rows at the same place add only an editor.
        const PZLayoutRow *row = nullptr;
        std::vector<const PZLayoutRow *> editors;
        std::vector<Choice> choices;
        bool isChooser() const { return row->kind == PZLayoutKind::Chooser; }
    };

    // Takes the rows strictly in table order, since a row may open only the next section or item
    // after those already there. The plan keeps pointers to rows and options, so the table has to
    // outlive it.
    explicit Plan(const PZInspectorTable &table)
    {
        for (const PZLayoutRow &row : table.rows)
            add(row);
    }

    std::vector<std::vector<Item>> sections;

private:
    void add(const PZLayoutRow &row)
    {
        const Place place = parsePlace(row.place);
        const QString misplaced
            = QStringLiteral("Row out of order at %1").arg(QLatin1StringView(row.place));
        // With two sections present, 1 to 3 are accepted: 1 and 2 go back to a section already
        // there, and 3 opens the next. A 4 would skip a section and fails.
        PZAssert(place.section >= 1 && place.section <= int(sections.size()) + 1, misplaced);
        if (place.section > int(sections.size()))
            sections.emplace_back();
        // Taken only after the section has been added, as growing the vector may move its
        // elements.
        std::vector<Item> *items = &sections[place.section - 1];
        // Goes down through every step but the last, ending at the list the row belongs to. For
        // 1.1[2].2 that is the list of the choice with value 2 in the chooser at 1.1.
        for (size_t index = 0; index + 1 < place.steps.size(); ++index)
            items = &choiceAt(*items, place.steps[index], misplaced).items;

        const PlaceStep &last = place.steps.back();
        if (last.choice) {
            // A choice without items: it only has to exist.
            PZAssert(row.kind == PZLayoutKind::Nothing, misplaced);
            PZAssert(choiceAt(*items, last, misplaced).items.empty(), misplaced);
            return;
        }
        PZAssert(row.kind != PZLayoutKind::Nothing, misplaced);
        PZAssert(last.item >= 1 && last.item <= int(items->size()) + 1, misplaced);
        // The next free number opens a new item; a smaller one joins the item already there.
        if (last.item > int(items->size())) {
            Item item;
            item.row = &row;
            if (row.kind == PZLayoutKind::Chooser)
                addChoices(item, row, misplaced);
            else
                item.editors.push_back(&row);
            items->push_back(std::move(item));
            return;
        }
        Item &sliver = (*items)[last.item - 1];
        // A chooser stands alone at its place: no editor can join it, and it cannot join a sliver.
        // The sliver titles have to agree as well, which catches a mistyped place that lands in a
        // sliver with another title.
        PZAssert(!sliver.isChooser() && row.kind != PZLayoutKind::Chooser, misplaced);
        PZAssert(sameText(sliver.row->sliver.title, row.sliver.title), misplaced);
        sliver.editors.push_back(&row);
    }

    // The choices come from the row's single option group, all of them before any row goes into
    // one. A later place such as 1.1[2] can therefore only pick a choice that the chooser's row
    // lists.
    static void addChoices(Item &chooser, const PZLayoutRow &row, const QString &misplaced)
    {
        PZAssert(row.settings.optionGroups.size() == 1, misplaced);
        for (const PZLayoutOption &option : *row.settings.optionGroups.begin())
            chooser.choices.push_back(Choice { &option, {} });
    }

    static Choice &choiceAt(
        std::vector<Item> &items, const PlaceStep &step, const QString &misplaced)
    {
        PZAssert(step.choice && step.item >= 1 && step.item <= int(items.size()), misplaced);
        Item &chooser = items[step.item - 1];
        PZAssert(chooser.isChooser(), misplaced);
        // Finds the choice by its option value and not by its position, so [0] may well be the
        // third choice. Only options with an Int32 value can be reached by a place.
        for (Choice &choice : chooser.choices)
            if (choice.option->value.kind == PZLayoutNumber::Int32
                && choice.option->value.integer == *step.choice)
                return choice;
        PZAssert(false, misplaced);
        return chooser.choices.front();
    }
};

// The settings of one node, in order, noted in the record as they are added.
class SettingsList
{
public:
    void add(QLatin1StringView name, const QVariant &value)
    {
        m_settings.append(PZEditorSetting { name, value });
    }
    // For text the user sees, which is translated. A null text adds nothing, so the node gets no
    // such setting.
    void addText(QLatin1StringView name, const char *text)
    {
        if (text)
            add(name, PZLayoutBuilder::translated(text));
    }
    // For names and values that must stay as written, such as a transformer's name.
    void addString(QLatin1StringView name, const char *text)
    {
        if (text)
            add(name, QString::fromUtf8(text));
    }
    void addKey(QLatin1StringView name, const PZLayoutKey &valuesName, const PZLayoutKey &key)
    {
        if (key.isSet())
            add(name, PZLayoutBuilder::keyPath(valuesName, key));
    }
    void addNumber(QLatin1StringView name, const PZLayoutNumber &number)
    {
        if (number.isSet())
            add(name, numberValue(number));
    }
    // The set flag decides and not the number, so a formatStyle of 0 is passed on.
    void addUnsigned(QLatin1StringView name, const PZLayoutUnsigned &number)
    {
        if (number.set)
            add(name, QVariant::fromValue(number.value));
    }
    // Unset adds nothing, while No adds an explicit false; a row can thus switch a setting off and
    // not merely leave it unsaid.
    void addFlag(QLatin1StringView name, PZLayoutFlag flag)
    {
        if (flag != PZLayoutFlag::Unset)
            add(name, flag == PZLayoutFlag::Yes);
    }

    const PZEditorSettings &settings() const { return m_settings; }

private:
    PZEditorSettings m_settings;
};

// Keeps the grouping and the order of the table. An option with an image gets no title, even when
// the row gives both. Images are looked up by name right here, so they have to be registered
// before a row that uses them is built.
QVariant optionGroupsValue(std::initializer_list<PZLayoutOptionGroup> groups)
{
    PZOptionGroupDescriptions descriptions;
    descriptions.reserve(qsizetype(groups.size()));
    for (const PZLayoutOptionGroup &group : groups) {
        PZOptionGroupDescription description;
        description.options.reserve(qsizetype(group.size()));
        for (const PZLayoutOption &entry : group) {
            PZOption option;
            if (entry.image)
                option.setImage(imageNamed(QString::fromUtf8(entry.image)));
            else
                option.setTitle(PZLayoutBuilder::translated(entry.title));
            option.setValue(numberValue(entry.value));
            description.options.append(option);
        }
        descriptions.append(description);
    }
    return QVariant::fromValue(descriptions);
}

bool isEnumeration(PZLayoutKind kind)
{
    return kind == PZLayoutKind::TextEnumeration || kind == PZLayoutKind::ImageEnumeration;
}

// The editor's settings in the one order of PZLayoutSettings, title and key path second and third.
SettingsList editorSettings(const PZLayoutRow &row, const PZLayoutKey &valuesName)
{
    const PZLayoutSettings &s = row.settings;
    SettingsList list;
    list.addKey(PZSetting::menuItemsKeyPath, valuesName, s.menuItemsKeyPath);
    list.addText(PZSetting::title, row.title);
    list.addKey(PZSetting::keyPath, valuesName, row.key);
    list.addFlag(PZSetting::editable, s.editable);
    list.addString(PZSetting::valueTransformer, s.valueTransformer);
    list.addString(PZSetting::colorList, s.colorList);
    list.addNumber(PZSetting::bits, s.bits);
    list.addNumber(PZSetting::bitMask, s.bitMask);
    list.addKey(PZSetting::enumeratedValuesKeyPath, valuesName, s.enumeratedValuesKeyPath);
    list.addKey(
        PZSetting::enumeratedDisplayValuesKeyPath, valuesName, s.enumeratedDisplayValuesKeyPath);
    list.addText(PZSetting::actionName, s.actionName);
    list.addKey(PZSetting::enabledKeyPath, valuesName, s.enabledKeyPath);
    list.addText(PZSetting::placeholder, s.placeholder);
    list.addText(PZSetting::propertyTitles, s.propertyTitles);
    list.addNumber(PZSetting::minimum, s.minimum);
    list.addNumber(PZSetting::maximum, s.maximum);
    list.addNumber(PZSetting::increment, s.increment);
    list.addKey(PZSetting::nonNilValueKeyPath, valuesName, s.nonNilValueKeyPath);
    list.addText(PZSetting::nonNilValueTitle, s.nonNilValueTitle);
    list.addFlag(PZSetting::nilValueControlIsOffWhenNil, s.nilValueControlIsOffWhenNil);
    list.addUnsigned(PZSetting::formatStyle, s.formatStyle);
    list.addKey(PZSetting::flippedKeyPath, valuesName, s.flippedKeyPath);
    list.addUnsigned(PZSetting::sliderType, s.sliderType);
    list.addKey(PZSetting::resourcesKeyPath, valuesName, s.resourcesKeyPath);
    if (s.defaultColor)
        list.add(PZSetting::defaultColor,
            QVariant::fromValue(colorstring::colorFromString(QString::fromUtf8(s.defaultColor))));
    list.addString(PZSetting::defaultValue, s.defaultValue);
    list.addFlag(PZSetting::allowsNilValues, s.allowsNilValues);
    list.addString(PZSetting::actionSelector, s.actionSelector);
    list.addText(PZSetting::readOnlyReason, s.readOnlyReason);
    // Both kinds of enumeration get this setting even when the row has no groups, then as an empty
    // list; no other kind gets it here.
    if (isEnumeration(row.kind))
        list.add(PZSetting::optionGroups, optionGroupsValue(s.optionGroups));
    return list;
}

} // namespace

PZLayoutBuilder::PZLayoutBuilder(QObject *owner, PZLayoutRecord *record)
    : m_owner(owner)
    , m_record(record)
{
    PZRegisterEditors();
}

// The tables mark their texts under the context PZInspectorFactory, and PZLayoutTextContext has to
// name the same one. With a different context Qt finds no translation and gives the source text
// back, so the mistake would show only in a translated interface.
QString PZLayoutBuilder::translated(const char *text)
{
    return QCoreApplication::translate(PZLayoutTextContext, text);
}

// A key of the owner is the whole path by itself. Otherwise the path runs from the controller
// through the selection to the key: with valuesName NSView and key identifier it is the
// controllers key, a dot, NSView, the selection infix and identifier. If valuesName is itself the
// owner's, as with componentsController, it stands in front without the controllers key. No dot is
// added around the infix, so the infix has to bring its own separators.
QString PZLayoutBuilder::keyPath(const PZLayoutKey &valuesName, const PZLayoutKey &key)
{
    const QString name = QString::fromLatin1(key.name);
    if (key.ofOwner)
        return name;
    const QString controller = valuesName.ofOwner
        ? QString::fromLatin1(valuesName.name)
        : controllersKey + u'.' + QLatin1StringView(valuesName.name);
    return controller + selectionPart + name;
}

// Leads to the selected objects as a whole and not to one key of theirs. buildInspector pairs it
// with PZIsNotEmptyTransformerName, because the objects themselves are no yes or no.
QString PZLayoutBuilder::visibleKeyPath(const PZLayoutKey &visibleType)
{
    if (visibleType.ofOwner)
        return QString::fromLatin1(visibleType.name) + selectedObjectsPart;
    return controllersKey + u'.' + QLatin1StringView(visibleType.name) + selectedObjectsPart;
}

namespace {

// The editor each kind of row makes, a row per kind in the order of the kinds: the kinds after
// the editors' (a chooser, nothing) make no editor.
struct EditorOfKind
{
    PZLayoutKind kind;
    const QMetaObject *editor;
};

// The position is the lookup: className uses the kind as an index into this array. A new kind of
// editor needs its row at the same position as in PZLayoutKind, before Chooser.
constexpr EditorOfKind editorsOfKinds[] = {
    { PZLayoutKind::Boolean, &PZInspectorBooleanProperty::staticMetaObject },
    { PZLayoutKind::Number, &PZInspectorNumberProperty::staticMetaObject },
    { PZLayoutKind::String, &PZInspectorStringProperty::staticMetaObject },
    { PZLayoutKind::TextEnumeration, &PZInspectorTextEnumerationProperty::staticMetaObject },
    { PZLayoutKind::ImageEnumeration, &PZInspectorImageEnumerationProperty::staticMetaObject },
    { PZLayoutKind::Color, &PZInspectorColorProperty::staticMetaObject },
    { PZLayoutKind::Font, &PZInspectorFontProperty::staticMetaObject },
    { PZLayoutKind::Resource, &PZInspectorResourceProperty::staticMetaObject },
    { PZLayoutKind::Date, &PZInspectorDateProperty::staticMetaObject },
    { PZLayoutKind::AttributedString, &PZInspectorAttributedStringProperty::staticMetaObject },
    { PZLayoutKind::MenuAction, &PZInspectorMenuActionProperty::staticMetaObject },
    { PZLayoutKind::Array, &PZInspectorArrayProperty::staticMetaObject },
    { PZLayoutKind::Size, &PZInspectorSizeProperty::staticMetaObject },
    { PZLayoutKind::Bounds, &PZInspectorBoundsProperty::staticMetaObject },
    { PZLayoutKind::Autoresizing, &PZInspectorAutoresizingProperty::staticMetaObject },
    { PZLayoutKind::PrioritiesList, &PZInspectorPrioritiesListProperty::staticMetaObject },
    { PZLayoutKind::BasicTenFourDateFormat,
        &PZInspectorBasicTenFourDateFormatProperty::staticMetaObject },
    { PZLayoutKind::AdvancedTenFourDateFormat,
        &PZInspectorAdvancedTenFourDateFormatProperty::staticMetaObject },
    { PZLayoutKind::DateFormatSample, &PZInspectorDateFormatSampleProperty::staticMetaObject },
};

// Checks the order at compile time, which the count alone cannot do: with two rows swapped the
// count would still agree, but each kind would make the other's editor.
constexpr bool eachRowIsAtItsKind()
{
    for (size_t index = 0; index < std::size(editorsOfKinds); ++index) {
        if (size_t(editorsOfKinds[index].kind) != index)
            return false;
    }
    return true;
}

// Chooser is the first kind without an editor, so its value equals the number of kinds that have
// one.
static_assert(std::size(editorsOfKinds) == size_t(PZLayoutKind::Chooser),
    "every kind of editor in PZLayoutKind has its row in editorsOfKinds");
static_assert(eachRowIsAtItsKind(), "each row of editorsOfKinds is at the index of its kind");

} // namespace

QLatin1StringView PZLayoutBuilder::className(PZLayoutKind kind)
{
    const auto index = size_t(kind);
    return index < std::size(editorsOfKinds)
        ? QLatin1StringView(editorsOfKinds[index].editor->className())
        : QLatin1StringView();
}

namespace {

// Makes a node through the registry and notes its settings; a refusal is a fault in a table.
template <typename Node>
std::unique_ptr<Node> makeNode(QLatin1StringView className, QObject *owner,
    const SettingsList &settings, PZLayoutRecord *record)
{
    platform::Error error;
    // The unique pointer holds the node through the assertions, the cast and the notes in the
    // record; ownership moves to the typed pointer only at the end.
    std::unique_ptr<PZInspectorNode> node
        = PZEditorRegistry::shared().create(QString(className), owner, settings.settings(), &error);
    PZAssert(node, error.localizedDescription());
    auto *typed = qobject_cast<Node *>(node.get());
    PZAssert(
        typed, QStringLiteral("%1 is no %2").arg(className, Node::staticMetaObject.className()));
    if (record)
        for (const PZEditorSetting &setting : settings.settings())
            record->add(typed, setting.name);
    node.release();
    return std::unique_ptr<Node>(typed);
}

// The nodes of one inspector, built from its plan: each node with its settings, then its
// children collected in a new list and set.
class InspectorBuild
{
public:
    InspectorBuild(QObject *owner, PZLayoutRecord *record, const PZLayoutKey &valuesName)
        : m_owner(owner)
        , m_record(record)
        , m_valuesName(valuesName)
    { }

    template <typename Node>
    std::unique_ptr<Node> make(QLatin1StringView className, const SettingsList &settings = {})
    {
        return makeNode<Node>(className, m_owner, settings, m_record);
    }

    // Calls itself again through chooser and choice, so choosers may nest as deep as the places
    // go. The nodes come back released, with no smart pointer holding them, and the caller has to
    // give the list to a parent node.
    QList<PZInspectorNode *> items(const std::vector<Plan::Item> &items)
    {
        QList<PZInspectorNode *> nodes;
        for (const Plan::Item &item : items)
            nodes.append(item.isChooser() ? static_cast<PZInspectorNode *>(chooser(item).release())
                                          : sliver(item).release());
        return nodes;
    }

private:
    std::unique_ptr<PZInspectorSliver> sliver(const Plan::Item &item)
    {
        const PZLayoutSliver &column = item.row->sliver;
        SettingsList settings;
        settings.addText(PZSetting::title, column.title);
        if (column.fullWidth)
            settings.add(PZSetting::fullWidth, true);
        settings.addKey(PZSetting::visibleKeyPath, m_valuesName, column.visibleKeyPath);
        auto node = make<PZInspectorSliver>("PZInspectorSliver"_L1, settings);
        QList<PZInspectorProperty *> editors;
        for (const PZLayoutRow *row : item.editors) {
            auto editor = make<PZInspectorProperty>(
                PZLayoutBuilder::className(row->kind), editorSettings(*row, m_valuesName));
            // The editor is still made and only disabled, so the row keeps its position in the
            // sliver when the owner cannot write the key.
            if (!writes(row->key))
                editor->setEnabled(false);
            editors.append(editor.release());
        }
        node->setProperties(editors);
        return node;
    }

    // Whether the owner can write the key of the inspector's values.
    bool writes(const PZLayoutKey &key) const
    {
        const auto *owner = qobject_cast<const PZLayoutOwner *>(m_owner);
        // Only a plain key under a plain controller name can be asked about. In the other cases,
        // including an owner that is no PZLayoutOwner, the answer is yes and the editor is left as
        // it is.
        if (!owner || !key.isSet() || key.ofOwner || !m_valuesName.isSet() || m_valuesName.ofOwner)
            return true;
        return owner->writesKey(
            QString::fromLatin1(m_valuesName.name), QString::fromLatin1(key.name));
    }

    std::unique_ptr<PZInspectorChooser> chooser(const Plan::Item &item)
    {
        SettingsList settings;
        settings.addText(PZSetting::title, item.row->sliver.title);
        settings.addKey(PZSetting::keyPath, m_valuesName, item.row->key);
        auto node = make<PZInspectorChooser>("PZInspectorChooser"_L1, settings);
        QList<PZInspectorChooserChoice *> choices;
        for (const Plan::Choice &choice : item.choices)
            choices.append(this->choice(choice).release());
        node->setChoices(choices);
        return node;
    }

    std::unique_ptr<PZInspectorChooserChoice> choice(const Plan::Choice &choice)
    {
        SettingsList settings;
        settings.addText(PZSetting::title, choice.option->title);
        settings.add(PZSetting::value, numberValue(choice.option->value));
        auto node = make<PZInspectorChooserChoice>("PZInspectorChooserChoice"_L1, settings);
        // A choice with a Nothing row, or with no rows at all, has no items, and its node is left
        // without a list.
        if (!choice.items.empty())
            node->setSliversAndChoosers(items(choice.items));
        return node;
    }

    QObject *m_owner;
    PZLayoutRecord *m_record;
    PZLayoutKey m_valuesName;
};

} // namespace

std::unique_ptr<PZInspector> PZLayoutBuilder::buildInspector(const PZPaneEntry &entry)
{
    PZAssert(entry.table, QStringLiteral("Inspector %1 has no table").arg(entry.entry));
    // The plan is finished before the first node is made, so a misplaced row is met while there is
    // no half-built tree.
    const Plan plan(*entry.table);
    InspectorBuild build(m_owner, m_record, entry.valuesName);

    SettingsList settings;
    settings.addText(PZSetting::title, entry.title);
    // Visibility follows visibleType and the editors' values follow valuesName. The entry holds
    // them apart, though the Identity pane gives the same name for both.
    settings.add(PZSetting::visibleKeyPath, visibleKeyPath(entry.visibleType));
    settings.add(PZSetting::visibleValueTransformer, PZIsNotEmptyTransformerName);
    auto inspector = build.make<PZInspector>("PZInspector"_L1, settings);

    auto slice = build.make<PZInspectorSlice>("PZInspectorSlice"_L1);
    QList<PZInspectorSection *> sections;
    for (size_t index = 0; index < plan.sections.size(); ++index) {
        SettingsList sectionSettings;
        // Conditions count sections from 1 while the index runs from 0, so a condition for section
        // 2 meets index 1. A section without a condition gets no settings.
        for (const PZLayoutSectionCondition &condition : entry.table->sectionConditions)
            if (condition.section == int(index) + 1)
                sectionSettings.addKey(
                    PZSetting::visibleKeyPath, entry.valuesName, condition.visibleKeyPath);
        auto section = build.make<PZInspectorSection>("PZInspectorSection"_L1, sectionSettings);
        section->setSliversAndChoosers(build.items(plan.sections[index]));
        sections.append(section.release());
    }
    slice->setSections(sections);
    inspector->setSlices({ slice.release() });
    // Runs last, when the slice and its sections are in place, so the function receives the
    // inspector with its whole tree.
    if (entry.table->completeInspector)
        entry.table->completeInspector(*inspector, m_owner);
    return inspector;
}

std::unique_ptr<PZInspectorPlane> PZLayoutBuilder::buildPane(const PZPaneTable &pane)
{
    SettingsList settings;
    settings.addText(PZSetting::title, pane.title);
    settings.add(PZSetting::image, QString::fromUtf8(pane.image));
    auto node = makeNode<PZInspectorPlane>("PZInspectorPlane"_L1, m_owner, settings, m_record);
    QList<PZInspector *> inspectors;
    for (const PZPaneEntry &entry : pane.inspectors) {
        // An entry may be listed before it has a table. Testing here keeps it from failing the
        // assertion in buildInspector, and the inspectors that are built keep their order.
        if (entry.table)
            inspectors.append(buildInspector(entry).release());
        else
            PZDebugLog(layoutLog,
                QStringLiteral("Inspector %1 (%2) has no table yet; the pane leaves it out")
                    .arg(entry.entry)
                    .arg(QString::fromUtf8(entry.title)));
    }
    node->setInspectors(inspectors);
    return node;
}

std::unique_ptr<PZTabbedInspector> PZLayoutBuilder::buildTabbedInspector(
    std::span<const PZPaneTable> panes)
{
    auto root = makeNode<PZTabbedInspector>("PZTabbedInspector"_L1, m_owner, {}, m_record);
    QList<PZInspectorPlane *> nodes;
    // The order of the given panes becomes the order of the root's panes, which are handed over
    // together once the last is built.
    for (const PZPaneTable &pane : panes)
        nodes.append(buildPane(pane).release());
    root->setPanes(nodes);
    return root;
}
