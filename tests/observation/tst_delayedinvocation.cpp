/*
 * Checks the life of a PZDelayedInvocation: its block waits until a run loop perform, a timer, a
 * direct invoke or a posted checkpoint runs it, and a later schedule arms it again. The helpers
 * drive two of these routes by hand, postCheckpoint through the notification and
 * runPendingPerforms through the run loop. The tests count block runs and compare them with the
 * state flags, then cover ownership: who keeps an invocation alive, and what happens when its
 * target or last reference goes away. Blocks capture local variables by reference, so an
 * invocation must not fire after its test has returned.
 */
#include "observation/delayedinvocation.h"
#include "platform/assertion.h"
#include "platform/notificationcenter.h"
#include "platform/runloop.h"
#include "support/testkit/assertionfailure.h"

#include <QCoreApplication>
#include <QTest>

namespace {

void postCheckpoint()
{
    platform::NotificationCenter::defaultCenter()->post(PZDelayedInvocationCheckpointNotification);
}

// Lets every perform queued so far fire: a perform queued after them runs after them.
void runPendingPerforms()
{
    bool done = false;
    // Lower order values run first, so the largest possible order puts this marker behind the
    // performs already queued.
    platform::RunLoop::current()->perform(std::numeric_limits<quint64>::max(),
        { platform::DefaultRunLoopMode }, [&done] { done = true; });
    QTRY_VERIFY(done);
}

class Target : public QObject
{
    Q_OBJECT
public:
    int calls = 0;
public slots:
    // Called by name through the meta-object system, so it has to be a slot or otherwise
    // invokable.
    void poke() { ++calls; }
};

class tst_DelayedInvocation : public QObject
{
    Q_OBJECT

private slots:
    void states_data();
    void states();
    void scheduleInsideBlockIsIgnored_data();
    void scheduleInsideBlockIsIgnored();
    void runsAtTheNextPassNotInsideSchedule();
    void priorityOrdersInvocations();
    void delayUsesTimerAndIgnoresPriority();
    void cancelInvalidatesTimer();
    void emptyModesFailAtSchedule();
    void missingBlockFails();
    void armedInvocationOutlivesItsOwner();
    void blockMayReleaseTheLastReference();
    void targetFormDoesNothingOnceTargetIsGone();
    void onlyPendingInvocationsTakePartInCheckpoints();
};

// Operations: s schedule, i invoke, c cancel, k checkpoint, p let armed performs fire.
void tst_DelayedInvocation::states_data()
{
    QTest::addColumn<QString>("operations");
    QTest::addColumn<int>("runs");
    QTest::addColumn<bool>("scheduled");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<bool>("cancelled");

    QTest::newRow("new") << "" << 0 << false << false << false;
    QTest::newRow("armed") << "s" << 0 << true << false << false;
    // Repeated schedules of an armed invocation do not add up: one pass gives one run.
    QTest::newRow("three schedules run once") << "sssp" << 1 << false << true << false;
    QTest::newRow("invoke of armed") << "si" << 1 << false << true << false;
    QTest::newRow("invoke of new") << "i" << 1 << false << true << false;
    // The first invoke finishes it, and a finished invocation ignores another invoke until it is
    // scheduled again.
    QTest::newRow("invoke twice runs once") << "sii" << 1 << false << true << false;
    QTest::newRow("schedule after run re-arms") << "sps" << 1 << true << false << false;
    QTest::newRow("second scheduling runs again") << "spsp" << 2 << false << true << false;
    // A new invocation takes part in a checkpoint without being scheduled; once finished, it sits
    // out the second.
    QTest::newRow("new runs at first checkpoint only") << "kk" << 1 << false << true << false;
    // The checkpoint runs the block, so the perform that was armed before it must add no second
    // run.
    QTest::newRow("checkpoint while armed, then perform") << "skp" << 1 << false << true << false;
    QTest::newRow("cancel before perform") << "scp" << 0 << false << false << true;
    QTest::newRow("cancel twice") << "sccp" << 0 << false << false << true;
    // Scheduling lifts the cancellation. Although schedule was called twice, the pass gives a
    // single run.
    QTest::newRow("cancel then schedule") << "scsp" << 1 << false << true << false;
    QTest::newRow("cancelled skips checkpoint") << "ck" << 0 << false << false << true;
    // Finished and cancelled do not exclude each other: cancelling after the run keeps the
    // finished flag.
    QTest::newRow("cancel keeps finished") << "sic" << 1 << false << true << true;
    // The invoke gives run 1, and the second schedule arms the invocation again. The pass then
    // gives run 2, not 3, although schedule was called on both sides of the invoke.
    QTest::newRow("earlier perform serves a re-scheduling")
        << "sisp" << 2 << false << true << false;
}

void tst_DelayedInvocation::states()
{
    QFETCH(QString, operations);
    int runs = 0;
    const auto invocation = PZDelayedInvocation::delayedInvocationWithBlock([&runs] { ++runs; });
    for (const QChar operation : operations) {
        switch (operation.toLatin1()) {
        case 's':
            invocation->schedule();
            break;
        case 'i':
            invocation->invoke();
            break;
        case 'c':
            invocation->cancel();
            break;
        case 'k':
            postCheckpoint();
            break;
        case 'p':
            runPendingPerforms();
            break;
        }
    }
    QTEST(runs, "runs");
    QTEST(invocation->isScheduled(), "scheduled");
    QTEST(invocation->isFinished(), "finished");
    QTEST(invocation->isCancelled(), "cancelled");
    // Pending is not the same as scheduled: in the "new" row the invocation is pending although
    // nothing has armed it.
    QCOMPARE(invocation->isPending(), !invocation->isCancelled() && !invocation->isFinished());
    // Rows such as "armed" end with a run still due. It would write to the local counter after
    // this function has returned, so it is cancelled here.
    invocation->cancel();
}

void tst_DelayedInvocation::scheduleInsideBlockIsIgnored_data()
{
    QTest::addColumn<bool>("armed");
    QTest::newRow("run by its perform") << true;
    QTest::newRow("run by a direct invoke") << false;
}

void tst_DelayedInvocation::scheduleInsideBlockIsIgnored()
{
    QFETCH(bool, armed);
    int runs = 0;
    // The block needs its own invocation; a strong reference captured in it would form a cycle and
    // keep the invocation alive for good.
    std::weak_ptr<PZDelayedInvocation> weak;
    const auto invocation = PZDelayedInvocation::delayedInvocationWithBlock([&] {
        ++runs;
        weak.lock()->schedule();
    });
    weak = invocation;
    if (armed) {
        invocation->schedule();
        runPendingPerforms();
    } else {
        invocation->invoke();
    }
    // Gives a perform wrongly queued from inside the block the chance to fire, so that it would
    // show in the count.
    runPendingPerforms();
    QCOMPARE(runs, 1);
    QVERIFY(invocation->isFinished());

    // Schedules are ignored just while the block runs; afterwards the invocation can be armed
    // again, and the total becomes 2.
    invocation->schedule();
    runPendingPerforms();
    QCOMPARE(runs, 2);
}

void tst_DelayedInvocation::runsAtTheNextPassNotInsideSchedule()
{
    int runs = 0;
    const auto invocation
        = PZDelayedInvocation::scheduleDelayedInvocationWithBlock([&] { ++runs; });
    QCOMPARE(runs, 0);
    QVERIFY(invocation->isScheduled());
    QTRY_COMPARE(runs, 1);
}

void tst_DelayedInvocation::priorityOrdersInvocations()
{
    QStringList order;
    const auto late = PZDelayedInvocation::delayedInvocationWithBlock([&] { order << "default"; });
    const auto early = PZDelayedInvocation::delayedInvocationWithBlock([&] { order << "early"; });
    // The lower number wins, so 10 runs ahead of the default priority, although this invocation is
    // scheduled second.
    early->setPriority(10);
    late->schedule();
    early->schedule();
    runPendingPerforms();
    QCOMPARE(order, (QStringList { "early", "default" }));
}

void tst_DelayedInvocation::delayUsesTimerAndIgnoresPriority()
{
    int runs = 0;
    const auto invocation = PZDelayedInvocation::delayedInvocationWithBlock([&] { ++runs; });
    // Setting a delay, even 0.0, selects the timer; without one the invocation uses a run loop
    // perform.
    invocation->setDelay(0.0);
    invocation->setPriority(0);
    invocation->schedule();
    QVERIFY(invocation->timer().isValid());
    // Nothing is queued as a perform, so the priority set above has no perform to apply to.
    QCOMPARE(platform::RunLoop::current()->pendingCount(), 0);
    QCOMPARE(runs, 0);
    QTRY_COMPARE(runs, 1);
    QVERIFY(!invocation->timer().isValid());
}

void tst_DelayedInvocation::cancelInvalidatesTimer()
{
    int runs = 0;
    const auto invocation = PZDelayedInvocation::delayedInvocationWithBlock([&] { ++runs; });
    invocation->setDelay(0.01);
    invocation->schedule();
    invocation->cancel();
    QVERIFY(!invocation->timer().isValid());

    bool later = false;
    const auto sentinel = PZDelayedInvocation::delayedInvocationWithBlock([&] { later = true; });
    // Due at 0.05, after the cancelled timer's 0.01, so once it has fired, the other would have
    // fired too.
    sentinel->setDelay(0.05);
    sentinel->schedule();
    QTRY_VERIFY(later);
    QCOMPARE(runs, 0);
}

void tst_DelayedInvocation::emptyModesFailAtSchedule()
{
    const auto invocation = PZDelayedInvocation::delayedInvocationWithBlock([] {});
    invocation->setRunLoopModes(QStringList());
    // An empty mode list is accepted by the setter and fails at schedule, before the invocation
    // counts as scheduled.
    const QString failure = testkit::assertionFailureOf([&] { invocation->schedule(); });
    QCOMPARE(failure, QStringLiteral("No run loop mode specified"));
    QVERIFY(!invocation->isScheduled());

    int runs = 0;
    const auto custom = PZDelayedInvocation::delayedInvocationWithBlock([&] { ++runs; });
    custom->setRunLoopModes(QStringList { QStringLiteral("PZCustomMode") });
    custom->schedule();
    QTRY_COMPARE(runs, 1);
}

void tst_DelayedInvocation::missingBlockFails()
{
    // The missing block is reported on creation, not when it would first run.
    const QString failure
        = testkit::assertionFailureOf([&] { PZDelayedInvocation::delayedInvocationWithBlock({}); });
    QCOMPARE(failure, QStringLiteral("Invalid parameter not satisfying: block"));
}

void tst_DelayedInvocation::armedInvocationOutlivesItsOwner()
{
    int runs = 0;
    std::weak_ptr<PZDelayedInvocation> weak;
    {
        const auto invocation = PZDelayedInvocation::delayedInvocationWithBlock([&] { ++runs; });
        invocation->schedule();
        weak = invocation;
    }
    // The local handle is gone, so the reference held for the armed perform is what keeps the
    // invocation alive.
    QVERIFY(!weak.expired());
    QTRY_COMPARE(runs, 1);
    // Polled, because that reference may be let go shortly after the block has run.
    QTRY_VERIFY(weak.expired());
}

void tst_DelayedInvocation::blockMayReleaseTheLastReference()
{
    // The holder owns the invocation, and the block reaches the holder through a weak pointer,
    // since a strong one would close a cycle. Resetting the holder from inside the block drops the
    // test's last reference while the block is still running.
    auto owner = std::make_shared<std::shared_ptr<PZDelayedInvocation>>();
    int runs = 0;
    *owner = PZDelayedInvocation::delayedInvocationWithBlock([owner = std::weak_ptr(owner), &runs] {
        ++runs;
        if (auto held = owner.lock())
            held->reset();
    });
    std::weak_ptr<PZDelayedInvocation> weak = *owner;
    postCheckpoint();
    QCOMPARE(runs, 1);
    QVERIFY(weak.expired());
    // The released invocation must have left the set of waiting ones, or this checkpoint would
    // reach a destroyed object.
    postCheckpoint();
    QCOMPARE(runs, 1);
}

void tst_DelayedInvocation::targetFormDoesNothingOnceTargetIsGone()
{
    auto *target = new Target;
    const auto invocation = PZDelayedInvocation::delayedInvocationWithTarget(target, "poke");
    invocation->invoke();
    QCOMPARE(target->calls, 1);
    // The invocation does not own its target. The run after this must do nothing, yet still end as
    // finished.
    delete target;
    invocation->schedule();
    runPendingPerforms();
    QVERIFY(invocation->isFinished());
}

// Idle invocations, however many, must cost a checkpoint nothing: only new and armed ones wait.
void tst_DelayedInvocation::onlyPendingInvocationsTakePartInCheckpoints()
{
    // Runs whatever earlier tests left waiting, so the baseline does not change under the counts
    // below.
    postCheckpoint();
    const int before = PZDelayedInvocation::checkpointCount();
    int runs = 0;
    std::vector<PZDelayedInvocationPtr> invocations;
    for (int i = 0; i < 3; ++i)
        invocations.push_back(PZDelayedInvocation::delayedInvocationWithBlock([&runs] { ++runs; }));
    // New invocations count as waiting before any schedule.
    QCOMPARE(PZDelayedInvocation::checkpointCount(), before + 3);

    postCheckpoint();
    QCOMPARE(runs, 3);
    QCOMPARE(PZDelayedInvocation::checkpointCount(), before);

    invocations[1]->schedule();
    QCOMPARE(PZDelayedInvocation::checkpointCount(), before + 1);
    // Armed and cancelled at once, so it leaves the count again and the next checkpoint runs just
    // invocation 1, taking the total from 3 to 4.
    invocations[2]->schedule();
    invocations[2]->cancel();
    QCOMPARE(PZDelayedInvocation::checkpointCount(), before + 1);
    postCheckpoint();
    QCOMPARE(runs, 4);
    QCOMPARE(PZDelayedInvocation::checkpointCount(), before);

    invocations[0]->schedule();
    // Drops the test's reference to the invocation armed just above; its run still comes and makes
    // the total 5.
    invocations.erase(invocations.begin());
    // The armed perform keeps it alive until it fires.
    QCOMPARE(PZDelayedInvocation::checkpointCount(), before + 1);
    runPendingPerforms();
    QCOMPARE(runs, 5);
    QCOMPARE(PZDelayedInvocation::checkpointCount(), before);
}

} // namespace

QTEST_MAIN(tst_DelayedInvocation)
#include "tst_delayedinvocation.moc"
