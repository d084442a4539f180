#include "companion/core/companionclient.h"
#include "connection/typesfactory.h"
#include "fakeocellan.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using companion::CompanionClient;

class CompanionClientTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lostConnectionLeavesSelectionModeAndReconnects();
    void parseAddress_data();
    void parseAddress();
    void retryDelayGrowsToABound();
};

void CompanionClientTest::lostConnectionLeavesSelectionModeAndReconnects()
{
    QWidget window;
    auto *button = new QPushButton(text("Act"), &window);
    button->setObjectName(text("actButton"));
    button->setGeometry(10, 10, 80, 30);
    window.resize(120, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(button, &QPushButton::clicked);

    FakeOcellan ocellan;
    CompanionClient client;
    QString host;
    quint16 port = 0;
    QVERIFY(CompanionClient::parseAddress(ocellan.address(), &host, &port));
    client.connectTo(host, port);
    QTRY_VERIFY_WITH_TIMEOUT(!ocellan.received().isEmpty(), 10000);
    QCOMPARE(ocellan.received().first().value(text("result")), text("get-info"));

    ocellan.send(command("set-types", { { text("types"), PZTypesFactory().createTypes() } }));
    ocellan.send(command("set-selection-mode", { { text("enabled"), true } }));
    ocellan.send(command("get-components"));
    QTRY_VERIFY_WITH_TIMEOUT(!ocellan.result(text("get-components")).isEmpty(), 10000);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!ocellan.result(text("get-selected-component")).isEmpty(), 10000);

    ocellan.dropConnection();
    QTRY_COMPARE_WITH_TIMEOUT(client.sessionCount(), 0, 10000);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);

    // Tried again later: a new connection, which starts with "get-info" again.
    const qsizetype before = ocellan.received().size();
    QTRY_COMPARE_WITH_TIMEOUT(ocellan.connections(), 2, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!ocellan.result(text("get-info"), before).isEmpty(), 10000);
    QCOMPARE(client.sessionCount(), 1);
}

void CompanionClientTest::parseAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");

    QTest::newRow("IPv4") << "127.0.0.1:4321"
                          << "127.0.0.1" << 4321;
    QTest::newRow("host name") << "studio.local:80"
                               << "studio.local" << 80;
    QTest::newRow("bracketed IPv6") << "[::1]:5000"
                                    << "::1" << 5000;
    QTest::newRow("bare IPv6") << "::1:5000" << QString() << 0;
    QTest::newRow("no port") << "localhost" << QString() << 0;
    QTest::newRow("no host") << ":80" << QString() << 0;
    QTest::newRow("port zero") << "localhost:0" << QString() << 0;
    QTest::newRow("port too big") << "localhost:70000" << QString() << 0;
    QTest::newRow("port not a number") << "localhost:http" << QString() << 0;
}

void CompanionClientTest::parseAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, host);
    QFETCH(int, port);

    QString parsedHost;
    quint16 parsedPort = 0;
    QCOMPARE(CompanionClient::parseAddress(address, &parsedHost, &parsedPort), port != 0);
    QCOMPARE(parsedHost, host);
    QCOMPARE(int(parsedPort), port);
}

void CompanionClientTest::retryDelayGrowsToABound()
{
    int previous = 0;
    for (int failures = 0; failures < 100; ++failures) {
        const int delay = CompanionClient::retryDelay(failures);
        QVERIFY(delay >= previous);
        QVERIFY(delay > 0 && delay <= 32000);
        previous = delay;
    }
    QCOMPARE(CompanionClient::retryDelay(0), 1000);
}

QTEST_MAIN(CompanionClientTest)
#include "tst_companionclient.moc"
