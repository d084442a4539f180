#include "support/testkit/testpaths.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace {

// Whether no signal waits to be delivered to the process, or it has ended: a process that a
// signal ended is a zombie until it is reaped, and its status may still show that signal.
bool signalsDelivered(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return true;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("State:")
            && (line.mid(6).trimmed().startsWith('Z') || line.mid(6).trimmed().startsWith('X')))
            return true;
    }
    for (const QByteArray &line : lines) {
        if ((line.startsWith("SigPnd:") || line.startsWith("ShdPnd:"))
            && line.mid(7).trimmed().toULongLong(nullptr, 16) != 0)
            return false;
    }
    return true;
}

// Termination signals sent to an application whose main thread is held: the first asks for the
// quit, which comes once the thread is free; a second SIGTERM or SIGINT ends the process at once.
class TerminationSignalsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signalsToAHeldApplication_data();
    void signalsToAHeldApplication();
};

void TerminationSignalsTest::signalsToAHeldApplication_data()
{
    QTest::addColumn<QList<int>>("sent");
    // The signal that ends the held process, 0 when it quits in order once free.
    QTest::addColumn<int>("endedBy");

    QTest::newRow("one SIGTERM") << QList<int> { SIGTERM } << 0;
    QTest::newRow("SIGTERM twice") << QList<int> { SIGTERM, SIGTERM } << SIGTERM;
    QTest::newRow("SIGTERM, then SIGINT") << QList<int> { SIGTERM, SIGINT } << SIGINT;
    QTest::newRow("terminal closed, then SIGINT") << QList<int> { SIGHUP, SIGINT } << SIGINT;
    QTest::newRow("SIGTERM and SIGHUP, as a session's end sends them")
        << QList<int> { SIGTERM, SIGHUP } << 0;
}

void TerminationSignalsTest::signalsToAHeldApplication()
{
    QFETCH(QList<int>, sent);
    QFETCH(int, endedBy);

    QProcess probe;
    probe.start(testkit::binaryPath(QStringLiteral("tests/platform/ocellan-signalprobe")));
    QVERIFY(probe.waitForStarted());
    QByteArray output;
    const auto printed = [&](const char *line) {
        output += probe.readAllStandardOutput();
        return output.contains(line);
    };
    QTRY_VERIFY_WITH_TIMEOUT(printed("held"), 20000);
    const qint64 pid = probe.processId();
    for (qsizetype at = 0; at < sent.size(); ++at) {
        QCOMPARE(::kill(pid_t(pid), sent.at(at)), 0);
        // The signal that ends the process is seen by its end: the status of a process that is
        // exiting, read over and over, can hold its exit up for seconds.
        if (endedBy == 0 || at + 1 < sent.size())
            QTRY_VERIFY_WITH_TIMEOUT(signalsDelivered(pid), 20000);
    }
    if (endedBy != 0) {
        QTRY_COMPARE_WITH_TIMEOUT(probe.state(), QProcess::NotRunning, 20000);
        QCOMPARE(probe.exitStatus(), QProcess::CrashExit);
        QCOMPARE(probe.exitCode(), endedBy);
        return;
    }
    probe.write("\n");
    QTRY_COMPARE_WITH_TIMEOUT(probe.state(), QProcess::NotRunning, 20000);
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    QVERIFY(printed("quit in order"));
}

} // namespace

QTEST_GUILESS_MAIN(TerminationSignalsTest)
#include "tst_terminationsignals.moc"
