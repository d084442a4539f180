#include "platform/assertion.h"
#include "platform/dispatch.h"
#include "platform/guardedcall.h"

#include <QMutex>
#include <QMutexLocker>
#include <QTest>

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
};

} // namespace

QTEST_GUILESS_MAIN(tst_SerialQueue)
#include "tst_serialqueue.moc"
