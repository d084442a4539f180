// One check over every table that is written, for the faults that hand-typed tables contain:
// the whole tree builds over an owner that inspects nothing; every key is one the types table
// asks the target to report for the inspector's type or for a type its components also have;
// every image an option or pane names exists; every text the user sees is marked for
// translation and translated when the tree is built.
#include "connection/interfacecomponent.h"
#include "inspector/imagenamed.h"
#include "inspector/inspectorchooser.h"
#include "inspector/inspectorchooserchoice.h"
#include "inspector/inspectorenumerationproperty.h"
#include "inspector/inspectornumberproperty.h"
#include "inspector/inspectorplane.h"
#include "inspector/inspectorsection.h"
#include "inspector/inspectorslice.h"
#include "inspector/inspectorsliver.h"
#include "inspector/tabbedinspector.h"
#include "layout/inspectorfactory.h"
#include "layout/layoutimages.h"
#include "stublayoutowner.h"
#include "support/testkit/testpaths.h"
#include "wire/typesfactory.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTranslator>

namespace {

// A key path for a value is put together as controllers, values name, selection and key, for
// example "categorizedComponentControllers.NSView.selection." followed by the key. The dots are
// part of these pieces.
const QString controllers = QStringLiteral("categorizedComponentControllers.");
const QString selection = QStringLiteral(".selection.");

// The platform's classes of the types table that other classes of it derive from: a
// component of a type also reports these.
const QHash<QString, QStringList> &superclasses()
{
    // Filled by the lambda on the first call and shared afterwards. The lookup in the test is a
    // single step and does not follow superclasses of superclasses, so each list has to name the
    // whole chain.
    static const QHash<QString, QStringList> table = [] {
        const QStringList view = { QStringLiteral("NSView") };
        const QStringList control = { QStringLiteral("NSControl"), QStringLiteral("NSView") };
        const QStringList cell = { QStringLiteral("NSCell") };
        QHash<QString, QStringList> classes;
        for (const char *name :
            { "NSButton", "NSComboBox", "NSBrowser", "NSColorWell", "NSDatePicker", "NSImageView",
                "NSLevelIndicator", "NSMatrix", "NSPathControl", "NSPopUpButton", "NSScroller",
                "NSSearchField", "NSSecureTextField", "NSSegmentedControl", "NSSlider", "NSStepper",
                "NSTableView", "NSOutlineView", "NSTextField", "NSTokenField" })
            classes.insert(QString::fromLatin1(name), control);
        for (const char *name :
            { "NSBox", "NSCollectionView", "NSProgressIndicator", "NSScrollView", "NSSplitView",
                "NSTabView", "NSText", "NSOpenGLView", "NSControl" })
            classes.insert(QString::fromLatin1(name), view);
        for (const char *name : { "NSButtonCell", "NSComboBoxCell", "NSDatePickerCell",
                 "NSLevelIndicatorCell", "NSPathCell", "NSPopUpButtonCell", "NSSearchFieldCell",
                 "NSSecureTextFieldCell", "NSSegmentedCell", "NSSliderCell", "NSStepperCell",
                 "NSTextFieldCell", "NSTokenFieldCell" })
            classes.insert(QString::fromLatin1(name), cell);
        // The classes with a nearer superclass are completed after the loops, because insert()
        // would replace a list already extended. "NSComboBox" starts with NSControl and NSView and
        // ends up as NSTextField, NSControl, NSView.
        classes[QStringLiteral("NSComboBox")].prepend(QStringLiteral("NSTextField"));
        classes[QStringLiteral("NSSearchField")].prepend(QStringLiteral("NSTextField"));
        classes[QStringLiteral("NSSecureTextField")].prepend(QStringLiteral("NSTextField"));
        classes[QStringLiteral("NSTokenField")].prepend(QStringLiteral("NSTextField"));
        classes[QStringLiteral("NSOutlineView")].prepend(QStringLiteral("NSTableView"));
        classes[QStringLiteral("NSPopUpButton")].prepend(QStringLiteral("NSButton"));
        classes[QStringLiteral("NSPopUpButtonCell")].prepend(QStringLiteral("NSButtonCell"));
        // Assigned whole, since no loop above has entered this class; the same goes for "NSPanel".
        classes[QStringLiteral("NSTextView")]
            = { QStringLiteral("NSText"), QStringLiteral("NSView") };
        classes[QStringLiteral("NSPanel")] = { QStringLiteral("NSWindow") };
        return classes;
    }();
    return table;
}

// What the types table says about one class: its first category, empty if it has none, and the
// keys the target is asked to report for it. Keys of superclasses are not included.
struct TypeInfo
{
    QString category;
    QSet<QString> keys;
};

QHash<QString, TypeInfo> typesTable()
{
    QHash<QString, TypeInfo> types;
    // Each entry is a variant map with "class", "categories" and "properties"; the result is keyed
    // by the class name.
    for (const QVariant &entry : PZTypesFactory().createTypes()) {
        const QVariantMap map = entry.toMap();
        TypeInfo info;
        info.category = map.value(QStringLiteral("categories")).toStringList().value(0);
        for (const QVariant &key : map.value(QStringLiteral("properties")).toList())
            info.keys.insert(key.toString());
        types.insert(map.value(QStringLiteral("class")).toString(), info);
    }
    return types;
}

// The key paths that the nodes under a node read, with the node that reads each.
void collectKeyPaths(QObject *node, QStringList &keyPaths)
{
    // The names of the node properties that can hold a key path. A new property of that sort has
    // to be added here, or its paths go unchecked.
    static const char *const names[] = { "keyPath", "enabledKeyPath", "nonNilValueKeyPath",
        "enumeratedValuesKeyPath", "enumeratedDisplayValuesKeyPath", "flippedKeyPath",
        "visibleKeyPath", "resourcesKeyPath", "menuItemsKeyPath" };
    for (const char *name : names) {
        // Asking a QObject for a property it lacks gives an invalid variant, which turns into an
        // empty string and is skipped. So one list of names serves all kinds of nodes.
        const QString keyPath = node->property(name).toString();
        if (!keyPath.isEmpty())
            keyPaths.append(keyPath);
    }
    QList<QObject *> children;
    // Each kind of node keeps its children under a different accessor, so every kind is tried in
    // turn. A container missing from these casts would hide everything below it from the check.
    if (auto *pane = qobject_cast<PZInspectorPlane *>(node))
        for (QObject *child : pane->inspectors())
            children.append(child);
    if (auto *inspector = qobject_cast<PZInspector *>(node))
        for (QObject *child : inspector->slices())
            children.append(child);
    if (auto *slice = qobject_cast<PZInspectorSlice *>(node))
        for (QObject *child : slice->sections())
            children.append(child);
    if (auto *section = qobject_cast<PZInspectorSection *>(node))
        for (QObject *child : section->sliversAndChoosers())
            children.append(child);
    // Choices hold slivers and choosers just as sections do, so a chooser nested in a choice is
    // reached by the recursion.
    if (auto *choice = qobject_cast<PZInspectorChooserChoice *>(node))
        for (QObject *child : choice->sliversAndChoosers())
            children.append(child);
    if (auto *chooser = qobject_cast<PZInspectorChooser *>(node))
        for (QObject *child : chooser->choices())
            children.append(child);
    if (auto *sliver = qobject_cast<PZInspectorSliver *>(node))
        for (QObject *child : sliver->properties())
            children.append(child);
    // Paths are added parent first, then depth first through the children.
    for (QObject *child : children)
        collectKeyPaths(child, keyPaths);
}

// Each text of the tables that the user sees.
QStringList tableTexts()
{
    QStringList texts;
    // Many rows leave optional texts null, and these are passed over here so the loops need no
    // checks of their own.
    auto add = [&](const char *text) {
        if (text)
            texts.append(QString::fromUtf8(text));
    };
    for (const PZPaneTable &pane : PZInspectorFactory::panes()) {
        add(pane.title);
        for (const PZPaneEntry &entry : pane.inspectors) {
            add(entry.title);
            // An entry without a table still has a title the user sees, so the title is added
            // before this check.
            if (!entry.table)
                continue;
            for (const PZLayoutRow &row : entry.table->rows) {
                // The title of the sliver and the title of the editor are separate texts, and a
                // row may have either, both or neither.
                add(row.sliver.title);
                add(row.title);
                add(row.settings.actionName);
                add(row.settings.placeholder);
                add(row.settings.propertyTitles);
                add(row.settings.nonNilValueTitle);
                for (const PZLayoutOptionGroup &group : row.settings.optionGroups)
                    for (const PZLayoutOption &option : group)
                        add(option.title);
            }
        }
    }
    return texts;
}

// Marks every text of the layout's context, so that a text the builder did not translate
// shows up.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // A null result tells Qt that this translator has no text, and the source text is used
        // instead. Only texts of the layout's context get the marks, so "Limits" becomes
        // "<Limits>".
        if (qstrcmp(context, PZLayoutTextContext) != 0 || !sourceText || !*sourceText)
            return {};
        return QStringLiteral("<%1>").arg(QString::fromUtf8(sourceText));
    }
    // Nothing is loaded from a file, so the base class would call this translator empty even
    // though translate() supplies texts.
    bool isEmpty() const override { return false; }
};

class LayoutConsistencyTest : public QObject
{
    Q_OBJECT

private slots:
    void treeBuildsOverAnOwnerThatInspectsNothing();
    void everyKeyIsReportedForTheVisibleType_data();
    void everyKeyIsReportedForTheVisibleType();
    void everyNamedImageExists();
    void everyTextIsMarkedForTranslation();
    void everyTextIsTranslatedWhenBuilt();
};

void LayoutConsistencyTest::treeBuildsOverAnOwnerThatInspectsNothing()
{
    PZStubLayoutOwner owner;
    const auto root = PZInspectorFactory::createTabbedInspector(&owner);
    QCOMPARE(root->panes().size(), 3);
    // With nothing inspected no selection can match a type, so no inspector may be visible; the
    // title in the message tells which one was.
    for (PZInspectorPlane *pane : root->panes())
        for (PZInspector *inspector : pane->inspectors())
            QVERIFY2(!inspector->isVisible(), qPrintable(inspector->title()));
}

void LayoutConsistencyTest::everyKeyIsReportedForTheVisibleType_data()
{
    QTest::addColumn<int>("entry");
    // One test row for each entry with a table. Entries without one have no keys to check.
    for (const PZPaneTable &pane : PZInspectorFactory::panes())
        for (const PZPaneEntry &entry : pane.inspectors)
            if (entry.table)
                QTest::addRow("%d", entry.entry) << entry.entry;
}

void LayoutConsistencyTest::everyKeyIsReportedForTheVisibleType()
{
    QFETCH(int, entry);
    // The number is looked up again here, since the test data carries only the entry's number.
    const PZPaneEntry &table = *PZInspectorFactory::paneEntry(entry);
    const QHash<QString, TypeInfo> types = typesTable();
    const QString visible = QString::fromLatin1(table.visibleType.name);
    const QString values = QString::fromLatin1(table.valuesName.name);

    QSet<QString> keys;
    QString valuesPrefix;
    // The entry either depends on the owner as a whole or on one class of the types table. The two
    // cases differ in where the permitted keys come from and in the prefix that value paths must
    // have.
    if (table.visibleType.ofOwner) {
        // The controller of all inspected components: declared keys of the component.
        const QMetaObject &component = PZInterfaceComponent::staticMetaObject;
        // Starting at 0 takes in the inherited properties too, as a meta object counts those of
        // its base classes first.
        for (int index = 0; index < component.propertyCount(); ++index)
            keys.insert(QString::fromLatin1(component.property(index).name()));
        // No controllers prefix here: the values name is itself the start of the path.
        valuesPrefix = values + selection;
    } else {
        QVERIFY2(types.contains(visible),
            qPrintable(visible + QStringLiteral(" is no type of the table")));
        // Values may be read under the type's own name or under its category; any other name would
        // lead to a controller that does not belong to the type.
        const QString category = types.value(visible).category;
        QVERIFY2(values == visible || values == category,
            qPrintable(values + QStringLiteral(" is neither the type nor its category")));
        // A component also reports the keys of its superclasses. For "NSOutlineView" this joins
        // its own keys with those of NSTableView, NSControl and NSView.
        for (const QString &type : QStringList { visible } + superclasses().value(visible))
            keys += types.value(type).keys;
        valuesPrefix = controllers + values + selection;
    }

    PZStubLayoutOwner owner;
    // The paths are taken from the built tree and not from the rows, so the prefixes the builder
    // adds are checked along with the keys.
    const auto inspector = PZInspectorFactory::createInspector(entry, &owner);
    QStringList keyPaths;
    collectKeyPaths(inspector.get(), keyPaths);
    // The class of the real interface is asked, not the stub's, so a property that only the stub
    // declared would not count as known.
    const QMetaObject &ownerClass = PZLayoutOwner::staticMetaObject;
    for (const QString &keyPath : std::as_const(keyPaths)) {
        if (keyPath.startsWith(valuesPrefix)) {
            // What follows the prefix must be one of the collected keys, whole and with the same
            // case.
            const QString key = keyPath.mid(valuesPrefix.size());
            QVERIFY2(keys.contains(key), qPrintable(QStringLiteral("unreported key ") + key));
        } else if (keyPath.endsWith(QStringLiteral(".selectedObjects"))) {
            // Only the inspector's own condition may ask for the selected objects; such a path on
            // a deeper node must equal it.
            QCOMPARE(keyPath, inspector->visibleKeyPath());
        } else {
            // All that is left must be a property of the owner. A value path with a mistyped
            // prefix ends up here as well and fails, because a path with dots is no property name.
            QVERIFY2(ownerClass.indexOfProperty(keyPath.toLatin1().constData()) >= 0,
                qPrintable(QStringLiteral("unknown owner key ") + keyPath));
        }
    }
}

void LayoutConsistencyTest::everyNamedImageExists()
{
    // The images must be registered before the first lookup by name below.
    PZRegisterLayoutImages();
    for (const PZPaneTable &pane : PZInspectorFactory::panes()) {
        // Every pane must have an image, while for options it may be left out, which is why only
        // those are tested for null first. A failure prints the name of the image.
        QVERIFY2(!imageNamed(QString::fromUtf8(pane.image)).isNull(), pane.image);
        for (const PZPaneEntry &entry : pane.inspectors) {
            if (!entry.table)
                continue;
            for (const PZLayoutRow &row : entry.table->rows)
                for (const PZLayoutOptionGroup &group : row.settings.optionGroups)
                    for (const PZLayoutOption &option : group)
                        if (option.image)
                            QVERIFY2(!imageNamed(QString::fromUtf8(option.image)).isNull(),
                                option.image);
        }
    }
}

void LayoutConsistencyTest::everyTextIsMarkedForTranslation()
{
    // The translation tools find a text only inside QT_TRANSLATE_NOOP with the layout's context,
    // in its sources and its headers alike.
    QSet<QString> marked;
    // The capture takes characters other than a quote or backslash, or a backslash with the
    // character after it, so an escaped quote does not end the text. The \s* parts let the macro
    // spread over several lines, as the formatter often breaks it.
    const QRegularExpression mark(QStringLiteral(
        "QT_TRANSLATE_NOOP\\(\\s*\"PZInspectorFactory\",\\s*\"((?:[^\"\\\\]|\\\\.)*)\"\\s*\\)"));
    const QDir folder(testkit::sourcePath(QStringLiteral("src/layout")));
    for (const QString &name :
        folder.entryList({ QStringLiteral("*.cpp"), QStringLiteral("*.h") })) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString source = QString::fromUtf8(file.readAll());
        // One file holds many marked texts, and the set drops repeats such as a title used by
        // several rows.
        for (auto it = mark.globalMatch(source); it.hasNext();)
            marked.insert(it.next().captured(1));
    }
    // The check runs from the tables to the sources, so a marked text that no table uses any more
    // is not reported.
    for (const QString &text : tableTexts())
        QVERIFY2(marked.contains(text),
            qPrintable(QStringLiteral("not marked for translation: ") + text));
}

void LayoutConsistencyTest::everyTextIsTranslatedWhenBuilt()
{
    MarkingTranslator translator;
    // Installed only around the build and removed right after it. The titles are read later, so
    // marks appear only on texts translated during the build, not on ones translated when asked
    // for.
    QCoreApplication::installTranslator(&translator);
    PZStubLayoutOwner owner;
    const auto root = PZInspectorFactory::createTabbedInspector(&owner);
    QCoreApplication::removeTranslator(&translator);

    QStringList shown;
    for (PZInspectorPlane *pane : root->panes()) {
        shown.append(pane->title());
        for (PZInspector *inspector : pane->inspectors()) {
            // Titles of panes and inspectors are added without a check for empty, so a missing one
            // fails below. Nodes further down may lack a title and are skipped then.
            shown.append(inspector->title());
            // The search goes through all levels and relies on each node being a QObject
            // descendant of its inspector.
            for (QObject *node : inspector->findChildren<PZInspectorNode *>()) {
                const auto *kitNode = static_cast<PZInspectorNode *>(node);
                if (!kitNode->title().isEmpty())
                    shown.append(kitNode->title());
                // Options are not among the nodes that were found, so their titles are fetched
                // through the groups of each enumeration.
                if (auto *enumeration = qobject_cast<PZInspectorEnumerationProperty *>(node))
                    for (PZOptionGroup *group : enumeration->optionGroups())
                        for (const PZOption &option : group->options())
                            if (!option.title().isEmpty())
                                shown.append(option.title());
                // Read by name because only some kinds of nodes have these properties; for the
                // others the text is empty.
                for (const char *name : { "placeholder", "nonNilValueTitle" }) {
                    const QString text = node->property(name).toString();
                    if (!text.isEmpty())
                        shown.append(text);
                }
            }
        }
    }
    // Without this an empty tree would pass, as the loop below would have nothing to check.
    QVERIFY(!shown.isEmpty());
    for (const QString &text : std::as_const(shown))
        QVERIFY2(text.startsWith(u'<') && text.endsWith(u'>'),
            qPrintable(QStringLiteral("not translated: ") + text));
}

} // namespace

QTEST_MAIN(LayoutConsistencyTest)
#include "tst_layoutconsistency.moc"
