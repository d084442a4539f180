/*
 * Drives PZAttachTask through whole attach runs, with a real Qt Widgets process as the target and
 * a fake debugger that replays a transcript. A test calls configure() to choose the transcript,
 * starts the attach with a callback that fills an Outcome, and lets waitForEnd() run the event
 * loop until the completion has come. Other tests cancel a run midway, misuse the task, or call
 * its static reply readers and preference functions directly. The target process and the temporary
 * folder are shared by all tests.
 */
#include "attachoutcome.h"

#include "attach/attachtask.h"
#include "platform/assertion.h"
#include "platform/userdefaults.h"
#include "support/testkit/assertionfailure.h"
#include "support/testkit/testpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

const QString fakeDebugger
    = testkit::binaryPath(QStringLiteral("tests/support/fakedebugger/ocellan-fakedebugger"));

// Fixtures are read from the source tree, while the debugger above comes from the build tree.
QString fixture(const QString &name)
{
    return testkit::sourcePath(QStringLiteral("tests/attach/fixtures/") + name);
}

using Outcome = AttachOutcome;

// Whether the process is gone (or a zombie nobody reaped).
bool processHasEnded(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return true;
    // A killed process keeps its /proc entry until its parent collects it, so a missing file is
    // not the only sign of the end; state Z counts as well.
    return status.readAll().contains("State:\tZ");
}

// The attach up to the first expression, which then runs on.
const char *const attachedTranscript = "(lldb) process attach --pid {pid}\n"
                                       "Process {pid} stopped\n"
                                       "@input # ocellan *\n"
                                       "@input p *\n";

// The attach dialogue against recorded debugger transcripts, replayed by a fake debugger
// that fails the run when it is sent a command the transcript does not expect.
class AttachTaskTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void outcomes_data();
    void outcomes();
    void targetEndedBeforeTheDebuggerHeldItIsSaid();
    void missingDebuggerEndsWithOneCompletion();
    void cancelEndsHungDebugger();
    void cancelLetsTheExpressionEndThenDetaches_data();
    void cancelLetsTheExpressionEndThenDetaches();
    void cancelKillsHelpersOfADebuggerThatDoesNotEnd();
    void debuggerThatStopsAnsweringIsEnded();
    void ownProcessIsRefused();
    void cancelledRunDoesNotDisturbNextRun();
    void misuseRaises_data();
    void misuseRaises();
    void replyReaders_data();
    void replyReaders();
    void debuggerPathPreference_data();
    void debuggerPathPreference();

private:
    // A real Qt Widgets process, so that the checks made before the debugger starts pass.
    qint64 targetPid() const { return m_target.processId(); }
    void configure(PZAttachTask &task, const QString &transcript);
    // A transcript written into the test's folder.
    QString writeTranscript(const QString &name, const QByteArray &text);
    QString folderPath(const char *name) const
    {
        return m_folder.filePath(QString::fromLatin1(name));
    }
    // Waits past the end for a second completion that must not come.
    void waitForEnd(const Outcome &outcome);
    // Serves as the framework's location and holds the transcripts, marker files and preferences
    // the tests write. It is removed together with the test object.
    QTemporaryDir m_folder;
    QProcess m_target;
};

// Starts the one target that most tests attach to. A started process has not necessarily mapped
// its libraries yet, so its maps are polled for up to 20 seconds until Qt Widgets shows. An attach
// made earlier could be turned down for a target that seems not to use Qt Widgets.
void AttachTaskTest::initTestCase()
{
    m_target.setProgram(testkit::binaryPath(QStringLiteral("companion/ocellan-sample-plain")));
    m_target.start();
    QVERIFY(m_target.waitForStarted());
    const auto mapsWidgets = [this] {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(targetPid()));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Widgets");
    };
    QTRY_VERIFY_WITH_TIMEOUT(mapsWidgets(), 20000);
}

void AttachTaskTest::cleanupTestCase()
{
    m_target.kill();
    m_target.waitForFinished();
}

void AttachTaskTest::init()
{
    QVERIFY(m_folder.isValid());
}

// Gives a task all it needs to start. The transcript's path travels in an environment variable of
// this process, so each call replaces the choice of the one before. A test that wants another
// debugger path or no framework changes it after this call.
void AttachTaskTest::configure(PZAttachTask &task, const QString &transcript)
{
    // The transcript may be a fixture, or a variant written into the test's folder.
    const QString path = QFileInfo(transcript).isAbsolute() ? transcript : fixture(transcript);
    qputenv("OCELLAN_FAKE_DEBUGGER_TRANSCRIPT", path.toUtf8());
    task.setDebuggerPath(fakeDebugger);
    task.setFrameworkURL(QUrl::fromLocalFile(m_folder.path()));
}

// Returns the full path, which configure() tells from a fixture's name by its being absolute, or
// an empty string when the file cannot be opened. The text is flushed when the QFile goes out of
// scope, before the caller has the path.
QString AttachTaskTest::writeTranscript(const QString &name, const QByteArray &text)
{
    QFile transcript(m_folder.filePath(name));
    if (!transcript.open(QIODevice::WriteOnly))
        return {};
    transcript.write(text);
    return transcript.fileName();
}

// Takes the outcome by reference because the callback fills it while the event loop runs here. A
// failed comparison leaves only this helper, so the caller still goes on to its own checks.
void AttachTaskTest::waitForEnd(const Outcome &outcome)
{
    QTRY_COMPARE_WITH_TIMEOUT(outcome.completions, 1, 30000);
    // The loop runs for another 300 ms so that a late second call can arrive and raise the count
    // to 2.
    QTest::qWait(300);
    QCOMPARE(outcome.completions, 1);
}

// Each row names a fixture, the expected result and the exact error text. An empty text in a
// failing row means that the run fails with an error that has no description.
void AttachTaskTest::outcomes_data()
{
    QTest::addColumn<QString>("transcript");
    QTest::addColumn<bool>("successful");
    QTest::addColumn<QString>("message");

    QTest::newRow("loaded") << "load_success.transcript" << true << QString();
    QTest::newRow("already there, nothing loaded")
        << "already_loaded.transcript" << true << QString();
    QTest::newRow("attach refused")
        << "attach_refused.transcript" << false << "Could not attach to application";
    // lldb holds another process than the one asked for: nothing is run there.
    QTest::newRow("another process held")
        << "another_process.transcript" << false << "Could not attach to application";
    // The first reply shows the target's path, which is the target's to choose.
    QTest::newRow("target path that reads like a refusal")
        << "refusal_in_target_path.transcript" << true << QString();
    QTest::newRow("target exits")
        << "target_exits.transcript" << false
        << "The application quit before the companion library could be loaded.";
    QTest::newRow("library file missing")
        << "missing_file.transcript" << false
        << "Could not load server framework:\nNo such file or directory";
    // The loader's own reason, path included, is passed on after the fixed first line.
    QTest::newRow("library refused by the loader")
        << "unloadable.transcript" << false
        << "Could not attach to processs:\n/tmp/lx/badfw/libOcellanRemote.so: file too short";
    QTest::newRow("loaded but marker missing")
        << "loaded_marker_missing.transcript" << false << QString();
    QTest::newRow("description not read") << "description_unread.transcript" << false << QString();
    QTest::newRow("invalid UTF-8 does not stall") << "invalid_utf8.transcript" << true << QString();
    QTest::newRow("endless output before the reply")
        << "endless_output.transcript" << true << QString();
    QTest::newRow("debugger crashes") << "debugger_crashes.transcript" << false << QString();
}

// Runs one transcript from start to completion against the shared target, which is only named to
// the fake debugger and stays alive for the next row.
void AttachTaskTest::outcomes()
{
    QFETCH(QString, transcript);
    QFETCH(bool, successful);
    QFETCH(QString, message);

    PZAttachTask task;
    configure(task, transcript);
    Outcome outcome;
    task.attachApplication(targetPid(), recording(&outcome));
    waitForEnd(outcome);
    QCOMPARE(outcome.successful, successful);
    QCOMPARE(outcome.error.localizedDescription(), message);
    // Domain and code are compared only where the row expects a described error.
    if (!message.isEmpty()) {
        QCOMPARE(outcome.error.domain(), QStringLiteral("PZAttachTaskDomain"));
        QCOMPARE(outcome.error.code(), 0);
    }
    // By the time the completion has been seen the task must be free to start again.
    QVERIFY(!task.isStarted());
}

// The target ends (a Ctrl+C in its terminal) once the attach has begun, before the debugger
// holds it: the failure says why.
void AttachTaskTest::targetEndedBeforeTheDebuggerHeldItIsSaid()
{
    // This test kills its target, so it starts one of its own from the same program and
    // environment and leaves the shared one running.
    QProcess doomed;
    doomed.setProcessEnvironment(m_target.processEnvironment());
    doomed.setProgram(m_target.program());
    doomed.start();
    QVERIFY(doomed.waitForStarted());
    const auto mapsWidgets = [&doomed] {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(doomed.processId()));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Widgets");
    };
    // The libraries must be mapped before the attach, or the run could end on the check for Qt
    // Widgets instead of on the death of the target.
    QTRY_VERIFY_WITH_TIMEOUT(mapsWidgets(), 20000);
    PZAttachTask task;
    // With a living target this transcript ends in "Could not attach to application", as a row of
    // outcomes() shows. The other text expected below can therefore only come from noticing that
    // the target is gone.
    configure(task, QStringLiteral("attach_refused.transcript"));
    Outcome outcome;
    task.attachApplication(doomed.processId(), recording(&outcome));
    doomed.kill();
    // Waiting also collects the dead child, so its /proc entry has disappeared before waitForEnd()
    // runs the event loop.
    QVERIFY(doomed.waitForFinished());
    waitForEnd(outcome);
    QVERIFY(!outcome.successful);
    QCOMPARE(outcome.error.localizedDescription(),
        QStringLiteral("The application quit before the companion library could be loaded."));
}

void AttachTaskTest::missingDebuggerEndsWithOneCompletion()
{
    PZAttachTask task;
    configure(task, QStringLiteral("load_success.transcript"));
    // Overrides the path set by configure(), so the transcript is never replayed. The failure to
    // start has to reach the callback like any other end, and just once.
    task.setDebuggerPath(m_folder.filePath(QStringLiteral("no-such-lldb")));
    Outcome outcome;
    task.attachApplication(targetPid(), recording(&outcome));
    waitForEnd(outcome);
    QVERIFY(!outcome.successful);
    QVERIFY2(outcome.error.localizedDescription().contains(QStringLiteral("could not be started")),
        qPrintable(outcome.error.localizedDescription()));
}

void AttachTaskTest::cancelEndsHungDebugger()
{
    // The debugger stops answering and ignores the terminate request: it is killed.
    const QString hung = folderPath("hung");
    // The transcript writes its marker file after the attach command and then hangs, so the test
    // can tell from the file when to cancel.
    PZAttachTask task;
    configure(task,
        writeTranscript(QStringLiteral("hang.transcript"),
            "@ignore-term\n(lldb) process attach --pid {pid}\n@mark " + hung.toUtf8()
                + "\n@hang\n"));
    Outcome outcome;
    task.attachApplication(targetPid(), recording(&outcome));
    QVERIFY(task.isStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(hung), 20000);
    task.cancel();
    // The task counts as stopped as soon as cancel() returns; the completion is waited for
    // separately.
    QVERIFY(!task.isStarted());
    waitForEnd(outcome);
    QVERIFY(!outcome.successful);
    // A cancel is reported as unsuccessful but carries no error, since there is nothing to tell
    // the user.
    QVERIFY(!outcome.error);
}

// Killing lldb inside an expression leaves a trap in the target, which then dies of it: a
// cancel lets the expression end (interrupting it when it does not), then detaches and quits.
void AttachTaskTest::cancelLetsTheExpressionEndThenDetaches_data()
{
    // The first reply comes by itself after 1.5 seconds, so waiting is enough. The second comes
    // only after an interrupt, and then as an error instead of a value.
    QTest::addColumn<QByteArray>("expression");
    QTest::newRow("expression that ends") << QByteArray("@sleep 1500\n(int) $0 = {pid}\n");
    QTest::newRow("expression that needs an interrupt")
        << QByteArray("@hang-until-interrupt\nerror: Execution was interrupted.\n");
}

void AttachTaskTest::cancelLetsTheExpressionEndThenDetaches()
{
    QFETCH(QByteArray, expression);
    const QByteArray inExpression = folderPath("in-expression").toUtf8();
    const QByteArray quit = folderPath("quit").toUtf8();
    PZAttachTask task;
    // After the expression's reply the transcript takes just three commands, in this order: the
    // marker line, "process detach" and "quit". Terminate requests are ignored, so they do not cut
    // the dialogue short.
    configure(task,
        writeTranscript(QStringLiteral("cancel.transcript"),
            QByteArray(attachedTranscript) + "@ignore-term\n@mark " + inExpression + '\n'
                + expression
                + "@input # ocellan *\n@input process detach\nProcess {pid} detached\n"
                  "@input quit\n@mark "
                + quit + "\n@exit 0\n"));
    Outcome outcome;
    task.attachApplication(targetPid(), recording(&outcome));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QString::fromUtf8(inExpression)), 20000);
    task.cancel();
    waitForEnd(outcome);
    QVERIFY(!outcome.successful);
    QVERIFY2(QFile::exists(QString::fromUtf8(quit)), "the debugger did not detach and quit");
}

// The debugger ignores both the interrupt and the terminate request and has started a helper
// process of its own. Ending the debugger alone would leave that helper running, so the test
// follows the helper by its process id.
void AttachTaskTest::cancelKillsHelpersOfADebuggerThatDoesNotEnd()
{
    const QString helperFile = folderPath("helper");
    PZAttachTask task;
    configure(task,
        writeTranscript(QStringLiteral("stuck.transcript"),
            "@ignore-term\n@ignore-int\n@spawn-helper " + helperFile.toUtf8()
                + "\n(lldb) process attach --pid {pid}\n@hang\n"));
    Outcome outcome;
    task.attachApplication(targetPid(), recording(&outcome));
    // Waits for content and not just for the file, which may exist for a moment before the id is
    // written into it.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(helperFile).size() > 0, 20000);
    QFile file(helperFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const qint64 helper = file.readAll().trimmed().toLongLong();
    // Text that is no number converts to 0, and kill() with 0 would signal the test's own process
    // group.
    QVERIFY(helper > 0);
    // An expected warning that never comes fails the test in Qt Test, so these lines also check
    // that the cancel went through both the interrupt and the kill.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("interrupting it")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("killing it")));
    task.cancel();
    waitForEnd(outcome);
    QVERIFY(!outcome.successful);
    // The helper may end a little after the completion, so it is given up to 5 seconds.
    const bool helperEnded = QTest::qWaitFor([helper] { return processHasEnded(helper); }, 5000);
    // Removes a surviving helper before the check below fails and leaves the function, so that a
    // failed run leaves no stray process behind.
    if (!helperEnded)
        ::kill(pid_t(helper), SIGKILL);
    QVERIFY2(helperEnded, "the debugger's helper outlived it");
}

// Nobody cancels here: the task's own timeout has to end the run. The interrupt only moves the
// replay on to a second hang, so the kill is needed too, and all three warnings are expected.
void AttachTaskTest::debuggerThatStopsAnsweringIsEnded()
{
    PZAttachTask task;
    configure(task,
        writeTranscript(QStringLiteral("silent.transcript"),
            QByteArray(attachedTranscript) + "@hang-until-interrupt\n@hang\n"));
    // One second keeps the test short; the same number appears in the error text compared below.
    task.setAnswerTimeout(1);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("has not answered")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("interrupting it")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("killing it")));
    Outcome outcome;
    task.attachApplication(targetPid(), recording(&outcome));
    waitForEnd(outcome);
    QVERIFY(!outcome.successful);
    QCOMPARE(outcome.error.localizedDescription(),
        QStringLiteral("The debugger did not answer for 1 seconds."));
    QVERIFY(!task.isStarted());
}

// The refusal arrives through the completion with an error, not as a raised assertion as in
// misuseRaises(). A caller can thus treat it like any other failed attach.
void AttachTaskTest::ownProcessIsRefused()
{
    PZAttachTask task;
    configure(task, QStringLiteral("load_success.transcript"));
    Outcome outcome;
    task.attachApplication(QCoreApplication::applicationPid(), recording(&outcome));
    waitForEnd(outcome);
    QVERIFY(!outcome.successful);
    QCOMPARE(
        outcome.error.localizedDescription(), QStringLiteral("Ocellan cannot attach to itself."));
}

// Reuses one task for two runs with no wait between the cancel and the second start. Each run has
// its own Outcome, so a completion that went to the wrong run would show in the counts.
void AttachTaskTest::cancelledRunDoesNotDisturbNextRun()
{
    PZAttachTask task;
    configure(task, QStringLiteral("already_loaded.transcript"));
    Outcome first;
    task.attachApplication(targetPid(), recording(&first));
    // Found: the run is now in its pause before "process detach".
    QTRY_VERIFY_WITH_TIMEOUT(task.isSuccessful(), 30000);
    task.cancel();

    // Any stray "process detach" of the first run would not match this transcript's order.
    Outcome second;
    task.attachApplication(targetPid(), recording(&second));
    waitForEnd(second);
    // Compared only after the second run has ended, so a repeated completion of the first would
    // have had time to arrive.
    QCOMPARE(first.completions, 1);
    QVERIFY(!first.successful);
    QVERIFY(second.successful);
    QVERIFY(!second.error);
}

void AttachTaskTest::misuseRaises_data()
{
    QTest::addColumn<bool>("withFramework");
    QTest::addColumn<bool>("twice");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no framework") << false << false << "No URL for framework defined";
    QTest::newRow("already started") << true << true << "Task already started";
}

// Starting without a framework or while a run is going is a caller's mistake, so it raises an
// assertion whose reason is compared. The transcript is one that hangs, which keeps the first run
// going when the second start is tried.
void AttachTaskTest::misuseRaises()
{
    QFETCH(bool, withFramework);
    QFETCH(bool, twice);
    QFETCH(QString, reason);

    PZAttachTask task;
    configure(task, QStringLiteral("debugger_hangs.transcript"));
    if (!withFramework)
        task.setFrameworkURL(QUrl());
    Outcome outcome;
    if (twice)
        task.attachApplication(targetPid(), recording(&outcome));
    // Both starts record into the same outcome, so a completion from the refused one would be
    // counted with those of the first.
    const QString failure = testkit::assertionFailureOf(
        [&] { task.attachApplication(targetPid(), recording(&outcome)); });
    QCOMPARE(failure, reason);
    // Ends the hanging run of the "already started" row. In the other row nothing was started, and
    // the cancel must then cause no completion.
    task.cancel();
    if (twice)
        waitForEnd(outcome);
    else
        QCOMPARE(outcome.completions, 0);
}

// Replies as lldb prints them, with the value and the number after "$" that must be read from
// each. Failing rows expect -1 and an invalid QVariant, the values replyReaders() starts from.
void AttachTaskTest::replyReaders_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("success");
    QTest::addColumn<qint64>("resultNumber");
    QTest::addColumn<QVariant>("value");

    // The debugger echoes the command before its answer, so the readers have to find the result on
    // a later line.
    const QString prompt = QStringLiteral("(lldb) p x\n");
    QTest::newRow("pointer") << "pointer" << prompt + "(void *) $12 = 0x00007f9df87190b9\n"
                             << true << qint64(12) << QVariant(qint64(0x7f9df87190b9));
    QTest::newRow("null pointer") << "pointer"
                                  << "(void *) $0 = 0x0000000000000000\n"
                                  << true << qint64(0) << QVariant(qint64(0));
    // The first result line wins: number 3 with 0x10, not number 4 with 0x20.
    QTest::newRow("first of several lines") << "pointer"
                                            << "(void *) $3 = 0x10\n(void *) $4 = 0x20\n"
                                            << true << qint64(3) << QVariant(qint64(0x10));
    QTest::newRow("expression error") << "pointer"
                                      << "error: use of undeclared identifier 'dlsym'\n"
                                      << false << qint64(-1) << QVariant();
    // A signed char is printed as a character, so '\x01' is true and '\0' is false.
    QTest::newRow("boolean yes") << "boolean"
                                 << "(signed char) $5 = '\\x01'\n"
                                 << true << qint64(5) << QVariant(true);
    QTest::newRow("boolean no") << "boolean"
                                << "(signed char) $6 = '\\0'\n"
                                << true << qint64(6) << QVariant(false);
    // The character would read as true, but the cast is (char) and not (signed char), so the reply
    // is refused.
    QTest::newRow("boolean of another cast") << "boolean"
                                             << "(char) $6 = '\\x01'\n"
                                             << false << qint64(-1) << QVariant();
    QTest::newRow("integer") << "integer"
                             << "(int) $7 = 42\n"
                             << true << qint64(7) << QVariant(qint64(42));
    QTest::newRow("negative integer") << "integer"
                                      << "(long) $8 = -13\n"
                                      << true << qint64(8) << QVariant(qint64(-13));
    QTest::newRow("C string") << "string"
                              << "(const char *) $4 = 0x00007f9dfddb5200 \"No such file\"\n"
                              << true << qint64(4) << QVariant(QStringLiteral("No such file"));
    // The escaped quote, tab and U+0001 become single characters, and the plain UTF-8 é stays as
    // it is. The escaped byte 0xff is not valid UTF-8 and becomes the replacement character
    // U+FFFD.
    QTest::newRow("escaped C string")
        << "string"
        << QString::fromUtf8("(const char *) $2 = 0x1 \"q\\\"u\\tte\\U00000001x\xc3\xa9z\\xffw\"\n")
        << true << qint64(2) << QVariant(QString::fromUtf8("q\"u\tte\x01x\xc3\xa9z\xef\xbf\xbdw"));
    // A null pointer is a valid answer for the pointer reader, but here there is no quoted text to
    // return, so the string reader fails.
    QTest::newRow("null C string") << "string"
                                   << "(const char *) $3 = 0x0000000000000000\n"
                                   << false << qint64(-1) << QVariant();
}

// Calls the reader named by the row and brings the typed results into one QVariant, so that a
// single set of comparisons serves all four readers.
void AttachTaskTest::replyReaders()
{
    QFETCH(QString, kind);
    QFETCH(QString, reply);
    QFETCH(bool, success);
    QFETCH(qint64, resultNumber);
    QFETCH(QVariant, value);

    qint64 number = -1;
    // Filled only after a success, so a failed read compares equal to the invalid QVariant in the
    // table.
    QVariant read;
    bool result = false;
    if (kind == QLatin1String("pointer") || kind == QLatin1String("integer")) {
        qint64 integer = 0;
        result = kind == QLatin1String("pointer")
            ? PZAttachTask::readPointerValue(&integer, &number, reply)
            : PZAttachTask::readIntegerValue(&integer, &number, reply);
        if (result)
            read = integer;
    } else if (kind == QLatin1String("boolean")) {
        bool flag = false;
        result = PZAttachTask::readBooleanValue(&flag, &number, reply);
        if (result)
            read = flag;
    } else {
        QString text;
        result = PZAttachTask::readStringValue(&text, &number, reply);
        if (result)
            read = text;
    }
    QCOMPARE(result, success);
    QCOMPARE(number, resultNumber);
    QCOMPARE(read, value);
}

// A path of nothing but spaces counts as unset and gives the same path as no value at all.
void AttachTaskTest::debuggerPathPreference_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("path");
    QTest::newRow("unset") << QVariant() << QStringLiteral("/usr/bin/lldb");
    QTest::newRow("set") << QVariant(QStringLiteral("/opt/llvm/bin/lldb"))
                         << QStringLiteral("/opt/llvm/bin/lldb");
    QTest::newRow("blank") << QVariant(QStringLiteral("  ")) << QStringLiteral("/usr/bin/lldb");
}

void AttachTaskTest::debuggerPathPreference()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, path);
    // The preferences live in a file in the test's folder, apart from the user's own. Each row
    // sets the key before reading it, so the value of the row before does not matter.
    platform::UserDefaults defaults(m_folder.filePath(QStringLiteral("defaults.conf")));
    PZAttachTask::registerDefaults(&defaults);
    defaults.setValue(QString(PZAttachTask::debuggerPathDefaultsKey), stored);
    QCOMPARE(PZAttachTask::debuggerPathFromDefaults(&defaults), path);
}

} // namespace

QTEST_GUILESS_MAIN(AttachTaskTest)
#include "tst_attachtask.moc"
