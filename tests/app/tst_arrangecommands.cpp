// The arrange commands over model components: the frames each command writes, which commands
// a selection enables, the menu they make, and the undo step each one leaves.
#include "app/arrangecommands.h"
#include "connection/interfacecomponent.h"
#include "connection/interfacecomponentdelegate.h"
#include "objectmodel/keyvaluechange.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/undomanager.h"
#include "platform/value.h"
#include "platform/valuetypes.h"

#include <QAction>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Frames = QList<platform::Rect>;
// Per view: its frame after the command, or none when the command must not write it.
using Written = QList<std::optional<platform::Rect>>;

platform::Rect rect(double x, double y, double width, double height)
{
    return { { x, y }, { width, height } };
}

// Equal numbers, or both not a number: a frame the target reported with a NaN stays as it was.
bool sameFrame(const platform::Rect &a, const platform::Rect &b)
{
    // The numbers are compared exactly, with no tolerance, so a 19.5 rounded to 20 counts as a
    // difference. NaN differs even from itself, so without the second condition an untouched frame
    // such as (10, NaN, 20, 20) would not equal its own copy.
    const double left[] = { a.origin.x, a.origin.y, a.size.width, a.size.height };
    const double right[] = { b.origin.x, b.origin.y, b.size.width, b.size.height };
    for (int i = 0; i < 4; ++i) {
        if (left[i] != right[i] && !(std::isnan(left[i]) && std::isnan(right[i])))
            return false;
    }
    return true;
}

// The frame found comes first and the expected one second, in the order the tests pass them.
QByteArray described(const platform::Rect &a, const platform::Rect &b)
{
    return QStringLiteral("(%1, %2, %3, %4) against (%5, %6, %7, %8)")
        .arg(a.origin.x)
        .arg(a.origin.y)
        .arg(a.size.width)
        .arg(a.size.height)
        .arg(b.origin.x)
        .arg(b.origin.y)
        .arg(b.size.width)
        .arg(b.size.height)
        .toUtf8();
}

// Stands for the interface server and the main window: records each write and its undo.
class Recorder : public PZInterfaceComponentDelegate
{
public:
    void interfaceComponentDidChangeValueForKey(
        PZInterfaceComponent *component, const QString &key, const QVariantMap &change) override
    {
        writes.append({ component, key });
        // The old value is copied into the undo closure, because the change map is no longer there
        // when the undo runs. The component is held by a plain pointer and has to live until then.
        const QVariant old = change.value(platform::KeyValueChangeOldKey);
        undo.registerUndo(
            nullptr, [component, key, old] { platform::setValue(component, old, key); });
    }

    QList<QPair<PZInterfaceComponent *, QString>> writes;
    platform::UndoManager undo;
};

// A superview with bounds (0, 0, 100, 50) holding views with the given frames, one selected
// set of them at a time.
struct Canvas
{
    explicit Canvas(const Frames &frames, bool layoutManaged = false)
    {
        // The list of types decides what a component counts as: NSView in it makes this one a view
        // that can hold the others.
        superview = make({ QStringLiteral("NSBox"), QStringLiteral("NSView") });
        superview->setProperties(
            { { QStringLiteral("bounds"), QVariant::fromValue(rect(0, 0, 100, 50)) } });
        for (const platform::Rect &frame : frames) {
            PZInterfaceComponentPtr view = make({ QStringLiteral("NSButton"),
                QStringLiteral("NSControl"), QStringLiteral("NSView") });
            // The frame is set before the delegate, so setting up the canvas does not show up
            // among the recorded writes.
            view->setProperties({ { QStringLiteral("frame"), QVariant::fromValue(frame) } });
            view->setParentComponent(superview);
            view->setLayoutManaged(layoutManaged);
            view->setDelegate(&recorder);
            views.append(view);
        }
        // Everything is selected unless a test narrows the selection afterwards.
        selected = views;
    }

    PZInterfaceComponentPtr make(const QStringList &types)
    {
        auto component = std::make_shared<PZInterfaceComponent>();
        component->setTypes(types);
        all.append(component);
        return component;
    }

    // Both functions run later, whenever the commands need them, so a test can still change the
    // selection after this call. They refer to this canvas, which has to outlive the commands and
    // stay where it is.
    std::unique_ptr<PZArrangeCommands> commands()
    {
        return std::make_unique<PZArrangeCommands>(
            [this] {
                QList<QObject *> objects;
                for (const PZInterfaceComponentPtr &view : std::as_const(selected))
                    objects.append(view.get());
                return objects;
            },
            [this] { return &recorder.undo; });
    }

    platform::Rect frame(int view) const
    {
        // Read back from the component's properties, so the tests see what was stored and not what
        // a command reported. A missing frame would come out as a default one.
        return views[view]->properties().value(QStringLiteral("frame")).value<platform::Rect>();
    }

    // Declared first and therefore destroyed last: the views point to it as their delegate.
    Recorder recorder;
    // Keeps every component made here alive until the canvas goes, such as the second superview of
    // the "apart" case, whose local pointer ends with its block.
    QList<PZInterfaceComponentPtr> all;
    PZInterfaceComponentPtr superview;
    QList<PZInterfaceComponentPtr> views;
    QList<PZInterfaceComponentPtr> selected;
};

class ArrangeCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesOnlyTheFramesThatChange_data();
    void writesOnlyTheFramesThatChange();
    void enabledForSelectionsInOneSuperview_data();
    void enabledForSelectionsInOneSuperview();
    void menuListsGroupsAndCommandsInOrder();
    void aCommandIsOneNamedUndoStep();
};

void ArrangeCommandsTest::writesOnlyTheFramesThatChange_data()
{
    QTest::addColumn<Frames>("frames");
    QTest::addColumn<int>("command");
    QTest::addColumn<Written>("written");
    QTest::addColumn<QString>("undoName");
    // One set of frames for all the plain alignments. Each row names one frame that must stay
    // unwritten, the one that already lies on the line the others move to.
    const Frames three = { rect(10, 10, 20, 20), rect(50, 40, 30, 30), rect(5, 80, 10, 10) };
    // The tops are 10, 40 and 80. The smallest is the reference, so the first view stays and the
    // others move to y = 10.
    QTest::newRow("top edges") << three << int(PZArrangeCommands::AlignTopEdges)
                               << Written { std::nullopt, rect(50, 10, 30, 30),
                                      rect(5, 10, 10, 10) }
                               << QStringLiteral("Align Top Edges");
    // The bottoms are 30, 70 and 90. The largest is the reference, so the first view goes to 90 -
    // 20 = 70 and the second to 90 - 30 = 60.
    QTest::newRow("bottom edges") << three << int(PZArrangeCommands::AlignBottomEdges)
                                  << Written { rect(10, 70, 20, 20), rect(50, 60, 30, 30),
                                         std::nullopt }
                                  << QStringLiteral("Align Bottom Edges");
    QTest::newRow("left edges") << three << int(PZArrangeCommands::AlignLeftEdges)
                                << Written { rect(5, 10, 20, 20), rect(5, 40, 30, 30),
                                       std::nullopt }
                                << QStringLiteral("Align Left Edges");
    // The right edges are 30, 80 and 15. With 80 as the reference, the first view goes to 80 - 20
    // = 60 and the third to 80 - 10 = 70.
    QTest::newRow("right edges") << three << int(PZArrangeCommands::AlignRightEdges)
                                 << Written { rect(60, 10, 20, 20), std::nullopt,
                                        rect(70, 80, 10, 10) }
                                 << QStringLiteral("Align Right Edges");
    // Centres line up on the smallest centre, not on an average.
    QTest::newRow("vertical centres")
        << three << int(PZArrangeCommands::AlignVerticalCenters)
        << Written { std::nullopt, rect(50, 5, 30, 30), rect(5, 15, 10, 10) }
        << QStringLiteral("Align Vertical Centers");
    // The centres lie at x = 20, 65 and 10, so all move to 10. The second view, 30 wide, then
    // starts at 10 - 15 = -5: a position outside the superview is written as it is. In the row
    // before, the centres at y = 20, 55 and 85 give 20 in the same way.
    QTest::newRow("horizontal centres")
        << three << int(PZArrangeCommands::AlignHorizontalCenters)
        << Written { rect(0, 10, 20, 20), rect(-5, 40, 30, 30), std::nullopt }
        << QStringLiteral("Align Horizontal Centers");
    // Centred in the superview's bounds of 100 by 50: (100 - 20) / 2 = 40 across, and in the next
    // row (50 - 10) / 2 = 20 down.
    QTest::newRow("centre horizontally")
        << Frames { rect(0, 0, 20, 10) } << int(PZArrangeCommands::CenterHorizontally)
        << Written { rect(40, 0, 20, 10) } << QStringLiteral("Center Horizontally");
    QTest::newRow("centre vertically")
        << Frames { rect(0, 0, 20, 10) } << int(PZArrangeCommands::CenterVertically)
        << Written { rect(0, 20, 20, 10) } << QStringLiteral("Center Vertically");
    // The view already starts at 40, so nothing is written and no undo step with a name is
    // expected.
    QTest::newRow("centred already")
        << Frames { rect(40, 0, 20, 10) } << int(PZArrangeCommands::CenterHorizontally)
        << Written { std::nullopt } << QString();
    // Filling takes over the bounds in one direction, here y = 0 and height 50, and leaves x and
    // width alone.
    QTest::newRow("fill vertically")
        << Frames { rect(5, 5, 10, 10) } << int(PZArrangeCommands::FillVertically)
        << Written { rect(5, 0, 10, 50) } << QStringLiteral("Fill Vertically");
    QTest::newRow("fill horizontally")
        << Frames { rect(5, 5, 10, 10) } << int(PZArrangeCommands::FillHorizontally)
        << Written { rect(0, 5, 100, 10) } << QStringLiteral("Fill Horizontally");
    // A centre between two whole units is written exactly: the target decides how it places it.
    QTest::newRow("centre between units")
        << Frames { rect(0, 0, 21, 11) } << int(PZArrangeCommands::CenterVertically)
        << Written { rect(0, 19.5, 21, 11) } << QStringLiteral("Center Vertically");
    // (100 - 21) / 2 is 39.5, and it is not rounded.
    QTest::newRow("horizontal centre between units")
        << Frames { rect(0, 0, 21, 11) } << int(PZArrangeCommands::CenterHorizontally)
        << Written { rect(39.5, 0, 21, 11) } << QStringLiteral("Center Horizontally");
    // The centres are 10.5 and 35. The second view moves to 10.5 - 5 = 5.5.
    QTest::newRow("alignment between units") << Frames { rect(0, 0, 21, 11), rect(30, 10, 10, 10) }
                                             << int(PZArrangeCommands::AlignHorizontalCenters)
                                             << Written { std::nullopt, rect(5.5, 10, 10, 10) }
                                             << QStringLiteral("Align Horizontal Centers");
    QTest::newRow("fractional frames stay exact")
        << Frames { rect(0.5, 0, 21, 11) } << int(PZArrangeCommands::CenterVertically)
        << Written { rect(0.5, 19.5, 21, 11) } << QStringLiteral("Center Vertically");
    // A frame with a number that is not finite is neither moved nor taken as the reference.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Without the NaN, the tops left are 40 and 80. The reference is 40, so the second view stays
    // and only the third moves.
    QTest::newRow("frame with NaN among the aligned")
        << Frames { rect(10, nan, 20, 20), rect(50, 40, 30, 30), rect(5, 80, 10, 10) }
        << int(PZArrangeCommands::AlignTopEdges)
        << Written { std::nullopt, std::nullopt, rect(5, 40, 10, 10) }
        << QStringLiteral("Align Top Edges");
    // The command counts as enabled although it then finds nothing it can move: perform() returns
    // false.
    QTest::newRow("frame of infinite height centred")
        << Frames { rect(0, 0, 20, infinity) } << int(PZArrangeCommands::CenterVertically)
        << Written { std::nullopt } << QString();
}

void ArrangeCommandsTest::writesOnlyTheFramesThatChange()
{
    QFETCH(Frames, frames);
    QFETCH(int, command);
    QFETCH(Written, written);
    QFETCH(QString, undoName);
    Canvas canvas(frames);
    const auto commands = canvas.commands();
    // Expected of every row, also of those in which nothing is written: whether a command is
    // enabled does not depend on whether it would change a frame.
    QVERIFY(commands->isEnabled(PZArrangeCommands::Command(command)));
    const bool wrote = commands->perform(PZArrangeCommands::Command(command));

    int writes = 0;
    for (int view = 0; view < frames.size(); ++view) {
        // A view without an expected write has to keep the frame it started with.
        const platform::Rect expected = written[view].value_or(frames[view]);
        QVERIFY2(sameFrame(canvas.frame(view), expected),
            described(canvas.frame(view), expected).constData());
        writes += written[view] ? 1 : 0;
    }
    // Comparing frames cannot reveal a write that stores the same frame again. Counting the writes
    // does.
    QCOMPARE(canvas.recorder.writes.size(), writes);
    QCOMPARE(wrote, writes > 0);
    // The step closes once the event loop has finished the pass, as every edit's does.
    QTRY_COMPARE(canvas.recorder.undo.stack()->count(), writes > 0 ? 1 : 0);
    // Empty in the rows without a write, as there is no step to name.
    QCOMPARE(canvas.recorder.undo.undoActionName(), undoName);

    // A single undo has to bring back all the frames, however many the command wrote. In a row
    // without a step it has nothing to undo, and the frames are simply still the same.
    canvas.recorder.undo.undo();
    for (int view = 0; view < frames.size(); ++view)
        QVERIFY2(sameFrame(canvas.frame(view), frames[view]),
            described(canvas.frame(view), frames[view]).constData());
}

void ArrangeCommandsTest::enabledForSelectionsInOneSuperview_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<bool>("centreAndFill");
    QTest::addColumn<bool>("alignment");
    // Centring and filling need at least one view, aligning at least two.
    QTest::newRow("one view") << "one" << true << false;
    QTest::newRow("two views") << "two" << true << true;
    QTest::newRow("nothing") << "none" << false << false;
    QTest::newRow("two superviews") << "apart" << false << false;
    QTest::newRow("superview not a view") << "windowParent" << false << false;
    QTest::newRow("placed by a layout") << "managed" << false << false;
}

void ArrangeCommandsTest::enabledForSelectionsInOneSuperview()
{
    QFETCH(QString, selection);
    QFETCH(bool, centreAndFill);
    QFETCH(bool, alignment);
    // Both views start out selected in one superview, which is the "two" case as it stands. The
    // other cases change the canvas from there.
    Canvas canvas({ rect(0, 0, 10, 10), rect(20, 20, 10, 10) }, selection == "managed"_L1);
    if (selection == "one"_L1)
        canvas.selected = { canvas.views[0] };
    else if (selection == "none"_L1)
        canvas.selected.clear();
    if (selection == "apart"_L1) {
        PZInterfaceComponentPtr other = canvas.make({ QStringLiteral("NSView") });
        canvas.views[1]->setParentComponent(other);
    } else if (selection == "windowParent"_L1) {
        canvas.superview->setTypes({ QStringLiteral("NSWindow") });
    }
    const auto commands = canvas.commands();
    // Brings the actions up to date with the selection before they are read. isEnabled() is asked
    // separately, and both have to agree.
    commands->validate();
    for (int command = 0; command < PZArrangeCommands::CommandCount; ++command) {
        // Relies on the order of the enumeration: the centring and filling commands come first and
        // end with FillVertically, and the alignments follow. A command added in another place
        // would get the wrong expectation.
        const bool expected
            = command <= PZArrangeCommands::FillVertically ? centreAndFill : alignment;
        QString reason;
        QCOMPARE(commands->isEnabled(PZArrangeCommands::Command(command), &reason), expected);
        QAction *action = commands->action(PZArrangeCommands::Command(command));
        QCOMPARE(action->isEnabled(), expected);
        // A reason is given exactly when the command is disabled, so an empty one has to go with
        // true and a text with false.
        QCOMPARE(reason.isEmpty(), expected);
        if (!expected)
            QCOMPARE(action->toolTip(), reason);
        if (!expected) {
            // Disabled commands write nothing.
            QVERIFY(!commands->perform(PZArrangeCommands::Command(command)));
            QVERIFY(canvas.recorder.writes.isEmpty());
        }
    }
    // The other checks accept any reason. This one makes sure that the reason given for managed
    // views speaks of the layout.
    if (selection == "managed"_L1)
        QVERIFY(commands->action(PZArrangeCommands::CenterHorizontally)
                    ->toolTip()
                    .contains(QStringLiteral("layout")));
}

void ArrangeCommandsTest::menuListsGroupsAndCommandsInOrder()
{
    // An empty canvas is enough, since the menu lists its items whatever is selected.
    Canvas canvas({});
    const auto commands = canvas.commands();
    QStringList items;
    for (QAction *item : commands->menuItems()) {
        // A separator is written as a dash and its title, so one without a title is a lone dash. A
        // command without an object name gets a mark that the expected list does not have, and so
        // fails the comparison.
        QString entry = item->isSeparator() ? QStringLiteral("-") + item->text() : item->text();
        if (!item->isSeparator() && item->objectName().isEmpty())
            entry += QStringLiteral(" (no action)");
        items.append(entry);
        // Group titles are never enabled.
        if (item->isSeparator())
            QVERIFY(!item->isEnabled());
    }
    QCOMPARE(items,
        QStringList({ "-Position in Canvas", "Center Horizontally", "Center Vertically",
            "-Fill Canvas", "Fill Canvas Horizontally", "Fill Canvas Vertically", "-",
            "-Align Vertically", "Top Edges", "Vertical Centers", "Bottom Edges",
            "-Align Horizontally", "Left Edges", "Horizontal Centers", "Right Edges" }));
    // Each command's action name has to lead back to the same command, which also shows that no
    // two commands share a name. An unknown name gives -1.
    for (int command = 0; command < PZArrangeCommands::CommandCount; ++command) {
        const auto which = PZArrangeCommands::Command(command);
        QCOMPARE(
            PZArrangeCommands::commandForActionName(PZArrangeCommands::actionName(which)), command);
    }
    QCOMPARE(PZArrangeCommands::commandForActionName(QStringLiteral("noSelector")), -1);
}

// The actions run their command when triggered: three views aligned are one step that Undo
// takes back whole, and a second run that changes nothing adds no step.
void ArrangeCommandsTest::aCommandIsOneNamedUndoStep()
{
    Canvas canvas({ rect(10, 10, 20, 20), rect(50, 40, 30, 30), rect(5, 80, 10, 10) });
    const auto commands = canvas.commands();
    commands->action(PZArrangeCommands::AlignLeftEdges)->trigger();
    // Two writes for three views: the third is at x = 5 already, which is the smallest left edge.
    QCOMPARE(canvas.recorder.writes.size(), 2);
    QTRY_COMPARE(canvas.recorder.undo.stack()->count(), 1);
    // All left edges are at 5 by now, so this run has nothing to write.
    commands->action(PZArrangeCommands::AlignLeftEdges)->trigger();
    // A retrying comparison would pass at once here, as the count is 1 already. Running the event
    // loop first gives an unwanted second step the time to appear.
    QCoreApplication::processEvents();
    QCOMPARE(canvas.recorder.undo.stack()->count(), 1);
    QCOMPARE(canvas.recorder.undo.undoActionName(), QStringLiteral("Align Left Edges"));
    // One undo takes back both writes, from 5 to 10 for the first view and from 5 to 50 for the
    // second.
    canvas.recorder.undo.undo();
    QCOMPARE(canvas.frame(0).origin.x, 10.0);
    QCOMPARE(canvas.frame(1).origin.x, 50.0);
}

} // namespace

QTEST_MAIN(ArrangeCommandsTest)
#include "tst_arrangecommands.moc"
