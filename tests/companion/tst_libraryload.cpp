#include "fakeocellan.h"
#include "support/testkit/testpaths.h"

#include "ocellan_version.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <dlfcn.h>

#include <thread>

namespace {

const QString frameworkDir
    = testkit::binaryPath(QStringLiteral("companion/OcellanRemote.framework"));

// Loading the companion into a running Qt Widgets application, as the debugger does.
class LibraryLoadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frameworkHoldsLibraryAndVersion();
    void loadedLaterStartsOnTheGuiThread();
};

void LibraryLoadTest::frameworkHoldsLibraryAndVersion()
{
    QFile version(frameworkDir + QStringLiteral("/Version"));
    QVERIFY(version.open(QIODevice::ReadOnly));
    QCOMPARE(version.readAll().trimmed(), QByteArray(OCELLAN_SHORT_VERSION));
    QVERIFY(QFile::exists(frameworkDir + QStringLiteral("/libOcellanRemote.so")));
}

void LibraryLoadTest::loadedLaterStartsOnTheGuiThread()
{
    FakeOcellan ocellan;
    qputenv("OCELLAN_ADDRESS", ocellan.address().toLatin1());
    QPushButton button(QStringLiteral("Host"));
    button.setObjectName(QStringLiteral("hostButton"));
    button.show();

    // The debugger's dlopen runs on whatever thread it stopped.
    void *handle = nullptr;
    std::thread loader([&] {
        handle = dlopen(
            QFile::encodeName(frameworkDir + QStringLiteral("/libOcellanRemote.so")).constData(),
            RTLD_NOW | RTLD_GLOBAL);
    });
    loader.join();
    QVERIFY2(handle, dlerror());
    const auto *marker = static_cast<const char *>(dlsym(handle, "PZOcellanRemote"));
    QVERIFY(marker);
    QCOMPARE(QByteArray(marker), QByteArray(OCELLAN_SHORT_VERSION));

    // Loading only queued the start; it runs from the application's event loop.
    QVERIFY(!qApp->findChild<QObject *>(QStringLiteral("ocellan_companion")));
    QTRY_VERIFY_WITH_TIMEOUT(!ocellan.received().isEmpty(), 20000);
    QObject *client = qApp->findChild<QObject *>(QStringLiteral("ocellan_companion"));
    QVERIFY(client);
    QCOMPARE(client->thread(), qApp->thread());
    QCOMPARE(
        ocellan.received().first().value(QStringLiteral("result")), QStringLiteral("get-info"));
}

} // namespace

QTEST_MAIN(LibraryLoadTest)
#include "tst_libraryload.moc"
