/*
 * Checks an interface component, the local copy of one object in an inspected target: its title,
 * icon, hidden state, snapshot, children and property edits. A test builds a component with
 * makeComponent, lets a Recorder listen as observer and delegate, changes the component through
 * its setters or through key-value coding, and compares what was announced with what is stored.
 * Setting properties stands for an answer from the target and is only announced; writing by key
 * stands for a user's edit and also reaches the delegate. Table-driven tests take their rows from
 * a function of the same name ending in _data. Handlers, logging rules and observers that outlive
 * a test body are undone by guards, because a failed QCOMPARE returns at once.
 */
#include "connection/connectionlog.h"
#include "connection/interfacecomponent.h"
#include "connection/interfacecomponentdelegate.h"
#include "connection/release.h"
#include "connection/treenodepredicate.h"
#include "objectmodel/arraycontroller.h"
#include "objectmodel/keyvaluechange.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/keyvalueobserving.h"
#include "platform/notificationcenter.h"
#include "platform/value.h"
#include "wire/fields.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cmath>

namespace {

// The debug messages written while it exists; the others go on to the test's log.
class DebugMessages
{
public:
    // One instance at a time: a second would store record itself as the previous handler, and the
    // next warning would then call record without end.
    DebugMessages() { previous = qInstallMessageHandler(&DebugMessages::record); }
    // The handler goes back first, so nothing can be appended after the list is cleared. The list
    // is static and would otherwise carry its messages into the next row of the test.
    ~DebugMessages()
    {
        qInstallMessageHandler(previous);
        recorded.clear();
    }
    // Returns a copy, which stays usable after the destructor has emptied the shared list.
    QStringList messages() const { return recorded; }

private:
    // Static because Qt takes a plain function pointer as message handler, with no object to go
    // with it. That is also why the state below is static.
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // Only debug messages are held back. A warning has to reach the handler of QTest, or
        // failOnWarning and ignoreMessage would not see it.
        if (type == QtDebugMsg)
            recorded.append(text);
        else
            previous(type, context, text);
    }
    static inline QtMessageHandler previous = nullptr;
    static inline QStringList recorded;
};

// Records the keys that observers hear of, and the edits the component reports.
class Recorder : public platform::KeyValueObserver, public PZInterfaceComponentDelegate
{
public:
    // One entry for each notification, in order of arrival, so a key announced twice shows up
    // twice and fails a comparison of the whole list.
    QStringList notified;
    // Pairs of edited key and change dictionary, one for each call of the delegate method.
    QList<std::pair<QString, QVariantMap>> edits;

    // The change dictionary is ignored: tests that care about the value read it back from the
    // component.
    void observeValue(const QString &keyPath, QObject *, const QVariantMap &, void *) override
    {
        notified.append(keyPath);
    }
    void interfaceComponentDidChangeValueForKey(
        PZInterfaceComponent *, const QString &key, const QVariantMap &change) override
    {
        edits.append({ key, change });
    }
    // Registers each key by itself, so the list of notifications holds the bare key names the
    // tests compare with.
    void observe(PZInterfaceComponent *component, const QStringList &keys)
    {
        for (const QString &key : keys)
            platform::addObserver(
                component, this, key, platform::KeyValueObservingOptionNew, nullptr);
    }
};

// Sets everything before a test attaches a delegate or observer, so the building itself is not
// recorded. It does not call setPropertiesReported, so a component built with an empty dictionary
// counts as one whose properties were not reported yet.
PZInterfaceComponentPtr makeComponent(
    const QString &className, const QStringList &types, const QVariantMap &properties = {})
{
    auto component = std::make_shared<PZInterfaceComponent>();
    component->setClassName(className);
    component->setTypes(types);
    component->setProperties(properties);
    return component;
}

// An invalid variant for the last two arguments leaves its key out. So constraint(1, 1, {}, {})
// has two entries, and constraint(7, 0, false, 100) has four.
QVariantMap constraint(qint64 first, qint64 second, QVariant toSuperview, QVariant constant)
{
    QVariantMap properties { { QStringLiteral("firstAttribute"), first },
        { QStringLiteral("secondAttribute"), second } };
    // Tests for validity, not truth: false is a given relation and is stored, which keeps it apart
    // from a relation that is missing.
    if (toSuperview.isValid())
        properties.insert(QStringLiteral("pzSuperviewRelationship"), toSuperview);
    // A constant of 0.0 is valid too and gets stored, so the rows can check that a stored zero
    // adds nothing to the title.
    if (constant.isValid())
        properties.insert(QStringLiteral("constant"), constant);
    return properties;
}

// Goes into the list of types, which can differ from the class name, as in the autoresizing mask
// row.
const QString constraintType = QStringLiteral("NSLayoutConstraint");

// A property value that notes the thread on which its last copy goes.
struct LastCopyWitness
{
    // Copies of the witness share one note, so its destructor runs once, when the last copy goes,
    // and on the thread that dropped that copy.
    struct Note
    {
        // Must be set before the last copy goes, since the destructor writes through it without a
        // check.
        std::atomic<QThread *> *thread = nullptr;
        // The store is atomic because the test's thread reads the result while another thread may
        // have written it.
        ~Note() { thread->store(QThread::currentThread()); }
    };
    std::shared_ptr<Note> note;
};

// Qt Test calls the private slots in the order of their declaration, and runs a slot once for each
// row when a slot of the same name ending in _data exists. Those two names have to be changed
// together.
class InterfaceComponentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void snapshotIsDecodedWithinBounds_data();
    void snapshotIsDecodedWithinBounds();
    void oversizedSnapshotIsNotKept();
    void drawnSizeCountsTheScreenRatio();
    void titles_data();
    void titles();
    void dictionaryTitles_data();
    void dictionaryTitles();
    void icons_data();
    void icons();
    void everyIconIsDrawn();
    void hiding_data();
    void hiding();
    void setPropertiesNotifiesChangedKeysOnly_data();
    void setPropertiesNotifiesChangedKeysOnly();
    void keysAreAnsweredAsTheTargetReportsThem_data();
    void keysAreAnsweredAsTheTargetReportsThem();
    void aKeyTheTargetComesToAnswerAppliesToTheSelection();
    void readingUndeclaredKeys_data();
    void readingUndeclaredKeys();
    void writingUndeclaredKeysIsAnEdit_data();
    void writingUndeclaredKeysIsAnEdit();
    void editingATitleForgetsHowTheTargetDrewIt();
    void changingTheInspectedSegmentForgetsItsAttributes_data();
    void changingTheInspectedSegmentForgetsItsAttributes();
    void writingPropertiesByKeyIsAnEditOrRefused_data();
    void writingPropertiesByKeyIsAnEditOrRefused();
    void computedValuesFollowWhatTheyRestOn();
    void computedValuesIgnoreOtherProperties_data();
    void computedValuesIgnoreOtherProperties();
    void unobservedComponentTellsOfTitleChangesOnly_data();
    void unobservedComponentTellsOfTitleChangesOnly();
    void cellOfControl();
    void childrenAreHeldByTheTableNotByTheParent();
    void propertyValuesGoOffTheMainThread();
};

// A row gives the class name, the types and the properties, and expects the class name, followed
// by " - " and a title where there is one. The same rows serve both ways of finding a title, from
// a component and from a dictionary.
void InterfaceComponentTest::titles_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QVariantMap>("properties");
    QTest::addColumn<QString>("title");

    const QString title = QStringLiteral("title");
    // The invalid variant means that a property is left out, which is a different case from one
    // given as false.
    const QVariant yes(true), no(false), none;
    QTest::newRow("window") << "NSWindow" << QStringList { "NSWindow" }
                            << QVariantMap { { title, "Main" } } << "NSWindow - Main";
    QTest::newRow("window, empty title")
        << "NSWindow" << QStringList { "NSWindow" } << QVariantMap { { title, "" } } << "NSWindow";
    // The types decide where the title is looked for, while the class name is what is shown: a
    // panel is read by the window rule. A null title counts as none.
    QTest::newRow("window, null title")
        << "NSPanel" << QStringList { "NSWindow" }
        << QVariantMap { { title, platform::nullObject() } } << "NSPanel";
    // A number is not turned into text, so the title is left out instead of reading "42".
    QTest::newRow("window, title not text")
        << "NSWindow" << QStringList { "NSWindow" } << QVariantMap { { title, 42 } } << "NSWindow";
    // The peer's text shows on one line, in its own order.
    QTest::newRow("window, title with line breaks and a bidirectional override")
        << "NSWindow" << QStringList { "NSWindow" }
        << QVariantMap { { title, QString::fromUtf16(u"Main\u202eniaM\u202c\nNext\u2028row") } }
        << "NSWindow - MainniaM Next row";
    // The class name comes from the peer as well and gets the same treatment, so a line break in
    // it cannot start a second line.
    QTest::newRow("class name with a line break")
        << "NSView\n<x.cpp:1> forged" << QStringList { "NSView" } << QVariantMap()
        << "NSView <x.cpp:1> forged";
    QTest::newRow("menu item") << "NSMenuItem" << QStringList { "NSMenuItem" }
                               << QVariantMap { { title, "Open" } } << "NSMenuItem - Open";
    // The palette label wins over the title "x" for this type.
    QTest::newRow("toolbar item") << "NSToolbarItem" << QStringList { "NSToolbarItem" }
                                  << QVariantMap { { "paletteLabel", "Print" }, { title, "x" } }
                                  << "NSToolbarItem - Print";
    QTest::newRow("button") << "NSButton" << QStringList { "NSButton", "NSControl", "NSView" }
                            << QVariantMap { { title, "OK" } } << "NSButton - OK";
    QTest::newRow("cell") << "NSTextFieldCell" << QStringList { "NSTextFieldCell", "NSCell" }
                          << QVariantMap { { title, "Name" } } << "NSTextFieldCell - Name";
    // The title of a table column is found under a key of its own, not under title.
    QTest::newRow("table column") << "NSTableColumn" << QStringList { "NSTableColumn" }
                                  << QVariantMap { { "pzHeaderCellTitle", "Size" } }
                                  << "NSTableColumn - Size";
    QTest::newRow("tab view item")
        << "NSTabViewItem" << QStringList { "NSTabViewItem" }
        << QVariantMap { { "label", "General" } } << "NSTabViewItem - General";
    // Titles read as the target draws them; the property keeps the raw text.
    const QString edited = QStringLiteral("documentEdited");
    const auto window = [&](const char *name, const char *raw, QVariant modified,
                            const char *shown) {
        // Adds the edited state only if it is valid, so one helper covers windows that are
        // modified, unmodified, or silent about it.
        QVariantMap properties { { title, QString::fromUtf8(raw) } };
        if (modified.isValid())
            properties.insert(edited, modified);
        QTest::newRow(name) << "MainWindow" << QStringList { "NSWindow" } << properties
                            << QStringLiteral("MainWindow - %1").arg(QString::fromUtf8(shown));
    };
    // Without an edited state the placeholder vanishes, just as it does for false.
    window("placeholder, unmodified", "Qt Linguist[*]", none, "Qt Linguist");
    window("placeholder, modified", "Qt Linguist[*]", yes, "Qt Linguist*");
    window("placeholder, not modified", "[*]Untitled - Designer", no, "Untitled - Designer");
    // Two placeholders in a row stand for a literal "[*]", so the edited state adds no star here.
    window("escaped placeholder", "Edit [*][*] now", yes, "Edit [*] now");
    // The first two placeholders pair up into a literal "[*]" and the third, left over, becomes
    // the star: "a[*]*b".
    window("three placeholders", "a[*][*][*]b", yes, "a[*]*b");
    // Runs are counted separately. Counting placeholders across the whole title would pair these
    // two up and give no star.
    window("two runs", "[*]a[*]", yes, "*a*");
    // A window title has no mnemonics, so the ampersand and the spaces around it stay.
    window("ampersand in a window title", "Tom & Jerry", none, "Tom & Jerry");
    const auto mnemonic = [&](const char *name, const char *className, const QStringList &types,
                              const char *key, const char *raw, const char *shown) {
        // The key is a parameter because the types keep their titles under different properties:
        // title, label, paletteLabel or pzHeaderCellTitle.
        QTest::newRow(name) << className << types
                            << QVariantMap { { QString::fromLatin1(key), QString::fromUtf8(raw) } }
                            << QStringLiteral("%1 - %2").arg(
                                   QString::fromLatin1(className), QString::fromUtf8(shown));
    };
    mnemonic("menu", "QMenu", { "NSMenu" }, "title", "&File", "File");
    mnemonic("action", "QAction", { "NSMenuItem" }, "title", "Save &As...", "Save As...");
    // A single ampersand is dropped and a double one becomes one, so "&Find && Replace" reads
    // "Find & Replace".
    mnemonic("escaped ampersand", "QAction", { "NSMenuItem" }, "title", "&Find && Replace",
        "Find & Replace");
    // An ampersand with nothing after it marks no letter and is dropped too.
    mnemonic("trailing ampersand", "QAction", { "NSMenuItem" }, "title", "Quit&", "Quit");
    mnemonic("button", "QPushButton", { "NSButton", "NSControl", "NSView" }, "title", "&OK", "OK");
    mnemonic("tab", "QTabWidget", { "NSTabViewItem" }, "label", "&General", "General");
    mnemonic("toolbar item", "QAction", { "NSToolbarItem" }, "paletteLabel", "&Print", "Print");
    mnemonic("button cell", "NSButtonCell", { "NSButtonCell", "NSCell" }, "title", "&Yes", "Yes");
    // The types include NSButton, so the pop-up rule has to come before the button rule, which
    // would turn "R&D" into "RD".
    mnemonic("pop-up keeps its ampersand", "QComboBox", { "NSPopUpButton", "NSButton" }, "title",
        "R&D", "R&D");
    // The same order of rules is needed for cells, since a pop-up cell is also a button cell.
    mnemonic("pop-up cell keeps its ampersand", "QComboBox.cell",
        { "NSPopUpButtonCell", "NSButtonCell", "NSCell" }, "title", "R&D", "R&D");
    // Plain text cells have no mnemonic rule. Where a label does draw one, the target says so
    // through pzShownTitle, as the rows further down show.
    mnemonic("text cell keeps its ampersand", "QLabel", { "NSTextFieldCell", "NSCell" }, "title",
        "Salt & Pepper", "Salt & Pepper");
    mnemonic("table column keeps its ampersand", "Column", { "NSTableColumn" }, "pzHeaderCellTitle",
        "R&D", "R&D");
    // The target tells how it draws some titles (a label's mnemonic, its rich text, a pop-up's
    // ampersand); the title shows that, the property keeps the raw text.
    const auto drawn = [&](const char *name, const char *className, const QStringList &types,
                           const char *raw, QVariant shown, const char *expected) {
        // The expected text is the whole title with its class name, because a label that draws
        // nothing leaves the class name alone with no " - " after it.
        QTest::newRow(name) << className << types
                            << QVariantMap { { title, QString::fromUtf8(raw) },
                                   { QStringLiteral("pzShownTitle"), shown } }
                            << QString::fromUtf8(expected);
    };
    // Without the shown title this cell would read "&Name:", since a text cell keeps its
    // ampersand.
    drawn("buddy label cell", "QLabel.cell", { "NSTextFieldCell", "NSCell" },
        "&Name:", "Name:", "QLabel.cell - Name:");
    drawn("rich text label cell", "QLabel.cell", { "NSTextFieldCell", "NSCell" },
        "<center><b>Long</b> title</center>", "Long title", "QLabel.cell - Long title");
    // An empty shown title is an answer, not a missing one: it must not fall back to the raw
    // "<b></b>".
    drawn("label that draws nothing", "QLabel.cell", { "NSTextFieldCell", "NSCell" }, "<b></b>", "",
        "QLabel.cell");
    // Null means not told, so the title falls back to the raw text under the button rule, and
    // "&Yes" becomes "Yes".
    drawn("shown title not yet told", "QPushButton.cell", { "NSButtonCell", "NSCell" }, "&Yes",
        platform::nullObject(), "QPushButton.cell - Yes");
    // A shown title that is not text is passed over in the same way as null.
    drawn("shown title not text", "QPushButton", { "NSButton" }, "&Yes", 5, "QPushButton - Yes");
    drawn("shown title on one line", "QLabel.cell", { "NSTextFieldCell", "NSCell" }, "a<br>b",
        "a\nb", "QLabel.cell - a b");
    // What has no title of its own is told by what it is, or by what the target shows for it.
    const QString shownTitle = QStringLiteral("pzShownTitle");
    const QString identifier = QStringLiteral("identifier");
    const QString separator = QStringLiteral("isSeparatorItem");
    // The marker comes in parentheses instead of after " - ", so it cannot be taken for an item
    // titled "separator".
    QTest::newRow("separator") << "QAction" << QStringList { "NSMenuItem" }
                               << QVariantMap { { title, "" }, { separator, true } }
                               << "QAction (separator)";
    // The flag's value counts, not its presence.
    QTest::newRow("item told not a separator")
        << "QAction" << QStringList { "NSMenuItem" }
        << QVariantMap { { title, "Open" }, { separator, false } } << "QAction - Open";
    // The shown title comes before the identifier, which serves only when there is none.
    QTest::newRow("tool bar by its window title")
        << "QToolBar" << QStringList { "NSToolbar" }
        << QVariantMap { { identifier, "mainToolBar" }, { shownTitle, "File" } }
        << "QToolBar - File";
    QTest::newRow("tool bar by its object name")
        << "QToolBar" << QStringList { "NSToolbar" }
        << QVariantMap { { identifier, "mainToolBar" } } << "QToolBar - mainToolBar";
    // An empty identifier counts as none, so no dangling " - " follows the class name.
    QTest::newRow("tool bar with neither") << "QToolBar" << QStringList { "NSToolbar" }
                                           << QVariantMap { { identifier, "" } } << "QToolBar";
    QTest::newRow("menu bar by its window's title")
        << "QMenuBar" << QStringList { "NSMenu" } << QVariantMap { { shownTitle, "Regina" } }
        << "QMenuBar - Regina";
    // A title property on a type that has no title rule is ignored, even when it holds text.
    QTest::newRow("view has no title")
        << "NSView" << QStringList { "NSView" } << QVariantMap { { title, "ignored" } } << "NSView";

    const auto row = [&](const char *name, qint64 first, qint64 second, QVariant toSuperview,
                         QVariant constant, const QString &expected,
                         const QString &className = QStringLiteral("NSLayoutConstraint")) {
        // The type stays the same in these rows even where the class name differs, so the last row
        // shows the class name alone changing the result.
        QTest::newRow(name) << className << QStringList { constraintType }
                            << constraint(first, second, toSuperview, constant) << expected;
    };
    // Equal edges read as a space when the other item is the superview and as an alignment when it
    // is not. The next two rows differ from this one only in that relation.
    row("left to superview", 1, 1, yes, none, "Horizontal Space");
    row("left alignment", 1, 1, no, none, "Left Alignment");
    // A missing relation counts as false.
    row("left, no relation given", 1, 1, none, none, "Left Alignment");
    // A constant is added in parentheses after " - ", so 20 gives "Horizontal Space - (20)".
    row("leading to superview", 5, 5, yes, 20, "Horizontal Space - (20)");
    row("trailing alignment", 6, 6, no, none, "Trailing Alignment");
    row("top to superview, constant 8", 3, 3, yes, 8, "Vertical Space - (8)");
    row("bottom alignment", 4, 4, no, none, "Bottom Alignment");
    // Centres have no wording of their own for the superview, so the relation makes no difference
    // here.
    row("center x", 9, 9, yes, none, "Center X Alignment");
    row("center y", 10, 10, no, none, "Center Y Alignment");
    // A stored constant of zero adds nothing, the same as no constant.
    row("baseline", 11, 11, no, 0.0, "Baseline Alignment");
    // Opposite edges on one axis are a space with or without the superview relation. A fraction is
    // kept as it is.
    row("right to left", 2, 1, no, 8.5, "Horizontal Space - (8.5)");
    // The sign stays inside the parentheses, and the pair works in this order as well as in the
    // other.
    row("bottom to top", 4, 3, yes, -4, "Vertical Space - (-4)");
    // Attribute 0 on one side leaves a plain size. The next row has the 0 on the first side, which
    // must read the same way.
    row("width", 7, 0, no, 100, "Width - (100)");
    row("height", 0, 8, no, 22, "Height - (22)");
    // The same size attribute on both sides is an equality, again whatever the superview relation
    // says.
    row("equal width", 7, 7, no, none, "Equal Width");
    row("equal height to superview", 8, 8, yes, none, "Equal Height");
    // NaN differs from zero, so it is shown and not dropped as an empty constant.
    row("constant NaN", 7, 0, no, std::nan(""), "Width - (nan)");
    // Attributes from different axes match none of the named pairs and fall back to the general
    // word.
    row("other pair", 1, 3, no, none, "Constraint");
    row("autoresizing mask", 0, 0, no, 5, "Autoresizing Mask - (5)",
        QStringLiteral("NSAutoresizingMaskLayoutConstraint"));
}

// Finds the title twice, once from a component and once straight from a dictionary with the same
// contents, and demands that both agree with the row.
void InterfaceComponentTest::titles()
{
    QFETCH(QString, className);
    QFETCH(QStringList, types);
    QFETCH(QVariantMap, properties);
    QFETCH(QString, title);

    const PZInterfaceComponentPtr component = makeComponent(className, types, properties);
    QCOMPARE(component->componentTitle(), title);
    // What the decode queue finds for the dictionary the component was read from.
    const QVariantMap dictionary { { QStringLiteral("class"), className },
        { QStringLiteral("types"), wire::variantList(types) },
        { QStringLiteral("properties"), properties } };
    QCOMPARE(PZInterfaceComponent::foldedTitleOfDictionary(dictionary).value_or("(none)"),
        component->foldedTitle());
    // Compares with the row's own text, so two routes that agree on a wrong title would still
    // fail.
    QCOMPARE(component->foldedTitle(), PZTreeNodePredicate::foldedCase(title));
}

// Known false means that no title can be told at all, which is different from a title that is
// known and empty.
void InterfaceComponentTest::dictionaryTitles_data()
{
    QTest::addColumn<QVariantMap>("dictionary");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("folded");

    const QVariantMap button { { QStringLiteral("title"), QStringLiteral("OK") } };
    const QVariantList types { QStringLiteral("NSButton") };
    QTest::newRow("whole") << QVariantMap { { "class", "NSButton" }, { "types", types },
        { "properties", button } }
                           << true << QString("nsbutton - ok");
    // The types may come as a string list or as a list of variants, and both must give the same
    // title.
    QTest::newRow("types as a string list") << QVariantMap { { "class", "NSButton" },
        { "types", QStringList { "NSButton" } }, { "properties", button } }
                                            << true << QString("nsbutton - ok");
    // Null counts as not given, so the result is known and empty, the same as for an empty
    // dictionary.
    QTest::newRow("nothing but nulls") << QVariantMap { { "class", platform::nullObject() },
        { "types", platform::nullObject() }, { "properties", platform::nullObject() } }
                                       << true << QString("");
    QTest::newRow("empty") << QVariantMap() << true << QString("");
    // One unusable field is enough to withhold the title, though the other two are well formed.
    QTest::newRow("class not text")
        << QVariantMap { { "class", 7 }, { "types", types }, { "properties", button } } << false
        << QString();
    // A single entry that is not text spoils the whole list of types. It is not skipped to use the
    // rest.
    QTest::newRow("a type not text") << QVariantMap { { "class", "NSButton" },
        { "types", QVariantList { "NSButton", 7 } }, { "properties", button } }
                                     << false << QString();
    QTest::newRow("types not a list") << QVariantMap { { "class", "NSButton" },
        { "types", "NSButton" }, { "properties", button } }
                                      << false << QString();
    QTest::newRow("properties not a dictionary") << QVariantMap { { "class", "NSButton" },
        { "types", types }, { "properties", QVariantList { "OK" } } }
                                                 << false << QString();
    // Folding has to go beyond ASCII: the capital E with an acute accent becomes its small form.
    QTest::newRow("non-ASCII title folded") << QVariantMap {
        { "class", "NSButton" }, { "types", types },
        { "properties", QVariantMap { { "title", QStringLiteral("STRASSE \u00C9T\u00C9") } } }
    } << true << QString(QStringLiteral("nsbutton - strasse \u00e9t\u00e9"));
}

// A dictionary whose class name, types or properties the interface server skips leaves the
// component with what it had: no title can be told for it ahead of the reading.
void InterfaceComponentTest::dictionaryTitles()
{
    QFETCH(QVariantMap, dictionary);
    QFETCH(bool, known);
    QFETCH(QString, folded);

    const std::optional<QString> title = PZInterfaceComponent::foldedTitleOfDictionary(dictionary);
    // Checked separately because the next line treats an unknown title and a known empty one
    // alike.
    QCOMPARE(title.has_value(), known);
    QCOMPARE(title.value_or(QString()), folded);
}

// An icon follows from the types and, for a constraint, from its attributes. The class name is the
// same "X" in each row and takes no part.
void InterfaceComponentTest::icons_data()
{
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QVariantMap>("properties");
    QTest::addColumn<QString>("icon");

    // NSPanel has no icon of its own here, so a later entry in the list of types decides.
    QTest::newRow("panel shows the window")
        << QStringList { "NSPanel", "NSWindow" } << QVariantMap() << "PZWindow";
    // A control is also a view, so the control rule must be tried first.
    QTest::newRow("control, not view")
        << QStringList { "NSButton", "NSControl", "NSView" } << QVariantMap() << "PZControl";
    QTest::newRow("view") << QStringList { "NSView" } << QVariantMap() << "PZView";
    QTest::newRow("cell") << QStringList { "NSCell" } << QVariantMap() << "PZCell";
    QTest::newRow("number formatter")
        << QStringList { "NSNumberFormatter" } << QVariantMap() << "PZNumberFormatter";
    // Types that match no rule get the general object icon, so the result is not empty.
    QTest::newRow("layer") << QStringList { "CALayer" } << QVariantMap() << "PZObject";
    // A baseline constraint shares the icon of the vertical centre, although its title differs
    // from that of a centre constraint.
    QTest::newRow("baseline constraint")
        << QStringList { constraintType } << constraint(11, 11, false, {}) << "PZConstraintCenterY";
    // The superview relation picks between this icon and the one in the next row, for the same
    // pair of attributes.
    QTest::newRow("left to superview") << QStringList { constraintType }
                                       << constraint(1, 1, true, {}) << "PZConstraintLeftToSuper";
    QTest::newRow("left alignment")
        << QStringList { constraintType } << constraint(1, 1, false, {}) << "PZConstraintLeft";
    QTest::newRow("other constraint")
        << QStringList { constraintType } << constraint(2, 9, false, {}) << "PZConstraint";
}

void InterfaceComponentTest::icons()
{
    QFETCH(QStringList, types);
    QFETCH(QVariantMap, properties);
    QFETCH(QString, icon);

    const QImage image = makeComponent(QStringLiteral("X"), types, properties)->componentIcon();
    // Needed before the comparison: two null images compare equal, so a wrong icon name in a row
    // could pass unnoticed.
    QVERIFY(!image.isNull());
    QCOMPARE(image, PZInterfaceComponent::iconNamed(icon));
}

// Goes through the names one by one, because a missing drawing would give a null image and not an
// error. A new icon name has to be added to this list to be covered.
void InterfaceComponentTest::everyIconIsDrawn()
{
    const QStringList names { "PZApplication", "PZWindow", "PZControl", "PZView", "PZCell",
        "PZMenu", "PZMenuItem", "PZByteCountFormatter", "PZDateFormatter", "PZNumberFormatter",
        "PZObject", "PZConstraint", "PZConstraintLeft", "PZConstraintLeftToSuper",
        "PZConstraintRight", "PZConstraintRightToSuper", "PZConstraintTop",
        "PZConstraintTopToSuper", "PZConstraintBottom", "PZConstraintBottomToSuper",
        "PZConstraintCenterX", "PZConstraintCenterY", "PZConstraintHorizontalSpacing",
        "PZConstraintVerticalSpacing", "PZConstraintWidth", "PZConstraintHeight",
        "PZConstraintWidthToSuper", "PZConstraintWidthEqual", "PZConstraintHeightToSuper",
        "PZConstraintHeightEqual" };
    for (const QString &name : names) {
        const QImage icon = PZInterfaceComponent::iconNamed(name);
        QVERIFY2(!icon.isNull(), qPrintable(name));
        // The size is in points, so an icon drawn with 32 x 32 pixels at a ratio of 2 also passes.
        QCOMPARE(icon.deviceIndependentSize(), QSizeF(16, 16));
    }
    // An unknown name must give null, or the check in the loop would prove nothing.
    QVERIFY(PZInterfaceComponent::iconNamed(QStringLiteral("PZNoSuchIcon")).isNull());
}

// An empty key stands for a type that cannot be hidden. The type of the written value is part of
// the expectation: a number for the two visible keys, a boolean for hidden.
void InterfaceComponentTest::hiding_data()
{
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QVariantMap>("properties");
    QTest::addColumn<bool>("hiddenBefore");
    QTest::addColumn<bool>("hide");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("written");

    // The window key tells visibility, so hiding writes 0, the opposite of the value passed in.
    QTest::newRow("hide window") << QStringList { "NSWindow" }
                                 << QVariantMap { { "pzVisible", true } } << false << true
                                 << "pzVisible" << QVariant(qint64(0));
    QTest::newRow("show window") << QStringList { "NSWindow" } << QVariantMap { { "pzVisible", 0 } }
                                 << true << false << "pzVisible" << QVariant(qint64(1));
    // With no key at all a window counts as hidden, since nothing says that it is visible.
    QTest::newRow("window without the key counts as hidden")
        << QStringList { "NSWindow" } << QVariantMap() << true << false << "pzVisible"
        << QVariant(qint64(1));
    QTest::newRow("hide view") << QStringList { "NSButton", "NSControl", "NSView" }
                               << QVariantMap { { "hidden", false } } << false << true << "hidden"
                               << QVariant(true);
    QTest::newRow("show menu item")
        << QStringList { "NSMenuItem" } << QVariantMap { { "hidden", true } } << true << false
        << "hidden" << QVariant(false);
    // The reverse holds for the hidden key: null there counts as shown.
    QTest::newRow("hide table column")
        << QStringList { "NSTableColumn" } << QVariantMap { { "hidden", platform::nullObject() } }
        << false << true << "hidden" << QVariant(true);
    QTest::newRow("hide toolbar") << QStringList { "NSToolbar" }
                                  << QVariantMap { { "visible", true } } << false << true
                                  << "visible" << QVariant(qint64(0));
    // Having a hidden property is not enough. The type decides, so the stored false must stay
    // untouched.
    QTest::newRow("menu cannot hide")
        << QStringList { "NSMenu" } << QVariantMap { { "hidden", false } } << false << true
        << QString() << QVariant();
    QTest::newRow("cell cannot hide")
        << QStringList { "NSCell" } << QVariantMap() << false << true << QString() << QVariant();
}

// Hides or shows through the computed key componentHidden, then checks that the change landed in
// the property the type really uses and was reported under that property's name.
void InterfaceComponentTest::hiding()
{
    QFETCH(QStringList, types);
    QFETCH(QVariantMap, properties);
    QFETCH(bool, hiddenBefore);
    QFETCH(bool, hide);
    QFETCH(QString, key);
    QFETCH(QVariant, written);

    const PZInterfaceComponentPtr component = makeComponent(QStringLiteral("X"), types, properties);
    Recorder recorder;
    component->setDelegate(&recorder);
    QCOMPARE(component->componentCanHide(), !key.isEmpty());
    QCOMPARE(component->isComponentHidden(), hiddenBefore);

    platform::setValue(component.get(), hide, QStringLiteral("componentHidden"));

    // A type that cannot hide takes the write without effect: nothing stored and no edit for the
    // target.
    if (key.isEmpty()) {
        QCOMPARE(component->properties(), properties);
        QVERIFY(recorder.edits.isEmpty());
        return;
    }
    const QVariant stored = component->properties().value(key);
    // QVariant compares numbers of different types by value, so 1 would equal true. The type is
    // therefore checked by itself.
    QCOMPARE(stored.metaType(), written.metaType());
    QCOMPARE(stored, written);
    QCOMPARE(component->isComponentHidden(), hide);
    // One edit in all: the computed key must not be reported next to the stored one.
    QCOMPARE(recorder.edits.size(), 1);
    QCOMPARE(recorder.edits.first().first, key);
}

void InterfaceComponentTest::setPropertiesNotifiesChangedKeysOnly_data()
{
    QTest::addColumn<QVariantMap>("before");
    QTest::addColumn<QVariantMap>("after");
    QTest::addColumn<QStringList>("notified");

    const QVariantMap base { { "title", "OK" }, { "enabled", true }, { "tag", 3 } };
    QTest::newRow("equal") << base << base << QStringList();
    // Values are compared as numbers, so 1 for true and 3.0 for 3 announce nothing when the target
    // merely encodes them differently.
    QTest::newRow("equal across number kinds")
        << base << QVariantMap { { "title", "OK" }, { "enabled", 1 }, { "tag", 3.0 } }
        << QStringList();
    QTest::newRow("one changed") << base
                                 << QVariantMap { { "title", "Cancel" }, { "enabled", true },
                                        { "tag", 3 } }
                                 << QStringList { "title" };
    // A key missing from the new answer is a change too, and its observers have to hear of it.
    QTest::newRow("one gone") << base << QVariantMap { { "title", "OK" }, { "enabled", true } }
                              << QStringList { "tag" };
    QTest::newRow("one added") << base
                               << QVariantMap { { "title", "OK" }, { "enabled", true },
                                      { "tag", 3 }, { "state", 1 } }
                               << QStringList { "state" };
    QTest::newRow("null to value") << QVariantMap { { "title", platform::nullObject() } }
                                   << QVariantMap { { "title", "x" } } << QStringList { "title" };
    // A key now answered, with no value, is a change of it: its editors come to apply.
    QTest::newRow("one added with no value")
        << base
        << QVariantMap { { "title", "OK" }, { "enabled", true }, { "tag", 3 },
               { "state", platform::nullObject() } }
        << QStringList { "state" };
}

void InterfaceComponentTest::setPropertiesNotifiesChangedKeysOnly()
{
    QFETCH(QVariantMap, before);
    QFETCH(QVariantMap, after);
    QFETCH(QStringList, notified);

    const PZInterfaceComponentPtr component = makeComponent(QStringLiteral("NSButton"), {}, before);
    Recorder recorder;
    // Observes state as well, though the starting properties lack it, so that a key appearing for
    // the first time can be caught.
    recorder.observe(component.get(), { "title", "enabled", "tag", "state" });
    component->setProperties(after);

    // Sorted because the order of the notifications is not what is tested here. Duplicates survive
    // the sorting and would still fail.
    recorder.notified.sort();
    QCOMPARE(recorder.notified, notified);
    QCOMPARE(component->properties(), after);
}

void InterfaceComponentTest::readingUndeclaredKeys_data()
{
    QTest::addColumn<QVariantMap>("properties");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("log");

    QTest::newRow("stored") << QVariantMap { { "title", "OK" } } << QVariant(QStringLiteral("OK"))
                            << QString();
    // The null object is how an empty value is stored. A reader gets an invalid variant for it,
    // and nothing is logged because the key is there.
    QTest::newRow("stored null") << QVariantMap { { "title", platform::nullObject() } }
                                 << QVariant() << QString();
    // Reads the same as a stored null. Only the debug message tells the two apart.
    QTest::newRow("absent") << QVariantMap() << QVariant()
                            << "No value for key title on instance of NSButton";
}

void InterfaceComponentTest::readingUndeclaredKeys()
{
    QFETCH(QVariantMap, properties);
    QFETCH(QVariant, value);
    QFETCH(QString, log);

    const PZInterfaceComponentPtr component
        = makeComponent(QStringLiteral("NSButton"), {}, properties);
    // A key the target does not report is expected: never a warning, only a debug message,
    // and that only when asked for.
    QVERIFY(!connectionLog().isDebugEnabled());
    // Turns a warning during the rest of this test into a failure, whatever its text.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // Must come before the first read, since that is the read whose message is expected.
    QLoggingCategory::setFilterRules(QStringLiteral("ocellan.connection.debug=true"));
    // The rules hold for the whole process, and a failed comparison returns early, so only a guard
    // restores them in each case.
    const auto restoreRules = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
    const DebugMessages debug;
    const QVariant read = platform::valueForKey(component.get(), QStringLiteral("title"));

    QCOMPARE(read, value);
    // Read again, as the inspector column reads at every selection, it is not reported again.
    QCOMPARE(platform::valueForKey(component.get(), QStringLiteral("title")), value);
    // Compared after two reads, so an absent key must have logged exactly once in total.
    QCOMPARE(debug.messages(), log.isEmpty() ? QStringList() : QStringList { log });
}

// The reported column exists because an empty dictionary alone cannot tell a target that answers
// nothing from one that has not answered yet.
void InterfaceComponentTest::keysAreAnsweredAsTheTargetReportsThem_data()
{
    QTest::addColumn<QVariantMap>("properties");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("answered");

    // Holds one key with a value and one with null, and lacks hasShadow, which gives the three
    // cases the rows ask about.
    const QVariantMap withNull { { "title", "Main" },
        { "pzContentMaxSize", platform::nullObject() } };
    QTest::newRow("a key reported with a value") << withNull << true << "title" << true;
    QTest::newRow("a key reported with no value") << withNull << true << "pzContentMaxSize" << true;
    QTest::newRow("a key left out") << withNull << true << "hasShadow" << false;
    // The component answers for its own declared keys although they are not among the properties.
    QTest::newRow("the component's own key") << withNull << true << "className" << true;
    QTest::newRow("a computed key") << withNull << true << "componentTitle" << true;
    // The target answers none of the keys of the component's types (the application).
    QTest::newRow("a key left out of an empty report")
        << QVariantMap() << true << "hasShadow" << false;
    // Nothing reported yet, or a peer that reports no properties: every key may be edited.
    QTest::newRow("no properties") << QVariantMap() << false << "hasShadow" << true;
}

// A key the target leaves out of a component's properties is one it does not answer for the
// object: a selection of it folds the key to the not-applicable marker, which its editors show
// read-only.
void InterfaceComponentTest::keysAreAnsweredAsTheTargetReportsThem()
{
    QFETCH(QVariantMap, properties);
    QFETCH(bool, reported);
    QFETCH(QString, key);
    QFETCH(bool, answered);

    const PZInterfaceComponentPtr component
        = makeComponent(QStringLiteral("QMainWindow"), { "NSWindow" }, properties);
    // This flag alone separates the last two rows: with it hasShadow is not answered, without it
    // the key may be edited.
    if (reported)
        component->setPropertiesReported();
    QCOMPARE(component->answersKey(key), answered);
    // Asks the same question through a selection of one object, the way an editor sees it. The
    // marker has to agree with answersKey.
    platform::ArrayController controller;
    controller.setContent({ platform::fromObject(component.get()) });
    controller.setSelectionIndexes(platform::IndexSet(0));
    const QVariant folded = platform::valueForKey(controller.selection(), key);
    QCOMPARE(platform::isMarker(folded, platform::MarkerKind::NotApplicable), !answered);
}

// When a new answer reports a key the component did not answer, the selection's observers of
// it hear so and read it as the target's value.
void InterfaceComponentTest::aKeyTheTargetComesToAnswerAppliesToTheSelection()
{
    // The starting properties are not empty, so the missing hasShadow counts as not answered even
    // without setPropertiesReported.
    const PZInterfaceComponentPtr component
        = makeComponent(QStringLiteral("QMainWindow"), { "NSWindow" }, { { "title", "Main" } });
    platform::ArrayController controller;
    controller.setContent({ platform::fromObject(component.get()) });
    controller.setSelectionIndexes(platform::IndexSet(0));
    const QString keyPath = QStringLiteral("selection.hasShadow");
    Recorder recorder;
    platform::addObserver(
        &controller, &recorder, keyPath, platform::KeyValueObservingOptionNew, nullptr);
    // Declared after the controller and the recorder, so it runs before either is destroyed.
    const auto stop
        = qScopeGuard([&] { platform::removeObserver(&controller, &recorder, keyPath, nullptr); });
    QVERIFY(platform::isMarker(
        platform::valueForKeyPath(&controller, keyPath), platform::MarkerKind::NotApplicable));

    // The new value is null on purpose: only the fact that the key is answered changes, and that
    // alone has to be announced.
    component->setProperties({ { "title", "Main" }, { "hasShadow", platform::nullObject() } });
    // Waits because the controller may pass the change on later. The list must end up with one
    // entry, not several.
    QTRY_COMPARE(recorder.notified, QStringList { keyPath });
    QVERIFY(!platform::isMarker(platform::valueForKeyPath(&controller, keyPath)));
    // An answered key with no value reads as an invalid variant, which is different from the
    // marker seen before.
    QCOMPARE(platform::valueForKeyPath(&controller, keyPath), QVariant());
}

void InterfaceComponentTest::writingUndeclaredKeysIsAnEdit_data()
{
    QTest::addColumn<QVariantMap>("properties");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("oldValue");
    QTest::addColumn<QVariant>("newValue");
    QTest::addColumn<bool>("notified");

    const QVariant null = platform::nullObject();
    QTest::newRow("new value") << QVariantMap { { "title", "OK" } } << QVariant("Go")
                               << QVariant("OK") << QVariant("Go") << true;
    // Writing nothing stores the null object. The key stays in the dictionary and still counts as
    // answered.
    QTest::newRow("nil stores null")
        << QVariantMap { { "title", "OK" } } << QVariant() << QVariant("OK") << null << true;
    // A key without an earlier value reports null as its old value, so the change dictionary has
    // both entries.
    QTest::newRow("never stored") << QVariantMap() << QVariant("Go") << null << QVariant("Go")
                                  << true;
    // Observers hear nothing, but the edit still goes to the delegate, with the same value as old
    // and new.
    QTest::newRow("same value") << QVariantMap { { "title", "OK" } } << QVariant("OK")
                                << QVariant("OK") << QVariant("OK") << false;
}

void InterfaceComponentTest::writingUndeclaredKeysIsAnEdit()
{
    QFETCH(QVariantMap, properties);
    QFETCH(QVariant, value);
    QFETCH(QVariant, oldValue);
    QFETCH(QVariant, newValue);
    QFETCH(bool, notified);

    const PZInterfaceComponentPtr component
        = makeComponent(QStringLiteral("NSButton"), {}, properties);
    Recorder recorder;
    component->setDelegate(&recorder);
    recorder.observe(component.get(), { "title" });

    platform::setValue(component.get(), value, QStringLiteral("title"));

    QVERIFY(platform::isEqual(component->properties().value(QStringLiteral("title")), newValue));
    QCOMPARE(recorder.notified.size(), notified ? 1 : 0);
    // Holds for the row with the same value as well, unlike the count of notifications above.
    QCOMPARE(recorder.edits.size(), 1);
    const QVariantMap change = recorder.edits.first().second;
    // Exactly the old and the new value. The delegate gets no further entries.
    QCOMPARE(change.size(), 2);
    QVERIFY(platform::isEqual(change.value(platform::KeyValueChangeOldKey), oldValue));
    QVERIFY(platform::isEqual(change.value(platform::KeyValueChangeNewKey), newValue));
}

// Until the target draws an edited title, the title shows the edited text as it is rather than
// what the target drew before the edit.
void InterfaceComponentTest::editingATitleForgetsHowTheTargetDrewIt()
{
    // A text cell keeps its ampersand, so the title shows directly whether the drawn text or the
    // raw text was used.
    const PZInterfaceComponentPtr component = makeComponent(QStringLiteral("QLabel.cell"),
        { QStringLiteral("NSTextFieldCell"), QStringLiteral("NSCell") },
        { { QStringLiteral("title"), QStringLiteral("&Name:") },
            { QStringLiteral("pzShownTitle"), QStringLiteral("Name:") } });
    Recorder recorder;
    component->setDelegate(&recorder);
    recorder.observe(component.get(), { "componentTitle" });

    platform::setValue(component.get(), QStringLiteral("&Full Name:"), QStringLiteral("title"));

    // The old drawn text "Name:" is gone and the raw text stands in for it, ampersand included.
    QCOMPARE(component->componentTitle(), QStringLiteral("QLabel.cell - &Full Name:"));
    // One notification, although the edit both changes the title and drops the drawn text.
    QCOMPARE(recorder.notified, QStringList { "componentTitle" });
    // Only the title goes to the target.
    QCOMPARE(recorder.edits.size(), 1);
    QCOMPARE(recorder.edits.first().first, QStringLiteral("title"));

    // Plays the target's next answer, which brings the drawn form of the new title and so takes
    // over again.
    component->setProperties({ { QStringLiteral("title"), QStringLiteral("&Full Name:") },
        { QStringLiteral("pzShownTitle"), QStringLiteral("Full Name:") } });
    QCOMPARE(component->componentTitle(), QStringLiteral("QLabel.cell - Full Name:"));
}

// The label and tag columns are what must be read right after the choice: nothing for a new
// segment, the old values when the choice did not change.
void InterfaceComponentTest::changingTheInspectedSegmentForgetsItsAttributes_data()
{
    QTest::addColumn<QVariant>("segment");
    QTest::addColumn<QVariant>("label");
    QTest::addColumn<QVariant>("tag");

    QTest::newRow("another segment") << QVariant(1) << QVariant() << QVariant();
    QTest::newRow("the same segment") << QVariant(0) << QVariant("First") << QVariant(7);
}

// Until the target reports the attributes of the newly current segment, those of the previous
// one must not be shown, edited or become the old value of an edit (and so of its undo).
void InterfaceComponentTest::changingTheInspectedSegmentForgetsItsAttributes()
{
    QFETCH(QVariant, segment);
    QFETCH(QVariant, label);
    QFETCH(QVariant, tag);

    const QString labelKey = QStringLiteral("pzLabelForInspectedSegment");
    const QString tagKey = QStringLiteral("pzTagForInspectedSegment");
    // The properties of a control with segment 0 chosen, with the label "First" and the tag 7. The
    // segment count belongs to the whole control and must survive a change of segment.
    const QVariantMap segmentZero { { "pzCurrentInspectedSegment", 0 },
        { "pzInspectedSegments", QVariantList { 0, 1 } },
        { "pzInspectedSegmentTitles", QStringList { "First", "Second" } }, { labelKey, "First" },
        { tagKey, 7 }, { "segmentCount", 2 } };
    const PZInterfaceComponentPtr component
        = makeComponent(QStringLiteral("NSSegmentedControl"), {}, segmentZero);
    Recorder recorder;
    component->setDelegate(&recorder);
    recorder.observe(component.get(), { labelKey, tagKey });

    platform::setValue(component.get(), segment, QStringLiteral("pzCurrentInspectedSegment"));

    QVERIFY(platform::isEqual(platform::valueForKey(component.get(), labelKey), label));
    QVERIFY(platform::isEqual(platform::valueForKey(component.get(), tagKey), tag));
    // A valid expected label marks the row with the same segment, where nothing changed. Otherwise
    // the label and the tag are each announced once.
    QCOMPARE(recorder.notified.size(), label.isValid() ? 0 : 2);
    QCOMPARE(platform::valueForKey(component.get(), QStringLiteral("segmentCount")), QVariant(2));
    // Only the choice of segment goes to the target.
    QCOMPARE(recorder.edits.size(), 1);
    QCOMPARE(recorder.edits.first().first, QStringLiteral("pzCurrentInspectedSegment"));

    // Edits the label before the target has answered, to see which old value the edit carries.
    platform::setValue(component.get(), QStringLiteral("Edited"), labelKey);
    QCOMPARE(recorder.edits.size(), 2);
    // The change holds the null object where there was no value, and nilForNull turns that into
    // the invalid variant the row expects.
    QVERIFY(platform::isEqual(
        platform::nilForNull(recorder.edits.last().second.value(platform::KeyValueChangeOldKey)),
        label));

    // The target's next answer brings the current segment's own attributes.
    QVariantMap answer = segmentZero;
    // Copies the first answer and alters only the segment and its label. The tag stays 7, so
    // reading 7 afterwards shows that a forgotten value is filled in again.
    answer.insert(QStringLiteral("pzCurrentInspectedSegment"), segment);
    answer.insert(labelKey, QStringLiteral("Second"));
    component->setProperties(answer);
    QCOMPARE(platform::valueForKey(component.get(), labelKey), QVariant("Second"));
    QCOMPARE(platform::valueForKey(component.get(), tagKey), QVariant(7));
}

// The last column lists the edits in the order they must reach the delegate. An empty list means
// that the write leaves no trace there.
void InterfaceComponentTest::writingPropertiesByKeyIsAnEditOrRefused_data()
{
    QTest::addColumn<QString>("keyPath");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariantMap>("properties");
    QTest::addColumn<QStringList>("editedKeys");

    const QVariantMap before { { "title", "A" }, { "tag", 1 } };
    QTest::newRow("one key through the key path")
        << QStringLiteral("properties.title") << QVariant("B")
        << QVariantMap { { "title", "B" }, { "tag", 1 } } << QStringList { "title" };
    // The target did not report the key: it hears of the edit, and refuses it, but the copy
    // does not come to hold a value for it.
    QTest::newRow("a key the target does not answer")
        << QStringLiteral("properties.state") << QVariant(1) << before << QStringList { "state" };
    // Writing an equal value through this key path reports no edit, whereas writing the title
    // directly does.
    QTest::newRow("the same value")
        << QStringLiteral("properties.title") << QVariant("A") << before << QStringList();
    // Keys left out of the dictionary are not removed: tag keeps its 1, and only title is
    // reported.
    QTest::newRow("a whole dictionary, one key left out")
        << QStringLiteral("properties") << QVariant(QVariantMap { { "title", "C" } })
        << QVariantMap { { "title", "C" }, { "tag", 1 } } << QStringList { "title" };
    QTest::newRow("not a dictionary")
        << QStringLiteral("properties") << QVariant("nonsense") << before << QStringList();
}

// The local copy never changes without the target hearing of it.
void InterfaceComponentTest::writingPropertiesByKeyIsAnEditOrRefused()
{
    QFETCH(QString, keyPath);
    QFETCH(QVariant, value);
    QFETCH(QVariantMap, properties);
    QFETCH(QStringList, editedKeys);

    // The literals repeat the dictionary named before in the data function, so the two have to be
    // changed together.
    const PZInterfaceComponentPtr component
        = makeComponent(QStringLiteral("NSButton"), {}, { { "title", "A" }, { "tag", 1 } });
    Recorder recorder;
    component->setDelegate(&recorder);
    // Both rows that write the whole dictionary must log a warning, even the one that edits title.
    // Qt Test fails the test if an expected message does not come.
    if (keyPath == QLatin1String("properties"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Refused ")));
    platform::setValueForKeyPath(component.get(), value, keyPath);

    // Gathers the keys alone, so that the comparison covers their order and number together.
    QStringList edited;
    for (const auto &edit : std::as_const(recorder.edits))
        edited.append(edit.first);
    QCOMPARE(edited, editedKeys);
    QVERIFY(platform::isEqual(component->properties(), properties));
}

// Changes the properties, the types and the class name in turn and checks which computed keys each
// of them touches. The lists are not sorted, so the order of the notifications counts here.
void InterfaceComponentTest::computedValuesFollowWhatTheyRestOn()
{
    const PZInterfaceComponentPtr component
        = makeComponent(QStringLiteral("NSWindow"), { "NSWindow" }, { { "title", "A" } });
    Recorder recorder;
    recorder.observe(
        component.get(), { "componentTitle", "componentHidden", "componentCanHide", "pzCell" });

    // The new title and the new pzVisible touch one computed key each. Whether the component can
    // hide, and its cell, rest on the types and stay silent.
    component->setProperties({ { "title", "B" }, { "pzVisible", true } });
    QCOMPARE(recorder.notified, (QStringList { "componentTitle", "componentHidden" }));
    recorder.notified.clear();
    // The types touch the title as well, because they decide which property it is read from.
    component->setTypes({ "NSMenu" });
    QCOMPARE(recorder.notified, (QStringList { "componentTitle", "componentCanHide", "pzCell" }));
    recorder.notified.clear();
    // The class name is only the leading part of the title, so nothing else is announced.
    component->setClassName(QStringLiteral("NSPopUpMenu"));
    QCOMPARE(recorder.notified, QStringList { "componentTitle" });
}

void InterfaceComponentTest::computedValuesIgnoreOtherProperties_data()
{
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QVariantMap>("before");
    QTest::addColumn<QVariantMap>("after");
    QTest::addColumn<QStringList>("notified");

    const QStringList button { "NSButton", "NSControl", "NSView" };
    // The base for the button rows. Each variant copies it and alters one entry, so a notification
    // can only come from that entry.
    const QVariantMap shown { { "title", "OK" }, { "hidden", false },
        { "frame", QRectF(0, 0, 80, 20) } };
    QVariantMap moved = shown;
    moved.insert("frame", QRectF(10, 0, 80, 20));
    QVariantMap retitled = shown;
    retitled.insert("title", "Cancel");
    QVariantMap hidden = shown;
    hidden.insert("hidden", true);
    QTest::newRow("moved") << button << shown << moved << QStringList();
    QTest::newRow("retitled") << button << shown << retitled << QStringList { "componentTitle" };
    QTest::newRow("hidden") << button << shown << hidden << QStringList { "componentHidden" };
    // Removing the title changes what is shown just as replacing it does.
    QVariantMap untitled = shown;
    untitled.remove("title");
    QTest::newRow("untitled") << button << shown << untitled << QStringList { "componentTitle" };
    const QStringList types { constraintType };
    // The kind goes from a horizontal to a vertical space, which changes both the icon and the
    // title. The names are in alphabetical order because the test sorts what it recorded.
    QTest::newRow("constraint kind")
        << types << constraint(1, 1, true, 0) << constraint(3, 3, true, 0)
        << QStringList { "componentIcon", "componentTitle" };
    // The title gains " - (8)" while the icon rests on the attributes alone.
    QTest::newRow("constraint constant")
        << types << constraint(1, 1, true, 0) << constraint(1, 1, true, 8)
        << QStringList { "componentTitle" };
    // The priority is part of neither the title nor the icon, so its arrival must stay silent.
    QVariantMap priority = constraint(1, 1, true, 0);
    priority.insert("priority", 750);
    QTest::newRow("constraint priority")
        << types << constraint(1, 1, true, 0) << priority << QStringList();
}

// A refresh that moves views must not tell the outline's rows that their titles changed.
void InterfaceComponentTest::computedValuesIgnoreOtherProperties()
{
    QFETCH(QStringList, types);
    QFETCH(QVariantMap, before);
    QFETCH(QVariantMap, after);
    QFETCH(QStringList, notified);

    const PZInterfaceComponentPtr component = makeComponent(QStringLiteral("X"), types, before);
    Recorder recorder;
    recorder.observe(component.get(), { "componentTitle", "componentIcon", "componentHidden" });
    component->setProperties(after);

    // Sorted so that the rows need not follow the order in which the component announces its keys.
    recorder.notified.sort();
    QCOMPARE(recorder.notified, notified);
}

void InterfaceComponentTest::unobservedComponentTellsOfTitleChangesOnly_data()
{
    // Shares the rows of the observed case. Only the presence of componentTitle in the last column
    // matters to this test.
    computedValuesIgnoreOtherProperties_data();
}

// Nothing observes the components a tree read makes: they still tell the outline's filters of
// a new title, and only of that, and search by it.
void InterfaceComponentTest::unobservedComponentTellsOfTitleChangesOnly()
{
    QFETCH(QStringList, types);
    QFETCH(QVariantMap, before);
    QFETCH(QVariantMap, after);
    QFETCH(QStringList, notified);

    const PZInterfaceComponentPtr component = makeComponent(QStringLiteral("X"), types, before);
    // Folds the title once before the change, so a value kept from this point would fail the same
    // check at the end.
    QCOMPARE(
        component->foldedTitle(), PZTreeNodePredicate::foldedCase(component->componentTitle()));
    int told = 0;
    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    // Registers for this one component, so the count is not disturbed by others.
    const auto id
        = center->addObserver(QString(PZInterfaceComponent::titleOrTypesDidChangeNotification),
            component.get(), [&told](const platform::Notification &) { ++told; });
    // The callback refers to the local counter, so it has to be removed before that goes out of
    // scope, even after a failed check.
    const auto removal = qScopeGuard([&] { center->removeObserver(id); });
    // States what the test rests on: without this, an observer could be the reason for the
    // notification.
    QVERIFY(!platform::hasObservers(component.get()));
    component->setProperties(after);

    // At most one notification for each new set of properties. A change of the icon or the hidden
    // state alone gives none.
    QCOMPARE(told, notified.contains("componentTitle") ? 1 : 0);
    QVERIFY(platform::isEqual(component->properties(), after));
    QCOMPARE(
        component->foldedTitle(), PZTreeNodePredicate::foldedCase(component->componentTitle()));
}

// Covers the four answers: a control without children, a control with cells, a cell itself, and a
// view that is no control.
void InterfaceComponentTest::cellOfControl()
{
    const PZInterfaceComponentPtr control
        = makeComponent(QStringLiteral("NSMatrix"), { "NSMatrix", "NSControl", "NSView" });
    const PZInterfaceComponentPtr view = makeComponent(QStringLiteral("NSView"), { "NSView" });
    const PZInterfaceComponentPtr first
        = makeComponent(QStringLiteral("NSButtonCell"), { "NSCell" });
    const PZInterfaceComponentPtr second
        = makeComponent(QStringLiteral("NSButtonCell"), { "NSCell" });

    QCOMPARE(control->pzCell(), nullptr);
    control->setComponents({ view, first, second });
    // The view in front is passed over, and the first of the two cells is taken.
    QCOMPARE(control->pzCell(), first.get());
    // A cell answers with itself, so callers can ask a control or its cell alike.
    QCOMPARE(first->pzCell(), first.get());
    // Having a cell among its children is not enough: a plain view still has none to offer.
    view->setComponents({ first });
    QCOMPARE(view->pzCell(), nullptr);
}

// The interface server's table holds every component; a component that names itself among its
// children must not keep itself alive.
void InterfaceComponentTest::childrenAreHeldByTheTableNotByTheParent()
{
    // Becomes null when the object is destroyed and does not keep it alive, which is what makes
    // the check after the block possible.
    QPointer<PZInterfaceComponent> watched;
    {
        const PZInterfaceComponentPtr loop = makeComponent(QStringLiteral("NSView"), { "NSView" });
        // If the parent held its children strongly, this cycle would keep the count above zero
        // when the local pointer goes.
        loop->setComponents({ loop });
        QCOMPARE(loop->components(), QList<PZInterfaceComponentPtr> { loop });
        watched = loop.get();
    }
    QVERIFY(!watched);

    const PZInterfaceComponentPtr parent = makeComponent(QStringLiteral("NSView"), { "NSView" });
    {
        // Only this local pointer keeps the child alive, taking the place of the table.
        const PZInterfaceComponentPtr child = makeComponent(QStringLiteral("NSView"), { "NSView" });
        parent->setComponents({ child });
        QVERIFY(parent->hasComponents({ child }));
    }
    // A child that is gone disappears from the list. It does not stay behind as a null entry.
    QVERIFY(parent->components().isEmpty());
}

namespace {
// Makes an image with large dimensions from few bytes: one bit for each pixel and one even colour,
// which compresses well. The rows need the size in the header, not the content.
QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    image.fill(1);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}
} // namespace

// Every bound is read from the header, before anything is decoded: the bytes, the pixels (an
// SVG's by the size it declares), and the pixels it is drawn at after the target's scale.
void InterfaceComponentTest::snapshotIsDecodedWithinBounds_data()
{
    // The scale divides pixels into points, so 800 pixels at 1/64 are drawn at 800 x 64 = 51,200
    // points. An empty size means that no image comes out, and refused tells whether that was a
    // bound.
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("refused");
    // No data is no image, but nothing was refused either.
    QTest::newRow("none") << QByteArray() << 1.0 << QSize() << false;
    // Bytes that cannot be read as an image give none, without a refusal. Only a broken bound
    // counts as one.
    QTest::newRow("not an image") << QByteArray("not an image") << 1.0 << QSize() << false;
    QTest::newRow("small") << pngOf(40, 20) << 1.0 << QSize(40, 20) << false;
    QTest::newRow("at the bound") << pngOf(4096, 10) << 1.0 << QSize(4096, 10) << false;
    // Shrinks to 4096 on the longer side. The other follows in proportion, 3000 x 4096 / 5000 =
    // 2457.6, cut to 2457.
    QTest::newRow("large") << pngOf(5000, 3000) << 1.0 << QSize(4096, 2457) << false;
    // A few kilobytes that would decode to more pixels than a snapshot may have.
    QTest::newRow("huge square") << pngOf(6000, 6000) << 1.0 << QSize() << true;
    // One side is twice the limit, but 819,200 pixels in all are few, so the image is halved and
    // not refused.
    QTest::newRow("huge and narrow") << pngOf(8192, 100) << 1.0 << QSize(4096, 50) << false;
    // A drawing has no pixels of its own, so the size it declares is what must be held against the
    // bound: here 2.5 billion pixels from a short text.
    const QByteArray svg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50000\" "
                         "height=\"50000\"><rect width=\"50000\" height=\"50000\"/></svg>");
    QTest::newRow("SVG declaring 50,000 x 50,000") << svg << 1.0 << QSize() << true;
    QByteArray smallSvg = svg;
    // Replaces each occurrence, so the rectangle shrinks along with the drawing.
    smallSvg.replace("50000", "64");
    QTest::newRow("SVG declaring 64 x 64") << smallSvg << 1.0 << QSize(64, 64) << false;
    QTest::newRow("drawn at 51,200 points") << pngOf(800, 800) << 1.0 / 64 << QSize() << true;
    QTest::newRow("drawn at 19,200 points") << pngOf(300, 300) << 1.0 / 64 << QSize() << true;
    // 100 x 64 = 6,400 points is still allowed, and the image keeps its 100 pixels: the scale
    // affects the drawn size, not the decoded one.
    QTest::newRow("drawn at 6,400 points")
        << pngOf(100, 100) << 1.0 / 64 << QSize(100, 100) << false;
    // The drawn size would be only 10 x 128 = 1,280 points, less than in the row above, so it is
    // the scale itself that is refused.
    QTest::newRow("scale below the range") << pngOf(10, 10) << 1.0 / 128 << QSize() << true;
    // Comparisons with NaN are false, so a check written as "too small or too large" would let it
    // through.
    QTest::newRow("scale not a number") << pngOf(10, 10) << qQNaN() << QSize() << true;
}

void InterfaceComponentTest::snapshotIsDecodedWithinBounds()
{
    QFETCH(QByteArray, data);
    QFETCH(double, scale);
    QFETCH(QSize, size);
    QFETCH(bool, refused);
    PZInterfaceComponent component;
    component.setComponentImageData(data, scale);
    // The warning is announced after the data is set and before the image is asked for, so it has
    // to come from the decoding and not from the setter.
    if (refused)
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("^Refused the snapshot of ")));
    const QImage image = component.componentImage();
    // A null image has the size 0 x 0, while a default QSize is -1 x -1, so the empty case is
    // mapped by hand.
    QCOMPARE(image.isNull() ? QSize() : image.size(), size);
    // Refused data is still kept as it came. Only the byte bound, tested below, drops it.
    QCOMPARE(component.componentImageData(), data);
    platform::Error refusal;
    // The static function must reach the same result without a component, and hands the reason
    // back through its last argument.
    const QImage decoded = PZInterfaceComponent::decodeComponentImage(data, scale, 1.0, &refusal);
    QCOMPARE(decoded.isNull() ? QSize() : decoded.size(), size);
    // Bytes that are merely unreadable leave the error unset, so a caller can tell them from a
    // refusal.
    QCOMPARE(refusal.isError(), refused);
    if (refused) {
        QCOMPARE(refusal.domain(), QString(PZInterfaceComponent::snapshotErrorDomain));
        QVERIFY(!refusal.localizedDescription().isEmpty());
    }
}

// Bytes past the bound are not kept.
void InterfaceComponentTest::oversizedSnapshotIsNotKept()
{
    PZInterfaceComponent component;
    // One byte past the limit, the smallest size that must be dropped.
    component.setComponentImageData(
        QByteArray(PZInterfaceComponent::maxComponentImageBytes + 1, 'x'));
    QVERIFY(component.componentImageData().isEmpty());
    platform::Error refusal;
    // The static function checks the byte bound itself, as it can be called with data that did not
    // pass through the setter. These bytes are no image either, but that alone sets no error, so
    // the error checked next comes from their number.
    QVERIFY(PZInterfaceComponent::decodeComponentImage(
        QByteArray(PZInterfaceComponent::maxComponentImageBytes + 1, 'x'), 1.0, 1.0, &refusal)
                .isNull());
    QVERIFY(refusal.isError());
}

// The drawn size counts the screen's ratio: what fits at 1 may not at 2.
void InterfaceComponentTest::drawnSizeCountsTheScreenRatio()
{
    // At a scale of 0.5 the image covers 4096 / 0.5 = 8192 points. That is 8192 pixels at a ratio
    // of 1 and 16,384 at a ratio of 2, with the limit somewhere between.
    const QByteArray png = pngOf(4096, 4096);
    QVERIFY(!PZInterfaceComponent::decodeComponentImage(png, 0.5, 1.0).isNull());
    platform::Error refusal;
    QVERIFY(PZInterfaceComponent::decodeComponentImage(png, 0.5, 2.0, &refusal).isNull());
    // Looks at the wording to make sure that the drawn size was the reason. The same bytes passed
    // the other bounds on the call before.
    QVERIFY(refusal.localizedDescription().contains(QStringLiteral("drawn at")));
}

// A departing tree's components go by the thousand on the main thread; their property values,
// small blocks by the dozen each, are freed on the background queue.
void InterfaceComponentTest::propertyValuesGoOffTheMainThread()
{
    // Starts as null, so that a value which was not freed at all can be told from one freed on
    // some thread.
    std::atomic<QThread *> lastCopyWent { nullptr };
    {
        LastCopyWitness witness { std::make_shared<LastCopyWitness::Note>() };
        // Set before the witness is moved into the property, after which the local no longer holds
        // the note.
        witness.note->thread = &lastCopyWent;
        // The witness is moved, not copied: a local copy would outlive the component, which is
        // destroyed first, and the last reference would then go on this thread.
        const PZInterfaceComponentPtr component
            = makeComponent(QStringLiteral("NSView"), { QStringLiteral("NSView") },
                { { QStringLiteral("witness"), QVariant::fromValue(std::move(witness)) } });
    }
    // Two waits in this order: the event loop runs until no release is pending, then the
    // background work is waited for. Reading the thread any earlier could find it still unset.
    QTRY_VERIFY(!PZReleasePending());
    PZWaitForBackgroundRelease();
    // Checked first because null also differs from the current thread, and the next check would
    // pass with nothing freed.
    QVERIFY(lastCopyWent.load() != nullptr);
    QVERIFY(lastCopyWent.load() != QThread::currentThread());
}

} // namespace

// The class with Q_OBJECT is declared in a source file and not in a header, so its generated code
// has to be included below, after the class is complete.
QTEST_MAIN(InterfaceComponentTest)
#include "tst_interfacecomponent.moc"
