#include "companion/core/iconlookups.h"
#include "companion/core/textwrites.h"
#include "platform/ratebudget.h"
#include "platform/valuetypes.h"

#include <QTest>

using companion::IconLookups;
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
    void iconLookUpsCountOnlyMissingNames();
    void textCostsItsCharacters_data();
    void textCostsItsCharacters();
    void textWritesSlide();

private:
    qint64 m_now = 1'000'000;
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
