/*
 * Replays scripted connection attempts against a reconnect policy on a simulated clock and
 * compares the delays it returns with the expected ones. Each attempt asks for exactly one delay,
 * so a row needs as many delays as letters.
 */
#include "companion/core/link/reconnectpolicy.h"

#include <QTest>

using companion::ReconnectPolicy;

namespace {

class ReconnectPolicyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void delays_data();
    void delays();
};

void ReconnectPolicyTest::delays_data()
{
    // One letter an attempt: "f" could not connect, "s" a session Ocellan ended after one
    // second, "c" one that lasted a minute. The delays are the defaults.
    QTest::addColumn<QString>("attempts");
    QTest::addColumn<QList<int>>("delays");

    QTest::newRow("failures double up to 32 s")
        << QStringLiteral("fffffff") << QList<int> { 1000, 2000, 4000, 8000, 16000, 32000, 32000 };
    QTest::newRow("short sessions double up to five minutes")
        << QStringLiteral("ssssssssss")
        << QList<int> { 2000, 4000, 8000, 16000, 32000, 64000, 128000, 256000, 300000, 300000 };
    QTest::newRow("a clean session starts over")
        << QStringLiteral("sssc") << QList<int> { 2000, 4000, 8000, 1000 };
    QTest::newRow("a failure after a clean session goes on from there")
        << QStringLiteral("cff") << QList<int> { 1000, 2000, 4000 };
    // The third attempt, the first short session, gives 2000; the failure after it is back at
    // 1000, while the next short sessions go on to 4000 and 8000.
    QTest::newRow("a connection resets the failures, not the short sessions")
        << QStringLiteral("ffsfss") << QList<int> { 1000, 2000, 2000, 1000, 4000, 8000 };
}

void ReconnectPolicyTest::delays()
{
    QFETCH(QString, attempts);
    QFETCH(QList<int>, delays);

    qint64 now = 0;
    // The clock reads the local by reference, so advancing it below needs no real waiting.
    ReconnectPolicy policy([&now] { return now; });
    QList<int> seen;
    for (const QChar attempt : attempts) {
        if (attempt != u'f') {
            policy.connected();
            // Time must pass between connecting and asking for the delay, or the session would
            // have no length.
            now += attempt == u's' ? 1'000 : 60'000;
        }
        seen.append(policy.nextDelay());
        now += seen.constLast();
    }
    QCOMPARE(seen, delays);
}

} // namespace

QTEST_MAIN(ReconnectPolicyTest)
#include "tst_reconnectpolicy.moc"
