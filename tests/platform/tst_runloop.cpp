#include "platform/dispatch.h"
#include "platform/runloop.h"
#include "platform/timer.h"

#include <QTest>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <limits>

using platform::RunLoop;

namespace {

const QStringList defaultModes { platform::DefaultRunLoopMode, platform::RunLoopCommonModes };

// Waits until every perform queued so far has run.
bool drainPerforms()
{
    bool done = false;
    RunLoop::current()->perform(
        std::numeric_limits<quint64>::max(), defaultModes, [&done] { done = true; });
    return QTest::qWaitFor([&done] { return done; });
}

} // namespace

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
    void dispatchAfterCancel();
    void longDelaysUsePreciseTimers();
    void cancelFromAnotherThread();
    void dispatchAfterFromAnotherThread();
    void dispatchToContextDropsWorkOnceContextIsGone();
};

void tst_RunLoop::performsRunByOrderThenSubmission_data()
{
    QTest::addColumn<QList<quint64>>("orders");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("ascending") << QList<quint64> { 1, 2, 3 } << QStringList { "0", "1", "2" };
    QTest::newRow("descending") << QList<quint64> { 3, 2, 1 } << QStringList { "2", "1", "0" };
    QTest::newRow("equal orders keep submission order")
        << QList<quint64> { 5, 5, 5, 5 } << QStringList { "0", "1", "2", "3" };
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
    QTest::newRow("none") << QStringList {} << false;
}

void tst_RunLoop::modes()
{
    QFETCH(QStringList, modes);
    bool ran = false;
    RunLoop::current()->perform(1, modes, [&ran] { ran = true; });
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
    QVERIFY(thread->wait());
    delete thread;
    QVERIFY(theirs);
    QVERIFY(theirs != mine);
}

void tst_RunLoop::timerFiresOnceLater()
{
    int runs = 0;
    platform::Timer timer = platform::Timer::singleShot(0.0, [&runs] { ++runs; });
    QCOMPARE(runs, 0);
    QVERIFY(timer.isValid());
    QTRY_COMPARE(runs, 1);
    QVERIFY(!timer.isValid());
    timer.invalidate();
    QCOMPARE(runs, 1);
}

void tst_RunLoop::invalidatedTimerNeverFiresAndReleasesItsWork()
{
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    bool fired = false;
    platform::Timer timer = platform::Timer::singleShot(0.01, [captured, &fired] { fired = true; });
    captured.reset();
    QVERIFY(!watch.expired());
    timer.invalidate();
    QVERIFY(watch.expired());
    QVERIFY(!timer.isValid());

    bool later = false;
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
    QTest::newRow("not a number") << std::nan("") << 0;
    QTest::newRow("below half a millisecond") << 0.0004 << 0;
    QTest::newRow("rounded") << 0.0015 << 2;
    QTest::newRow("two seconds") << 2.0 << 2000;
    QTest::newRow("too long for a timer") << 1.0e12 << std::numeric_limits<int>::max();
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity()
                              << std::numeric_limits<int>::max();
}

void tst_RunLoop::millisecondsForDelays()
{
    QFETCH(double, seconds);
    QTEST(platform::millisecondsFor(seconds), "milliseconds");
}

void tst_RunLoop::dispatchAfterCancel()
{
    bool cancelledRan = false;
    bool kept = false;
    platform::CancelToken cancelled = platform::dispatchAfter(0.0, [&] { cancelledRan = true; });
    platform::dispatchAfter(0.0, [&] { kept = true; });
    cancelled.cancel();
    QVERIFY(!kept);
    QTRY_VERIFY(kept);
    QVERIFY(!cancelledRan);
}

// Coarse timers let a delay of 2 s or more fire up to 5% late.
void tst_RunLoop::longDelaysUsePreciseTimers()
{
    QObject context;
    for (const double seconds : { 0.5, 2.0, 60.0 }) {
        platform::Timer timer = platform::Timer::singleShot(
            seconds, [] {}, &context);
        const QList<QTimer *> timers = context.findChildren<QTimer *>();
        QCOMPARE(timers.size(), 1);
        QCOMPARE(timers.first()->timerType(), Qt::PreciseTimer);
        timer.invalidate();
        QVERIFY(context.findChildren<QTimer *>().isEmpty());
    }
}

// The handle may be cancelled on another thread than the one the timer runs on.
void tst_RunLoop::cancelFromAnotherThread()
{
    std::atomic<bool> ran = false;
    platform::Timer timer = platform::dispatchAfter(0.05, [&ran] { ran = true; });
    QThread *worker = QThread::create([timer] { timer.cancel(); });
    worker->start();
    QVERIFY(worker->wait(10'000));
    delete worker;
    QVERIFY(timer.isCancelled());
    QVERIFY(!timer.isValid());

    bool later = false;
    platform::dispatchAfter(0.1, [&later] { later = true; });
    QTRY_VERIFY(later);
    QVERIFY(!ran);
}

void tst_RunLoop::dispatchAfterFromAnotherThread()
{
    QThread *ranOn = nullptr;
    platform::Timer timer;
    QThread *worker = QThread::create([&] {
        timer = platform::dispatchAfter(0.0, [&ranOn] { ranOn = QThread::currentThread(); });
    });
    worker->start();
    QVERIFY(worker->wait(10'000));
    delete worker;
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
    platform::dispatchToMain(this, [&ran] { ran = true; });
    delete context;
    QTRY_VERIFY(ran);
    QVERIFY(dropped);
}

QTEST_MAIN(tst_RunLoop)
#include "tst_runloop.moc"
