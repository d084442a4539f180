#include "platform/timedpass.h"

#include <QTest>

#include <chrono>

using namespace std::chrono_literals;
using platform::TimedPass;

namespace {

// The pass's clock, moved on by the tests, counting its readings.
qint64 passNow = 0;
qsizetype passClockReadings = 0;
qint64 passClock()
{
    ++passClockReadings;
    return passNow;
}

constexpr std::chrono::nanoseconds passShare = 8ms;

// Runs items of the given time while the pass allows; the number run.
qsizetype runItems(TimedPass &pass, std::chrono::nanoseconds itemTime)
{
    qsizetype items = 0;
    while (pass.next()) {
        ++items;
        passNow += itemTime.count();
    }
    return items;
}

class tst_TimedPass : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        passNow = 0;
        passClockReadings = 0;
    }

    // A pass with a clock stride reads the clock only once per that many items, so it may run
    // up to that many items past its share; the item bound still holds at every item.
    void clockStride_data()
    {
        QTest::addColumn<qsizetype>("stride");
        QTest::addColumn<qsizetype>("maxItems");
        QTest::addColumn<qsizetype>("items");
        QTest::addColumn<qsizetype>("clockReadings");
        // Each item takes half the share; the pass's start is one reading.
        QTest::newRow("every item") << qsizetype(1) << qsizetype(0) << qsizetype(2) << qsizetype(3);
        QTest::newRow("every fourth item")
            << qsizetype(4) << qsizetype(0) << qsizetype(4) << qsizetype(2);
        QTest::newRow("every sixteenth item")
            << qsizetype(16) << qsizetype(0) << qsizetype(16) << qsizetype(2);
        QTest::newRow("item bound within a stride")
            << qsizetype(16) << qsizetype(3) << qsizetype(3) << qsizetype(1);
    }
    void clockStride()
    {
        QFETCH(qsizetype, stride);
        QFETCH(qsizetype, maxItems);
        QFETCH(qsizetype, items);
        QFETCH(qsizetype, clockReadings);
        TimedPass pass(passShare, maxItems, &passClock);
        pass.setClockStride(stride);
        QCOMPARE(runItems(pass, passShare / 2), items);
        QCOMPARE(passClockReadings, clockReadings);
    }

    // A scoped stride holds for the items run in its scope; after it the pass reads the clock
    // as it did before.
    void scopedStrideEndsWithItsScope()
    {
        TimedPass pass(passShare, 0, &passClock);
        pass.setClockStride(2);
        {
            const platform::ScopedClockStride scoped(pass, 16);
            for (int item = 0; item < 8; ++item)
                QVERIFY(pass.next());
            QCOMPARE(passClockReadings, 1);
        }
        QCOMPARE(pass.clockStride(), 2);
        QVERIFY(pass.next());
        QVERIFY(pass.next());
        QCOMPARE(passClockReadings, 2);
        passNow += passShare.count();
        QVERIFY(!pass.next());
        QCOMPARE(passClockReadings, 3);
    }

    // A pass is over once its share is used up, or once it has run its most items, whichever
    // comes first.
    void isOverAtItsShareOrItsItemBound()
    {
        TimedPass bounded(passShare, 2, &passClock);
        QVERIFY(bounded.next());
        QVERIFY(!bounded.isOver());
        QVERIFY(bounded.next());
        QVERIFY(bounded.isOver());

        TimedPass unbounded(passShare, 0, &passClock);
        QVERIFY(unbounded.next());
        QVERIFY(unbounded.next());
        QVERIFY(!unbounded.isOver());
        passNow += passShare.count();
        QVERIFY(unbounded.isOver());
    }
};

} // namespace

QTEST_MAIN(tst_TimedPass)
#include "tst_timedpass.moc"
