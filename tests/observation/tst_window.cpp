/*
 * Tests the order of events around a window's next paint: run loop performs, delayed invocations,
 * display checkpoints and blocks queued to run before display. Windows, blocks and notification
 * observers append to one string list, and a test compares that list with the expected order. A
 * test with a painted window first lets its initial paints pass through showAndSettle(), which
 * empties the log, then queues its work, calls update() and lets the event loop run until the
 * paint is logged.
 */
#include "observation/delayedinvocation.h"
#include "observation/window.h"
#include "platform/assertion.h"
#include "platform/notificationcenter.h"
#include "platform/runloop.h"
#include "support/testkit/assertionfailure.h"

#include <QPainter>
#include <QTest>

namespace {

// Records its paints in a shared log.
template <typename Base> class Painted : public Base
{
public:
    explicit Painted(QStringList *log)
        : m_log(log)
    {
        // The base class depends on the template parameter, so its members are found only through
        // this->.
        this->resize(120, 80);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(this->rect(), Qt::white);
        m_log->append(QStringLiteral("paint"));
    }

private:
    // Not owned. The tests declare the log before the window, so it is still there when the window
    // goes.
    QStringList *m_log;
};

// Shows the window and waits until its first paints are done, so the next paint comes from
// an update request.
bool showAndSettle(QWidget *window, QStringList *log)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    bool settled = false;
    // The highest possible order puts this perform behind those of lower order, so its turn shows
    // that the work from showing the window is done.
    platform::RunLoop::current()->perform(std::numeric_limits<quint64>::max(),
        { platform::DefaultRunLoopMode }, [&] { settled = true; });
    if (!QTest::qWaitFor([&] { return settled; }))
        return false;
    // Drops the first paints, so a paint found later belongs to the test's own update().
    log->clear();
    return true;
}

// Logs the notifications of one name, with the object name of the sender, for as long as it lives.
class NotificationLog
{
public:
    NotificationLog(QStringList *log, const QString &name)
    {
        m_id = platform::NotificationCenter::defaultCenter()->addObserver(
            name, nullptr, [log, name](const platform::Notification &notification) {
                log->append(name + QStringLiteral(" from ")
                    + (notification.sender ? notification.sender->objectName()
                                           : QStringLiteral("nobody")));
            });
    }
    // The observer keeps a bare pointer to a test's local log, so it must be gone before that log
    // is.
    ~NotificationLog() { platform::NotificationCenter::defaultCenter()->removeObserver(m_id); }

private:
    platform::NotificationCenter::ObserverId m_id;
};

class tst_Window : public QObject
{
    Q_OBJECT

private slots:
    void performsRunAroundTheNextPaint_data();
    void performsRunAroundTheNextPaint();
    void coalescedInvocationRunsOnceBeforePaint_data();
    void coalescedInvocationRunsOnceBeforePaint();
    void checkpointsThenBlocksThenPaint();
    void missingBlockFails();
    void filterGivesAnyWindowCheckpoints();
};

void tst_Window::performsRunAroundTheNextPaint_data()
{
    QTest::addColumn<bool>("updateFirst");
    QTest::newRow("update requested before the performs") << true;
    QTest::newRow("update requested after the performs") << false;
}

// Orders below the window display order run before the pending paint, the others after it.
void tst_Window::performsRunAroundTheNextPaint()
{
    QFETCH(bool, updateFirst);
    QStringList log;
    Painted<QWidget> window(&log);
    QVERIFY(showAndSettle(&window, &log));

    auto *runLoop = platform::RunLoop::current();
    const QStringList modes { platform::DefaultRunLoopMode };
    if (updateFirst)
        window.update();
    // Queued out of order on purpose, since the run must follow the numbers. 599999 and 600000 lie
    // on either side of the paint and so pin the boundary between them.
    runLoop->perform(800000, modes, [&] { log << "800000"; });
    runLoop->perform(600000, modes, [&] { log << "600000"; });
    runLoop->perform(349999, modes, [&] { log << "349999"; });
    runLoop->perform(599999, modes, [&] { log << "599999"; });
    if (!updateFirst)
        window.update();
    // Four performs and one paint make five entries.
    QTRY_COMPARE(log.size(), 5);
    QCOMPARE(log, (QStringList { "349999", "599999", "paint", "600000", "800000" }));
}

void tst_Window::coalescedInvocationRunsOnceBeforePaint_data()
{
    QTest::addColumn<quint64>("priority");
    QTest::newRow("by its perform") << quint64(PZDelayedInvocation::DefaultPriority);
    // An order of 800000 comes after the paint, as the test above shows, so this block can precede
    // the paint only if the checkpoint runs it early.
    QTest::newRow("by the checkpoint, its perform coming after display") << quint64(800000);
}

void tst_Window::coalescedInvocationRunsOnceBeforePaint()
{
    QFETCH(quint64, priority);
    QStringList log;
    Painted<PZWindow> window(&log);
    QVERIFY(showAndSettle(&window, &log));

    const auto invocation
        = PZDelayedInvocation::delayedInvocationWithBlock([&] { log << "block"; });
    invocation->setPriority(priority);
    // Scheduling five times before the run must still log a single block.
    for (int i = 0; i < 5; ++i)
        invocation->schedule();
    window.update();
    QTRY_VERIFY(log.contains("paint"));

    // Waits past the paint for a perform of the highest order, so that a second run of the block,
    // say at its own order of 800000, would be in the log before it is compared.
    bool drained = false;
    platform::RunLoop::current()->perform(std::numeric_limits<quint64>::max(),
        { platform::DefaultRunLoopMode }, [&] { drained = true; });
    QTRY_VERIFY(drained);
    QCOMPARE(log, (QStringList { "block", "paint" }));
    // The block refers to the local log, so it must not stay scheduled beyond this test.
    invocation->cancel();
}

void tst_Window::checkpointsThenBlocksThenPaint()
{
    QStringList log;
    Painted<PZWindow> window(&log);
    window.setObjectName("main");
    QVERIFY(showAndSettle(&window, &log));
    NotificationLog windowCheckpoints(&log, PZWindowDisplayCheckpointNotification);
    NotificationLog invocationCheckpoints(&log, PZDelayedInvocationCheckpointNotification);

    // This block queues another while the queue is being run. The new one goes behind "second" but
    // still runs before the same paint.
    window.performBeforeDisplayUsingBlock([&] {
        log << "first";
        window.performBeforeDisplayUsingBlock([&] { log << "queued by first"; });
    });
    window.performBeforeDisplayUsingBlock([&] { log << "second"; });
    window.update();
    QTRY_VERIFY(log.contains("paint"));
    QCOMPARE(log,
        (QStringList { "PZWindowDisplayCheckpointNotification from main",
            "PZDelayedInvocationCheckpointNotification from main", "first", "second",
            "queued by first", "paint" }));

    // A block queued before display runs once: a second update paints again without it.
    log.clear();
    window.update();
    QTRY_VERIFY(log.contains("paint"));
    QVERIFY(!log.contains("first"));
}

void tst_Window::missingBlockFails()
{
    PZWindow window;
    const QString failure
        = testkit::assertionFailureOf([&] { window.performBeforeDisplayUsingBlock({}); });
    QCOMPARE(failure, QStringLiteral("Invalid parameter not satisfying: block"));
}

void tst_Window::filterGivesAnyWindowCheckpoints()
{
    QStringList log;
    Painted<QWidget> window(&log);
    window.setObjectName("plain");
    // Gives a plain QWidget the checkpoint that PZWindow posts by itself, here with the widget as
    // the sender.
    PZDisplayCheckpointFilter::install(&window);
    QVERIFY(showAndSettle(&window, &log));
    NotificationLog invocationCheckpoints(&log, PZDelayedInvocationCheckpointNotification);

    window.update();
    QTRY_VERIFY(log.contains("paint"));
    // Only the invocation checkpoint has an observer in this test, so the log says nothing of the
    // window's own notification.
    QCOMPARE(
        log, (QStringList { "PZDelayedInvocationCheckpointNotification from plain", "paint" }));
}

} // namespace

QTEST_MAIN(tst_Window)
#include "tst_window.moc"
