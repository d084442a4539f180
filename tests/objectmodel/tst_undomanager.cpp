#include "objectmodel/undomanager.h"
#include "platform/assertion.h"
#include "platform/notificationcenter.h"

#include <QSignalSpy>
#include <QTest>

using namespace platform;

namespace {

// A value whose writes register their own undo, as the editors' writes do.
class Counter : public QObject
{
public:
    explicit Counter(UndoManager *undoManager)
        : m_undoManager(undoManager)
    { }
    int value() const { return m_value; }
    // The identifier of the action the last write registered.
    quint64 lastAction() const { return m_lastAction; }
    void setValue(int value)
    {
        const int old = m_value;
        m_lastAction = m_undoManager->registerUndo(this, [this, old] { setValue(old); });
        m_value = value;
    }

private:
    UndoManager *m_undoManager;
    int m_value = 0;
    quint64 m_lastAction = 0;
};

// Lets the deferred close of an event's group run.
void finishEvent()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

class TestUndoManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesOfOneEventAreOneNamedStep();
    void redoReplaysWhatUndoRegistered();
    void nestedGroupsMakeOneStep();
    void nameOnEmptyGroupIsIgnored();
    void anEditNamesItsStepFromItsFirstAction();
    void anEditMakesItsWholeStep_data();
    void anEditMakesItsWholeStep();
    void menuTitles_data();
    void menuTitles();
    void removeAllActionsWithTarget();
    void stepsLeftEmptyByATargetLeaveTheMenu();
    void removeActionForgetsOneChange();
    void aChangeThatDidNotHappenKeepsTheRedo_data();
    void aChangeThatDidNotHappenKeepsTheRedo();
    void notificationsAndObservableState();
};

void TestUndoManager::writesOfOneEventAreOneNamedStep()
{
    UndoManager undoManager;
    Counter counter(&undoManager);
    counter.setValue(1);
    counter.setValue(2);
    undoManager.setActionName(QStringLiteral("Set Count"));
    QVERIFY(undoManager.canUndo());
    finishEvent();
    QCOMPARE(undoManager.groupingLevel(), 0);
    QCOMPARE(undoManager.stack()->count(), 1);
    QCOMPARE(undoManager.undoActionName(), QStringLiteral("Set Count"));

    counter.setValue(3);
    finishEvent();
    QCOMPARE(undoManager.stack()->count(), 2);

    undoManager.undo();
    QCOMPARE(counter.value(), 2);
    undoManager.undo();
    QCOMPARE(counter.value(), 0);
    QVERIFY(!undoManager.canUndo());
}

void TestUndoManager::redoReplaysWhatUndoRegistered()
{
    UndoManager undoManager;
    Counter counter(&undoManager);
    counter.setValue(5);
    undoManager.setActionName(QStringLiteral("Five"));
    finishEvent();

    undoManager.undo();
    QCOMPARE(counter.value(), 0);
    // The write made while undoing registered the redo, not a new undo step.
    QVERIFY(undoManager.canRedo());
    QVERIFY(!undoManager.canUndo());
    QCOMPARE(undoManager.redoActionName(), QStringLiteral("Five"));

    undoManager.redo();
    QCOMPARE(counter.value(), 5);
    undoManager.undo();
    QCOMPARE(counter.value(), 0);
    undoManager.redo();
    QCOMPARE(counter.value(), 5);

    // A new change forgets what could be redone, already while its step is still open.
    undoManager.undo();
    QVERIFY(undoManager.canRedo());
    counter.setValue(7);
    QVERIFY(!undoManager.canRedo());
    QVERIFY(undoManager.redoActionName().isEmpty());
    QVERIFY(undoManager.canUndo());
    finishEvent();
    QVERIFY(!undoManager.canRedo());
}

void TestUndoManager::nestedGroupsMakeOneStep()
{
    UndoManager undoManager;
    undoManager.setGroupsByEvent(false);
    Counter counter(&undoManager);
    undoManager.beginUndoGrouping();
    counter.setValue(1);
    undoManager.beginUndoGrouping();
    counter.setValue(2);
    undoManager.endUndoGrouping();
    QCOMPARE(undoManager.stack()->count(), 0);
    counter.setValue(3);
    undoManager.endUndoGrouping();
    QCOMPARE(undoManager.stack()->count(), 1);

    undoManager.undo();
    QCOMPARE(counter.value(), 0);
}

void TestUndoManager::nameOnEmptyGroupIsIgnored()
{
    UndoManager undoManager;
    Counter counter(&undoManager);
    counter.setValue(1);
    undoManager.setActionName(QStringLiteral("First"));
    finishEvent();

    // An edit that wrote nothing names nothing: the earlier step keeps its name.
    undoManager.setActionName(QStringLiteral("Unrelated"));
    undoManager.setGroupsByEvent(false);
    undoManager.beginUndoGrouping();
    undoManager.setActionName(QStringLiteral("Also Unrelated"));
    undoManager.endUndoGrouping();
    QCOMPARE(undoManager.undoActionName(), QStringLiteral("First"));
    QCOMPARE(undoManager.stack()->count(), 1);
}

// The step an edit's writes register carries the edit's name as soon as it has an action; an
// edit run for another leaves the name to the outer one, and one that registers nothing after
// the step has closed names nothing.
void TestUndoManager::anEditNamesItsStepFromItsFirstAction()
{
    UndoManager undoManager;
    Counter counter(&undoManager);
    QStringList names;
    connect(&undoManager, &UndoManager::stateChanged, &undoManager, [&] {
        if (undoManager.canUndo())
            names.append(undoManager.undoActionName());
    });
    undoManager.performEdit(QStringLiteral("Set Count"), [&] {
        counter.setValue(1);
        undoManager.performEdit(QStringLiteral("Inner"), [&] { counter.setValue(2); });
    });
    QCOMPARE(names, QStringList { QStringLiteral("Set Count") });
    finishEvent();
    undoManager.performEdit(QStringLiteral("Unrelated"), [] {});
    QCOMPARE(undoManager.stack()->count(), 1);
    QCOMPARE(undoManager.undoActionName(), QStringLiteral("Set Count"));

    // Outside an edit, registrations are not named after it.
    counter.setValue(3);
    QVERIFY(undoManager.undoActionName().isEmpty());
    finishEvent();
    undoManager.undo();
    undoManager.undo();
    QCOMPARE(counter.value(), 0);
}

void TestUndoManager::anEditMakesItsWholeStep_data()
{
    QTest::addColumn<bool>("groupsByEvent");
    QTest::addColumn<bool>("inCallersGroup");
    QTest::addColumn<bool>("fails");
    // The edit's step is its event's, closed once the event loop has finished the pass.
    QTest::newRow("by event") << true << false << false;
    // Without event groups the edit's step closes as the edit ends.
    QTest::newRow("explicit") << false << false << false;
    // An edit that fails after writing still closes its step: the next edit makes its own.
    QTest::newRow("explicit, failing") << false << false << true;
    // A caller's open group with an action of its own: the edit joins it and names it.
    QTest::newRow("in a caller's group") << false << true << false;
    QTest::newRow("in a caller's group, by event") << true << true << false;
}

// Whoever registers the actions, the edit's writes make one step named after it.
void TestUndoManager::anEditMakesItsWholeStep()
{
    QFETCH(bool, groupsByEvent);
    QFETCH(bool, inCallersGroup);
    QFETCH(bool, fails);
    UndoManager undoManager;
    undoManager.setGroupsByEvent(groupsByEvent);
    Counter callers(&undoManager);
    Counter counter(&undoManager);
    if (inCallersGroup) {
        undoManager.beginUndoGrouping();
        callers.setValue(1);
        undoManager.setActionName(QStringLiteral("Caller"));
    }
    const auto edit = [&] {
        undoManager.performEdit(QStringLiteral("Set Count"), [&] {
            counter.setValue(1);
            counter.setValue(2);
            PZAssert(!fails, QStringLiteral("failed"));
        });
    };
    if (fails)
        QVERIFY_THROWS_EXCEPTION(InternalInconsistency, edit());
    else
        edit();
    QCOMPARE(undoManager.undoActionName(), QStringLiteral("Set Count"));
    if (inCallersGroup) {
        QCOMPARE(undoManager.stack()->count(), 0);
        undoManager.endUndoGrouping();
    }
    finishEvent();
    QCOMPARE(undoManager.groupingLevel(), 0);
    QCOMPARE(undoManager.stack()->count(), 1);
    QCOMPARE(undoManager.undoActionName(), QStringLiteral("Set Count"));

    undoManager.performEdit(QStringLiteral("Next"), [&] { counter.setValue(3); });
    finishEvent();
    QCOMPARE(undoManager.stack()->count(), 2);
    undoManager.undo();
    QCOMPARE(counter.value(), 2);
    undoManager.undo();
    QCOMPARE(counter.value(), 0);
    QCOMPARE(callers.value(), 0);
    QVERIFY(!undoManager.canUndo());
    QCOMPARE(undoManager.redoActionName(), QStringLiteral("Set Count"));
}

void TestUndoManager::menuTitles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("undoTitle");
    QTest::addColumn<QString>("redoTitle");
    QTest::newRow("named") << QStringLiteral("Typing") << QStringLiteral("Undo Typing")
                           << QStringLiteral("Redo Typing");
    QTest::newRow("unnamed") << QString() << QStringLiteral("Undo") << QStringLiteral("Redo");
}

void TestUndoManager::menuTitles()
{
    QFETCH(QString, name);
    QFETCH(QString, undoTitle);
    QFETCH(QString, redoTitle);
    UndoManager undoManager;
    Counter counter(&undoManager);
    counter.setValue(1);
    undoManager.setActionName(name);
    finishEvent();
    QCOMPARE(undoManager.undoMenuItemTitle(), undoTitle);
    undoManager.undo();
    QCOMPARE(undoManager.redoMenuItemTitle(), redoTitle);
}

void TestUndoManager::removeAllActionsWithTarget()
{
    UndoManager undoManager;
    Counter kept(&undoManager);
    Counter removed(&undoManager);
    kept.setValue(1);
    removed.setValue(1);
    finishEvent();

    undoManager.removeAllActions(&removed);
    undoManager.undo();
    QCOMPARE(kept.value(), 0);
    QCOMPARE(removed.value(), 1);

    undoManager.removeAllActions();
    QVERIFY(!undoManager.canUndo());
    QVERIFY(!undoManager.canRedo());
}

// Steps that only held actions of a target that went neither stand for an undo or a redo that
// does nothing nor vanish when chosen: they go with their target, wherever they stand.
void TestUndoManager::stepsLeftEmptyByATargetLeaveTheMenu()
{
    UndoManager undoManager;
    Counter kept(&undoManager);
    Counter gone(&undoManager);
    gone.setValue(1);
    finishEvent();
    kept.setValue(1);
    finishEvent();
    gone.setValue(2);
    finishEvent();
    gone.setValue(3);
    finishEvent();
    undoManager.undo();
    QCOMPARE(gone.value(), 2);
    QVERIFY(undoManager.canRedo());

    // Redo side, top of the undo side, and a step below the kept one.
    undoManager.removeAllActions(&gone);
    QVERIFY(!undoManager.canRedo());
    QVERIFY(undoManager.canUndo());
    QCOMPARE(undoManager.stack()->count(), 2);
    undoManager.undo();
    QCOMPARE(kept.value(), 0);
    QCOMPARE(gone.value(), 2);
    QVERIFY(!undoManager.canUndo());
    QVERIFY(undoManager.canRedo());
    QCOMPARE(undoManager.redoMenuItemTitle(), QStringLiteral("Redo"));
    QCOMPARE(undoManager.stack()->count(), 1);
}

// A change that did not happen (a write the receiver refused) leaves nothing to undo, and a
// step left empty no longer stands for an undo or a redo.
void TestUndoManager::removeActionForgetsOneChange()
{
    UndoManager undoManager;
    Counter kept(&undoManager);
    Counter refused(&undoManager);
    kept.setValue(1);
    refused.setValue(1);
    // Still in the open group.
    undoManager.removeAction(refused.lastAction());
    finishEvent();
    QCOMPARE(undoManager.stack()->count(), 1);

    refused.setValue(2);
    finishEvent();
    QCOMPARE(undoManager.stack()->count(), 2);
    // The step on top of the stack.
    undoManager.removeAction(refused.lastAction());
    QCOMPARE(undoManager.stack()->count(), 1);
    QVERIFY(undoManager.canUndo());
    undoManager.undo();
    QCOMPARE(kept.value(), 0);
    QCOMPARE(refused.value(), 2);
    QVERIFY(!undoManager.canUndo());

    // The redo that an undo registered.
    QVERIFY(undoManager.canRedo());
    undoManager.removeAction(kept.lastAction());
    QVERIFY(!undoManager.canRedo());
    QCOMPARE(undoManager.stack()->count(), 0);

    kept.setValue(3);
    finishEvent();
    undoManager.removeAction(0);
    undoManager.removeAction(kept.lastAction() + 100);
    QVERIFY(undoManager.canUndo());
}

void TestUndoManager::aChangeThatDidNotHappenKeepsTheRedo_data()
{
    QTest::addColumn<bool>("withAKeptChange");
    QTest::addColumn<bool>("inItsOpenGroup");
    QTest::addColumn<bool>("followedByAStep");
    QTest::addColumn<bool>("redoKept");

    QTest::newRow("alone in its step") << false << false << false << true;
    QTest::newRow("while its group is open") << false << true << false << true;
    // Something did change: what could be redone is gone, as after any change.
    QTest::newRow("beside a change that happened") << true << false << false << false;
    QTest::newRow("after a step made since") << false << false << true << false;
}

// A refused write takes back only itself: the step it cut the redo off with goes, and the
// redo steps come back as they were, names and all.
void TestUndoManager::aChangeThatDidNotHappenKeepsTheRedo()
{
    QFETCH(bool, withAKeptChange);
    QFETCH(bool, inItsOpenGroup);
    QFETCH(bool, followedByAStep);
    QFETCH(bool, redoKept);

    UndoManager undoManager;
    Counter stepped(&undoManager);
    Counter refused(&undoManager);
    Counter later(&undoManager);
    undoManager.performEdit(QStringLiteral("Step Up"), [&] { stepped.setValue(1); });
    finishEvent();
    undoManager.performEdit(QStringLiteral("Step Up Again"), [&] { stepped.setValue(2); });
    finishEvent();
    undoManager.undo();
    QCOMPARE(undoManager.redoMenuItemTitle(), QStringLiteral("Redo Step Up Again"));

    undoManager.performEdit(QStringLiteral("Type Value"), [&] {
        refused.setValue(5);
        if (withAKeptChange)
            stepped.setValue(7);
    });
    const quint64 refusedAction = refused.lastAction();
    if (!inItsOpenGroup)
        finishEvent();
    if (followedByAStep) {
        later.setValue(3);
        finishEvent();
    }
    undoManager.removeAction(refusedAction);
    finishEvent();

    QCOMPARE(undoManager.canRedo(), redoKept);
    QVERIFY(undoManager.canUndo());
    if (!redoKept)
        return;
    QCOMPARE(undoManager.redoMenuItemTitle(), QStringLiteral("Redo Step Up Again"));
    QCOMPARE(undoManager.undoMenuItemTitle(), QStringLiteral("Undo Step Up"));
    undoManager.redo();
    QCOMPARE(stepped.value(), 2);
    QVERIFY(!undoManager.canRedo());
    undoManager.undo();
    undoManager.undo();
    QCOMPARE(stepped.value(), 0);
    QVERIFY(!undoManager.canUndo());
    undoManager.redo();
    undoManager.redo();
    QCOMPARE(stepped.value(), 2);
}

void TestUndoManager::notificationsAndObservableState()
{
    UndoManager undoManager;
    Counter counter(&undoManager);
    QStringList heard;
    auto *center = NotificationCenter::defaultCenter();
    QList<NotificationCenter::ObserverId> ids;
    for (QLatin1StringView name : { UndoManagerCheckpointNotification,
             UndoManagerDidUndoChangeNotification, UndoManagerDidRedoChangeNotification }) {
        ids << center->addObserver(
            name, &undoManager, [&heard](const Notification &note) { heard << note.name; });
    }
    QSignalSpy stateChanged(&undoManager, &UndoManager::stateChanged);

    counter.setValue(1);
    finishEvent();
    undoManager.undo();
    undoManager.redo();
    for (const auto id : ids)
        center->removeObserver(id);

    QCOMPARE(heard,
        QStringList({ UndoManagerCheckpointNotification, UndoManagerCheckpointNotification,
            UndoManagerDidUndoChangeNotification, UndoManagerDidRedoChangeNotification }));
    QVERIFY(stateChanged.count() >= 3);
}

} // namespace

QTEST_MAIN(TestUndoManager)
#include "tst_undomanager.moc"
