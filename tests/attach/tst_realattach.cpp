#include "attach/attachdiagnosis.h"
#include "attach/attachtask.h"
#include "companion/fakeocellan.h"
#include "support/testkit/testpaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString frameworkDir
    = testkit::binaryPath(QStringLiteral("companion/OcellanRemote.framework"));
const char *const lldbPath = "/usr/bin/lldb";

QByteArray statusField(qint64 pid, const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed();
    }
    return {};
}

} // namespace

// The real lldb attached to the sample application started without its companion: the
// companion is loaded, connects and reports, and the target runs on after the detach.
class RealAttachTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void attach_data();
    void attach();

private:
    QTemporaryDir m_folder;
    QProcess m_target;
};

void RealAttachTest::init()
{
    if (!QFile::exists(QString::fromLatin1(lldbPath)))
        QSKIP("lldb is not installed");
    QVERIFY(m_folder.isValid());
}

void RealAttachTest::cleanup()
{
    m_target.kill();
    m_target.waitForFinished();
}

void RealAttachTest::attach_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QByteArray>("library");
    QTest::addColumn<QString>("message");

    QFile library(frameworkDir + QStringLiteral("/libOcellanRemote.so"));
    QVERIFY(library.open(QIODevice::ReadOnly));
    // A folder name that would change the command if it were not escaped.
    QTest::newRow("loaded from a hostile folder name")
        << QString::fromUtf8("we\"ird `p 1` $0 \\ \n \xc3\xa9.framework") << library.readAll()
        << QString();
    QTest::newRow("library refused by the loader")
        << "bad.framework" << QByteArray("not a library")
        << "Could not attach to processs:\n%1/libOcellanRemote.so: file too short";
    QTest::newRow("library missing")
        << "missing.framework" << QByteArray()
        << "Could not load server framework:\nNo such file or directory";
}

void RealAttachTest::attach()
{
    QFETCH(QString, folderName);
    QFETCH(QByteArray, library);
    QFETCH(QString, message);

    const QString framework = m_folder.filePath(folderName);
    QVERIFY(QDir().mkpath(framework));
    if (!library.isEmpty()) {
        QFile copy(framework + QStringLiteral("/libOcellanRemote.so"));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(library);
    }

    FakeOcellan ocellan;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OCELLAN_ADDRESS"), ocellan.address());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_target.setProcessEnvironment(environment);
    m_target.setProgram(testkit::binaryPath(QStringLiteral("companion/ocellan-sample-plain")));
    m_target.start();
    QVERIFY(m_target.waitForStarted());
    const qint64 pid = m_target.processId();
    QTest::qWait(1000);
    const QString diagnosis = PZAttachDiagnosis().diagnose(pid);
    if (!diagnosis.isEmpty())
        QSKIP(qPrintable(QStringLiteral("attaching is not possible here: ") + diagnosis));

    PZAttachTask task;
    task.setFrameworkURL(QUrl::fromLocalFile(framework));
    int completions = 0;
    bool successful = false;
    platform::Error error;
    task.attachApplication(pid, [&](bool isSuccessful, const platform::Error &failure) {
        ++completions;
        successful = isSuccessful;
        error = failure;
    });
    QTRY_COMPARE_WITH_TIMEOUT(completions, 1, 240000);
    QCOMPARE(error.localizedDescription(), message.isEmpty() ? message : message.arg(framework));
    QCOMPARE(successful, message.isEmpty());

    // Detached and running: not traced, not stopped.
    QCOMPARE(statusField(pid, "TracerPid"), QByteArray("0"));
    QVERIFY2(!statusField(pid, "State").startsWith('T'), statusField(pid, "State").constData());
    QCOMPARE(m_target.state(), QProcess::Running);
    if (successful) {
        QTRY_VERIFY_WITH_TIMEOUT(!ocellan.result(QStringLiteral("get-info")).isEmpty(), 60000);
    }
    QTest::qWait(300);
    QCOMPARE(completions, 1);
}

QTEST_GUILESS_MAIN(RealAttachTest)
#include "tst_realattach.moc"
