#include "attach/attachtask.h"

#include "platform/connectentry.h"

#include "attach/attachdiagnosis.h"
#include "attach/attachlog.h"
#include "attach/debuggerstrings.h"
#include "attach/processtree.h"
#include "attach/terminalsignals.h"
#include "platform/assertion.h"
#include "platform/helperprograms.h"
#include "platform/log.h"
#include "platform/timer.h"
#include "platform/userdefaults.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

// One debugger run. Everything a run's process, replies and delayed steps touch lives here,
// so that a run that was cancelled cannot disturb the next one.
struct PZAttachTask::Run
{
    QProcess *process = nullptr;
    // The debugger's process group (its own), for ending whatever it started.
    qint64 processGroup = 0;
    // Held: from the start until stopTask() or the end; what "started" means.
    bool held = false;
    // Asked to detach and quit: no reply is awaited any more.
    bool stopping = false;
    // The debugger's input is closed: it ends after the lines it was given.
    bool inputClosed = false;
    bool ended = false;
    // A command that runs the dynamic loader inside the target (dlopen, dlsym) awaits its
    // reply. Interrupting it would unwind the loader with its locks held, and the target would
    // hang at its next thread or library: it is always let finish.
    bool loaderCallPending = false;
    // That command's marker line, and what was read since the run stopped awaiting replies,
    // to see the call end.
    QByteArray loaderMarkerLine;
    QByteArray loaderOutput;
    // Runs while a reply is awaited; ends a debugger that stopped answering.
    platform::Timer answerTimer;
    // Runs while a stopping debugger is given time to end.
    platform::Timer stopTimer;
    Completion completion;
    QByteArray outputData;
    CommandCompletion commandCompletion;
    QByteArray marker;
    QByteArray pendingMarkerLine;
    quint64 sequence = 0;
    qint64 processIdentifier = 0;
    bool successful = false;
    bool targetExited = false;
    platform::Error error;
};

namespace {

// Signals that come to the target from outside while the debugger holds it. lldb stops for
// each by default, and a stop inside an expression unwinds the call: one inside the loader
// leaves its lock held and the companion mapped but never started, so the target hangs at its
// next library and a later attach finds a companion that never connects. The debugger runs on
// through them instead, and lldb-server passes each on to the target at once, so that it has
// its usual effect, to its handler or its default action. That holds for the signals a person
// sends from a terminal too: Ctrl+C still ends a target that does not handle it, and a stop
// (Ctrl+Z, a background read or write) stops the target's threads; lldb-server lets them run
// on while it holds the target, and the stop takes hold again at the detach, so the target ends
// stopped and its shell gets its job back. SIGSTOP alone is held back and dropped: it is the
// debugger's own way to halt the target, and one sent while held is not told from lldb's.
constexpr QLatin1StringView holdBackStop("process handle -s false -n false -p false SIGSTOP");
constexpr QLatin1StringView passOtherSignals(
    "process handle -s false -n false -p true SIGHUP SIGINT SIGQUIT SIGTSTP SIGTTIN SIGTTOU "
    "SIGPIPE SIGUSR1 SIGUSR2 SIGTERM SIGURG SIGVTALRM SIGWINCH SIGIO SIGXCPU SIGXFSZ SIGPWR "
    "SIGSYS SIGSTKFLT");

const QRegularExpression &expression(const char *pattern)
{
    // Built by the callers' function-local statics: once per process.
    static const auto options
        = QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption;
    auto *built = new QRegularExpression(QString::fromLatin1(pattern), options);
    PZAssert(built->isValid(),
        QStringLiteral("Could not create regular expression: %1").arg(built->errorString()));
    return *built;
}

const QRegularExpression &pointerExpression()
{
    static const QRegularExpression &built = expression(R"(^\(void \*\) \$(\d+) = (\w+))");
    return built;
}

const QRegularExpression &booleanExpression()
{
    static const QRegularExpression &built
        = expression(R"(^\(signed char\) \$(\d+) = '\\x?(\w+)')");
    return built;
}

// lldb prints integers typed and in decimal: "(int) $6 = 42".
const QRegularExpression &integerExpression()
{
    static const QRegularExpression &built = expression(R"(^(?:\([^)\n]*\) )?\$(\d+) = (-?\d+))");
    return built;
}

// "po" of an object, or a C string: "(const char *) $4 = 0x00007f9d… "text"".
const QRegularExpression &stringExpression()
{
    static const QRegularExpression &built
        = expression(R"(^(?:\((?:id|const char \*)\) )?\$(\d+) = (\w+) (.+))");
    return built;
}

// Matches the reply and reads the result number; the match stays for the value.
bool readResultNumber(const QRegularExpression &pattern, const QString &output,
    QRegularExpressionMatch *match, qint64 *resultNumber)
{
    *match = pattern.match(output);
    if (!match->hasMatch())
        return false;
    bool scanned = false;
    const qint64 number = match->captured(1).toLongLong(&scanned, 10);
    if (!scanned)
        return false;
    if (resultNumber)
        *resultNumber = number;
    return true;
}

// lldb's own notice that the target ended, at the start of a line.
bool reportsTargetExit(const QString &reply, qint64 processIdentifier)
{
    const QRegularExpression notice(
        QStringLiteral("^Process %1 exited with status").arg(processIdentifier),
        QRegularExpression::MultilineOption);
    return notice.match(reply).hasMatch();
}

int milliseconds(double seconds)
{
    return int(seconds * 1000);
}

bool scanHexadecimal(const QString &text, qint64 *value)
{
    QString digits = text;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    bool scanned = false;
    const quint64 number = digits.toULongLong(&scanned, 16);
    if (scanned)
        *value = qint64(number);
    return scanned;
}

} // namespace

PZAttachTask::PZAttachTask(QObject *parent)
    : QObject(parent)
    , m_debuggerPath(defaultDebuggerPath)
{ }

// The debugger must not outlive its driver (it would keep the target stopped), nor be killed
// inside an expression (the target would die of the trap left behind): it is ended as a
// cancel ends it, waited for here. One inside the loader is left to finish the call, detach
// and quit on its own.
PZAttachTask::~PZAttachTask()
{
    if (!m_run || !m_run->process)
        return;
    QProcess *process = m_run->process;
    process->disconnect(this);
    m_run->answerTimer.invalidate();
    m_run->stopTimer.invalidate();
    if (process->state() == QProcess::NotRunning)
        return;
    const qint64 group = m_run->processGroup;
    requestExit(m_run);
    if (m_run->loaderCallPending) {
        PZDebugLog(attachLog,
            QStringLiteral("The debugger is inside the loader of process %1; it detaches once "
                           "the call has finished")
                .arg(m_run->processIdentifier));
        process->setParent(nullptr);
        connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return;
    }
    if (process->waitForFinished(milliseconds(interruptGrace)))
        return;
    ::kill(pid_t(process->processId()), SIGINT);
    if (process->waitForFinished(milliseconds(killGrace)))
        return;
    PZProcessTree::killWithDescendants(process->processId(), group);
    process->waitForFinished(milliseconds(killGrace));
}

void PZAttachTask::setFrameworkURL(const QUrl &url)
{
    if (url == m_frameworkURL)
        return;
    m_frameworkURL = url;
    Q_EMIT frameworkURLChanged();
}

void PZAttachTask::setDebuggerPath(const QString &path)
{
    if (path == m_debuggerPath)
        return;
    m_debuggerPath = path;
    Q_EMIT debuggerPathChanged();
}

void PZAttachTask::registerDefaults(platform::UserDefaults *defaults)
{
    defaults->registerDefaults({ { debuggerPathDefaultsKey, defaultDebuggerPath } });
}

QString PZAttachTask::debuggerPathFromDefaults(const platform::UserDefaults *defaults)
{
    const QString path = defaults->stringForKey(debuggerPathDefaultsKey).trimmed();
    return path.isEmpty() ? defaultDebuggerPath : path;
}

bool PZAttachTask::isSuccessful() const
{
    return m_run && m_run->successful;
}

platform::Error PZAttachTask::error() const
{
    return m_run ? m_run->error : platform::Error();
}

bool PZAttachTask::isStarted() const
{
    return m_run && m_run->held;
}

void PZAttachTask::attachApplication(const PZRunningApplication &application, Completion completion)
{
    PZParameterAssertText(application.processIdentifier() > 0, "application");
    attachApplication(application.processIdentifier(), std::move(completion));
}

void PZAttachTask::attachApplication(qint64 processIdentifier, Completion completion)
{
    PZParameterAssertText(processIdentifier > 0, "application");
    PZParameterAssert(completion);
    PZAssert(!isStarted(), QStringLiteral("Task already started"));
    PZAssert(m_frameworkURL.isValid(), QStringLiteral("No URL for framework defined"));

    auto run = std::make_shared<Run>();
    run->completion = std::move(completion);
    run->held = true;
    run->processIdentifier = processIdentifier;
    run->marker = QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    m_run = run;

    // Stopped by its own debugger, Ocellan could never let it go again.
    if (processIdentifier == QCoreApplication::applicationPid()) {
        refuse(run, tr("Ocellan cannot attach to itself."));
        return;
    }
    const QString diagnosis = PZAttachDiagnosis().diagnose(processIdentifier);
    if (!diagnosis.isEmpty()) {
        refuse(run, diagnosis);
        return;
    }
    startDebugger(processIdentifier);
}

void PZAttachTask::refuse(const std::shared_ptr<Run> &run, const QString &message)
{
    recordError(message);
    platform::Timer::singleShot(
        0, [this, run] { finishRun(run); }, this);
}

void PZAttachTask::startDebugger(qint64 processIdentifier)
{
    const std::shared_ptr<Run> run = m_run;
    auto *process = new QProcess(this);
    process->setProgram(m_debuggerPath);
    process->setProcessEnvironment(debuggerEnvironment());
    // The signal settings are made once attached, before the first reply.
    process->setArguments(
        { QStringLiteral("-p"), QString::number(processIdentifier), QStringLiteral("-o"),
            QString(holdBackStop), QStringLiteral("-o"), QString(passOtherSignals) });
    // Standard output and standard error on one pipe, standard input on another.
    process->setProcessChannelMode(QProcess::MergedChannels);
    // A process group of its own, so that ending the run ends whatever the debugger started.
    // The debugger also keeps a reading end of its own output: should Ocellan die, the
    // debugger's writes still succeed (lldb retries a broken pipe for ever, holding the target
    // stopped), so it finishes the call it runs, reads the end of its input, detaches and
    // quits. Killing it with Ocellan instead would leave the call's trap in the target.
    process->setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::open("/proc/self/fd/1", O_RDONLY | O_NONBLOCK);
    });
    run->process = process;
    platform::connectEntry("PZAttachTask", process, &QProcess::started, this,
        [run, process] { run->processGroup = process->processId(); });

    platform::connectEntry("PZAttachTask", process, &QProcess::readyReadStandardOutput, this,
        [this, run] { dataReceived(run); });
    platform::connectEntry(
        "PZAttachTask", process, &QProcess::finished, this, [this, run] { taskTerminated(run); });
    platform::connectEntry("PZAttachTask", process, &QProcess::errorOccurred, this,
        [this, run](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                processFailedToStart(run);
        });

    // The first reply goes to the dialogue's first step.
    run->commandCompletion = [self = QPointer(this)](const QString &reply) {
        if (self)
            self->handleFirstReply(reply);
    };
    process->start(QIODevice::ReadWrite);
    // Frames the first reply: lldb reads this line once it has attached, or failed to.
    run->pendingMarkerLine = "# ocellan " + run->marker + ' ' + QByteArray::number(run->sequence);
    process->write(run->pendingMarkerLine + '\n');
    armAnswerTimer(run);
}

QString PZAttachTask::relayPath()
{
    const QString overridden = qEnvironmentVariable("OCELLAN_DEBUGSERVER_RELAY");
    return overridden.isEmpty() ? platform::helperProgramPath(relayName) : overridden;
}

QProcessEnvironment PZAttachTask::debuggerEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A debug server the person chose is theirs.
    if (environment.contains(QStringLiteral("LLDB_DEBUGSERVER_PATH")))
        return environment;
    const QString relay = relayPath();
    // lldb's own server lies beside the debugger's real executable (/usr/bin/lldb links to it).
    const QFileInfo debugger(QFileInfo(m_debuggerPath).canonicalFilePath());
    const QString server = debugger.absolutePath() + QStringLiteral("/lldb-server");
    if (relay.isEmpty() || !QFileInfo(relay).isExecutable() || !debugger.exists()
        || !QFileInfo(server).isExecutable()) {
        PZDebugLog(attachLog,
            QStringLiteral("No relay for the debug server (relay \"%1\", server \"%2\"): a "
                           "signal that comes while lldb makes room for its code can be lost")
                .arg(relay, server));
        return environment;
    }
    environment.insert(QStringLiteral("LLDB_DEBUGSERVER_PATH"), relay);
    environment.insert(QStringLiteral("OCELLAN_LLDB_SERVER"), server);
    return environment;
}

void PZAttachTask::cancel()
{
    stopTask();
    if (m_run)
        m_run->successful = false;
}

void PZAttachTask::stopTask()
{
    if (!m_run || !m_run->held)
        return;
    m_run->held = false;
    endDebugger(m_run);
}

void PZAttachTask::endDebugger(const std::shared_ptr<Run> &run)
{
    run->stopping = true;
    run->commandCompletion = nullptr;
    run->pendingMarkerLine.clear();
    run->answerTimer.invalidate();
    // Without a running debugger the end is already on its way.
    if (!run->process || run->process->state() == QProcess::NotRunning)
        return;
    requestExit(run);
    // A debugger stuck in an expression is interrupted, which returns the target to where
    // the expression began; only one that still does not end is killed.
    run->stopTimer = runTimer(run, interruptGrace,
        [this](const std::shared_ptr<Run> &stopping) { escalate(stopping, SIGINT); });
}

// Lets the debugger end on its own: once the command it runs has finished it reads these
// lines, leaves the target running as it was, and quits at the end of its input.
void PZAttachTask::requestExit(const std::shared_ptr<Run> &run)
{
    if (run->inputClosed || !run->process)
        return;
    run->process->write("process detach\nquit\n");
    run->process->closeWriteChannel();
    run->inputClosed = true;
}

void PZAttachTask::escalate(const std::shared_ptr<Run> &run, int signal)
{
    if (run->ended || !run->process || run->process->state() == QProcess::NotRunning)
        return;
    if (run->loaderCallPending) {
        PZDebugLog(attachLog,
            QStringLiteral("The debugger is still inside the loader of process %1; it is left "
                           "to finish the call, then detaches")
                .arg(run->processIdentifier));
        return;
    }
    if (signal == SIGINT) {
        PZLog(attachLog, QStringLiteral("The debugger did not end; interrupting it"));
        ::kill(pid_t(run->process->processId()), SIGINT);
        run->stopTimer = runTimer(run, killGrace,
            [this](const std::shared_ptr<Run> &stopping) { escalate(stopping, SIGKILL); });
        return;
    }
    PZLog(attachLog, QStringLiteral("The debugger does not answer; killing it"));
    PZProcessTree::killWithDescendants(run->process->processId(), run->processGroup);
}

void PZAttachTask::armAnswerTimer(const std::shared_ptr<Run> &run)
{
    run->answerTimer = runTimer(run, m_answerTimeout,
        [this](const std::shared_ptr<Run> &waiting) { answerTimedOut(waiting); });
}

platform::Timer PZAttachTask::runTimer(const std::shared_ptr<Run> &run, double seconds,
    std::function<void(const std::shared_ptr<Run> &)> step)
{
    std::weak_ptr<Run> weak = run;
    return platform::Timer::singleShot(
        seconds,
        [weak, step = std::move(step)] {
            if (const std::shared_ptr<Run> live = weak.lock())
                step(live);
        },
        static_cast<QObject *>(this));
}

void PZAttachTask::answerTimedOut(const std::shared_ptr<Run> &run)
{
    if (!isCurrentHeldRun(run))
        return;
    PZLog(attachLog, QStringLiteral("The debugger has not answered for %1 s").arg(m_answerTimeout));
    run->successful = false;
    run->held = false;
    if (!run->loaderCallPending) {
        run->error = platform::Error(errorDomain, 0,
            tr("The debugger did not answer for %n seconds.", nullptr, int(m_answerTimeout)));
        endDebugger(run);
        return;
    }
    // The call is never cut short: the debugger detaches once it has finished, and the user
    // hears now that the application is still loading the library.
    run->error = platform::Error(errorDomain, 0,
        tr("The application has not finished loading the companion library after %n seconds. "
           "Ocellan lets the loading finish and then leaves the application running; if the "
           "application stops responding, it may need to be restarted.",
            nullptr, int(m_answerTimeout)));
    endDebugger(run);
    // The debugger lives on past this task if need be, until the call has finished.
    if (run->process) {
        run->process->setParent(nullptr);
        connect(run->process, &QProcess::finished, run->process, &QObject::deleteLater);
    }
    Completion completion = std::move(run->completion);
    run->completion = nullptr;
    if (completion)
        completion(false, run->error);
}

void PZAttachTask::sendCommand(const QString &command, CommandCompletion completion)
{
    PZAssert(command.endsWith(QLatin1Char('\n')) && command.count(QLatin1Char('\n')) == 1,
        QStringLiteral("Debugger command must be one line ending in a newline"));
    if (!m_run || !m_run->held || m_run->inputClosed || !m_run->process
        || m_run->process->state() != QProcess::Running) {
        return;
    }
    m_run->commandCompletion = std::move(completion);
    m_run->loaderCallPending
        = command.contains(QLatin1String("dlopen(")) || command.contains(QLatin1String("dlsym("));
    m_run->pendingMarkerLine
        = "# ocellan " + m_run->marker + ' ' + QByteArray::number(++m_run->sequence);
    m_run->loaderMarkerLine = m_run->loaderCallPending ? m_run->pendingMarkerLine : QByteArray();
    PZDebugLog(attachLog, QStringLiteral("Asking the debugger: %1").arg(command.trimmed()));
    m_run->process->write(command.toUtf8() + m_run->pendingMarkerLine + '\n');
    armAnswerTimer(m_run);
}

void PZAttachTask::dataReceived(const std::shared_ptr<Run> &run)
{
    const QByteArray chunk = run->process->readAllStandardOutput();
    if (chunk.isEmpty())
        return;
    if (!run->held) {
        // A run that stopped awaiting replies still sees the loader call end.
        if (run->loaderCallPending) {
            run->loaderOutput.append(chunk);
            if (run->loaderOutput.contains(run->loaderMarkerLine + '\n')) {
                run->loaderCallPending = false;
                run->loaderOutput.clear();
            } else {
                run->loaderOutput.remove(0,
                    std::max<qsizetype>(0, run->loaderOutput.size() - 2 * run->marker.size() - 64));
            }
        }
        return;
    }
    // Output while no command is pending is no reply: it is dropped.
    if (run->pendingMarkerLine.isEmpty()) {
        run->outputData.clear();
        return;
    }
    run->outputData.append(chunk);
    // A reply ends with the echo of its marker line; framing on bytes never waits for valid
    // UTF-8.
    const QByteArray echo = run->pendingMarkerLine + '\n';
    const qsizetype position = run->outputData.indexOf(echo);
    if (position < 0) {
        // A debugger that talks without end keeps only the tail, where the echo will be.
        if (run->outputData.size() > maxReplyLength)
            run->outputData.remove(0, run->outputData.size() - maxReplyLength / 2);
        return;
    }
    const qsizetype end = position + echo.size();
    const QString reply = QString::fromUtf8(run->outputData.left(end));
    run->outputData.remove(0, end);
    run->answerTimer.invalidate();
    run->loaderCallPending = false;
    // The first reply shows the target's own texts (its path), which decide nothing.
    if (run->sequence > 0 && reportsTargetExit(reply, run->processIdentifier))
        run->targetExited = true;
    CommandCompletion completion = std::move(run->commandCompletion);
    run->commandCompletion = nullptr;
    run->pendingMarkerLine.clear();
    if (completion)
        completion(reply);
}

void PZAttachTask::processFailedToStart(const std::shared_ptr<Run> &run)
{
    PZLog(attachLog,
        QStringLiteral("The debugger %1 could not be started: %2")
            .arg(run->process->program(), run->process->errorString()));
    if (!run->error) {
        run->error = platform::Error(errorDomain, 0,
            tr("The debugger %1 could not be started (%2). Install lldb (\"sudo apt-get "
               "install lldb\") or set the debugger's path, and try again.")
                .arg(run->process->program(), run->process->errorString()));
    }
    finishRun(run);
}

void PZAttachTask::taskTerminated(const std::shared_ptr<Run> &run)
{
    // Whatever the debugger printed last (a quit, a crash) is read before the end.
    if (run->process)
        run->outputData.append(run->process->readAllStandardOutput());
    if (run->sequence > 0
        && reportsTargetExit(QString::fromUtf8(run->outputData), run->processIdentifier))
        run->targetExited = true;
    if (!run->successful && !run->error && run->targetExited) {
        run->error = platform::Error(errorDomain, 0,
            tr("The application quit before the companion library could be loaded."));
    }
    finishRun(run);
}

void PZAttachTask::finishRun(const std::shared_ptr<Run> &run)
{
    if (run->ended)
        return;
    run->ended = true;
    run->held = false;
    run->commandCompletion = nullptr;
    run->answerTimer.invalidate();
    run->stopTimer.invalidate();
    if (run->process) {
        run->process->disconnect(this);
        run->process->deleteLater();
        run->process = nullptr;
    }
    Completion completion = std::move(run->completion);
    run->completion = nullptr;
    if (completion)
        completion(run->successful, run->error);
}

void PZAttachTask::recordError(const QString &message)
{
    if (!m_run)
        return;
    m_run->error = platform::Error(
        errorDomain, 0, message, { { QStringLiteral("NSLocalizedDescriptionKey"), message } });
}

void PZAttachTask::setSuccessful(bool successful)
{
    if (m_run)
        m_run->successful = successful;
}

void PZAttachTask::closeDebuggerInput()
{
    if (m_run && m_run->held && m_run->process) {
        m_run->process->closeWriteChannel();
        m_run->inputClosed = true;
    }
}

bool PZAttachTask::isTargetProcess(qint64 processIdentifier) const
{
    return m_run && m_run->processIdentifier == processIdentifier;
}

bool PZAttachTask::isTargetGone() const
{
    return m_run && ::kill(pid_t(m_run->processIdentifier), 0) != 0 && errno == ESRCH;
}

bool PZAttachTask::isCurrentHeldRun(const std::shared_ptr<Run> &run) const
{
    return run && run == m_run && run->held;
}

namespace {

// A reply read into a typed value by one of the task's readers, then handed on with its
// result number and whether the reply had the form.
template <typename Value, typename Completion>
PZAttachTask::CommandCompletion typedReply(
    bool (*read)(Value *, qint64 *, const QString &), Completion completion)
{
    return [read, completion = std::move(completion)](const QString &reply) {
        if (!completion)
            return;
        qint64 resultNumber = 0;
        Value value {};
        const bool success = read(&value, &resultNumber, reply);
        completion(resultNumber, value, success);
    };
}

} // namespace

void PZAttachTask::sendCommandWithPointerReturnType(
    const QString &command, PointerCompletion completion)
{
    sendCommand(command, typedReply(&readPointerValue, std::move(completion)));
}

void PZAttachTask::sendCommandWithBooleanReturnType(
    const QString &command, BooleanCompletion completion)
{
    sendCommand(command, typedReply(&readBooleanValue, std::move(completion)));
}

void PZAttachTask::sendCommandWithIntegerReturnType(
    const QString &command, PointerCompletion completion)
{
    sendCommand(command, typedReply(&readIntegerValue, std::move(completion)));
}

void PZAttachTask::sendCommandWithStringReturnType(
    const QString &command, StringCompletion completion)
{
    sendCommand(command, typedReply(&readStringValue, std::move(completion)));
}

bool PZAttachTask::readPointerValue(qint64 *value, qint64 *resultNumber, const QString &output)
{
    QRegularExpressionMatch match;
    if (!readResultNumber(pointerExpression(), output, &match, resultNumber))
        return false;
    qint64 pointer = 0;
    if (!scanHexadecimal(match.captured(2), &pointer))
        return false;
    if (value)
        *value = pointer;
    return true;
}

bool PZAttachTask::readBooleanValue(bool *value, qint64 *resultNumber, const QString &output)
{
    QRegularExpressionMatch match;
    if (!readResultNumber(booleanExpression(), output, &match, resultNumber))
        return false;
    qint64 character = 0;
    if (!scanHexadecimal(match.captured(2), &character))
        return false;
    if (value)
        *value = character != 0;
    return true;
}

bool PZAttachTask::readIntegerValue(qint64 *value, qint64 *resultNumber, const QString &output)
{
    QRegularExpressionMatch match;
    if (!readResultNumber(integerExpression(), output, &match, resultNumber))
        return false;
    bool scanned = false;
    const qint64 number = match.captured(2).toLongLong(&scanned, 10);
    if (!scanned)
        return false;
    if (value)
        *value = number;
    return true;
}

bool PZAttachTask::readStringValue(QString *value, qint64 *resultNumber, const QString &output)
{
    QRegularExpressionMatch match;
    if (!readResultNumber(stringExpression(), output, &match, resultNumber))
        return false;
    if (value)
        *value = PZDebuggerStrings::unquotedCString(match.captured(3).trimmed());
    return true;
}

void PZAttachTask::sendGetClassCommand(const QString &className, GetClassCompletion completion)
{
    const QString command
        = QStringLiteral("p (void *)dlsym((void *)0, %1)\n")
              .arg(QString::fromLatin1(PZDebuggerStrings::cStringLiteral(className)));
    sendCommandWithPointerReturnType(command,
        [completion = std::move(completion)](qint64 resultNumber, qint64 value, bool success) {
            if (completion)
                completion(resultNumber, success && value > 0);
        });
}

// The attach dialogue: the commands by which the task brings the companion library into the
// target, one at a time, each sent from the completion of the one before.

namespace {

QString resultReference(qint64 resultNumber)
{
    return QStringLiteral("$%1").arg(resultNumber);
}

} // namespace

// The first reply also shows texts of the target's own (its executable's path, its threads'
// names), so it decides nothing: whether lldb holds the process is asked of lldb, in an
// expression that only an attached debugger can answer with the target's process identifier.
void PZAttachTask::handleFirstReply(const QString &)
{
    // Until now the target has only been stopped. A person's key from the target's terminal
    // that came meanwhile is let through at once: the debugger detaches and quits without
    // running anything, and the attach says why. One that comes later reaches the target
    // while lldb runs it, the room for lldb's code included (made by calling mmap through the
    // relay, relayPath(); lldb-server alone would step the target for it and drop the signal).
    const QList<int> waiting = PZTerminalSignals::pending(m_run->processIdentifier);
    if (!waiting.isEmpty()) {
        giveWayToTerminalSignals(waiting);
        return;
    }
    sendCommandWithIntegerReturnType(QStringLiteral("p (int)getpid()\n"),
        [this](qint64, qint64 processIdentifier, bool success) {
            if (!success || !isTargetProcess(processIdentifier)) {
                // A target that ended meanwhile (a Ctrl+C before the debugger held it) is
                // said so, rather than left to the bare failure.
                recordError(isTargetGone()
                        ? tr("The application quit before the companion library could be "
                             "loaded.")
                        : tr("Could not attach to application"));
                sendExitCommandsWithCompletion(nullptr);
                return;
            }
            sendClassCheckCommandWithCompletion(
                [this](bool exists) { continueAfterClassCheck(exists); });
        });
}

void PZAttachTask::giveWayToTerminalSignals(const QList<int> &signalNumbers)
{
    QStringList received;
    for (const int signalNumber : signalNumbers)
        received.append(PZTerminalSignals::describe(signalNumber));
    PZLog(attachLog,
        QStringLiteral("Process %1 received %2 from its terminal during the attach; letting it go")
            .arg(m_run->processIdentifier)
            .arg(received.join(QStringLiteral(", "))));
    recordError(tr("The application received %1 from its terminal while Ocellan was attaching "
                   "to it. Ocellan let it go at once, so that it acts on it as it would have "
                   "without Ocellan; attach again if it is still running.")
                    .arg(received.join(tr(" and "))));
    m_run->held = false;
    endDebugger(m_run);
}

void PZAttachTask::continueAfterClassCheck(bool exists)
{
    if (exists) {
        setSuccessful(true);
        sendExitCommandsWithCompletion(nullptr);
        return;
    }
    sendLoadBundleCommandWithCompletion([this](bool loaded) {
        if (!loaded) {
            sendExitCommandsWithCompletion(nullptr);
            return;
        }
        sendClassCheckCommandWithCompletion([this](bool existsNow) {
            setSuccessful(existsNow);
            sendExitCommandsWithCompletion(nullptr);
        });
    });
}

void PZAttachTask::sendClassCheckCommandWithCompletion(FlagCompletion completion)
{
    sendGetClassCommand(remoteMarkerName, [completion](qint64, bool exists) {
        if (completion)
            completion(exists);
    });
}

void PZAttachTask::sendLoadBundleCommandWithCompletion(FlagCompletion completion)
{
    // The path as the file system holds it: a folder whose name is not UTF-8 keeps its bytes,
    // percent-encoded in the URL.
    const QByteArray libraryPath
        = QByteArray::fromPercentEncoding(m_frameworkURL.path(QUrl::FullyEncoded).toLatin1()) + '/'
        + QByteArray(libraryFileName.data(), libraryFileName.size());
    // The path is copied into the target once, escaped, and named by its result afterwards.
    const QString command = QStringLiteral("p (void *)strdup(%1)\n")
                                .arg(QString::fromLatin1(PZDebuggerStrings::cStringLiteral(
                                    QByteArrayView(libraryPath))));
    sendCommandWithPointerReturnType(
        command, [this, completion](qint64 pathResult, qint64 path, bool success) {
            if (!success || path == 0) {
                recordError(tr("Could not load server framework.\n"));
                completion(false);
                return;
            }
            // The error slot receives errno from access() or dlerror()'s text.
            sendCommandWithPointerReturnType(
                QStringLiteral("p (void *)calloc(1, sizeof(void *))\n"),
                [this, completion, pathResult](qint64 slotResult, qint64 slot, bool slotRead) {
                    if (!slotRead || slot == 0) {
                        completion(false);
                        return;
                    }
                    checkLibrary(pathResult, slotResult, completion);
                });
        });
}

void PZAttachTask::checkLibrary(qint64 pathResult, qint64 slotResult, FlagCompletion completion)
{
    const QString path = resultReference(pathResult);
    const QString slot = resultReference(slotResult);
    const QString reachable
        = QStringLiteral("p (signed char)((int)access((const char *)%1, 4) == 0 "
                         "|| (*(int *)%2 = *(int *)__errno_location(), 0))\n")
              .arg(path, slot);
    sendCommandWithBooleanReturnType(
        reachable, [this, completion, path, slot](qint64, bool isReachable, bool success) {
            if (!success) {
                completion(false);
                return;
            }
            if (!isReachable) {
                sendCommandWithStringReturnType(
                    QStringLiteral("p (const char *)strerror(*(int *)%1)\n").arg(slot),
                    [this, completion](qint64, const QString &text, bool read) {
                        if (read)
                            recordError(tr("Could not load server framework:\n%1").arg(text));
                        completion(false);
                    });
                return;
            }
            openLibrary(path, slot, completion);
        });
}

void PZAttachTask::openLibrary(const QString &path, const QString &slot, FlagCompletion completion)
{
    const QString load
        = QStringLiteral("p (signed char)((void *)dlopen((const char *)%1, 258) != 0 "
                         "|| (*(const char **)%2 = (const char *)dlerror(), 0))\n")
              .arg(path, slot);
    sendCommandWithBooleanReturnType(
        load, [this, completion, slot](qint64, bool loaded, bool success) {
            if (!success) {
                completion(false);
                return;
            }
            if (loaded) {
                completion(true);
                return;
            }
            sendCommandWithStringReturnType(QStringLiteral("p *(const char **)%1\n").arg(slot),
                [this, completion](qint64, const QString &text, bool read) {
                    if (read)
                        recordError(tr("Could not attach to processs:\n%1").arg(text));
                    completion(false);
                });
        });
}

void PZAttachTask::sendDetachCommandWithCompletion(DoneCompletion completion)
{
    performAfterExitDelay([this, completion] {
        sendCommand(QStringLiteral("process detach\n"), [completion](const QString &) {
            if (completion)
                completion();
        });
    });
}

void PZAttachTask::sendQuitCommandWithCompletion(DoneCompletion completion)
{
    performAfterExitDelay([this, completion] {
        sendCommand(QStringLiteral("quit\n"), [completion](const QString &) {
            if (completion)
                completion();
        });
        // End of input: lldb ends even when it asks to confirm the quit.
        closeDebuggerInput();
    });
}

void PZAttachTask::sendExitCommandsWithCompletion(DoneCompletion completion)
{
    sendDetachCommandWithCompletion(
        [this, completion] { sendQuitCommandWithCompletion(completion); });
}

void PZAttachTask::performAfterExitDelay(std::function<void()> block)
{
    std::weak_ptr<Run> scheduled = m_run;
    platform::Timer::singleShot(
        exitDelay,
        [this, scheduled, block = std::move(block)] {
            const std::shared_ptr<Run> run = scheduled.lock();
            // A cancelled or ended run, or a newer one, is not this step's business.
            if (!isCurrentHeldRun(run))
                return;
            block();
        },
        this);
}
