/*
 * Tests isLocal(), which tells whether one of a host's resolved addresses belongs to this machine.
 * comparison() passes made-up interface lists to the form with two arguments, so its rows do not
 * depend on the network they run in; the form with one argument is tried with a loopback and a
 * foreign address.
 */
#include "platform/assertion.h"
#include "platform/hostaddresses.h"
#include "support/testkit/assertionfailure.h"

#include <QNetworkInterface>
#include <QTest>

using namespace platform;

namespace {

class HostAddressesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void comparison_data();
    void comparison();
    void thisMachinesAddressesAreLocal();
    void unresolvedIsAssertion();
};

using Addresses = QList<QHostAddress>;
} // namespace

// The macro specialises a template of Qt's, which cannot be done inside the unnamed namespace, so
// that is closed before it and opened again after it.
Q_DECLARE_METATYPE(Addresses)

namespace {

static Addresses addresses(std::initializer_list<const char *> texts)
{
    Addresses list;
    for (const char *text : texts)
        list.append(QHostAddress(QString::fromLatin1(text)));
    return list;
}

void HostAddressesTest::comparison_data()
{
    QTest::addColumn<Addresses>("resolved");
    QTest::addColumn<Addresses>("interfaces");
    QTest::addColumn<bool>("local");

    const Addresses machine = addresses({ "127.0.0.1", "192.0.2.2", "::1", "fe80::1%2" });
    QTest::newRow("IPv4 of an interface") << addresses({ "192.0.2.2" }) << machine << true;
    QTest::newRow("IPv6 of an interface") << addresses({ "::1" }) << machine << true;
    // Scope 7 here, scope 2 in the machine's list: the same address still matches.
    QTest::newRow("scope is not compared") << addresses({ "fe80::1%7" }) << machine << true;
    QTest::newRow("other machine only")
        << addresses({ "198.51.100.7", "2001:db8::1" }) << machine << false;
    // One match anywhere in the resolved list is enough.
    QTest::newRow("later address matches")
        << addresses({ "198.51.100.7", "127.0.0.1" }) << machine << true;
    // The same 32 bits as an IPv4-mapped IPv6 address are not compared with IPv4 interfaces.
    QTest::newRow("IPv4 never against IPv6")
        << addresses({ "::ffff:192.0.2.9" }) << addresses({ "192.0.2.9" }) << false;
    QTest::newRow("IPv6 never against IPv4")
        << addresses({ "192.0.2.9" }) << addresses({ "::ffff:192.0.2.9" }) << false;
    QTest::newRow("no interface addresses") << addresses({ "127.0.0.1" }) << Addresses() << false;
}

void HostAddressesTest::comparison()
{
    QFETCH(Addresses, resolved);
    QFETCH(Addresses, interfaces);
    QFETCH(bool, local);
    QCOMPARE(isLocal(resolved, interfaces), local);
}

void HostAddressesTest::thisMachinesAddressesAreLocal()
{
    QVERIFY(isLocal(addresses({ "127.0.0.1" })));
    // The address is from a block reserved for documentation, so no interface should have it.
    QVERIFY(!isLocal(addresses({ "198.51.100.77" })));
}

void HostAddressesTest::unresolvedIsAssertion()
{
    // An empty list is a caller's mistake, kept apart from the answer "not local".
    const QString failure = testkit::assertionFailureOf([&] { isLocal(Addresses()); });
    QCOMPARE(failure, QStringLiteral("Unresolved addresses"));
}

} // namespace

QTEST_GUILESS_MAIN(HostAddressesTest)
#include "tst_hostaddresses.moc"
