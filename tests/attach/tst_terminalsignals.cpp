/*
 * Checks which pending terminal signals PZTerminalSignals reports that a process will act on, and
 * whether it counts the process as running, stopped or gone. The table tests feed made-up status
 * text to pendingIn and stateIn, which covers thread and signal combinations that are hard to
 * stage. The tests on real processes fork children, wait until /proc shows the state they need,
 * and then ask pending and stateOf by pid. That wait matters, because a child runs at its own pace
 * after the fork.
 */
#include "attach/terminalsignals.h"
#include "processstatus.h"

#include <QFile>
#include <QTest>

#include <csignal>

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using PZTerminalSignals::ProcessState;

// The masks in /proc hold signal n at bit n - 1: SIGINT, 2, gives 0x2, and SIGTSTP, 20, gives
// 0x80000. The signal must be from 1 to 64.
quint64 bit(int signal)
{
    return quint64(1) << (signal - 1);
}

// A thread's status file, as /proc writes it, with the given signal sets.
QByteArray threadStatus(quint64 pending, quint64 blocked, quint64 ignored = 0)
{
    // Each mask is 64 bits written as 16 hex digits, so SIGINT alone reads 0000000000000002. The
    // ShdPnd line must keep this exact text, because processStatus finds it by its content to put
    // in its own set.
    return QByteArray("Name:\tprobe\nState:\tS (sleeping)\nSigQ:\t0/63229\n") + "SigPnd:\t"
        + QByteArray::number(pending, 16).rightJustified(16, '0') + '\n'
        + "ShdPnd:\t0000000000000000\n" + "SigBlk:\t"
        + QByteArray::number(blocked, 16).rightJustified(16, '0') + '\n' + "SigIgn:\t"
        + QByteArray::number(ignored, 16).rightJustified(16, '0') + '\n'
        + "SigCgt:\t0000000000000000\n";
}

// The process's status file: its first thread's sets, and those sent to the process.
QByteArray processStatus(quint64 shared, quint64 pending, quint64 blocked, quint64 ignored = 0)
{
    // The field name is part of the text replaced, so the all-zero SigCgt line and any other empty
    // mask stay as they are.
    return threadStatus(pending, blocked, ignored)
        .replace("ShdPnd:\t0000000000000000",
            "ShdPnd:\t" + QByteArray::number(shared, 16).rightJustified(16, '0'));
}

// What a child process does before it waits to be killed.
enum class Child { Waits, BlocksInterrupt, BlocksAndRaisesInterrupt, Traced, Ends };

// A child of the test's own, killed and collected when the fixture ends.
class ChildProcess
{
public:
    // The fork happens in the initializer, so parent and child both run this body: m_pid is 0 in
    // the child, the child's pid in the parent, and -1 if the fork failed. The tests check for a
    // pid above 0 before they use it.
    explicit ChildProcess(Child what)
        : m_pid(::fork())
    {
        if (m_pid != 0)
            return;
        // Only calls safe after a fork in a threaded program.
        sigset_t interrupt;
        sigemptyset(&interrupt);
        sigaddset(&interrupt, SIGINT);
        switch (what) {
        case Child::Waits:
            break;
        case Child::BlocksInterrupt:
            pthread_sigmask(SIG_BLOCK, &interrupt, nullptr);
            break;
        // Blocking comes first, or the raised signal would end the child by default. raise sends
        // to the calling thread, so the signal shows in SigPnd and not in ShdPnd.
        case Child::BlocksAndRaisesInterrupt:
            pthread_sigmask(SIG_BLOCK, &interrupt, nullptr);
            raise(SIGINT);
            break;
        // Makes the parent, this test, the tracer. The SIGSTOP then puts the child in a tracing
        // stop, "t", rather than an ordinary one, "T".
        case Child::Traced:
            ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
            raise(SIGSTOP);
            break;
        case Child::Ends:
            // _exit skips the exit handlers and buffered output that the child copied from the
            // test program.
            _exit(0);
        }
        // The child must never return from the constructor, or it would go on running the tests as
        // a second copy. pause returns after a handled signal, hence the loop.
        for (;;)
            pause();
    }
    // A pid of 0 or -1 must not reach kill, where it means the whole process group or every
    // process that may be signalled. SIGKILL cannot be blocked and also ends a stopped or traced
    // child; waitpid then collects it. This runs too when a failed check leaves the test early.
    ~ChildProcess()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    // A copy would kill and collect the same pid twice, and by then the number could belong to
    // another process.
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid;
};

// Which of the terminal signals pending in a process it will act on, and how it stands.
class TerminalSignalsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pendingIn_data();
    void pendingIn();
    void stateIn_data();
    void stateIn();
    void pendingInRealProcesses();
    void stateOfRealProcesses();
};

void TerminalSignalsTest::pendingIn_data()
{
    QTest::addColumn<QByteArray>("process");
    QTest::addColumn<QByteArrayList>("threads");
    QTest::addColumn<QList<int>>("acted");

    const struct
    {
        const char *name;
        int signal;
    } keys[] = {
        { "Ctrl+C", SIGINT },
        { "Ctrl+\\", SIGQUIT },
        { "Ctrl+Z", SIGTSTP },
        { "terminal read in the background", SIGTTIN },
        { "terminal write in the background", SIGTTOU },
    };
    // Three rows for each key, so each of the five signals is tried as shared, as a single
    // thread's and as blocked.
    for (const auto &key : keys) {
        const quint64 signal = bit(key.signal);
        QTest::addRow("%s sent to the process", key.name) << processStatus(signal, 0,
            0) << QByteArrayList { threadStatus(0, 0) } << QList<int> { key.signal };
        // The process's own file shows nothing pending here; the signal is found only by reading
        // the second thread's.
        QTest::addRow("%s sent to the second thread only", key.name)
            << processStatus(0, 0, 0)
            << QByteArrayList { threadStatus(0, 0), threadStatus(signal, 0) }
            << QList<int> { key.signal };
        QTest::addRow("%s sent to the process, blocked by every thread", key.name)
            << processStatus(signal, 0, signal)
            << QByteArrayList { threadStatus(0, signal), threadStatus(0, signal) } << QList<int>();
    }

    const quint64 interrupt = bit(SIGINT);
    // A signal sent to the process may be taken by any thread that does not block it. The first
    // blocks 0x2, the second blocks nothing, so SIGINT is acted on.
    QTest::newRow("Ctrl+C sent to the process, blocked by one thread of two")
        << processStatus(interrupt, 0, interrupt)
        << QByteArrayList { threadStatus(0, interrupt), threadStatus(0, 0) }
        << QList<int> { SIGINT };
    // A signal sent to one thread can be taken by that thread alone, so the second thread's open
    // mask does not help.
    QTest::newRow("Ctrl+C sent to a thread that blocks it, the other does not")
        << processStatus(0, interrupt, interrupt)
        << QByteArrayList { threadStatus(interrupt, interrupt), threadStatus(0, 0) }
        << QList<int>();
    QTest::newRow("Ctrl+C sent to a thread that does not block it, the other does")
        << processStatus(0, 0, interrupt)
        << QByteArrayList { threadStatus(0, interrupt), threadStatus(interrupt, 0) }
        << QList<int> { SIGINT };
    // Ignored, yet kept pending: for the debugger that holds the process, or blocked when it came.
    QTest::newRow("Ctrl+C ignored, held for the debugger")
        << processStatus(interrupt, interrupt, 0, interrupt)
        << QByteArrayList { threadStatus(interrupt, 0, interrupt) } << QList<int>();
    QTest::newRow("Ctrl+C ignored and blocked")
        << processStatus(interrupt, 0, interrupt, interrupt)
        << QByteArrayList { threadStatus(0, interrupt, interrupt) } << QList<int>();
    QTest::newRow("Ctrl+C sent to the process and to a thread, acted on once")
        << processStatus(interrupt, interrupt, 0)
        << QByteArrayList { threadStatus(interrupt, 0), threadStatus(interrupt, 0) }
        << QList<int> { SIGINT };
    // SIGTSTP, 20, is in the process's set and SIGINT, 2, in the thread's. The result goes by
    // signal number, not by where each was found.
    QTest::newRow("two keys, in signal order")
        << processStatus(bit(SIGTSTP), 0, 0) << QByteArrayList { threadStatus(interrupt, 0) }
        << QList<int> { SIGINT, SIGTSTP };
    QTest::newRow("signals that are no key's")
        << processStatus(bit(SIGWINCH) | bit(SIGHUP) | bit(SIGSTOP), bit(SIGCONT), 0)
        << QByteArrayList { threadStatus(bit(SIGCONT) | bit(SIGUSR1) | bit(SIGTERM), 0) }
        << QList<int>();
    // No thread read: the process's own sets are its first thread's.
    QTest::newRow("no thread read, Ctrl+C for the first thread")
        << processStatus(0, interrupt, 0) << QByteArrayList() << QList<int> { SIGINT };
    QTest::newRow("no thread read, Ctrl+C blocked by the first thread")
        << processStatus(interrupt, interrupt, interrupt) << QByteArrayList() << QList<int>();
    // Without the process's file the answer is empty, even though a thread has an unblocked SIGINT
    // pending.
    QTest::newRow("process not read")
        << QByteArray() << QByteArrayList { threadStatus(interrupt, 0) } << QList<int>();
}

void TerminalSignalsTest::pendingIn()
{
    QFETCH(QByteArray, process);
    QFETCH(QByteArrayList, threads);
    QFETCH(QList<int>, acted);
    QCOMPARE(PZTerminalSignals::pendingIn(process, threads), acted);
}

void TerminalSignalsTest::stateIn_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<ProcessState>("expected");
    QTest::newRow("sleeping") << QByteArray("S (sleeping)") << ProcessState::Running;
    QTest::newRow("running") << QByteArray("R (running)") << ProcessState::Running;
    QTest::newRow("in a disk wait") << QByteArray("D (disk sleep)") << ProcessState::Running;
    QTest::newRow("idle") << QByteArray("I (idle)") << ProcessState::Running;
    // Case matters in the state letter: "T" is an ordinary stop, "t" a tracer's.
    QTest::newRow("stopped by a person") << QByteArray("T (stopped)") << ProcessState::Stopped;
    // A debugger's hold ends when the debugger lets go.
    QTest::newRow("held by its tracer") << QByteArray("t (tracing stop)") << ProcessState::Running;
    QTest::newRow("ended, not collected") << QByteArray("Z (zombie)") << ProcessState::Gone;
    QTest::newRow("dead") << QByteArray("X (dead)") << ProcessState::Gone;
    QTest::newRow("no state") << QByteArray() << ProcessState::Gone;
}

void TerminalSignalsTest::stateIn()
{
    QFETCH(QByteArray, state);
    QFETCH(ProcessState, expected);
    // An empty state leaves the State line out altogether. Otherwise it stands between other
    // fields, so it has to be found by name and not by position.
    const QByteArray status = state.isEmpty()
        ? QByteArray("Name:\tprobe\n")
        : "Name:\tprobe\nUmask:\t0022\nState:\t" + state + "\nTgid:\t7\n";
    QCOMPARE(PZTerminalSignals::stateIn(status), expected);
}

// Real processes, children of the test: what the kernel keeps pending for them.
void TerminalSignalsTest::pendingInRealProcesses()
{
    {
        // Ctrl+C sent to a process that blocks it: pending, never acted on.
        ChildProcess child(Child::BlocksInterrupt);
        QVERIFY(child.pid() > 0);
        // A SIGINT sent before the child has blocked it would end the child, so the test waits for
        // the mask first.
        QTRY_VERIFY(processStatusSetHas(child.pid(), "SigBlk", SIGINT));
        QCOMPARE(::kill(child.pid(), SIGINT), 0);
        QTRY_VERIFY(processStatusSetHas(child.pid(), "ShdPnd", SIGINT));
        QCOMPARE(PZTerminalSignals::pending(child.pid()), QList<int>());
    }
    {
        // Ctrl+C the process sent its only thread, which blocks it.
        ChildProcess child(Child::BlocksAndRaisesInterrupt);
        QVERIFY(child.pid() > 0);
        QTRY_VERIFY(processStatusSetHas(child.pid(), "SigPnd", SIGINT));
        QCOMPARE(PZTerminalSignals::pending(child.pid()), QList<int>());
    }
    {
        // Ctrl+C sent to a stopped process: it acts on it once continued.
        ChildProcess child(Child::Waits);
        QVERIFY(child.pid() > 0);
        QCOMPARE(::kill(child.pid(), SIGSTOP), 0);
        // The stop must have taken effect before SIGINT is sent, since a child still running would
        // be ended by it. Once stopped, it keeps the signal in ShdPnd until it is continued.
        QTRY_VERIFY(processStatusField(child.pid(), "State").startsWith('T'));
        QCOMPARE(::kill(child.pid(), SIGINT), 0);
        QTRY_VERIFY(processStatusSetHas(child.pid(), "ShdPnd", SIGINT));
        QCOMPARE(PZTerminalSignals::pending(child.pid()), QList<int> { SIGINT });
    }
}

void TerminalSignalsTest::stateOfRealProcesses()
{
    {
        ChildProcess child(Child::Waits);
        QVERIFY(child.pid() > 0);
        // No wait is needed: whether the new child is still running or already asleep in pause,
        // the answer is Running.
        QCOMPARE(PZTerminalSignals::stateOf(child.pid()), ProcessState::Running);
        QCOMPARE(::kill(child.pid(), SIGSTOP), 0);
        QTRY_VERIFY(processStatusField(child.pid(), "State").startsWith('T'));
        QCOMPARE(PZTerminalSignals::stateOf(child.pid()), ProcessState::Stopped);
    }
    {
        // Stopped under its tracer (this test): the tracer's hold, not a person's stop.
        ChildProcess child(Child::Traced);
        QVERIFY(child.pid() > 0);
        int status = 0;
        // WUNTRACED makes waitpid return for a stop as well. This collects the news of the stop,
        // not the child, which the destructor still has to end.
        QCOMPARE(::waitpid(child.pid(), &status, WUNTRACED), child.pid());
        QVERIFY(WIFSTOPPED(status));
        QTRY_VERIFY(processStatusField(child.pid(), "State").startsWith('t'));
        QCOMPARE(PZTerminalSignals::stateOf(child.pid()), ProcessState::Running);
    }
    {
        // Ended, and not yet collected by its parent (this test).
        ChildProcess child(Child::Ends);
        QVERIFY(child.pid() > 0);
        // The child stays a zombie until its parent waits for it, which happens only in the
        // destructor, so this state holds while it is checked.
        QTRY_VERIFY(processStatusField(child.pid(), "State").startsWith('Z'));
        QCOMPARE(PZTerminalSignals::stateOf(child.pid()), ProcessState::Gone);
    }
}

} // namespace

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TerminalSignalsTest)
#include "tst_terminalsignals.moc"
