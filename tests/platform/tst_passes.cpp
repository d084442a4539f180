#include "platform/dispatch.h"
#include "platform/passes.h"
#include "platform/timedpass.h"

#include <QTest>

#include <chrono>

using namespace std::chrono_literals;
using platform::Passes;
using platform::TimedPass;

namespace {

// The passes' clock, moved on by the tests: an item "takes" the time the test says.
qint64 fakeNow = 0;
qint64 fakeClock()
{
    return fakeNow;
}

void advance(std::chrono::nanoseconds by)
{
    fakeNow += by.count();
}

constexpr std::chrono::nanoseconds share = 8ms;

class tst_Passes : public QObject
{
    Q_OBJECT

private slots:
    void init() { fakeNow = 0; }

    // A pass queued before a long turn still has its whole share once its work starts: the
    // first pass of the work, and the next ones, which the passes queue themselves.
    void clockStartsWithTheWork_data()
    {
        QTest::addColumn<int>("pass");
        QTest::newRow("the first pass") << 1;
        QTest::newRow("a pass queued by the one before") << 2;
    }
    void clockStartsWithTheWork()
    {
        QFETCH(int, pass);
        int passes = 0;
        int items = 0;
        Passes work(
            nullptr, share,
            [&](TimedPass &timed) {
                if (++passes == pass) {
                    while (timed.next()) {
                        ++items;
                        advance(share / 4);
                    }
                } else {
                    // A long turn of the event loop between this pass and the next.
                    platform::dispatchToMain([] { advance(10 * share); });
                }
                return passes < pass;
            },
            Passes::Queue::BehindPostedWork, &fakeClock);
        work.schedule();
        advance(10 * share);
        QTRY_COMPARE(passes, pass);
        QCOMPARE(items, 4);
    }

    // Each pass ends once its share is used (after one item at least, so the work advances
    // whatever the share), and the event loop runs what was queued meanwhile before the next.
    void passesYieldToTheEventLoop_data()
    {
        QTest::addColumn<std::chrono::nanoseconds>("passShare");
        QTest::addColumn<std::chrono::nanoseconds>("itemTime");
        QTest::addColumn<int>("itemsPerPass");
        QTest::addColumn<Passes::Queue>("queue");
        const auto posted = Passes::Queue::BehindPostedWork;
        QTest::newRow("items within the share") << share << share / 4 << 4 << posted;
        QTest::newRow("an item longer than the share") << share << 2 * share << 1 << posted;
        QTest::newRow("no share at all") << std::chrono::nanoseconds(0) << share / 4 << 1 << posted;
        QTest::newRow("passes queued behind timers")
            << share << share / 4 << 4 << Passes::Queue::BehindTimers;
    }
    void passesYieldToTheEventLoop()
    {
        QFETCH(std::chrono::nanoseconds, passShare);
        QFETCH(std::chrono::nanoseconds, itemTime);
        QFETCH(int, itemsPerPass);
        QFETCH(Passes::Queue, queue);
        constexpr int items = 40;
        int done = 0;
        QList<int> doneWhenOthersRan;
        Passes work(
            nullptr, passShare,
            [&](TimedPass &pass) {
                while (done < items && pass.next()) {
                    ++done;
                    advance(itemTime);
                }
                // Work another part of the application queued during the pass.
                platform::dispatchToMain([&] { doneWhenOthersRan.append(done); });
                return done < items;
            },
            queue, &fakeClock);
        work.schedule();
        QTRY_COMPARE(done, items);
        QTRY_COMPARE(doneWhenOthersRan.size(), items / itemsPerPass);
        for (qsizetype at = 0; at < doneWhenOthersRan.size(); ++at)
            QCOMPARE(doneWhenOthersRan.at(at), (at + 1) * itemsPerPass);
    }

    // A tail made due runs once, after the pass that leaves no work, however long the work
    // took; one never made due does not run.
    void tailRunsOnceTheWorkIsDone_data()
    {
        QTest::addColumn<bool>("due");
        QTest::addColumn<int>("passesWhenTailRan");
        QTest::newRow("due") << true << 4;
        QTest::newRow("not due") << false << -1;
    }
    void tailRunsOnceTheWorkIsDone()
    {
        QFETCH(bool, due);
        QFETCH(int, passesWhenTailRan);
        constexpr int passesOfWork = 4;
        int passes = 0;
        int tailRuns = 0;
        int ranAfter = -1;
        // Each pass runs one item, which takes the whole share.
        Passes work(
            nullptr, share,
            [&](TimedPass &pass) {
                ++passes;
                while (pass.next())
                    advance(share);
                return passes < passesOfWork;
            },
            Passes::Queue::BehindPostedWork, &fakeClock);
        work.setTail([&] {
            ++tailRuns;
            ranAfter = passes;
        });
        if (due)
            work.setTailDue();
        work.schedule();
        QTRY_COMPARE(passes, passesOfWork);
        bool turned = false;
        platform::dispatchToMain([&] { turned = true; });
        QTRY_VERIFY(turned);
        QCOMPARE(ranAfter, passesWhenTailRan);
        QCOMPARE(tailRuns, due ? 1 : 0);
    }

    // A cancelled pass does not run; the passes of an owner gone within a pass stop.
    void cancelledPassesDoNotRun()
    {
        int passes = 0;
        auto work = std::make_unique<Passes>(nullptr, share, [&](TimedPass &) {
            ++passes;
            return true;
        });
        work->schedule();
        work->cancel();
        QVERIFY(!work->isScheduled());
        bool turned = false;
        platform::dispatchToMain([&] { turned = true; });
        QTRY_VERIFY(turned);
        QCOMPARE(passes, 0);
        work = std::make_unique<Passes>(nullptr, share, [&](TimedPass &) {
            ++passes;
            work.reset();
            return true;
        });
        work->runPass();
        QCOMPARE(passes, 1);
        turned = false;
        platform::dispatchToMain([&] { turned = true; });
        QTRY_VERIFY(turned);
        QCOMPARE(passes, 1);
    }
};

} // namespace

QTEST_MAIN(tst_Passes)
#include "tst_passes.moc"
