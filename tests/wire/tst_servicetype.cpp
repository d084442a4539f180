/*
 * Checks which service type is chosen for different values of an environment variable. The test
 * changes the variable of its own process, makes the call and puts the old state back before it
 * compares.
 */
#include "wire/names.h"

#include <QTest>

namespace {

// The Bonjour service type both ends use: the environment's when it is a valid TCP type,
// else the product's own.
class ServiceTypeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void serviceTypeInUse_data();
    void serviceTypeInUse();
};

void ServiceTypeTest::serviceTypeInUse_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QString>("type");

    const QString standard = QString(wire::serviceType);
    // A null array stands for a variable that is not set at all; the test tells it apart with
    // isNull().
    QTest::newRow("unset") << QByteArray() << standard;
    QTest::newRow("own type") << QByteArray("_oc0123456789ab._tcp") << "_oc0123456789ab._tcp";
    QTest::newRow("hyphen") << QByteArray("_ocellan-run7._tcp") << "_ocellan-run7._tcp";
    QTest::newRow("one letter") << QByteArray("_x._tcp") << "_x._tcp";
    // The name between underscore and dot has 16 characters here and is refused; the accepted row
    // above has 14.
    QTest::newRow("name too long") << QByteArray("_oc0123456789abcd._tcp") << standard;
    QTest::newRow("no underscore") << QByteArray("oc1._tcp") << standard;
    QTest::newRow("udp") << QByteArray("_oc1._udp") << standard;
    QTest::newRow("empty name") << QByteArray("_._tcp") << standard;
    QTest::newRow("dot in name") << QByteArray("_a.b._tcp") << standard;
    QTest::newRow("trailing text") << QByteArray("_oc1._tcp.local") << standard;
    // In many regular expressions "$" also matches before a final newline, so this row demands a
    // match of the whole value.
    QTest::newRow("newline") << QByteArray("_oc1._tcp\n") << standard;
}

void ServiceTypeTest::serviceTypeInUse()
{
    QFETCH(QByteArray, variable);
    QFETCH(QString, type);
    const QByteArray saved = qgetenv(wire::serviceTypeVariable.latin1());
    // Kept apart from the saved value, since an empty variable and an unset one would otherwise be
    // restored alike.
    const bool wasSet = qEnvironmentVariableIsSet(wire::serviceTypeVariable.latin1());
    if (variable.isNull())
        qunsetenv(wire::serviceTypeVariable.latin1());
    else
        qputenv(wire::serviceTypeVariable.latin1(), variable);
    // The answer is stored and the environment restored first, because a failing QCOMPARE returns
    // from the function at once and would leave the changed variable behind.
    const QString inUse = wire::serviceTypeInUse();
    if (wasSet)
        qputenv(wire::serviceTypeVariable.latin1(), saved);
    else
        qunsetenv(wire::serviceTypeVariable.latin1());
    QCOMPARE(inUse, type);
}

} // namespace

QTEST_GUILESS_MAIN(ServiceTypeTest)
#include "tst_servicetype.moc"
