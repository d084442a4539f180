/*
 * Checks work that is put off to a later turn of the event loop: performs sorted by order, timers
 * that fire once and can be cancelled, and blocks dispatched to the main thread. To show that
 * something did not run, the tests queue or time something later and wait for that;
 * drainPerforms() does so for performs and waitPast() for timers. The tests on the main thread
 * share its run loop, so each has to leave no perform behind.
 */
#include "platform/dispatch.h"
#include "platform/runloop.h"
#include "platform/timer.h"
#include "support/testkit/assertionfailure.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <limits>

using platform::RunLoop;

namespace {

// Either mode alone is enough for a perform to run, as the modes test shows; tests that are not
// about modes pass both.
const QStringList defaultModes { platform::DefaultRunLoopMode, platform::RunLoopCommonModes };

// Waits until every perform queued so far has run.
bool drainPerforms()
{
    bool done = false;
    // The highest order there is puts this block behind all performs already queued, and among
    // equal orders the later submission runs last.
    RunLoop::current()->perform(
        std::numeric_limits<quint64>::max(), defaultModes, [&done] { done = true; });
    return QTest::qWaitFor([&done] { return done; });
}

// Waits until a timer started now with the given delay has fired, so that timers due earlier
// had their chance.
bool waitPast(double seconds)
{
    bool passed = false;
    // The returned handle is dropped at once, which does not cancel the timer.
    platform::Timer::singleShot(seconds, [&passed] { passed = true; });
    return QTest::qWaitFor([&passed] { return passed; });
}

class tst_RunLoop : public QObject
{
    Q_OBJECT

private slots:
    void performsRunByOrderThenSubmission_data();
    void performsRunByOrderThenSubmission();
    void performRunsLaterNeverInsideTheCall();
    void performQueuedByAPerformWaitsForTheNextPass();
    void modes_data();
    void modes();
    void eachThreadHasItsOwnRunLoop();
    void timerFiresOnceLater();
    void invalidatedTimerNeverFiresAndReleasesItsWork();
    void millisecondsForDelays_data();
    void millisecondsForDelays();
    void cancelledTimerLeavesTheOthers();
    void contextTimerRunsOnlyWhileItsContextLives();
    void missingBlockFails();
    void longDelaysUsePreciseTimers();
    void cancelFromAnotherThread();
    void mainThreadTimerFromAnotherThread();
    void dispatchToContextDropsWorkOnceContextIsGone();
};

void tst_RunLoop::performsRunByOrderThenSubmission_data()
{
    // "expected" lists positions in "orders", not the orders themselves.
    QTest::addColumn<QList<quint64>>("orders");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("ascending") << QList<quint64> { 1, 2, 3 } << QStringList { "0", "1", "2" };
    QTest::newRow("descending") << QList<quint64> { 3, 2, 1 } << QStringList { "2", "1", "0" };
    QTest::newRow("equal orders keep submission order")
        << QList<quint64> { 5, 5, 5, 5 } << QStringList { "0", "1", "2", "3" };
    // Sorted, the orders are 0, 349999, 349999, 599999, 600000 and 800000, at positions 4, 1, 3,
    // 5, 2 and 0. The equal pair keeps 1 before 3.
    QTest::newRow("mixed, across the display order") << QList<quint64> { 800000, 349999, 600000,
        349999, 0, 599999 } << QStringList { "4", "1", "3", "5", "2", "0" };
}

void tst_RunLoop::performsRunByOrderThenSubmission()
{
    QFETCH(QList<quint64>, orders);
    QStringList ran;
    for (int index = 0; index < orders.size(); ++index)
        RunLoop::current()->perform(
            orders.at(index), defaultModes, [&ran, index] { ran << QString::number(index); });
    QVERIFY(drainPerforms());
    QTEST(ran, "expected");
}

void tst_RunLoop::performRunsLaterNeverInsideTheCall()
{
    int runs = 0;
    RunLoop::current()->perform(0, defaultModes, [&runs] { ++runs; });
    QCOMPARE(runs, 0);
    // The count covers the whole run loop, so this holds only if earlier tests left nothing
    // pending.
    QCOMPARE(RunLoop::current()->pendingCount(), 1);
    QTRY_COMPARE(runs, 1);
    QCOMPARE(RunLoop::current()->pendingCount(), 0);
}

// A perform of a lower order queued while a pass runs does not jump ahead of that pass.
void tst_RunLoop::performQueuedByAPerformWaitsForTheNextPass()
{
    QStringList ran;
    RunLoop::current()->perform(10, defaultModes, [&ran] {
        ran << "a";
        // Order 0 would come before "c" with its order 20, but "c" already belongs to the running
        // pass, so the result is a, c, b.
        RunLoop::current()->perform(0, defaultModes, [&ran] { ran << "b"; });
    });
    RunLoop::current()->perform(20, defaultModes, [&ran] { ran << "c"; });
    QTRY_COMPARE(ran.size(), 3);
    QCOMPARE(ran, (QStringList { "a", "c", "b" }));
}

void tst_RunLoop::modes_data()
{
    QTest::addColumn<QStringList>("modes");
    QTest::addColumn<bool>("runs");
    QTest::newRow("default") << QStringList { platform::DefaultRunLoopMode } << true;
    QTest::newRow("common") << QStringList { platform::RunLoopCommonModes } << true;
    QTest::newRow("a mode of its own") << QStringList { "PZTrackingMode" } << true;
    // Without a mode the perform is not run at all, not even later.
    QTest::newRow("none") << QStringList {} << false;
}

void tst_RunLoop::modes()
{
    QFETCH(QStringList, modes);
    bool ran = false;
    RunLoop::current()->perform(1, modes, [&ran] { ran = true; });
    // The drain has a higher order than 1, so when it returns the perform has either run or been
    // left out.
    QVERIFY(drainPerforms());
    QTEST(ran, "runs");
}

void tst_RunLoop::eachThreadHasItsOwnRunLoop()
{
    RunLoop *mine = RunLoop::current();
    QCOMPARE(RunLoop::current(), mine);
    RunLoop *theirs = nullptr;
    QThread *thread = QThread::create([&theirs] { theirs = RunLoop::current(); });
    thread->start();
    // Waiting for the thread makes its write to "theirs" visible here. The pointer is only
    // compared afterwards, since the thread it came from has ended.
    QVERIFY(thread->wait());
    delete thread;
    QVERIFY(theirs);
    QVERIFY(theirs != mine);
}

void tst_RunLoop::timerFiresOnceLater()
{
    int runs = 0;
    platform::Timer timer = platform::Timer::singleShot(0.0, [&runs] { ++runs; });
    // Even a delay of zero does not run the work inside the call.
    QCOMPARE(runs, 0);
    QVERIFY(timer.isValid());
    QTRY_COMPARE(runs, 1);
    QVERIFY(!timer.isValid());
    // Invalidating after the run changes nothing: the work does not run again.
    timer.invalidate();
    // Having fired and being cancelled are different ends: a timer that ran is no longer valid,
    // yet it does not count as cancelled.
    QVERIFY(!timer.isCancelled());
    QVERIFY(waitPast(0.0));
    QCOMPARE(runs, 1);
}

void tst_RunLoop::invalidatedTimerNeverFiresAndReleasesItsWork()
{
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    bool fired = false;
    platform::Timer timer = platform::Timer::singleShot(0.01, [captured, &fired] { fired = true; });
    // From here on the timer's block holds the only reference, so "watch" tells whether the block
    // still exists.
    captured.reset();
    QVERIFY(!watch.expired());
    timer.invalidate();
    // The block is released by the call itself, not when the delay is over, so a cancelled timer
    // does not keep captured objects alive.
    QVERIFY(watch.expired());
    QVERIFY(!timer.isValid());
    QVERIFY(timer.isCancelled());

    bool later = false;
    // Due at 50 ms, well after the 10 ms at which the cancelled timer would have fired.
    platform::Timer::singleShot(0.05, [&later] { later = true; });
    QTRY_VERIFY(later);
    QVERIFY(!fired);
}

void tst_RunLoop::millisecondsForDelays_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("milliseconds");
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("negative") << -3.0 << 0;
    // Comparisons such as less-than are false for NaN and its conversion to int is undefined, so
    // it needs a rule of its own.
    QTest::newRow("not a number") << std::nan("") << 0;
    QTest::newRow("below half a millisecond") << 0.0004 << 0;
    // Delays go to the nearest millisecond: 1.5 ms becomes 2, while the 0.4 ms of the row above
    // becomes 0.
    QTest::newRow("rounded") << 0.0015 << 2;
    QTest::newRow("two seconds") << 2.0 << 2000;
    // 1.0e12 s would be 1.0e15 ms, beyond what an int holds, so the result stops at the greatest
    // int instead of wrapping.
    QTest::newRow("too long for a timer") << 1.0e12 << std::numeric_limits<int>::max();
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity()
                              << std::numeric_limits<int>::max();
}

void tst_RunLoop::millisecondsForDelays()
{
    QFETCH(double, seconds);
    QTEST(platform::millisecondsFor(seconds), "milliseconds");
}

void tst_RunLoop::cancelledTimerLeavesTheOthers()
{
    bool cancelledRan = false;
    bool kept = false;
    QObject *application = QCoreApplication::instance();
    const platform::Timer cancelled = platform::Timer::singleShot(
        0.0, [&] { cancelledRan = true; }, application);
    platform::Timer::singleShot(
        0.0, [&] { kept = true; }, application);
    // Both timers share a delay and a context, so the handle must pick out its own timer. The
    // event loop has not turned yet, so neither has fired.
    cancelled.invalidate();
    QVERIFY(!kept);
    QTRY_VERIFY(kept);
    QVERIFY(!cancelledRan);
}

void tst_RunLoop::contextTimerRunsOnlyWhileItsContextLives()
{
    QObject kept;
    auto *destroyed = new QObject;
    bool ranWithItsContext = false;
    bool ranAfterItsContext = false;
    platform::Timer::singleShot(
        0.0, [&ranWithItsContext] { ranWithItsContext = true; }, &kept);
    platform::Timer::singleShot(
        0.0, [&ranAfterItsContext] { ranAfterItsContext = true; }, destroyed);
    // The context goes before the event loop turns, while its timer is still waiting.
    delete destroyed;
    QTRY_VERIFY(ranWithItsContext);
    QVERIFY(waitPast(0.0));
    QVERIFY(!ranAfterItsContext);
}

void tst_RunLoop::missingBlockFails()
{
    // The empty block is refused when the timer is started, not when it would fire, and with or
    // without a context.
    const QString expected = QStringLiteral("Invalid parameter not satisfying: block != nil");
    QCOMPARE(testkit::assertionFailureOf(
                 [] { platform::Timer::singleShot(0.0, std::function<void()>()); }),
        expected);
    QCOMPARE(testkit::assertionFailureOf(
                 [this] { platform::Timer::singleShot(0.0, std::function<void()>(), this); }),
        expected);
}

// Coarse timers let a delay of 2 s or more fire up to 5% late.
void tst_RunLoop::longDelaysUsePreciseTimers()
{
    QObject context;
    for (const double seconds : { 0.5, 2.0, 60.0 }) {
        platform::Timer timer = platform::Timer::singleShot(
            seconds, [] {}, &context);
        // This relies on the timer being a QTimer child of its context. The context lives through
        // all rounds, so each round must remove its timer for the next to find exactly one.
        const QList<QTimer *> timers = context.findChildren<QTimer *>();
        QCOMPARE(timers.size(), 1);
        QCOMPARE(timers.first()->timerType(), Qt::PreciseTimer);
        timer.invalidate();
        // The QTimer is gone as soon as invalidate() returns, with no turn of the event loop in
        // between.
        QVERIFY(context.findChildren<QTimer *>().isEmpty());
    }
}

// The handle may be cancelled on another thread than the one the timer runs on.
void tst_RunLoop::cancelFromAnotherThread()
{
    std::atomic<bool> ran = false;
    platform::Timer timer = platform::Timer::singleShot(
        0.05, [&ran] { ran = true; }, QCoreApplication::instance());
    // The lambda holds a copy of the handle. Copies share their state, so cancelling this one
    // shows in "timer" below.
    QThread *worker = QThread::create([timer] { timer.invalidate(); });
    worker->start();
    // The main thread blocks here without turning its event loop, so the timer cannot fire
    // meanwhile and the cancelling cannot depend on the main thread's help.
    QVERIFY(worker->wait(10'000));
    delete worker;
    QVERIFY(timer.isCancelled());
    QVERIFY(!timer.isValid());

    // Twice the cancelled delay of 50 ms, so a timer that was still alive would have fired.
    QVERIFY(waitPast(0.1));
    QVERIFY(!ran);
}

// A timer started on another thread with the application as its context runs on the main
// thread.
void tst_RunLoop::mainThreadTimerFromAnotherThread()
{
    QThread *ranOn = nullptr;
    // Assigned on the worker and read here only after wait(), so the two threads never use it at
    // once.
    platform::Timer timer;
    QThread *worker = QThread::create([&] {
        timer = platform::Timer::singleShot(
            0.0, [&ranOn] { ranOn = QThread::currentThread(); }, QCoreApplication::instance());
    });
    worker->start();
    QVERIFY(worker->wait(10'000));
    delete worker;
    // The worker has already ended, so the timer cannot depend on that thread's event loop; it
    // fires while this one waits.
    QTRY_COMPARE(ranOn, QThread::currentThread());
    QVERIFY(!timer.isValid());
    QVERIFY(!timer.isCancelled());
}

void tst_RunLoop::dispatchToContextDropsWorkOnceContextIsGone()
{
    auto *context = new QObject;
    bool dropped = true;
    bool ran = false;
    platform::dispatchToMain(context, [&dropped] { dropped = false; });
    // Queued behind the block above, so once this one has run, the first has had its turn.
    // "dropped" starts true and only that first block could clear it.
    platform::dispatchToMain(this, [&ran] { ran = true; });
    delete context;
    QTRY_VERIFY(ran);
    QVERIFY(dropped);
}

} // namespace

QTEST_MAIN(tst_RunLoop)
#include "tst_runloop.moc"
