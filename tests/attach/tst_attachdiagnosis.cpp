/*
 * Builds a small imitation of /proc in a temporary folder and asks the diagnosis about process 77
 * in it, on behalf of user 1000. Each row varies one or two of the facts the diagnosis can read:
 * the process's folder, its owner, its tracer, the Yama setting, the right to trace and the mapped
 * files. The row then names a piece of the message expected, or nothing when the attach may go
 * ahead.
 */
#include "attach/attachdiagnosis.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The maps of a process that can be attached to: one line for Qt Widgets and one for the dynamic
// loader. Rows about other obstacles use it so that the libraries are not what is reported.
const QByteArray dynamicQtMaps
    = "7f00-7f01 r-xp 0 0:0 1 /usr/lib/x86_64-linux-gnu/libQt6Widgets.so.6.4.2\n"
      "7f02-7f03 r-xp 0 0:0 1 /usr/lib/x86_64-linux-gnu/ld-linux-x86-64.so.2\n";

// What stands in the way of an attach, told before the debugger starts, from a made-up /proc.
class AttachDiagnosisTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void diagnoses_data();
    void diagnoses();
};

void AttachDiagnosisTest::diagnoses_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("tracer");
    QTest::addColumn<QString>("yama");
    QTest::addColumn<bool>("mayTraceAny");
    QTest::addColumn<QByteArray>("maps");
    QTest::addColumn<QString>("contains");

    QTest::newRow("attachable") << true << "1000"
                                << "0"
                                << "0" << false << dynamicQtMaps << "";
    // The other columns are as in the attachable row, but with exists false no folder 77 is
    // written at all.
    QTest::newRow("gone") << false << "1000"
                          << "0"
                          << "0" << false << dynamicQtMaps << "no longer running";
    QTest::newRow("another user") << true << "1001"
                                  << "0"
                                  << "0" << false << dynamicQtMaps << "another user";
    QTest::newRow("another user, with the right to trace") << true << "1001"
                                                           << "0"
                                                           << "0" << true << dynamicQtMaps << "";
    QTest::newRow("already traced")
        << true << "1000"
        << "4242"
        << "0" << false << dynamicQtMaps << "already being debugged (by process 4242)";
    QTest::newRow("yama children only")
        << true << "1000"
        << "0"
        << "1" << false << dynamicQtMaps << "kernel.yama.ptrace_scope=0";
    QTest::newRow("yama children only, with the right to trace")
        << true << "1000"
        << "0"
        << "1" << true << dynamicQtMaps << "";
    // At scope 3 even the right to trace does not help, unlike scope 1 in the row above.
    QTest::newRow("yama off for everyone")
        << true << "1000"
        << "0"
        << "3" << true << dynamicQtMaps << "until it is restarted";
    QTest::newRow("statically linked")
        << true << "1000"
        << "0"
        << "0" << false << QByteArray("400000-401000 r-xp 0 0:0 1 /opt/static-app\n")
        << "statically linked";
    // The loader is mapped here, so the process is dynamically linked and only the missing Qt
    // library is left to report.
    QTest::newRow("not Qt Widgets")
        << true << "1000"
        << "0"
        << "0" << false
        << QByteArray("7f02-7f03 r-xp 0 0:0 1 /usr/lib/x86_64-linux-gnu/ld-linux-x86-64.so.2\n"
                      "7f04-7f05 r-xp 0 0:0 1 /usr/lib/x86_64-linux-gnu/libgtk-3.so.0\n")
        << "does not use Qt 6 Widgets";
}

void AttachDiagnosisTest::diagnoses()
{
    QFETCH(bool, exists);
    QFETCH(QString, uid);
    QFETCH(QString, tracer);
    QFETCH(QString, yama);
    QFETCH(bool, mayTraceAny);
    QFETCH(QByteArray, maps);
    QFETCH(QString, contains);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    QFile yamaFile(root.filePath(QStringLiteral("ptrace_scope")));
    QVERIFY(yamaFile.open(QIODevice::WriteOnly));
    yamaFile.write(yama.toUtf8() + '\n');
    // Closing flushes the buffered text to disk before the diagnosis reads it. The two files below
    // are closed by leaving their block.
    yamaFile.close();
    if (exists) {
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("77")));
        QFile status(root.filePath(QStringLiteral("77/status")));
        QVERIFY(status.open(QIODevice::WriteOnly));
        // The status line carries four ids, the real, effective, saved and file system one; here
        // they are all the same.
        const QByteArray id = uid.toUtf8();
        status.write("Name:\tapp\nUid:\t" + id + '\t' + id + '\t' + id + '\t' + id
            + "\nTracerPid:\t" + tracer.toUtf8() + '\n');
        QFile mapsFile(root.filePath(QStringLiteral("77/maps")));
        QVERIFY(mapsFile.open(QIODevice::WriteOnly));
        mapsFile.write(maps);
    }

    const PZAttachDiagnosis diagnosis(root.path(), yamaFile.fileName());
    const QString message = diagnosis.diagnose(77, 1000, mayTraceAny);
    // Every string contains the empty one, so a row that expects no message needs an exact
    // comparison; contains() would pass with any message.
    if (contains.isEmpty())
        QCOMPARE(message, QString());
    else
        QVERIFY2(message.contains(contains), qPrintable(message));
}

} // namespace

QTEST_GUILESS_MAIN(AttachDiagnosisTest)
#include "tst_attachdiagnosis.moc"
