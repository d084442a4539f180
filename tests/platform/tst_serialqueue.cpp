#include "platform/assertion.h"
#include "platform/dispatch.h"
#include "platform/guardedcall.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <stdexcept>

namespace {

class tst_SerialQueue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A job that fails is reported under the queue's name, and the queue runs the next job.
    void aFailingJobIsReportedAndTheNextRuns()
    {
        QMutex mutex;
        QStringList reported;
        const platform::CaughtFailureHandler previous
            = platform::setCaughtFailureHandler([&](const QString &reason) {
                  const QMutexLocker locker(&mutex);
                  reported.append(reason);
              });
        bool nextRan = false;
        {
            platform::SerialQueue queue(QStringLiteral("test queue"));
            queue.async([] { throw std::runtime_error("broken"); });
            queue.async([&nextRan] { nextRan = true; });
            queue.waitForIdle();
        }
        platform::setCaughtFailureHandler(previous);
        QVERIFY(nextRan);
        QCOMPARE(reported, QStringList { QStringLiteral("test queue: broken") });
        QVERIFY(platform::hasCaughtFailure());
        platform::clearCaughtFailure();
    }

    // The half beside runs on another thread while this one runs its own, and the call returns
    // only once both have run; one that fails is reported and the call still returns.
    void runBesideWaitsForBothHalves()
    {
        if (QThread::idealThreadCount() < 2)
            QSKIP("one processor: the halves run one after the other");
        QSemaphore hereRan;
        bool besideSawHere = false;
        const Qt::HANDLE caller = QThread::currentThreadId();
        Qt::HANDLE besideThread = caller;
        platform::runBeside(
            [&] {
                besideThread = QThread::currentThreadId();
                besideSawHere = hereRan.tryAcquire(1, 30000);
            },
            [&] { hereRan.release(); });
        QVERIFY(besideSawHere);
        QVERIFY(besideThread != caller);

        QStringList reported;
        const platform::CaughtFailureHandler previous = platform::setCaughtFailureHandler(
            [&](const QString &reason) { reported.append(reason); });
        bool hereDone = false;
        platform::runBeside(
            [] { throw std::runtime_error("broken half"); }, [&hereDone] { hereDone = true; });
        platform::setCaughtFailureHandler(previous);
        QVERIFY(hereDone);
        QCOMPARE(reported, QStringList { QStringLiteral("Work beside: broken half") });
        platform::clearCaughtFailure();
    }
};

} // namespace

QTEST_GUILESS_MAIN(tst_SerialQueue)
#include "tst_serialqueue.moc"
