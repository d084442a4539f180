#include "companion/core/admission/iconlookups.h"
#include "companion/core/admission/peerwork.h"
#include "companion/core/admission/textwrites.h"
#include "platform/ratebudget.h"
#include "platform/valuetypes.h"

#include <QTest>
#include <QTimer>

using companion::IconLookups;
using companion::PeerWork;
using companion::TextWrites;
using platform::RateBudget;

namespace {

class RateBudgetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void burstThenRate();
    void takenCostComesBackBitByBit();
    void chargePastWhatIsLeftWaitsForTheFill();
    void waitUntilACostFits_data();
    void waitUntilACostFits();
    void heldMessagesResumeWithAStep_data();
    void heldMessagesResumeWithAStep();
    void nestedWorkIsChargedOnceToItsOwnLink_data();
    void nestedWorkIsChargedOnceToItsOwnLink();
    void turnsAfterAPeersWorkAreItsUntilOneIsIdle();
    void linksShareTheTotalEvenly();
    void iconLookUpsCountOnlyMissingNames();
    void textCostsItsCharacters_data();
    void textCostsItsCharacters();
    void textWritesSlide();

private:
    // Peers' work of the test's clocks: the wall clock in milliseconds, the GUI thread's CPU in
    // nanoseconds.
    std::shared_ptr<PeerWork> peerWork(
        std::chrono::milliseconds perSecond, std::chrono::milliseconds atOnce)
    {
        return std::make_shared<PeerWork>(clock(), perSecond, atOnce, [this] { return m_cpu; });
    }

    qint64 m_now = 1'000'000;
    qint64 m_cpu = 0;
    RateBudget::Clock clock()
    {
        return [this] { return m_now; };
    }
};

void RateBudgetTest::burstThenRate()
{
    RateBudget budget(5, 20, clock());
    for (int i = 0; i < 20; ++i)
        QVERIFY2(budget.take(1), qPrintable(QString::number(i)));
    QVERIFY(!budget.take(1));
    // However long nothing is taken, no more than the ceiling is there.
    m_now += 3'600'000;
    for (int i = 0; i < 20; ++i)
        QVERIFY(budget.take(1));
    QVERIFY(!budget.fits(1));
}

// The window slides: what was taken comes back with time, not all at the turn of a second.
void RateBudgetTest::takenCostComesBackBitByBit()
{
    RateBudget budget(5, 5, clock());
    for (int i = 0; i < 5; ++i)
        QVERIFY(budget.take(1));
    QVERIFY(!budget.take(1));
    m_now += 199;
    QVERIFY(!budget.take(1));
    m_now += 1;
    QVERIFY(budget.take(1));
    QVERIFY(!budget.take(1));
    m_now += 1000;
    for (int i = 0; i < 5; ++i)
        QVERIFY(budget.take(1));
    QVERIFY(!budget.take(1));
}

void RateBudgetTest::chargePastWhatIsLeftWaitsForTheFill()
{
    RateBudget budget(10, 10, clock());
    budget.charge(15);
    QVERIFY(!budget.fits(1));
    m_now += 500;
    QVERIFY(!budget.fits(1));
    m_now += 100;
    QVERIFY(budget.fits(1));
}

void RateBudgetTest::waitUntilACostFits_data()
{
    QTest::addColumn<qint64>("perSecond");
    QTest::addColumn<qint64>("ceiling");
    QTest::addColumn<qint64>("charged");
    QTest::addColumn<qint64>("cost");
    QTest::addColumn<qint64>("wait");

    QTest::newRow("fits now") << qint64(10) << qint64(10) << qint64(5) << qint64(5) << qint64(0);
    QTest::newRow("a whole number of milliseconds")
        << qint64(10) << qint64(10) << qint64(10) << qint64(2) << qint64(200);
    // A third of a unit comes back each millisecond: the wait is rounded up, never down.
    QTest::newRow("a part of a millisecond")
        << qint64(3) << qint64(10) << qint64(10) << qint64(1) << qint64(334);
    QTest::newRow("past the ceiling")
        << qint64(10) << qint64(10) << qint64(0) << qint64(11) << qint64(-1);
    QTest::newRow("never filling")
        << qint64(0) << qint64(10) << qint64(10) << qint64(1) << qint64(-1);
}

// At the wait the cost fits, and a millisecond before it does not.
void RateBudgetTest::waitUntilACostFits()
{
    QFETCH(qint64, perSecond);
    QFETCH(qint64, ceiling);
    QFETCH(qint64, charged);
    QFETCH(qint64, cost);
    QFETCH(qint64, wait);
    RateBudget budget(perSecond, ceiling, clock());
    budget.charge(charged);
    QCOMPARE(budget.millisecondsUntilFits(cost), wait);
    if (wait <= 0)
        return;
    m_now += wait - 1;
    QVERIFY(!budget.fits(cost));
    m_now += 1;
    QVERIFY(budget.fits(cost));
}

void RateBudgetTest::heldMessagesResumeWithAStep_data()
{
    QTest::addColumn<int>("perSecond");
    QTest::addColumn<int>("atOnce");
    QTest::addColumn<int>("charged");
    QTest::addColumn<qint64>("wait");

    // Until a step's worth is back: held messages wake a turn's worth at a time, not for each.
    QTest::newRow("allowance larger than the step") << 100 << 1000 << 1000 << qint64(500);
    QTest::newRow("step back within the burst") << 100 << 1000 << 1020 << qint64(700);
    // An allowance smaller than the step (a test's) resumes once it is full, not as soon as a
    // microsecond is back.
    QTest::newRow("allowance smaller than the step") << 10 << 20 << 30 << qint64(3000);
}

void RateBudgetTest::heldMessagesResumeWithAStep()
{
    QFETCH(int, perSecond);
    QFETCH(int, atOnce);
    QFETCH(int, charged);
    QFETCH(qint64, wait);
    const auto work
        = peerWork(std::chrono::milliseconds(perSecond), std::chrono::milliseconds(atOnce));
    const auto share = work->openShare();
    share->charge(std::chrono::milliseconds(charged));
    QVERIFY(share->room() != PeerWork::Room::Work);
    QCOMPARE(share->millisecondsUntilResumed(), wait);
    m_now += wait;
    QCOMPARE(share->room(), PeerWork::Room::Work);
}

void RateBudgetTest::nestedWorkIsChargedOnceToItsOwnLink_data()
{
    QTest::addColumn<bool>("sameLink");
    QTest::addRow("another link's message in an event loop a message runs") << false;
    QTest::addRow("the link's own work within its message") << true;
}

// A message runs an event loop (a dialog, processEvents) in which another message is handled:
// the inner one's time is charged to its link, and taken off the outer one's.
void RateBudgetTest::nestedWorkIsChargedOnceToItsOwnLink()
{
    QFETCH(bool, sameLink);
    const auto work = peerWork(std::chrono::milliseconds(100), std::chrono::milliseconds(1000));
    const auto outer = work->openShare();
    const auto other = work->openShare();
    const auto inner = sameLink ? outer : other;
    {
        const PeerWork::Spending outerWork(*outer);
        m_cpu += 3'000'000;
        {
            const PeerWork::Spending innerWork(*inner);
            m_cpu += 4'000'000;
        }
        m_cpu += 3'000'000;
    }
    if (sameLink) {
        QCOMPARE(outer->leftMicroseconds(), 1'000'000 - 10'000);
        QCOMPARE(other->leftMicroseconds(), 1'000'000);
    } else {
        QCOMPARE(outer->leftMicroseconds(), 1'000'000 - 6'000);
        QCOMPARE(other->leftMicroseconds(), 1'000'000 - 4'000);
    }
}

// Polish, layout and paint come in the turns after a write: the thread's time in them is the
// writing link's until a turn finds next to nothing to do; the host's own work after that is not.
void RateBudgetTest::turnsAfterAPeersWorkAreItsUntilOneIsIdle()
{
    const auto work = peerWork(std::chrono::milliseconds(100), std::chrono::milliseconds(1000));
    const auto writer = work->openShare();
    const auto idle = work->openShare();
    {
        const PeerWork::Spending write(*writer);
        m_cpu += 1'000'000;
    }
    // The layout and paint the write left, in the turns that follow it.
    QMetaObject::invokeMethod(
        qApp,
        [this] {
            m_cpu += 30'000'000;
            QMetaObject::invokeMethod(
                qApp, [this] { m_cpu += 20'000'000; }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    bool hostsOwnWork = false;
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(writer->leftMicroseconds(), 1'000'000 - 51'000);
    // The loop rested: what the host does from now on is its own.
    QTimer::singleShot(0, [&] {
        m_cpu += 40'000'000;
        hostsOwnWork = true;
    });
    QTRY_VERIFY(hostsOwnWork);
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(writer->leftMicroseconds(), 1'000'000 - 51'000);
    QCOMPARE(idle->leftMicroseconds(), 1'000'000);
}

// Each link spends from a share of its own: one that spent everything holds no other, and the
// links that spend share the total, so that together they get no more than it.
void RateBudgetTest::linksShareTheTotalEvenly()
{
    const auto work = peerWork(std::chrono::milliseconds(100), std::chrono::milliseconds(1000));
    const auto hostile = work->openShare();
    const auto person = work->openShare();
    hostile->charge(std::chrono::seconds(10));
    QCOMPARE(hostile->room(), PeerWork::Room::None);
    QCOMPARE(person->room(), PeerWork::Room::Work);
    // Alone in spending, the link gets the whole of the rate.
    m_now += 1000;
    QCOMPARE(hostile->leftMicroseconds(), 1'000'000 - 10'000'000 + 100'000);
    // Two spending get half of it each.
    person->charge(std::chrono::milliseconds(500));
    m_now += 1000;
    QCOMPARE(hostile->leftMicroseconds(), 1'000'000 - 10'000'000 + 150'000);
    QCOMPARE(person->leftMicroseconds(), 1'000'000 - 500'000 + 50'000);
    QCOMPARE(person->room(), PeerWork::Room::Work);
}

// Only a name the themes lack counts; a peer that used up its look-ups is taken again a moment
// later, and a second after, as many as a second brings.
void RateBudgetTest::iconLookUpsCountOnlyMissingNames()
{
    IconLookups lookups(clock());
    for (int i = 0; i < 100; ++i) {
        QVERIFY(lookups.admit());
        lookups.lookedUp(QStringLiteral("ocellan-found-%1").arg(i));
    }
    for (int i = 0; i < IconLookups::maxAtOnce; ++i) {
        const QString name = QStringLiteral("ocellan-missing-%1").arg(i);
        QVERIFY(IconLookups::looksUp(name));
        QVERIFY(lookups.admit());
        companion::themeicons::rememberMissing(name, QIcon());
        lookups.lookedUp(name);
        QVERIFY(!IconLookups::looksUp(name));
    }
    QVERIFY(!lookups.admit());
    m_now += 1000;
    for (int i = 0; i < IconLookups::maxPerSecond; ++i) {
        const QString name = QStringLiteral("ocellan-missing-later-%1").arg(i);
        QVERIFY(lookups.admit());
        companion::themeicons::rememberMissing(name, QIcon());
        lookups.lookedUp(name);
    }
    QVERIFY(!lookups.admit());
}

void RateBudgetTest::textCostsItsCharacters_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<qint64>("cost");

    QTest::newRow("number") << QVariant(42) << qint64(0);
    QTest::newRow("empty text") << QVariant(QString()) << TextWrites::leastCost;
    QTest::newRow("title") << QVariant(QString(1000, u'a')) << qint64(1000);
    QTest::newRow("attributed string")
        << QVariant::fromValue(platform::AttributedString { QString(3000, u'a'), {} })
        << qint64(3000);
    // Refused by its length before the host takes it.
    QTest::newRow("text of a megabyte")
        << QVariant(QString(1024 * 1024, u'a')) << qint64(64 * 1024);
}

void RateBudgetTest::textCostsItsCharacters()
{
    QFETCH(QVariant, value);
    QFETCH(qint64, cost);
    QCOMPARE(TextWrites::cost(value), cost);
}

void RateBudgetTest::textWritesSlide()
{
    TextWrites writes(clock());
    const QVariant document(QString(64 * 1024, u'a'));
    qint64 taken = 0;
    while (writes.admit(document))
        ++taken;
    QCOMPARE(taken * 64 * 1024, TextWrites::maxCharactersAtOnce);
    m_now += 1000 * 64 * 1024 / TextWrites::maxCharactersPerSecond;
    QVERIFY(writes.admit(document));
    QVERIFY(!writes.admit(document));
    // A short text is never held up for long.
    m_now += 1000 * TextWrites::leastCost / TextWrites::maxCharactersPerSecond + 1;
    QVERIFY(writes.admit(QString(10, u'a')));
}

} // namespace

QTEST_MAIN(RateBudgetTest)
#include "tst_ratebudget.moc"
