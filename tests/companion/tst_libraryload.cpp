#include "fakeocellan.h"
#include "support/testkit/testpaths.h"
#include "wire/typesfactory.h"

#include "ocellan_version.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <QTemporaryFile>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <thread>

namespace {

const QString frameworkDir
    = testkit::binaryPath(QStringLiteral("companion/OcellanRemote.framework"));

// What this process's Qt message handler is given, as an application that shows its messages in
// a window of its own gets them, and what is written to standard error, from construction to
// stop(). Standard error is a file, or a pipe this process reads, as an application that shows
// its own output in a window (Qtractor's Messages) makes it.
class CapturedMessages
{
public:
    explicit CapturedMessages(bool readHere)
    {
        handled().clear();
        int target = -1;
        if (readHere) {
            if (pipe2(m_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
                return;
            target = m_pipe[1];
        } else {
            if (!m_file.open())
                return;
            target = m_file.handle();
        }
        fflush(stderr);
        m_savedError = dup(STDERR_FILENO);
        dup2(target, STDERR_FILENO);
        m_passedOn = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &context, const QString &message) {
                handled().append(QString::fromLatin1(context.category) + u' ' + message);
            });
    }
    ~CapturedMessages()
    {
        stop();
        for (int end : m_pipe) {
            if (end >= 0)
                close(end);
        }
    }

    void stop()
    {
        if (m_savedError < 0)
            return;
        qInstallMessageHandler(m_passedOn);
        dup2(m_savedError, STDERR_FILENO);
        close(m_savedError);
        m_savedError = -1;
    }
    static QStringList &handled()
    {
        static QStringList messages;
        return messages;
    }
    QString standardError()
    {
        if (m_pipe[0] < 0) {
            m_file.seek(0);
            return QString::fromUtf8(m_file.readAll());
        }
        QByteArray bytes;
        char chunk[4096];
        for (ssize_t got; (got = read(m_pipe[0], chunk, sizeof chunk)) > 0;)
            bytes.append(chunk, got);
        return QString::fromUtf8(bytes);
    }

private:
    QTemporaryFile m_file;
    int m_pipe[2] = { -1, -1 };
    int m_savedError = -1;
    QtMessageHandler m_passedOn = nullptr;
};

// Loading the companion into a running Qt Widgets application, as the debugger does.
class LibraryLoadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frameworkHoldsLibraryAndVersion();
    void loadedLaterStartsOnTheGuiThread();
    void diagnosticsNeverReachTheApplicationsHandler_data();
    void diagnosticsNeverReachTheApplicationsHandler();

private:
    // Ocellan for the library loaded into this process, which connects to it once.
    FakeOcellan m_ocellan;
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
    FakeOcellan &ocellan = m_ocellan;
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

void LibraryLoadTest::diagnosticsNeverReachTheApplicationsHandler_data()
{
    // Whether the application reads its own standard error, to show it in a window.
    QTest::addColumn<bool>("readHere");
    QTest::addColumn<bool>("written");

    QTest::newRow("standard error") << false << true;
    QTest::newRow("standard error the application reads") << true << false;
}

// An application that shows its messages (in a window of its own, say) never sees the
// companion's, not even for a refused edit: they go to standard error, and are left out where
// the application reads that itself.
void LibraryLoadTest::diagnosticsNeverReachTheApplicationsHandler()
{
    QFETCH(bool, readHere);
    QFETCH(bool, written);
    QTRY_VERIFY_WITH_TIMEOUT(!m_ocellan.result(text("get-info")).isEmpty(), 20000);
    CapturedMessages messages(readHere);

    m_ocellan.send(command("set-types", { { text("types"), PZTypesFactory().createTypes() } }));
    const qsizetype before = m_ocellan.received().size();
    m_ocellan.send(command("set-property",
        { { text("component"), 987654321 }, { text("key"), text("title") },
            { text("value"), text("Refused") }, { text("serial"), 3 } }));
    QTRY_VERIFY_WITH_TIMEOUT(!m_ocellan.result(text("set-property"), before).isEmpty(), 20000);
    QVERIFY(m_ocellan.result(text("set-property"), before).contains(wire::key::refusal));
    messages.stop();

    const QStringList handled = CapturedMessages::handled().filter(text("ocellan"));
    QVERIFY2(handled.isEmpty(), qPrintable(handled.join(u'\n')));
    const QString error = messages.standardError();
    QVERIFY2(error.contains(text("987654321 is no longer there")) == written, qPrintable(error));
    if (written)
        QVERIFY2(error.contains(text("ocellan.companion: <")), qPrintable(error));
}

} // namespace

QTEST_MAIN(LibraryLoadTest)
#include "tst_libraryload.moc"
