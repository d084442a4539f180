#include "platform/dispatch.h"
#include "platform/passes.h"
#include "platform/timedpass.h"

#include <QTest>

#include <chrono>
#include <memory>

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
    // took; one never made due does not run, nor one whose owner the last pass's follow-up
    // ended.
    void tailRunsOnceTheWorkIsDone_data()
    {
        QTest::addColumn<bool>("due");
        QTest::addColumn<bool>("ownerEnded");
        QTest::addColumn<int>("passesWhenTailRan");
        QTest::newRow("due") << true << false << 4;
        QTest::newRow("not due") << false << false << -1;
        QTest::newRow("due, the owner ended after the last pass") << true << true << -1;
    }
    void tailRunsOnceTheWorkIsDone()
    {
        QFETCH(bool, due);
        QFETCH(bool, ownerEnded);
        QFETCH(int, passesWhenTailRan);
        constexpr int passesOfWork = 4;
        int passes = 0;
        int tailRuns = 0;
        int ranAfter = -1;
        // Each pass runs one item, which takes the whole share.
        auto work = std::make_unique<Passes>(
            nullptr, share,
            [&](TimedPass &pass) {
                ++passes;
                while (pass.next())
                    advance(share);
                return passes < passesOfWork;
            },
            Passes::Queue::BehindPostedWork, &fakeClock);
        work->setTail([&] {
            ++tailRuns;
            ranAfter = passes;
        });
        if (ownerEnded) {
            work->setAfterPass([&] {
                if (passes == passesOfWork)
                    work.reset();
            });
        }
        if (due)
            work->setTailDue();
        work->schedule();
        QTRY_COMPARE(passes, passesOfWork);
        bool turned = false;
        platform::dispatchToMain([&] { turned = true; });
        QTRY_VERIFY(turned);
        QCOMPARE(ranAfter, passesWhenTailRan);
        QCOMPARE(tailRuns, passesWhenTailRan < 0 ? 0 : 1);
    }

    // What a pass's follow-up tells others runs behind the next pass: the follow-up runs once
    // that pass is queued, so work it posts waits for it.
    void afterPassRunsOnceTheNextIsQueued()
    {
        constexpr int passesOfWork = 3;
        QStringList order;
        int passes = 0;
        Passes work(
            nullptr, share,
            [&](TimedPass &) {
                order.append(QStringLiteral("pass %1").arg(++passes));
                return passes < passesOfWork;
            },
            Passes::Queue::BehindPostedWork, &fakeClock);
        work.setAfterPass([&, count = 0]() mutable {
            platform::dispatchToMain(
                [&order, told = ++count] { order.append(QStringLiteral("told %1").arg(told)); });
        });
        work.schedule();
        QTRY_COMPARE(order.size(), 2 * passesOfWork);
        QCOMPARE(
            order, QStringList({ "pass 1", "pass 2", "told 1", "pass 3", "told 2", "told 3" }));
    }

    // The items a pass runs: the first always, the first few at once whatever the time where
    // the work says so, the item bound over all of them (also one set on the way), and the whole
    // share again after work of the pass that is not its items'.
    void itemsOfAPass_data()
    {
        QTest::addColumn<qsizetype>("leastItems");
        QTest::addColumn<qsizetype>("maxItems");
        QTest::addColumn<bool>("maxSetOnTheWay");
        QTest::addColumn<bool>("restarted");
        QTest::addColumn<int>("items");
        QTest::newRow("the first item") << qsizetype(1) << qsizetype(0) << false << false << 1;
        QTest::newRow("the first few") << qsizetype(6) << qsizetype(0) << false << false << 6;
        QTest::newRow("the bound over the first few")
            << qsizetype(6) << qsizetype(3) << false << false << 3;
        QTest::newRow("a bound set on the way")
            << qsizetype(6) << qsizetype(2) << true << false << 2;
        QTest::newRow("the clock started again")
            << qsizetype(1) << qsizetype(0) << false << true << 4;
        QTest::newRow("the first few, then the share")
            << qsizetype(2) << qsizetype(0) << false << true << 4;
    }
    void itemsOfAPass()
    {
        QFETCH(qsizetype, leastItems);
        QFETCH(qsizetype, maxItems);
        QFETCH(bool, maxSetOnTheWay);
        QFETCH(bool, restarted);
        QFETCH(int, items);
        TimedPass pass(share, maxSetOnTheWay ? 0 : maxItems, &fakeClock);
        pass.setLeastItems(leastItems);
        // Work of the pass before its items takes the whole share.
        advance(share);
        if (restarted)
            pass.restart();
        int done = 0;
        while (done < 100 && pass.next()) {
            ++done;
            advance(share / 4);
            if (maxSetOnTheWay)
                pass.setMaxItems(maxItems);
        }
        QCOMPARE(done, items);
    }

    // A pass run in the caller's turn runs the first items it is given at once; the passes
    // queued after it keep to their share.
    void passRunInTheCallersTurnRunsItsFirstItemsAtOnce()
    {
        int left = 12;
        QList<int> itemsPerPass;
        // Each item takes the whole share.
        Passes work(
            nullptr, share,
            [&](TimedPass &pass) {
                int items = 0;
                while (left > 0 && pass.next()) {
                    --left;
                    ++items;
                    advance(share);
                }
                itemsPerPass.append(items);
                return left > 0;
            },
            Passes::Queue::BehindPostedWork, &fakeClock);
        work.runPass(5);
        QCOMPARE(itemsPerPass, QList<int> { 5 });
        QTRY_COMPARE(left, 0);
        QCOMPARE(itemsPerPass, (QList<int> { 5, 1, 1, 1, 1, 1, 1, 1 }));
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
