/*
 * Schedules blocks on the event loop through PZBlocks and checks when they run, when they are
 * skipped and what a missing block reports. Tests that expect nothing more to happen spin the loop
 * in waitPast before looking at their flag or counter, since an immediate check would pass too
 * early. The last test covers the PZTermination call, which runs its block before it returns.
 */
#include "observation/blocks.h"
#include "observation/termination.h"
#include "platform/assertion.h"
#include "support/testkit/assertionfailure.h"

#include <QTest>

namespace {

// Waits until a block scheduled after the given delay has run, so that blocks due earlier
// had their chance.
bool waitPast(double delay)
{
    bool passed = false;
    PZBlocks::performBlock([&passed] { passed = true; }, delay);
    // qWaitFor processes events and gives false on timeout, so callers wrap the result in QVERIFY.
    return QTest::qWaitFor([&passed] { return passed; });
}

} // namespace

class tst_Blocks : public QObject
{
    Q_OBJECT

private slots:
    void zeroDelayRunsLaterNotInsideTheCall();
    void instanceFormPassesTheReceiver();
    void cancelBeforeTheMoment();
    void cancelAfterTheRunChangesNothing();
    void tokensAreIndependent();
    void destroyedReceiverSkipsTheBlock();
    void missingBlockFails();
    void terminationFormRunsTheBlock();
};

void tst_Blocks::zeroDelayRunsLaterNotInsideTheCall()
{
    int runs = 0;
    PZBlocks::performBlock([&runs] { ++runs; }, 0.0);
    QCOMPARE(runs, 0);
    QTRY_COMPARE(runs, 1);
    // QTRY_COMPARE stops at the first match, so a second run would go unseen without this extra
    // wait.
    QVERIFY(waitPast(0.0));
    QCOMPARE(runs, 1);
}

void tst_Blocks::instanceFormPassesTheReceiver()
{
    QObject receiver;
    QObject *seen = nullptr;
    PZBlocks::performBlock(
        &receiver, [&seen](QObject *object) { seen = object; }, 0.0);
    QTRY_COMPARE(seen, &receiver);
}

void tst_Blocks::cancelBeforeTheMoment()
{
    bool ran = false;
    const platform::CancelToken token = PZBlocks::performBlock([&ran] { ran = true; }, 0.01);
    PZBlocks::cancelBlock(token);
    QVERIFY(token.isCancelled());
    // The cancelled block was due at 0.01 and the marker at 0.05, so a cancel without effect would
    // have set ran by now.
    QVERIFY(waitPast(0.05));
    QVERIFY(!ran);
}

void tst_Blocks::cancelAfterTheRunChangesNothing()
{
    int runs = 0;
    const platform::CancelToken token = PZBlocks::performBlock([&runs] { ++runs; }, 0.0);
    QTRY_COMPARE(runs, 1);
    PZBlocks::cancelBlock(token);
    QVERIFY(waitPast(0.0));
    QCOMPARE(runs, 1);
}

void tst_Blocks::tokensAreIndependent()
{
    bool first = false;
    bool second = false;
    const platform::CancelToken one = PZBlocks::performBlock([&first] { first = true; }, 0.0);
    PZBlocks::performBlock([&second] { second = true; }, 0.0);
    PZBlocks::cancelBlock(one);
    // The first block was queued earlier with the same delay, so once the second has run, the
    // first has had its turn.
    QTRY_VERIFY(second);
    QVERIFY(!first);
}

void tst_Blocks::destroyedReceiverSkipsTheBlock()
{
    auto *receiver = new QObject;
    bool ran = false;
    PZBlocks::performBlock(
        receiver, [&ran](QObject *) { ran = true; }, 0.0);
    // Deleted before the event loop gets control, so the block is still waiting when its receiver
    // goes.
    delete receiver;
    QVERIFY(waitPast(0.0));
    QVERIFY(!ran);
}

void tst_Blocks::missingBlockFails()
{
    const auto expectFailure = [](const std::function<void()> &call) {
        return testkit::assertionFailureOf(call)
            == QStringLiteral("Invalid parameter not satisfying: block != nil");
    };
    QObject receiver;
    QVERIFY(expectFailure([] { PZBlocks::performBlock(std::function<void()>(), 0.0); }));
    QVERIFY(expectFailure(
        [&] { PZBlocks::performBlock(&receiver, std::function<void(QObject *)>(), 0.0); }));
}

void tst_Blocks::terminationFormRunsTheBlock()
{
    int runs = 0;
    PZTermination::performWithDisabledTerminationReason(
        QStringLiteral("Saving"), [&runs] { ++runs; });
    // No event loop has run since the call, so the block must have run inside it.
    QCOMPARE(runs, 1);
    const QString failure = testkit::assertionFailureOf([&runs] {
        PZTermination::performWithDisabledTerminationReason(QString(), [&runs] { ++runs; });
    });
    QCOMPARE(failure, QStringLiteral("Invalid parameter not satisfying: reason"));
    // Still 1: the missing reason is reported before the block is reached.
    QCOMPARE(runs, 1);
}

QTEST_MAIN(tst_Blocks)
#include "tst_blocks.moc"
