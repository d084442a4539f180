/*
 * Checks that results of jobs run on a thread pool reach the main thread in the order the jobs
 * were submitted, and that none arrives once the OrderedWork is gone. The jobs block on semaphores
 * held by the test, so the test decides which job finishes when. Callbacks get their chance only
 * while the test turns the event loop.
 */
#include "platform/orderedwork.h"

#include <QSemaphore>
#include <QtTest>

#include <memory>

class tst_OrderedWork : public QObject
{
    Q_OBJECT

private slots:
    void deliversInSubmissionOrderWhateverFinishesFirst_data();
    void deliversInSubmissionOrderWhateverFinishesFirst();
    void workWithoutResult();
    void nothingIsDeliveredAfterDestruction();
};

void tst_OrderedWork::deliversInSubmissionOrderWhateverFinishesFirst_data()
{
    QTest::addColumn<QList<int>>("finishOrder");
    QTest::newRow("in order") << QList<int> { 0, 1, 2, 3 };
    QTest::newRow("reversed") << QList<int> { 3, 2, 1, 0 };
    QTest::newRow("shuffled") << QList<int> { 2, 0, 3, 1 };
}

// Each job waits for its gate; the gates open in the row's order, so results become ready in
// that order, yet they arrive on the main thread in submission order.
void tst_OrderedWork::deliversInSubmissionOrderWhateverFinishesFirst()
{
    QFETCH(QList<int>, finishOrder);
    const int count = int(finishOrder.size());
    QThreadPool pool;
    // One thread for each job: a blocked job keeps its thread. With three threads, the "reversed"
    // row would open gate 3 while jobs 0 to 2 held them all, and job 3 could never finish.
    pool.setMaxThreadCount(count);
    std::vector<std::unique_ptr<QSemaphore>> gates;
    QSemaphore finished;
    for (int i = 0; i < count; ++i)
        gates.push_back(std::make_unique<QSemaphore>());

    QList<int> delivered;
    bool allOnMainThread = true;
    {
        platform::OrderedWork work(&pool);
        for (int i = 0; i < count; ++i) {
            work.submit(
                [gate = gates[i].get(), &finished, i] {
                    gate->acquire();
                    finished.release();
                    return i * 10;
                },
                [&](int result) {
                    allOnMainThread &= QThread::currentThread() == qApp->thread();
                    delivered << result;
                });
        }
        // All gates are still closed, so no job can have finished and the count is exact.
        QCOMPARE(work.pendingCount(), count);
        for (int i = 0; i < count; ++i) {
            gates[finishOrder.at(i)]->release();
            // Let each result reach the main thread before the next job may finish.
            QVERIFY(finished.tryAcquire(1, 5000));
            QCoreApplication::processEvents();
        }
        // A job releases "finished" before it returns, so its result may arrive after the
        // processEvents() above; this wait collects such late ones.
        QTRY_COMPARE(delivered.size(), count);
        QCOMPARE(work.pendingCount(), 0);
    }
    QList<int> expected;
    for (int i = 0; i < count; ++i)
        expected << i * 10;
    QCOMPARE(delivered, expected);
    QVERIFY(allOnMainThread);
}

void tst_OrderedWork::workWithoutResult()
{
    platform::OrderedWork work;
    QStringList log;
    work.submit([] {}, [&log] { log << "first"; });
    work.submit([] {}, [&log] { log << "second"; });
    QTRY_COMPARE(log, (QStringList { "first", "second" }));
}

void tst_OrderedWork::nothingIsDeliveredAfterDestruction()
{
    QThreadPool pool;
    QSemaphore gate;
    bool delivered = false;
    {
        platform::OrderedWork work(&pool);
        work.submit(
            [&gate] {
                gate.acquire();
                return 1;
            },
            [&delivered](int) { delivered = true; });
    }
    // The gate opens only after the destruction, so a destructor that waited for its job would
    // hang before this line.
    gate.release();
    QVERIFY(pool.waitForDone(5000));
    // This call is queued behind whatever the finished job may have posted, so once it has run, a
    // stray delivery would have shown.
    bool later = false;
    QMetaObject::invokeMethod(
        qApp, [&later] { later = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(later);
    QCoreApplication::processEvents();
    QVERIFY(!delivered);
}

QTEST_MAIN(tst_OrderedWork)
#include "tst_orderedwork.moc"
