// The formatter inspectors at work over formatters of a stub target: the byte-count units
// pop-up, which matches and writes the whole value; the number formatter's behaviour chooser,
// whose switching writes nothing but the behaviour picked; its limits' nil checkboxes; and the
// date formatter's edit mode, a setting of the owner that never reaches the target or the undo.
#include "inspector/inspector.h"
#include "inspector/inspectorbooleanproperty.h"
#include "inspector/inspectorchooser.h"
#include "inspector/inspectorchooserchoice.h"
#include "inspector/inspectornumberproperty.h"
#include "inspector/inspectorsection.h"
#include "inspector/inspectorslice.h"
#include "inspector/inspectorsliver.h"
#include "inspector/inspectorstringproperty.h"
#include "inspector/inspectortextenumerationproperty.h"
#include "layout/inspectorfactory.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/responder.h"
#include "objectmodel/undomanager.h"
#include "platform/attributedstrings.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "stublayoutowner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

namespace {

using Writes = QList<QPair<QString, QVariant>>;

// A formatter of the target. What the target reports changes a property without counting as
// a write of the layout's; every write of the layout registers its undo when a manager is given,
// as the main window controller does for each edit.
class TargetFormatter : public PZStubComponent
{
public:
    // Built with a single type and no category, so the formatter is edited through the controller
    // of its type.
    TargetFormatter(const QString &type, const QVariantMap &properties, QObject *parent)
        : PZStubComponent({ type }, {}, properties, parent)
    { }

    // Delivers a value as the target would. The key is remembered for the length of the call, so
    // that the override below can tell this change from an edit by the layout, and it is cleared
    // afterwards so that later writes count again.
    void report(const QString &key, const QVariant &value)
    {
        m_reported = key;
        platform::setValue(this, value, key);
        m_reported.clear();
    }

    // Each change of a property passes through here, whether it comes from an editor, from
    // report() or from an undo. A write by the layout is logged and its undo registered before the
    // value is stored; a reported value goes straight to the store.
    void setValueForUndefinedKey(const QVariant &value, const QString &key) override
    {
        // Whatever the layout writes while the report is delivered is the layout's.
        if (key != m_reported) {
            m_layoutWrites.append({ key, value });
            if (undoManager) {
                // Has to be read before the base class stores the new value, or the undo would
                // restore what was just written.
                const QVariant old = valueForUndefinedKey(key);
                // Undoing comes back through this override. It therefore appends to the log and
                // registers its own reverse, so a test that compares the log has to do so before
                // it calls undo.
                undoManager->registerUndo(
                    this, [this, old, key] { platform::setValue(this, old, key); });
            }
        }
        PZStubComponent::setValueForUndefinedKey(value, key);
    }

    // What the layout wrote, in order.
    Writes layoutWrites() const { return m_layoutWrites; }
    // Reads through key-value coding, as the layout does, rather than from the property map.
    QVariant value(const QString &key) const { return platform::valueForKey(this, key); }

    // A guarded pointer, because the manager lives in the window and the window is destroyed
    // before the owner that the formatters belong to. It becomes null then, and a late write would
    // register no undo.
    QPointer<platform::UndoManager> undoManager;

private:
    // The key being reported, empty between reports.
    QString m_reported;
    Writes m_layoutWrites;
};

// A window that shows one inspector and offers its undo manager to the responder chain.
class InspectorWindow : public QWidget, public platform::Responder
{
    Q_OBJECT

public:
    // The accessor is const but hands out a manager that callers change, which is why the member
    // is mutable.
    platform::UndoManager *undoManager() const override { return &m_undoManager; }

private:
    mutable platform::UndoManager m_undoManager;
};

// One formatter inspector of the layout, shown over formatters of one type.
class Shown
{
public:
    // Sets up a whole inspector in the order the parts need: the owner, the formatters with their
    // undo manager, the selection, and then the visible window. The constructor does not wait, so
    // a test has to poll isReady() before it looks at editors.
    Shown(int entry, const QString &type, const QList<QVariantMap> &formatters)
        : m_inspector(PZInspectorFactory::createInspector(entry, &m_owner))
    {
        // The owner takes stub components, while the tests need the log of the derived class, so
        // the same objects are kept in two lists.
        QList<PZStubComponent *> components;
        for (const QVariantMap &properties : formatters) {
            auto *formatter = new TargetFormatter(type, properties, &m_owner);
            // Set before the selection is made, so that no write of the layout can slip by without
            // an undo.
            formatter->undoManager = m_window.undoManager();
            m_formatters.append(formatter);
            components.append(formatter);
        }
        m_owner.inspect(components);
        // Adding the view to the window's layout makes it a child of the window. The tests check
        // isVisible() on widgets, which holds just for those inside a window that is shown.
        auto *layout = new QVBoxLayout(&m_window);
        layout->addWidget(m_inspector->view());
        m_window.resize(300, 900);
        m_window.show();
    }

    // Both parts are needed: a view can be installed while the inspector is still hidden for the
    // current selection.
    bool isReady() const { return m_inspector->isViewInstalled() && m_inspector->isVisible(); }
    PZStubLayoutOwner &owner() { return m_owner; }
    PZInspector &inspector() { return *m_inspector; }
    TargetFormatter &formatter(int index) { return *m_formatters[index]; }
    qsizetype count() const { return m_formatters.size(); }
    platform::UndoManager &undo() { return *m_window.undoManager(); }

    // The chooser at the top of the inspector's section.
    PZInspectorChooser *chooser() const
    {
        // Gives null when the first item of the section is not a chooser. The callers that work
        // without one, such as editor(), test for that.
        const auto items = m_inspector->slices()[0]->sections()[0]->sliversAndChoosers();
        return qobject_cast<PZInspectorChooser *>(items[0]);
    }
    // The nested chooser of the shown choice, when it has one.
    PZInspectorChooser *nestedChooser() const
    {
        // Looks through all descendants of the shown choice. It calls the outer chooser without a
        // test, so it is meant for inspectors that have one.
        PZInspectorChooserChoice *choice = chooser()->currentChoice();
        return choice ? choice->findChild<PZInspectorChooser *>() : nullptr;
    }
    // The shown choice's title; empty when none shows.
    QString shownChoice(PZInspectorChooser *of = nullptr) const
    {
        // Without an argument this describes the outer chooser; given a nested one, it describes
        // that instead.
        PZInspectorChooserChoice *choice = (of ? of : chooser())->currentChoice();
        return choice ? choice->title() : QString();
    }
    // The editor of the key under the node (the choice shown, by default), in tree order.
    template <typename Editor>
    Editor *editor(const QString &key, int nth = 0, QObject *under = nullptr) const
    {
        // The search narrows to the first of these that exists: the given node, the choice shown,
        // or the whole inspector. The choice matters because several choices can hold an editor
        // for the same key, and one from a hidden choice would be the wrong one.
        QObject *root = under;
        if (!root && chooser())
            root = chooser()->currentChoice();
        if (!root)
            root = m_inspector.get();
        // The leading part makes the whole key match, so a longer key that merely ends in the same
        // letters is not taken for it.
        const QString suffix = QStringLiteral(".selection.") + key;
        // The counter goes down just for editors whose key matches, since && stops at the first
        // false operand. With nth = 1 the first match is passed over and the second returned.
        for (Editor *editor : root->findChildren<Editor *>())
            if (editor->keyPath().endsWith(suffix) && nth-- == 0)
                return editor;
        return nullptr;
    }

    // Picks the item of the pop-up as the user does.
    static bool pick(PZInspectorTextEnumerationProperty *popUp, const QString &title)
    {
        // findText() gives -1 for a title that is not in the list. The caller then gets false and
        // can fail the test instead of picking an invalid row.
        const int row = popUp->popUpButton()->findText(title);
        if (row < 0)
            return false;
        popUp->selectItemAtIndex(row);
        return true;
    }

private:
    // The order of these members matters. The inspector is created with the owner's address, so
    // the owner comes first; destruction runs the other way, and the inspector goes before the
    // window that holds its view and before the owner.
    PZStubLayoutOwner m_owner;
    InspectorWindow m_window;
    std::unique_ptr<PZInspector> m_inspector;
    // Plain pointers: the formatters are created with the owner as their parent.
    QList<TargetFormatter *> m_formatters;
};

// Entry numbers in the inspector factory. They also select the type and the behaviour key in the
// helpers below.
constexpr int byteCountEntry = 58;
constexpr int dateFormatterEntry = 59;
constexpr int numberFormatterEntry = 60;

const QString behavior = QStringLiteral("pzFormatterBehavior");
const QString tenOh = QStringLiteral("OS X 10.0+");
const QString tenFourDefault = QStringLiteral("OS X 10.4+ Default");
const QString tenFourCustom = QStringLiteral("OS X 10.4+ Custom");

// The type and behaviour key of the formatter inspector of the entry.
QString formatterType(int entry)
{
    // Everything but the date entry counts as the number formatter. The byte-count test does not
    // use this helper and names its type itself.
    return entry == dateFormatterEntry ? QStringLiteral("NSDateFormatter")
                                       : QStringLiteral("NSNumberFormatter");
}
QString behaviorKey(int entry)
{
    return entry == dateFormatterEntry ? QStringLiteral("pzDateFormatterBehavior") : behavior;
}
QList<QVariantMap> formatters(int entry, const QVariantList &behaviors)
{
    // One map per formatter. A nil behaviour still gives a formatter, one whose key is present
    // without a value, which the tests use for "no behaviour reported".
    QList<QVariantMap> all;
    for (const QVariant &value : behaviors)
        all.append({ { behaviorKey(entry), value } });
    return all;
}

// A zero text as the target reports it: an attributed string in one colour.
QVariant zeroText(const QString &text, const platform::Color &color)
{
    // Starts without attribute runs. A text such as "zero" then gets one run of length 4 that
    // covers it all; an empty text gets none, since there are no characters to colour, so an
    // emptied text compares equal whatever the colour was.
    platform::AttributedString string { text, {} };
    if (!text.isEmpty())
        string.runs.append({ text.size(),
            { { QString(platform::attributedstrings::ForegroundColorAttribute),
                QVariant::fromValue(color) } } });
    return QVariant::fromValue(string);
}

// The titles of the slivers that the choice shows, in order ("" for one without title).
QStringList sliverTitles(PZInspectorChooserChoice *choice)
{
    QStringList titles;
    // No choice gives an empty list, and so does a choice without slivers. A test that must tell
    // the two apart also has to compare the choice's title.
    if (!choice)
        return titles;
    for (PZInspectorNode *node : choice->sliversAndChoosers())
        titles.append(node->title());
    return titles;
}

// Each row makes a new Shown, so the undo stack, the log of writes and the owner's settings start
// fresh. The lines of data are written per formatter, in the order in which the formatters are
// selected.
class FormatterInspectorsTest : public QObject
{
    Q_OBJECT

private slots:
    void byteCountUnitsMatchAndReplaceTheWholeValue_data();
    void byteCountUnitsMatchAndReplaceTheWholeValue();

    void behaviorChooserShowsTheMatchingChoiceOnly_data();
    void behaviorChooserShowsTheMatchingChoiceOnly();
    void pickingABehaviorWritesOnlyThatBehavior_data();
    void pickingABehaviorWritesOnlyThatBehavior();
    void reportedBehaviorsSwitchTheChoiceWithoutWriting();
    void limitCheckboxGivesEachFormatterItsOwnDefault_data();
    void limitCheckboxGivesEachFormatterItsOwnDefault();
    void wholeNumberFieldsShowFractionsWithoutWritingThem();
    void zeroTextKeepsItsAttributes_data();
    void zeroTextKeepsItsAttributes();

    void editModeStaysWithTheOwnerAndOutOfTheUndo();
};

void FormatterInspectorsTest::byteCountUnitsMatchAndReplaceTheWholeValue_data()
{
    // The starting value of each formatter; two values mean a selection of two formatters.
    QTest::addColumn<QVariantList>("units");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("pick");
    // Per formatter, the value written, or nothing where its value was already that.
    QTest::addColumn<QVariantList>("written");

    // Choosing megabytes must leave 4 and not 20, which is what adding the new bit to 16 would
    // give.
    QTest::newRow("one unit") << QVariantList { 16 } << QStringLiteral("Displays as Terrabytes")
                              << true << QStringLiteral("Displays as Megabytes")
                              << QVariantList { 4 };
    // The reverse case of a broad value: 65535 gives way to the smaller 65280 as a whole.
    QTest::newRow("every unit") << QVariantList { 65535 } << QStringLiteral("Displays all units")
                                << true << QStringLiteral("Displays as Yottabytes")
                                << QVariantList { quint64(65280) };
    // The target's kind of number does not matter.
    QTest::newRow("yottabytes and up, as a 64-bit number")
        << QVariantList { qint64(65280) } << QStringLiteral("Displays as Yottabytes") << true
        << QStringLiteral("Default formatting") << QVariantList { 0 };
    // Kilobytes and megabytes together: no option, and choosing replaces rather than adds.
    QTest::newRow("a combination of units")
        << QVariantList { 6 } << QStringLiteral("No Selection") << true
        << QStringLiteral("Displays all units") << QVariantList { quint64(65535) };
    // Neither formatter has the chosen value, so each gets its own write.
    QTest::newRow("two formatters that differ")
        << QVariantList { 2, 8 } << QStringLiteral("Multiple Values") << true
        << QStringLiteral("Displays as Yottabytes")
        << QVariantList { quint64(65280), quint64(65280) };
    // The first formatter has 4 already. The invalid variant says that it must receive no write,
    // while the second goes from 8 to 4.
    QTest::newRow("two formatters, one already so")
        << QVariantList { 4, 8 } << QStringLiteral("Multiple Values") << true
        << QStringLiteral("Displays as Megabytes") << QVariantList { QVariant(), 4 };
}

void FormatterInspectorsTest::byteCountUnitsMatchAndReplaceTheWholeValue()
{
    QFETCH(QVariantList, units);
    QFETCH(QString, shown);
    QFETCH(bool, enabled);
    QFETCH(QString, pick);
    QFETCH(QVariantList, written);
    QList<QVariantMap> formatters;
    for (const QVariant &value : units)
        formatters.append({ { QStringLiteral("allowedUnits"), value } });
    Shown view(byteCountEntry, QStringLiteral("NSByteCountFormatter"), formatters);
    QTRY_VERIFY(view.isReady());
    // This inspector has no chooser at its top, so the lookup covers the whole inspector.
    auto *popUp = view.editor<PZInspectorTextEnumerationProperty>(QStringLiteral("allowedUnits"));
    QVERIFY(popUp);
    QTRY_COMPARE(popUp->popUpButton()->currentText(), shown);
    QCOMPARE(popUp->popUpButton()->isEnabled(), enabled);

    // Picking has to write synchronously, as the logs are read right after it without waiting.
    QVERIFY(Shown::pick(popUp, pick));
    for (qsizetype index = 0; index < view.count(); ++index) {
        const Writes writes = view.formatter(index).layoutWrites();
        const QVariant expected = written[index];
        // An invalid entry means "no write at all", which is stricter than checking that the value
        // is still the same.
        if (!expected.isValid()) {
            QVERIFY(writes.isEmpty());
            continue;
        }
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes[0].first, QStringLiteral("allowedUnits"));
        QCOMPARE(writes[0].second, expected);
        // 65280 and 65535 travel as unsigned 64-bit numbers, the others as 32-bit ones.
        QCOMPARE(writes[0].second.metaType(), expected.metaType());
    }
    // Afterwards all the formatters agree, so the pop-up shows the picked title even where it
    // showed "Multiple Values" before.
    QTRY_COMPARE(popUp->popUpButton()->currentText(), pick);
}

void FormatterInspectorsTest::behaviorChooserShowsTheMatchingChoiceOnly_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QVariantList>("behaviors");
    // The title of the choice that must show, empty when no choice may show.
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QStringList>("slivers");
    QTest::addColumn<QString>("popUp");
    QTest::addColumn<bool>("popUpEnabled");

    // The empty strings are slivers without a title. They are listed so that their position among
    // the others is checked as well.
    QTest::newRow("10.0") << numberFormatterEntry << QVariantList { 1000 } << tenOh
                          << QStringList { QStringLiteral("Positive"), QStringLiteral("Negative"),
                                 QStringLiteral("Zero"), QString(), QStringLiteral("Separator"),
                                 QString() }
                          << tenOh << true;
    QTest::newRow("10.4 default") << numberFormatterEntry << QVariantList { 1041 } << tenFourDefault
                                  << QStringList { QStringLiteral("Style") } << tenFourDefault
                                  << true;
    QTest::newRow("10.4 custom, two alike")
        << numberFormatterEntry << QVariantList { 1040, 1040 } << tenFourCustom
        << QStringList { QStringLiteral("Format (+)"), QStringLiteral("Format (-)"), QString(),
               QStringLiteral("Padding"), QStringLiteral("Padding Width"),
               QStringLiteral("Padding Char"), QStringLiteral("Rounding"),
               QStringLiteral("Increment"), QStringLiteral("Multiplier"),
               QStringLiteral("Grouping"), QString(), QStringLiteral("Integer Digits"),
               QStringLiteral("Fraction Digits"), QStringLiteral("Symbols") }
        << tenFourCustom << true;
    // Each behaviour has a choice of its own, but the selection has no single one, so no choice
    // shows. The pop-up stays enabled so that the user can bring the formatters together.
    QTest::newRow("formatters of different behaviours")
        << numberFormatterEntry << QVariantList { 1000, 1040 } << QString() << QStringList()
        << QStringLiteral("Multiple Values") << true;
    // A missing value disables the pop-up, in contrast to the next case, where a value that no
    // choice lists leaves it enabled.
    QTest::newRow("no behaviour reported")
        << numberFormatterEntry << QVariantList { QVariant() } << QString() << QStringList()
        << QStringLiteral("No Selection") << false;
    QTest::newRow("a behaviour without choice")
        << numberFormatterEntry << QVariantList { 1039 } << QString() << QStringList()
        << QStringLiteral("No Selection") << true;

    // The date formatter's older behaviour has nothing to set; a custom format is edited in a
    // mode of the owner's, chosen below the behaviour.
    QTest::newRow("date, 10.0") << dateFormatterEntry << QVariantList { 0 } << tenOh
                                << QStringList() << tenOh << true;
    QTest::newRow("date, 10.4 default")
        << dateFormatterEntry << QVariantList { 1 } << tenFourDefault
        << QStringList { QStringLiteral("Date Style"), QStringLiteral("Time Style"),
               QStringLiteral("Sample") }
        << tenFourDefault << true;
    QTest::newRow("date, 10.4 custom, two alike")
        << dateFormatterEntry << QVariantList { 2, 2 } << tenFourCustom
        << QStringList { QStringLiteral("Edit Mode"), QStringLiteral("Sample") } << tenFourCustom
        << true;
    QTest::newRow("date formatters of different behaviours")
        << dateFormatterEntry << QVariantList { 0, 2 } << QString() << QStringList()
        << QStringLiteral("Multiple Values") << true;
    QTest::newRow("date, no behaviour reported")
        << dateFormatterEntry << QVariantList { QVariant() } << QString() << QStringList()
        << QStringLiteral("No Selection") << false;
    QTest::newRow("date, a behaviour without choice")
        << dateFormatterEntry << QVariantList { 3 } << QString() << QStringList()
        << QStringLiteral("No Selection") << true;
}

void FormatterInspectorsTest::behaviorChooserShowsTheMatchingChoiceOnly()
{
    QFETCH(int, entry);
    QFETCH(QVariantList, behaviors);
    QFETCH(QString, choice);
    QFETCH(QStringList, slivers);
    QFETCH(QString, popUp);
    QFETCH(bool, popUpEnabled);
    Shown view(entry, formatterType(entry), formatters(entry, behaviors));
    QTRY_VERIFY(view.isReady());
    PZInspectorChooser *chooser = view.chooser();
    // This wait comes first because the pop-up's text settles last on a new selection; the checks
    // after it read the state as it stands.
    QTRY_COMPARE(chooser->property()->popUpButton()->currentText(), popUp);
    QCOMPARE(chooser->property()->popUpButton()->isEnabled(), popUpEnabled);
    QCOMPARE(view.shownChoice(), choice);
    // Compares the order as well as the titles, so a sliver that moves within the choice fails the
    // test.
    QCOMPARE(sliverTitles(chooser->currentChoice()), slivers);
    // The other choices take no room: only the shown one's view is visible.
    for (PZInspectorChooserChoice *each : chooser->choices())
        QCOMPARE(each->isViewLoaded() && each->view()->isVisible(), each->title() == choice);
    // Showing the inspector must not count as an edit, whatever the formatters report, and that
    // includes values that no choice matches.
    for (qsizetype index = 0; index < view.count(); ++index)
        QVERIFY(view.formatter(index).layoutWrites().isEmpty());
}

void FormatterInspectorsTest::pickingABehaviorWritesOnlyThatBehavior_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QVariantList>("behaviors");
    QTest::addColumn<QString>("pick");
    // Per formatter, the behaviour written, or nothing where it had that one.
    QTest::addColumn<QVariantList>("written");

    QTest::newRow("custom to 10.0")
        << numberFormatterEntry << QVariantList { 1040 } << tenOh << QVariantList { 1000 };
    QTest::newRow("10.0 to default")
        << numberFormatterEntry << QVariantList { 1000 } << tenFourDefault << QVariantList { 1041 };
    QTest::newRow("default to custom")
        << numberFormatterEntry << QVariantList { 1041 } << tenFourCustom << QVariantList { 1040 };
    QTest::newRow("different behaviours to default")
        << numberFormatterEntry << QVariantList { 1000, 1040 } << tenFourDefault
        << QVariantList { 1041, 1041 };
    // The formatter with 1040 changes to 1000; the other is at 1000 already and must be left
    // alone.
    QTest::newRow("different behaviours to one of them")
        << numberFormatterEntry << QVariantList { 1040, 1000 } << tenOh
        << QVariantList { 1000, QVariant() };
    QTest::newRow("date, custom to 10.0")
        << dateFormatterEntry << QVariantList { 2 } << tenOh << QVariantList { 0 };
    QTest::newRow("date, 10.0 to custom")
        << dateFormatterEntry << QVariantList { 0 } << tenFourCustom << QVariantList { 2 };
    QTest::newRow("date, different behaviours to default")
        << dateFormatterEntry << QVariantList { 0, 2 } << tenFourDefault << QVariantList { 1, 1 };
    // The same rule for dates: 1 becomes 2, and the formatter already at 2 gets nothing.
    QTest::newRow("date, different behaviours to one of them")
        << dateFormatterEntry << QVariantList { 1, 2 } << tenFourCustom
        << QVariantList { 2, QVariant() };
}

void FormatterInspectorsTest::pickingABehaviorWritesOnlyThatBehavior()
{
    QFETCH(int, entry);
    QFETCH(QVariantList, behaviors);
    QFETCH(QString, pick);
    QFETCH(QVariantList, written);
    Shown view(entry, formatterType(entry), formatters(entry, behaviors));
    QTRY_VERIFY(view.isReady());
    // The pop-up has to be filled first, or picking by title would find no row and fail.
    QTRY_VERIFY(view.chooser()->property()->popUpButton()->count() > 0);

    QVERIFY(Shown::pick(view.chooser()->property(), pick));
    QTRY_COMPARE(view.shownChoice(), pick);
    for (qsizetype index = 0; index < view.count(); ++index) {
        // The expected log holds one pair or is empty. Because whole logs are compared, a write
        // under any other key fails too, such as an editor of the new choice that stores its
        // default when it appears.
        const Writes expected = written[index].isValid()
            ? Writes { { behaviorKey(entry), written[index] } }
            : Writes();
        QCOMPARE(view.formatter(index).layoutWrites(), expected);
    }
}

void FormatterInspectorsTest::reportedBehaviorsSwitchTheChoiceWithoutWriting()
{
    // The format and the width give editors of the custom choice something to show, and so
    // something that they could write back by mistake while the choices are switched.
    Shown view(numberFormatterEntry, QStringLiteral("NSNumberFormatter"),
        { { { behavior, 1040 }, { QStringLiteral("positiveFormat"), QStringLiteral("#,##0") },
            { QStringLiteral("formatWidth"), 4 } } });
    QTRY_VERIFY(view.isReady());
    QTRY_COMPARE(view.shownChoice(), tenFourCustom);
    TargetFormatter &formatter = view.formatter(0);

    // Text typed but not committed in the choice that goes is dropped, not written.
    auto *positive = view.editor<PZInspectorStringProperty>(QStringLiteral("positiveFormat"));
    QVERIFY(positive);
    QTRY_VERIFY(positive->view()->isVisible());
    // The field has the focus when its choice is taken away. Losing the focus would normally end
    // the edit, so this is the moment at which the typed text could slip through to the target.
    positive->textField()->setFocus();
    QTRY_VERIFY(positive->textField()->hasFocus());
    QTest::keyClicks(positive->textField(), QStringLiteral("0.00"));
    auto *width = view.editor<PZInspectorNumberProperty>(QStringLiteral("formatWidth"));
    QVERIFY(width);

    // The walk visits each choice, returns to the first one, passes through a value without a
    // choice and leaves that again, so the editors are torn down and bound anew several times.
    const QList<QPair<int, QString>> steps = { { 1000, tenOh }, { 1041, tenFourDefault },
        { 1040, tenFourCustom }, { 1039, QString() }, { 1000, tenOh } };
    for (const auto &[value, title] : steps) {
        // The change arrives as a report, so whatever is in the log at the end was written by the
        // layout.
        formatter.report(behavior, value);
        QTRY_COMPARE(view.shownChoice(), title);
        // Gives delayed work of the switch a chance to run before the next step, so that a late
        // write is in the log when it is checked.
        QCoreApplication::processEvents();
    }
    QCOMPARE(formatter.layoutWrites(), Writes());
    // The original format is still there, neither replaced by the typed "0.00" nor joined with it.
    QCOMPARE(formatter.value(QStringLiteral("positiveFormat")), QVariant(QStringLiteral("#,##0")));
}

void FormatterInspectorsTest::limitCheckboxGivesEachFormatterItsOwnDefault_data()
{
    // Selects the choice that is shown, and with it which of the editors for the key is meant.
    QTest::addColumn<int>("behaviorValue");
    QTest::addColumn<QString>("key");
    // The key under which the formatter offers the number that a newly set limit starts with.
    QTest::addColumn<QString>("defaultKey");
    // Per formatter: its limit (nil for none) and its default value.
    QTest::addColumn<QVariantList>("limits");
    QTest::addColumn<QVariantList>("defaults");
    // The state before the click. It is mixed when one formatter has the limit and another does
    // not.
    QTest::addColumn<Qt::CheckState>("shown");
    // Per formatter, the limit after one click.
    QTest::addColumn<QVariantList>("after");

    const QString minimum = QStringLiteral("minimum");
    const QString maximum = QStringLiteral("maximum");
    const QString minimumDefault = QStringLiteral("pzMinimumDefaultValue");
    const QString maximumDefault = QStringLiteral("pzMaximumDefaultValue");
    // The checkbox is on while the formatter has no such limit.
    QTest::newRow("custom, no minimum: set to the default")
        << 1040 << minimum << minimumDefault << QVariantList { QVariant() } << QVariantList { -5 }
        << Qt::Checked << QVariantList { -5 };
    // Unchecked means that a limit exists. The click checks the box, which removes the 3; the
    // default of -5 plays no part in that direction.
    QTest::newRow("custom, a minimum: removed")
        << 1040 << minimum << minimumDefault << QVariantList { 3 } << QVariantList { -5 }
        << Qt::Unchecked << QVariantList { QVariant() };
    QTest::newRow("default style, no maximum")
        << 1041 << maximum << maximumDefault << QVariantList { QVariant() } << QVariantList { 100 }
        << Qt::Checked << QVariantList { 100 };
    // The older behaviour keeps its limits under keys of its own.
    QTest::newRow("10.0, no minimum")
        << 1000 << QStringLiteral("pzTenOhMinimum") << minimumDefault << QVariantList { QVariant() }
        << QVariantList { 0 } << Qt::Checked << QVariantList { 0 };
    // Formatters whose defaults differ each get their own; none gets the marker.
    QTest::newRow("two formatters with different defaults")
        << 1040 << maximum << maximumDefault << QVariantList { QVariant(), QVariant() }
        << QVariantList { 10, 20 } << Qt::Checked << QVariantList { 10, 20 };
    // A click on the mixed checkbox turns it on: no formatter keeps a limit.
    QTest::newRow("two formatters, one with a maximum")
        << 1040 << maximum << maximumDefault << QVariantList { QVariant(), 50 }
        << QVariantList { 10, 20 } << Qt::PartiallyChecked
        << QVariantList { QVariant(), QVariant() };
}

void FormatterInspectorsTest::limitCheckboxGivesEachFormatterItsOwnDefault()
{
    QFETCH(int, behaviorValue);
    QFETCH(QString, key);
    QFETCH(QString, defaultKey);
    QFETCH(QVariantList, limits);
    QFETCH(QVariantList, defaults);
    QFETCH(Qt::CheckState, shown);
    QFETCH(QVariantList, after);
    QList<QVariantMap> formatters;
    // Makes one formatter per entry of the parallel lists, each with its own limit and its own
    // default.
    for (qsizetype index = 0; index < limits.size(); ++index) {
        QVariantMap properties { { behavior, behaviorValue }, { defaultKey, defaults[index] } };
        // A limit of nil is left out of the map altogether instead of being stored as an invalid
        // value.
        if (limits[index].isValid())
            properties.insert(key, limits[index]);
        formatters.append(properties);
    }
    Shown view(numberFormatterEntry, QStringLiteral("NSNumberFormatter"), formatters);
    QTRY_VERIFY(view.isReady());
    // editor() falls back to the whole inspector when no choice shows. Waiting for the choice
    // makes sure that it finds the editor of the behaviour under test, as "maximum" is edited
    // under both newer behaviours.
    QTRY_VERIFY(view.chooser()->currentChoice());
    auto *limit = view.editor<PZInspectorNumberProperty>(key);
    QVERIFY(limit);
    QTRY_VERIFY(limit->nonNilCheckbox() && limit->nonNilCheckbox()->isVisible());
    QTRY_COMPARE(limit->nonNilCheckbox()->checkState(), shown);

    limit->nonNilCheckbox()->click();
    for (qsizetype index = 0; index < view.count(); ++index) {
        TargetFormatter &formatter = view.formatter(index);
        // Each formatter is compared with its own entry: with defaults of 10 and 20, the two
        // limits must end as 10 and 20, not as one shared number.
        QCOMPARE(formatter.value(key), after[index]);
        // The number of writes is left open; what counts is that each goes to the limit's key and
        // carries a real value. A marker stands for a state of the selection, such as several
        // values, and must not reach a formatter.
        for (const auto &[written, value] : formatter.layoutWrites()) {
            QCOMPARE(written, key);
            QVERIFY(!platform::isMarker(value));
        }
    }
    // Under either behaviour the limit goes to its own key only.
    const QStringList others = { QStringLiteral("minimum"), QStringLiteral("maximum"),
        QStringLiteral("pzTenOhMinimum"), QStringLiteral("pzTenOhMaximum") };
    // Looks for the keys in the property map, so a limit key that was written with nil by mistake
    // would be found as well.
    for (const QString &other : others)
        if (other != key)
            QVERIFY(!view.formatter(0).properties().contains(other));
}

void FormatterInspectorsTest::wholeNumberFieldsShowFractionsWithoutWritingThem()
{
    // Both numbers have a fraction that the fields cannot show, which makes any careless writing
    // back visible: 0.25 would turn into 0 and 2.5 into 2.
    Shown view(numberFormatterEntry, QStringLiteral("NSNumberFormatter"),
        { { { behavior, 1040 }, { QStringLiteral("roundingIncrement"), 0.25 },
            { QStringLiteral("multiplier"), 2.5 } } });
    QTRY_VERIFY(view.isReady());
    QTRY_COMPARE(view.shownChoice(), tenFourCustom);
    auto *increment = view.editor<PZInspectorNumberProperty>(QStringLiteral("roundingIncrement"));
    auto *multiplier = view.editor<PZInspectorNumberProperty>(QStringLiteral("multiplier"));
    QVERIFY(increment && multiplier);
    QTRY_VERIFY(increment->textField()->isVisible());
    QTRY_COMPARE(increment->textField()->text(), QStringLiteral("0"));
    QTRY_COMPARE(multiplier->textField()->text(), QStringLiteral("2"));

    // Passing through the fields, or confirming them untouched, keeps the target's fractions.
    increment->textField()->setFocus();
    QTRY_VERIFY(increment->textField()->hasFocus());
    // Return without typing is a commit of the text shown. The field reads "0" while the target
    // holds 0.25, so the commit has to notice that nothing was edited.
    QTest::keyClick(increment->textField(), Qt::Key_Return);
    multiplier->textField()->setFocus();
    QTRY_VERIFY(multiplier->textField()->hasFocus());
    // Going back to the first field takes the focus from the second, so that one is left untouched
    // as well.
    increment->textField()->setFocus();
    QTRY_VERIFY(increment->textField()->hasFocus());
    QCOMPARE(view.formatter(0).layoutWrites(), Writes());

    // What is typed is written as a whole number.
    multiplier->textField()->selectAll();
    QTest::keyClicks(multiplier->textField(), QStringLiteral("3.6"));
    QTest::keyClick(multiplier->textField(), Qt::Key_Return);
    // 3.6 is stored as 4, so the entry is rounded and not cut off. The log must hold this one
    // write, which also shows that the increment's 0.25 was left alone.
    QCOMPARE(view.formatter(0).layoutWrites(), Writes({ { QStringLiteral("multiplier"), 4 } }));
}

void FormatterInspectorsTest::zeroTextKeepsItsAttributes_data()
{
    // Per formatter, the zero text the target reports.
    QTest::addColumn<QVariantList>("zeros");
    // What the field shows before typing; it is empty when the formatters' texts differ.
    QTest::addColumn<QString>("shown");
    // Whether the field's text is replaced by the typed text (emptied for none) before Return.
    QTest::addColumn<bool>("retype");
    QTest::addColumn<QString>("typed");
    // Per formatter, the value written, or nil where nothing is.
    QTest::addColumn<QVariantList>("written");

    const auto red = platform::Color::rgb(1, 0, 0);
    const auto blue = platform::Color::rgb(0, 0, 1);
    const QVariant none;
    QTest::newRow("Return on the text as it is") << QVariantList { zeroText("0", red) } << "0"
                                                 << false << QString() << QVariantList { none };
    // The field has been edited here, yet the characters end up the same, so the commit has
    // nothing to store.
    QTest::newRow("the same text typed again")
        << QVariantList { zeroText("0", red) } << "0" << true << "0" << QVariantList { none };
    // The expected value has its one run stretched from 1 character to 4, in the red of the old
    // text.
    QTest::newRow("a new text in the same colour")
        << QVariantList { zeroText("0", red) } << "0" << true << "zero"
        << QVariantList { zeroText("zero", red) };
    QTest::newRow("emptied") << QVariantList { zeroText("0", red) } << "0" << true << QString()
                             << QVariantList { zeroText(QString(), red) };
    // Over texts that differ the field is read-only: typing writes to neither formatter.
    QTest::newRow("texts that differ, each in its own colour") << QVariantList { zeroText("0", red),
        zeroText("nil", blue) } << QString() << true << "-" << QVariantList { none, none };
    // The second formatter already reads "-", but that makes no difference: the texts differ, so
    // the field accepts no typing and both logs stay empty.
    QTest::newRow("one of two already reads so")
        << QVariantList { zeroText("0", red), zeroText("-", blue) } << QString() << true << "-"
        << QVariantList { none, none };
    // The value written has to be of the kind that was reported. A plain string must not come back
    // as an attributed one.
    QTest::newRow("a plain text stays plain") << QVariantList { QStringLiteral("0") } << "0" << true
                                              << "none" << QVariantList { QStringLiteral("none") };
}

// The zero text arrives as an attributed string: the field shows its characters, a commit that
// leaves them as they were writes nothing, and a changed text keeps the formatter's attributes.
void FormatterInspectorsTest::zeroTextKeepsItsAttributes()
{
    QFETCH(QVariantList, zeros);
    QFETCH(QString, shown);
    QFETCH(bool, retype);
    QFETCH(QString, typed);
    QFETCH(QVariantList, written);
    const QString key = QStringLiteral("attributedStringForZero");
    QList<QVariantMap> formatters;
    for (const QVariant &zero : zeros)
        formatters.append({ { behavior, 1000 }, { key, zero } });
    Shown view(numberFormatterEntry, QStringLiteral("NSNumberFormatter"), formatters);
    QTRY_VERIFY(view.isReady());
    QTRY_COMPARE(view.shownChoice(), tenOh);
    auto *zero = view.editor<PZInspectorStringProperty>(key);
    QVERIFY(zero);
    QTRY_VERIFY(zero->textField() && zero->textField()->isVisible());
    // The characters alone are compared here; the attributes are checked on the value that is
    // written.
    QTRY_COMPARE(zero->textField()->toPlainText(), shown);

    zero->textField()->setFocus();
    QTRY_VERIFY(zero->textField()->hasFocus());
    if (retype) {
        zero->textField()->selectAll();
        // Typing an empty string would send no key at all and leave the selected text in place, so
        // emptying the field takes a Backspace.
        if (typed.isEmpty())
            QTest::keyClick(zero->textField(), Qt::Key_Backspace);
        else
            QTest::keyClicks(zero->textField(), typed);
    }
    QTest::keyClick(zero->textField(), Qt::Key_Return);
    for (qsizetype index = 0; index < view.count(); ++index) {
        const Writes writes = view.formatter(index).layoutWrites();
        if (!written[index].isValid()) {
            // An empty log is required, not merely an equal value, so storing the same text again
            // counts as a failure.
            QCOMPARE(writes, Writes());
            continue;
        }
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes[0].first, key);
        // The comparison covers the attributed string as a whole, and a failure prints a
        // description of what was written.
        QVERIFY2(platform::isEqual(writes[0].second, written[index]),
            qPrintable(platform::describe(writes[0].second)));
    }
}

void FormatterInspectorsTest::editModeStaysWithTheOwnerAndOutOfTheUndo()
{
    // A custom behaviour brings up the choice that holds the edit mode, and "false" gives the
    // relative date checkbox a known state to change.
    Shown view(dateFormatterEntry, QStringLiteral("NSDateFormatter"),
        { { { QStringLiteral("pzDateFormatterBehavior"), 2 },
            { QStringLiteral("doesRelativeDateFormatting"), false },
            { QStringLiteral("dateFormat"), QStringLiteral("MMM d, yyyy") } } });
    QTRY_VERIFY(view.isReady());
    QTRY_COMPARE(view.shownChoice(), QStringLiteral("OS X 10.4+ Custom"));
    // The nested chooser belongs to the shown choice, so it can be looked up once that choice is
    // there.
    QTRY_VERIFY(view.nestedChooser());
    PZInspectorChooser *editMode = view.nestedChooser();
    QTRY_COMPARE(view.shownChoice(editMode), QStringLiteral("Basic"));
    TargetFormatter &formatter = view.formatter(0);

    // An edit, named as an editor with an action name names it.
    auto *relative = view.editor<PZInspectorBooleanProperty>(
        QStringLiteral("doesRelativeDateFormatting"), 0, editMode->currentChoice());
    QVERIFY(relative);
    QTRY_VERIFY(relative->checkbox()->isVisible());
    relative->checkbox()->click();
    // The name is given after the edit, while the step is still open, so that it belongs to this
    // step.
    view.undo().setActionName(QStringLiteral("Relative Date"));
    // The event's step closes once the event loop has finished with it.
    QTRY_COMPARE(view.undo().stack()->count(), 1);
    QCOMPARE(view.undo().undoActionName(), QStringLiteral("Relative Date"));
    QCOMPARE(formatter.value(QStringLiteral("doesRelativeDateFormatting")), QVariant(1));

    // The mode goes to the owner alone, at once, and leaves the undo as it was.
    QVERIFY(Shown::pick(editMode->property(), QStringLiteral("Advanced")));
    // Read without waiting: the owner has to know the mode as soon as the pick returns.
    QCOMPARE(view.owner().pzExternalTigerEditMode(), true);
    QTRY_COMPARE(view.shownChoice(editMode), QStringLiteral("Advanced"));
    // A step that the mode had opened by mistake would close in the event loop, so the events are
    // run before the stack is counted again.
    QCoreApplication::processEvents();
    QCOMPARE(view.undo().stack()->count(), 1);
    QCOMPARE(view.undo().undoActionName(), QStringLiteral("Relative Date"));
    // Has to come before the undo below, which itself goes through the formatter's setter and adds
    // to the log.
    QCOMPARE(
        formatter.layoutWrites(), Writes({ { QStringLiteral("doesRelativeDateFormatting"), 1 } }));

    view.undo().undo();
    // The undo restores the "false" that was read before the edit, not a value derived from the
    // checkbox.
    QCOMPARE(formatter.value(QStringLiteral("doesRelativeDateFormatting")), QVariant(false));
    // The one step that was undone is the checkbox edit. The mode is not part of it, so both the
    // owner and the chooser stay on "Advanced".
    QCOMPARE(view.owner().pzExternalTigerEditMode(), true);
    QCOMPARE(view.shownChoice(editMode), QStringLiteral("Advanced"));
    // The single step is used up. If the change of mode had been recorded as well, there would
    // still be something to undo here.
    QVERIFY(!view.undo().canUndo());
}

} // namespace

// Generates main() with an application object that supports widgets. The generated code included
// after it is needed because the classes with Q_OBJECT are declared in this source and not in a
// header.
QTEST_MAIN(FormatterInspectorsTest)
#include "tst_formatterinspectors.moc"
