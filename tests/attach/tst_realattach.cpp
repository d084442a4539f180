#include "attachoutcome.h"
#include "processstatus.h"

#include "attach/attachdiagnosis.h"
#include "attach/attachtask.h"
#include "attach/terminalsignals.h"
#include "companion/fakeocellan.h"
#include "support/testkit/testpaths.h"
#include "support/testkit/testshard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const QString frameworkDir
    = testkit::binaryPath(QStringLiteral("companion/OcellanRemote.framework"));
const char *const lldbPath = "/usr/bin/lldb";
// The stand-in companion whose initialisation takes long, inside the loader.
const QString slowFrameworkDir
    = testkit::binaryPath(QStringLiteral("tests/attach/SlowRemote.framework"));

// Whether a debugger holds every thread of the process in a tracing stop: a signal sent now
// stays pending until the debugger lets a thread run.
bool heldByDebugger(qint64 pid)
{
    if (processStatusField(pid, "TracerPid").toLongLong() == 0)
        return false;
    const QString task = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList threads = QDir(task).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &thread : threads) {
        QFile status(task + u'/' + thread + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly) || !status.readAll().contains("State:\tt"))
            return false;
    }
    return !threads.isEmpty();
}

bool processHasEnded(qint64 pid)
{
    const QByteArray state = processStatusField(pid, "State");
    return state.isEmpty() || state.startsWith('Z');
}

// The slow companion's initialisation time that lasts until the test releases it
// (RealAttachTest::releaseSlowLoad), rather than a fixed time.
constexpr int untilReleased = -1;
const char *const cutShort = "the slow companion's initialisation was cut short, or never began";

// Whether the process no longer holds the signal sent to it as pending: one of its threads has
// taken it.
bool signalTaken(qint64 pid, int signal)
{
    return !processStatusSetHas(pid, "ShdPnd", signal);
}

// Whether the slow companion is mapped into the process: the loader runs its initialisation.
bool loadingSlowCompanion(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("SlowRemote.framework");
}

// An attach of the slow companion, with what it reported. The outcome outlives the task.
struct SlowAttach
{
    SlowAttach() { task.setFrameworkURL(QUrl::fromLocalFile(slowFrameworkDir)); }
    void start(qint64 pid) { task.attachApplication(pid, recording(&outcome)); }

    AttachOutcome outcome;
    PZAttachTask task;
};

// The commands the attach task has asked lldb to run, from its debug log.
QStringList askedCommands;
QtMessageHandler passedOn = nullptr;

void recordAskedCommand(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    static const QString asking = QStringLiteral("Asking the debugger: ");
    const qsizetype at = text.indexOf(asking);
    if (at >= 0) {
        askedCommands.append(text.mid(at + asking.size()));
        return;
    }
    if (passedOn)
        passedOn(type, context, text);
}

// Whether the task has asked lldb for its first expression: lldb now compiles it, then makes
// room for its code in the target, stepping it.
bool firstExpressionAsked()
{
    return !askedCommands.isEmpty();
}

// The parent of a process, 0 when it is gone.
qint64 parentOf(qint64 pid)
{
    return processStatusField(pid, "PPid").toLongLong();
}

// CTest runs the test in shards (tests/attach/CMakeLists.txt): each function without a table in
// the shard given, the rows of each table spread over all of them.
enum Shard { CancelSweep, SlowLoad, InterruptDuringTheLoad, KilledDriver };

// A framework URL for a folder named by raw bytes, which need not be UTF-8.
QUrl folderURL(const QByteArray &path)
{
    return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"));
}

// The real lldb attached to the sample application started without its companion: the
// companion is loaded, connects and reports, and the target runs on after the detach.
class RealAttachTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void attach_data();
    void attach();
    void cancelAtAnyMomentLeavesTargetRunning();
    void slowLoadIsLetFinish();
    void signalsDuringTheLoadLetItFinish_data();
    void signalsDuringTheLoadLetItFinish();
    void interruptDuringTheLoadEndsTarget();
    void terminalSignalsDuringTheAttachReachTheTarget_data();
    void terminalSignalsDuringTheAttachReachTheTarget();
    void blockedKeysLetTheAttachGoOn_data();
    void blockedKeysLetTheAttachGoOn();
    void debuggerEndsWithItsKilledDriver();

private:
    // Starts the loader probe, whose companion takes this long to initialise (untilReleased:
    // until releaseSlowLoad()), and waits until it counts rounds. It handles the given signal,
    // when not 0.
    // It blocks the given signal in every thread or, with mainOnly, in its first thread only.
    bool startProbe(
        int initMilliseconds, int handledSignal = 0, int blockedSignal = 0, bool mainOnly = false);
    // Lets the slow companion's initialisation end, once it has begun; false when it never
    // began.
    bool releaseSlowLoad();
    qint64 probeRounds() const { return probeCount(0); }
    // How many of the handled signal the probe caught.
    qint64 probeCaught() const { return probeCount(1); }
    qint64 probeCount(int line) const;
    // The probe goes on starting threads and loading libraries, neither traced nor stopped.
    void verifyProbeRuns();
    // Starts the plain sample and waits until it has loaded Qt Widgets. Once loaded, its
    // companion serves this test's own listener only (the given one, else the test's), not
    // every Ocellan announced nearby (other tests run their listeners meanwhile).
    bool startTarget() { return startTarget(m_ocellan); }
    bool startTarget(const FakeOcellan &ocellan);
    // Whether the started target can be attached to here; when not, the test is skipped and
    // must return.
    bool attachable();
    // The target runs on, neither traced nor stopped.
    void verifyTargetRuns();
    // Sends the probe the signal once `ready` holds while the attach runs, then waits for the
    // attach to end. With releaseLoad, the slow companion's load lasts until the probe has
    // taken the signal.
    void signalDuringAttach(qint64 pid, int signal, const std::function<bool()> &ready,
        const AttachOutcome &outcome, bool releaseLoad = false);

    QTemporaryDir m_folder;
    FakeOcellan m_ocellan;
    QProcess m_target;
};

void RealAttachTest::initTestCase()
{
    // The relay Ocellan installs beside itself, from the build; the attach driver started by a
    // test inherits it too.
    qputenv("OCELLAN_DEBUGSERVER_RELAY",
        QFile::encodeName(
            testkit::binaryPath(QStringLiteral("libexec/ocellan/ocellan-debugserver"))));
    QLoggingCategory::setFilterRules(QStringLiteral("ocellan.attach.debug=true"));
    passedOn = qInstallMessageHandler(recordAskedCommand);
}

void RealAttachTest::cleanupTestCase()
{
    qInstallMessageHandler(passedOn);
}

void RealAttachTest::init()
{
    askedCommands.clear();
    if (!QFile::exists(QString::fromLatin1(lldbPath)))
        QSKIP("lldb is not installed");
    QVERIFY(m_folder.isValid());
}

void RealAttachTest::cleanup()
{
    m_target.kill();
    m_target.waitForFinished();
}

bool RealAttachTest::startTarget(const FakeOcellan &ocellan)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OCELLAN_ADDRESS"), ocellan.address());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_target.setProcessEnvironment(environment);
    m_target.setProgram(testkit::binaryPath(QStringLiteral("companion/ocellan-sample-plain")));
    m_target.setArguments({});
    m_target.start();
    if (!m_target.waitForStarted())
        return false;
    const auto mapsWidgets = [this] {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(m_target.processId()));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Widgets");
    };
    return QTest::qWaitFor(mapsWidgets, 20000);
}

bool RealAttachTest::startProbe(
    int initMilliseconds, int handledSignal, int blockedSignal, bool mainOnly)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (initMilliseconds == untilReleased) {
        const QByteArray release = QFile::encodeName(m_folder.filePath(QStringLiteral("release")));
        ::unlink(release.constData());
        if (::mkfifo(release.constData(), 0600) != 0)
            return false;
        environment.insert(QStringLiteral("OCELLAN_SLOW_INIT_RELEASE"), QFile::decodeName(release));
    } else {
        environment.insert(
            QStringLiteral("OCELLAN_SLOW_INIT_MS"), QString::number(initMilliseconds));
    }
    if (handledSignal != 0)
        environment.insert(QStringLiteral("OCELLAN_PROBE_HANDLED"), QString::number(handledSignal));
    if (blockedSignal != 0)
        environment.insert(mainOnly ? QStringLiteral("OCELLAN_PROBE_MAIN_BLOCKED")
                                    : QStringLiteral("OCELLAN_PROBE_BLOCKED"),
            QString::number(blockedSignal));
    m_target.setProcessEnvironment(environment);
    m_target.setProgram(testkit::binaryPath(QStringLiteral("tests/attach/ocellan-loaderprobe")));
    m_target.setArguments({ m_folder.filePath(QStringLiteral("rounds")) });
    QFile::remove(m_folder.filePath(QStringLiteral("rounds")));
    // The probe leads a process group of its own under this test, as a shell's job does: the
    // kernel drops a stop from the terminal sent to a group none of whose parents is outside it
    // (as under some test runners), and the rows that stop the probe would find it running.
    m_target.setChildProcessModifier([] { ::setpgid(0, 0); });
    m_target.start();
    return m_target.waitForStarted()
        && QTest::qWaitFor([this] { return probeRounds() > 0; }, 20000);
}

bool RealAttachTest::releaseSlowLoad()
{
    // The pipe opens for writing once the initialisation has opened it for reading; closed,
    // it ends the initialisation's read.
    const QByteArray release = QFile::encodeName(m_folder.filePath(QStringLiteral("release")));
    int writer = -1;
    const auto opened = [&] {
        writer = ::open(release.constData(), O_WRONLY | O_NONBLOCK);
        return writer >= 0;
    };
    if (!QTest::qWaitFor(opened, 120000))
        return false;
    ::close(writer);
    return true;
}

bool RealAttachTest::attachable()
{
    const QString diagnosis = PZAttachDiagnosis().diagnose(m_target.processId());
    if (diagnosis.isEmpty())
        return true;
    QTest::qSkip(qPrintable(QStringLiteral("attaching is not possible here: ") + diagnosis),
        __FILE__, __LINE__);
    return false;
}

qint64 RealAttachTest::probeCount(int line) const
{
    QFile rounds(m_folder.filePath(QStringLiteral("rounds")));
    if (!rounds.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> lines = rounds.readAll().split('\n');
    return line < lines.size() ? lines.at(line).trimmed().toLongLong() : 0;
}

void RealAttachTest::verifyProbeRuns()
{
    const qint64 pid = m_target.processId();
    QCOMPARE(m_target.state(), QProcess::Running);
    QCOMPARE(processStatusField(pid, "TracerPid"), QByteArray("0"));
    const QByteArray state = processStatusField(pid, "State");
    QVERIFY2(!state.startsWith('T') && !state.startsWith('t'), state.constData());
    const qint64 seen = probeRounds();
    QTRY_VERIFY_WITH_TIMEOUT(probeRounds() >= seen + 3, 20000);
}

void RealAttachTest::verifyTargetRuns()
{
    const qint64 pid = m_target.processId();
    QCOMPARE(m_target.state(), QProcess::Running);
    // A debugger killed at the end of a cancel lets go of the target as its process ends,
    // which takes a moment on a loaded machine.
    QTRY_COMPARE_WITH_TIMEOUT(processStatusField(pid, "TracerPid"), QByteArray("0"), 20000);
    QVERIFY2(!processStatusField(pid, "State").startsWith('T'),
        processStatusField(pid, "State").constData());
}

void RealAttachTest::attach_data()
{
    QTest::addColumn<QByteArray>("folderName");
    QTest::addColumn<QByteArray>("library");
    QTest::addColumn<QString>("message");

    QFile library(frameworkDir + QStringLiteral("/libOcellanRemote.so"));
    QVERIFY(library.open(QIODevice::ReadOnly));
    // A folder name that would change the command if it were not escaped.
    const QByteArray companion = library.readAll();
    testkit::ShardedRows rows;
    rows.newRow("loaded from a hostile folder name")
        << QByteArray("we\"ird `p 1` $0 \\ \n \xc3\xa9.framework") << companion << QString();
    rows.newRow("loaded from a folder whose name is not UTF-8")
        << QByteArray("caf\xe9 \xff.framework") << companion << QString();
    rows.newRow("library refused by the loader")
        << QByteArray("bad.framework") << QByteArray("not a library")
        << "Could not attach to processs:\n%1/libOcellanRemote.so: file too short";
    rows.newRow("library missing") << QByteArray("missing.framework") << QByteArray()
                                   << "Could not load server framework:\nNo such file or directory";
}

void RealAttachTest::attach()
{
    QFETCH(QByteArray, folderName);
    QFETCH(QByteArray, library);
    QFETCH(QString, message);

    const QByteArray frameworkPath = QFile::encodeName(m_folder.path()) + '/' + folderName;
    QCOMPARE(::mkdir(frameworkPath.constData(), 0700), 0);
    if (!library.isEmpty()) {
        FILE *copy = std::fopen((frameworkPath + "/libOcellanRemote.so").constData(), "wb");
        QVERIFY(copy);
        std::fwrite(library.constData(), 1, size_t(library.size()), copy);
        std::fclose(copy);
    }
    const QString framework = QFile::decodeName(frameworkPath);

    FakeOcellan ocellan;
    QVERIFY(startTarget(ocellan));
    if (!attachable())
        return;
    const qint64 pid = m_target.processId();

    PZAttachTask task;
    task.setFrameworkURL(folderURL(frameworkPath));
    AttachOutcome outcome;
    task.attachApplication(pid, recording(&outcome));
    QTRY_COMPARE_WITH_TIMEOUT(outcome.completions, 1, 240000);
    QCOMPARE(
        outcome.error.localizedDescription(), message.isEmpty() ? message : message.arg(framework));
    QCOMPARE(outcome.successful, message.isEmpty());

    // Detached and running: not traced, not stopped.
    QCOMPARE(processStatusField(pid, "TracerPid"), QByteArray("0"));
    QVERIFY2(!processStatusField(pid, "State").startsWith('T'),
        processStatusField(pid, "State").constData());
    QCOMPARE(m_target.state(), QProcess::Running);
    if (outcome.successful) {
        QTRY_VERIFY_WITH_TIMEOUT(!ocellan.result(QStringLiteral("get-info")).isEmpty(), 60000);
    }
    QTest::qWait(300);
    QCOMPARE(outcome.completions, 1);
    // The folder's name may not be UTF-8, which QTemporaryDir cannot remove.
    std::remove((frameworkPath + "/libOcellanRemote.so").constData());
    ::rmdir(frameworkPath.constData());
}

// Cancel (as quitting Ocellan does, destroying the task) at every moment of an attach, with
// the real lldb: the target must run on each time, never killed by a trap left inside it. The
// moments are spread over the time a whole attach takes on this machine, measured first, so
// that they fall on every step of the dialogue, the expressions inside the target included.
void RealAttachTest::cancelAtAnyMomentLeavesTargetRunning()
{
    if (!testkit::inTestShard(CancelSweep))
        QSKIP("runs in another shard");
    const QUrl framework = QUrl::fromLocalFile(frameworkDir);
    QVERIFY(startTarget());
    if (!attachable())
        return;
    QElapsedTimer clock;
    qint64 loadedAfter = 0;
    {
        PZAttachTask task;
        task.setFrameworkURL(framework);
        int completions = 0;
        clock.start();
        task.attachApplication(
            m_target.processId(), [&](bool, const platform::Error &) { ++completions; });
        QTRY_VERIFY_WITH_TIMEOUT(task.isSuccessful() || completions > 0, 120000);
        QVERIFY(task.isSuccessful());
        loadedAfter = clock.elapsed();
        QTRY_COMPARE_WITH_TIMEOUT(completions, 1, 60000);
    }
    m_target.kill();
    m_target.waitForFinished();

    constexpr int moments = 12;
    for (int moment = 0; moment < moments; ++moment) {
        // Sweeping the moment of the cancel is the point here, not waiting for a condition.
        const int delay = int(loadedAfter * moment / (moments - 1));
        const bool destroy = moment % 2 == 1;
        QVERIFY(startTarget());
        auto task = std::make_unique<PZAttachTask>();
        task->setFrameworkURL(framework);
        int completions = 0;
        task->attachApplication(
            m_target.processId(), [&](bool, const platform::Error &) { ++completions; });
        QTest::qWait(delay);
        const bool loaded = task->isSuccessful();
        clock.restart();
        if (destroy) {
            task.reset();
        } else {
            task->cancel();
            QTRY_COMPARE_WITH_TIMEOUT(completions, 1, 20000);
        }
        const qint64 ending = clock.elapsed();
        // A trap left in the target fires as soon as the interrupted call returns.
        QTest::qWait(500);
        qInfo("%s after %d of %lld ms%s: ended in %lld ms, target %s",
            destroy ? "destroyed" : "cancelled", delay, loadedAfter, loaded ? " (loaded)" : "",
            ending, m_target.state() == QProcess::Running ? "running" : "dead");
        verifyTargetRuns();
        if (QTest::currentTestFailed())
            return;
        m_target.kill();
        m_target.waitForFinished();
    }
}

// A companion whose initialisation outlasts the debugger's answer timeout: the call into the
// loader is never interrupted (that would leave the loader's locks held, and the target would
// hang at its next thread or library). The user hears at the timeout that the target is still
// loading; the debugger detaches once the call has finished.
void RealAttachTest::slowLoadIsLetFinish()
{
    if (!testkit::inTestShard(SlowLoad))
        QSKIP("runs in another shard");
    // Every step before the load may take seconds on a loaded machine (lldb compiles each
    // expression): the timeout leaves them room, and the load lasts until the user has been
    // told.
    QVERIFY(startProbe(untilReleased));
    if (!attachable())
        return;
    const qint64 pid = m_target.processId();
    SlowAttach attach;
    attach.task.setAnswerTimeout(20);
    attach.start(pid);
    const AttachOutcome &outcome = attach.outcome;
    QTRY_COMPARE_WITH_TIMEOUT(outcome.completions, 1, 240000);
    QVERIFY(!outcome.successful);
    QVERIFY2(
        outcome.error.localizedDescription().contains(QLatin1String("may need to be restarted")),
        qPrintable(outcome.error.localizedDescription()));
    // Held while the library loads, detached once it has loaded.
    QVERIFY(processStatusField(pid, "TracerPid") != QByteArray("0"));
    QVERIFY2(releaseSlowLoad(), cutShort);
    QTRY_COMPARE_WITH_TIMEOUT(processStatusField(pid, "TracerPid"), QByteArray("0"), 120000);
    verifyProbeRuns();
    QCOMPARE(outcome.completions, 1);
}

void RealAttachTest::signalsDuringTheLoadLetItFinish_data()
{
    QTest::addColumn<int>("signal");
    // Whether the probe handles the signal; a handled one must reach its handler.
    QTest::addColumn<bool>("handled");
    // Whether the target is to be stopped once the debugger has let it go.
    QTest::addColumn<bool>("stops");
    testkit::ShardedRows rows(1);
    // The user stops the target (kill -STOP, a debugger's "stop") while it is attached: the
    // debugger's own stop, not kept.
    rows.newRow("stopped") << int(SIGSTOP) << false << false;
    // Ctrl+Z in the target's terminal.
    rows.newRow("stopped from the terminal") << int(SIGTSTP) << false << true;
    // A target in the background reads or writes its terminal.
    rows.newRow("terminal read in the background") << int(SIGTTIN) << false << true;
    rows.newRow("terminal write in the background") << int(SIGTTOU) << false << true;
    // The target's terminal is resized.
    rows.newRow("window size changed") << int(SIGWINCH) << false << false;
    // Signals whose default ends the target, sent to one that handles them: Ctrl+C and the quit
    // key in its terminal, a closed pipe, limits met, power failing, a bad system call.
    rows.newRow("interrupted, handled") << int(SIGINT) << true << false;
    rows.newRow("quit, handled") << int(SIGQUIT) << true << false;
    rows.newRow("broken pipe, handled") << int(SIGPIPE) << true << false;
    rows.newRow("processor time limit, handled") << int(SIGXCPU) << true << false;
    rows.newRow("file size limit, handled") << int(SIGXFSZ) << true << false;
    rows.newRow("power failure, handled") << int(SIGPWR) << true << false;
    rows.newRow("bad system call, handled") << int(SIGSYS) << true << false;
    rows.newRow("stack fault, handled") << int(SIGSTKFLT) << true << false;
}

// A signal that comes to the target while the companion loads does not cut the loader's call
// short: cut short, it leaves the loader locked and the library mapped but never started. The
// target runs on once detached, having caught the signals it handles; a stop from its terminal
// leaves it stopped, as it would without the attach, and it runs on when continued.
void RealAttachTest::signalsDuringTheLoadLetItFinish()
{
    QFETCH(int, signal);
    QFETCH(bool, handled);
    QFETCH(bool, stops);
    QVERIFY(startProbe(untilReleased, handled ? signal : 0));
    if (!attachable())
        return;
    const qint64 pid = m_target.processId();
    SlowAttach attach;
    attach.start(pid);
    signalDuringAttach(
        pid, signal, [pid] { return loadingSlowCompanion(pid); }, attach.outcome, true);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(processStatusField(pid, "TracerPid"), QByteArray("0"), 120000);
    if (stops)
        QTRY_VERIFY_WITH_TIMEOUT(processStatusField(pid, "State").startsWith('T'), 20000);
    QCOMPARE(::kill(pid_t(pid), SIGCONT), 0);
    verifyProbeRuns();
    if (handled && !QTest::currentTestFailed())
        QCOMPARE(probeCaught(), 1);
}

// Ctrl+C in the terminal of a target that does not handle it, while its companion loads: the
// load does not keep the target alive, it ends as it would have without the attach.
void RealAttachTest::interruptDuringTheLoadEndsTarget()
{
    if (!testkit::inTestShard(InterruptDuringTheLoad))
        QSKIP("runs in another shard");
    // The load lasts until the target ends.
    QVERIFY(startProbe(untilReleased));
    if (!attachable())
        return;
    const qint64 pid = m_target.processId();
    SlowAttach attach;
    attach.start(pid);
    signalDuringAttach(
        pid, SIGINT, [pid] { return loadingSlowCompanion(pid); }, attach.outcome);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!attach.outcome.successful);
    QTRY_COMPARE_WITH_TIMEOUT(m_target.state(), QProcess::NotRunning, 120000);
    QCOMPARE(m_target.exitStatus(), QProcess::CrashExit);
    QCOMPARE(m_target.exitCode(), int(SIGINT));
}

void RealAttachTest::terminalSignalsDuringTheAttachReachTheTarget_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("handled");
    // What the signal does to the target without the attach: 'c' caught once, 'e' ends it,
    // 's' stops it.
    QTest::addColumn<char>("effect");
    // When the key comes: 'h' as soon as the debugger holds every thread of the target, while
    // lldb reads its libraries; 'x' once the first expression is asked, while lldb compiles it and
    // makes room for its code (it steps the target for that).
    QTest::addColumn<char>("moment");
    struct Key
    {
        const char *name;
        int signal;
        bool handled;
        char effect;
    };
    const Key keys[] = {
        { "Ctrl+C, handled", SIGINT, true, 'c' },
        { "Ctrl+C", SIGINT, false, 'e' },
        { "Ctrl+\\, handled", SIGQUIT, true, 'c' },
        { "Ctrl+Z", SIGTSTP, false, 's' },
        { "terminal read in the background", SIGTTIN, false, 's' },
        { "terminal write in the background", SIGTTOU, false, 's' },
    };
    testkit::ShardedRows rows(2);
    for (const char moment : { 'h', 'x' }) {
        for (const Key &key : keys) {
            const QByteArray name = moment == 'h'
                ? QByteArray(key.name)
                : QByteArray(key.name) + ", as the first expression is asked";
            rows.newRow(name.constData()) << key.signal << key.handled << key.effect << moment;
        }
    }
}

// A key pressed in the target's terminal as soon as the debugger holds the target, while lldb
// reads the target's libraries and before it runs anything there, or once lldb is asked for its
// first expression: the signal has its effect once, when the debugger lets the target go. A key
// that came before the first expression ends the attach at once, saying which key it was; one
// that came later is passed on while lldb runs the target, and the attach says nothing of it.
void RealAttachTest::terminalSignalsDuringTheAttachReachTheTarget()
{
    QFETCH(int, signal);
    QFETCH(bool, handled);
    QFETCH(char, effect);
    QFETCH(char, moment);
    QVERIFY(startProbe(0, handled ? signal : 0));
    if (!attachable())
        return;
    const qint64 pid = m_target.processId();
    SlowAttach attach;
    attach.start(pid);
    // Whether the key came before the first expression was asked, as it does unless this test
    // was kept from running for all the time lldb takes to read the target's libraries.
    bool beforeTheFirstExpression = false;
    const auto ready = [&] {
        const bool held = moment == 'h' ? heldByDebugger(pid) : firstExpressionAsked();
        beforeTheFirstExpression = !firstExpressionAsked();
        return held;
    };
    signalDuringAttach(pid, signal, ready, attach.outcome);
    if (QTest::currentTestFailed())
        return;
    if (moment == 'h' && !beforeTheFirstExpression)
        qInfo("The key came after the first expression was asked");
    const AttachOutcome &outcome = attach.outcome;
    const QString message = outcome.error.localizedDescription();
    const QString received
        = QStringLiteral("received %1 from its terminal").arg(PZTerminalSignals::describe(signal));
    if (beforeTheFirstExpression) {
        QVERIFY(!outcome.successful);
        QVERIFY2(message.contains(received), qPrintable(message));
    } else {
        QVERIFY2(!message.contains(QLatin1String("from its terminal")), qPrintable(message));
        QVERIFY2(outcome.successful || !message.isEmpty(), "the attach failed without a reason");
    }
    if (effect == 'e') {
        QTRY_COMPARE_WITH_TIMEOUT(m_target.state(), QProcess::NotRunning, 120000);
        QCOMPARE(m_target.exitStatus(), QProcess::CrashExit);
        QCOMPARE(m_target.exitCode(), signal);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(processStatusField(pid, "TracerPid"), QByteArray("0"), 120000);
    if (effect == 's') {
        QTRY_VERIFY_WITH_TIMEOUT(processStatusField(pid, "State").startsWith('T'), 20000);
        QCOMPARE(::kill(pid_t(pid), SIGCONT), 0);
    }
    verifyProbeRuns();
    if (effect == 'c' && !QTest::currentTestFailed())
        QCOMPARE(probeCaught(), 1);
}

void RealAttachTest::blockedKeysLetTheAttachGoOn_data()
{
    QTest::addColumn<int>("signal");
    // Whether only the probe's first thread blocks the signal, which is sent to that thread;
    // otherwise every thread blocks it, and it is sent to the process.
    QTest::addColumn<bool>("toFirstThread");
    testkit::ShardedRows rows(3);
    rows.newRow("Ctrl+C blocked by every thread") << int(SIGINT) << false;
    rows.newRow("Ctrl+C blocked by the thread it was sent to") << int(SIGINT) << true;
    rows.newRow("Ctrl+Z blocked by every thread") << int(SIGTSTP) << false;
}

// A key pressed in the terminal of a target that blocks it stays pending, and the target does
// not act on it: it does not stand in the way of the attach, which loads the companion, and
// it stays pending after.
void RealAttachTest::blockedKeysLetTheAttachGoOn()
{
    // A shard may have none of the few rows.
    if (!QTest::currentDataTag())
        QSKIP("No row of this table in this shard");
    QFETCH(int, signal);
    QFETCH(bool, toFirstThread);
    QVERIFY(startProbe(0, 0, signal, toFirstThread));
    if (!attachable())
        return;
    const qint64 pid = m_target.processId();
    const QByteArray set = toFirstThread ? QByteArray("SigPnd") : QByteArray("ShdPnd");
    if (toFirstThread)
        QCOMPARE(::syscall(SYS_tgkill, pid_t(pid), pid_t(pid), signal), 0);
    else
        QCOMPARE(::kill(pid_t(pid), signal), 0);
    QTRY_VERIFY_WITH_TIMEOUT(processStatusSetHas(pid, set, signal), 20000);
    SlowAttach attach;
    attach.start(pid);
    const AttachOutcome &outcome = attach.outcome;
    QTRY_COMPARE_WITH_TIMEOUT(outcome.completions, 1, 240000);
    QVERIFY2(outcome.successful, qPrintable(outcome.error.localizedDescription()));
    QTRY_COMPARE_WITH_TIMEOUT(processStatusField(pid, "TracerPid"), QByteArray("0"), 120000);
    verifyProbeRuns();
    QVERIFY(processStatusSetHas(pid, set, signal));
}

void RealAttachTest::signalDuringAttach(qint64 pid, int signal, const std::function<bool()> &ready,
    const AttachOutcome &outcome, bool releaseLoad)
{
    QTRY_VERIFY_WITH_TIMEOUT(ready(), 120000);
    QCOMPARE(::kill(pid_t(pid), signal), 0);
    if (releaseLoad) {
        QTRY_VERIFY_WITH_TIMEOUT(signalTaken(pid, signal), 120000);
        QVERIFY2(releaseSlowLoad(), cutShort);
    }
    QTRY_COMPARE_WITH_TIMEOUT(outcome.completions, 1, 240000);
}

// Ocellan killed while the debugger runs the loader inside the target: the debugger finishes
// the call, detaches and quits, and the target runs on, neither stopped nor traced.
void RealAttachTest::debuggerEndsWithItsKilledDriver()
{
    if (!testkit::inTestShard(KilledDriver))
        QSKIP("runs in another shard");
    QVERIFY(startProbe(untilReleased));
    if (!attachable())
        return;
    const qint64 pid = m_target.processId();
    QProcess driver;
    driver.setProgram(
        testkit::binaryPath(QStringLiteral("tests/support/ocellanattach/ocellan-attach")));
    driver.setArguments({ QString::number(pid), slowFrameworkDir });
    driver.start();
    QVERIFY(driver.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(loadingSlowCompanion(pid), 120000);
    const qint64 tracer = processStatusField(pid, "TracerPid").toLongLong();
    QVERIFY(tracer > 0);
    // The debugger, or the server it started to trace the target.
    const qint64 debugger = parentOf(tracer) == driver.processId() ? tracer : parentOf(tracer);
    QVERIFY(debugger > 0);
    ::kill(pid_t(driver.processId()), SIGKILL);
    QVERIFY(driver.waitForFinished());
    QVERIFY2(releaseSlowLoad(), cutShort);
    QTRY_VERIFY_WITH_TIMEOUT(processHasEnded(debugger) && processHasEnded(tracer), 120000);
    verifyProbeRuns();
}

} // namespace

QTEST_GUILESS_MAIN(RealAttachTest)
#include "tst_realattach.moc"
