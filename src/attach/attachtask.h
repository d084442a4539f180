#pragma once

#include "attach/runningapplication.h"
#include "platform/error.h"
#include "platform/timer.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

class QProcess;
class QProcessEnvironment;

namespace platform {
class UserDefaults;
}

// Drives the debugger (lldb on a pipe) to load the companion library into a running
// application, one command at a time, and reports once, after the debugger has ended,
// whether the companion is in the target and which error stopped the work. The application
// shell owns one and reuses it for every attach.
//
// lldb prints its prompt only when it reads the next line, so every command is followed by a
// comment line holding a marker of this run; lldb echoes it after the prompt, and a reply is
// everything up to and including that echo.
class PZAttachTask : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QUrl frameworkURL READ frameworkURL WRITE setFrameworkURL NOTIFY frameworkURLChanged)
    Q_PROPERTY(
        QString debuggerPath READ debuggerPath WRITE setDebuggerPath NOTIFY debuggerPathChanged)

public:
    using Completion = std::function<void(bool successful, const platform::Error &error)>;
    using CommandCompletion = std::function<void(const QString &reply)>;
    using PointerCompletion = std::function<void(qint64 resultNumber, qint64 value, bool success)>;
    using BooleanCompletion = std::function<void(qint64 resultNumber, bool value, bool success)>;
    using StringCompletion
        = std::function<void(qint64 resultNumber, const QString &value, bool success)>;
    using GetClassCompletion = std::function<void(qint64 resultNumber, bool exists)>;
    using FlagCompletion = std::function<void(bool flag)>;
    using DoneCompletion = std::function<void()>;

    static constexpr QLatin1StringView errorDomain { "PZAttachTaskDomain" };
    static constexpr QLatin1StringView remoteMarkerName { "PZOcellanRemote" };
    static constexpr QLatin1StringView libraryFileName { "libOcellanRemote.so" };
    // The preference that names the debugger's executable.
    static constexpr QLatin1StringView debuggerPathDefaultsKey { "PZDebuggerPath" };
    static constexpr QLatin1StringView defaultDebuggerPath { "/usr/bin/lldb" };
    // Seconds before "process detach", and again before "quit".
    static constexpr double exitDelay = 2.0;
    // Ending a run: the debugger is asked to detach and quit once the command it runs has
    // finished; a debugger still running after the first grace is interrupted (SIGINT), one
    // still running after the second is killed with its process group.
    static constexpr double interruptGrace = 2.5;
    static constexpr double killGrace = 1.5;
    // Seconds the debugger may take to answer one command before the run is ended with an
    // error: longer than any step of the attach.
    static constexpr double defaultAnswerTimeout = 60.0;
    // Output kept while waiting for a reply's end; beyond it the oldest bytes go.
    static constexpr qsizetype maxReplyLength = 4 * 1024 * 1024;

    explicit PZAttachTask(QObject *parent = nullptr);
    ~PZAttachTask() override;

    // The companion's framework folder, holding libOcellanRemote.so.
    QUrl frameworkURL() const { return m_frameworkURL; }
    void setFrameworkURL(const QUrl &url);
    // The debugger's executable; /usr/bin/lldb unless set.
    QString debuggerPath() const { return m_debuggerPath; }
    void setDebuggerPath(const QString &path);
    // Seconds without an answer after which a run ends with an error.
    double answerTimeout() const { return m_answerTimeout; }
    void setAnswerTimeout(double seconds) { m_answerTimeout = seconds; }
    // Registers /usr/bin/lldb as the preference's default.
    static void registerDefaults(platform::UserDefaults *defaults);
    // The debugger the preference names; the default one when it names none.
    static QString debuggerPathFromDefaults(const platform::UserDefaults *defaults);
    // The debug server lldb is to start, ocellan-debugserver in <prefix>/libexec/ocellan/ (or
    // OCELLAN_DEBUGSERVER_RELAY): it keeps lldb from dropping a signal that comes while it
    // makes room for its code in the target. Without it lldb starts lldb-server itself.
    static QString relayPath();
    static constexpr QLatin1StringView relayName { "ocellan-debugserver" };

    // Whether the companion is in the target, and the failure recorded, for the current run.
    bool isSuccessful() const;
    platform::Error error() const;
    // A debugger run is held: from attachApplication() until its end, or until cancel().
    bool isStarted() const;

    // Starts a debugger run on the application's process. The completion is called exactly
    // once, after the debugger has ended (or, when the attach is impossible, from a later
    // event-loop pass without a debugger). A call into the target's loader (dlopen, dlsym) is
    // never interrupted: when it outlasts the answer timeout the completion comes at once with
    // an error saying so, and the debugger detaches and quits once the call has finished.
    void attachApplication(const PZRunningApplication &application, Completion completion);
    void attachApplication(qint64 processIdentifier, Completion completion);
    // Ends the run without harm to the target: the debugger finishes the command it runs,
    // detaches and quits (interrupted, and at last killed, when it does not, unless it is
    // inside the loader); the completion follows its end.
    void cancel();
    void stopTask();

    // One command line ending in a newline; the completion gets its reply. A command sent
    // while no debugger is held is dropped.
    void sendCommand(const QString &command, CommandCompletion completion);
    void sendCommandWithPointerReturnType(const QString &command, PointerCompletion completion);
    void sendCommandWithBooleanReturnType(const QString &command, BooleanCompletion completion);
    void sendCommandWithIntegerReturnType(const QString &command, PointerCompletion completion);
    void sendCommandWithStringReturnType(const QString &command, StringCompletion completion);
    // Whether the exported symbol of that name (the companion's marker) is in the target.
    void sendGetClassCommand(const QString &className, GetClassCompletion completion);

    // Reply readers: true when the reply holds the form; the result number is delivered once
    // read, the value only on success.
    static bool readPointerValue(qint64 *value, qint64 *resultNumber, const QString &output);
    static bool readBooleanValue(bool *value, qint64 *resultNumber, const QString &output);
    static bool readIntegerValue(qint64 *value, qint64 *resultNumber, const QString &output);
    static bool readStringValue(QString *value, qint64 *resultNumber, const QString &output);

    // The attach dialogue's steps.
    void sendClassCheckCommandWithCompletion(FlagCompletion completion);
    void sendLoadBundleCommandWithCompletion(FlagCompletion completion);
    void sendDetachCommandWithCompletion(DoneCompletion completion);
    void sendQuitCommandWithCompletion(DoneCompletion completion);
    void sendExitCommandsWithCompletion(DoneCompletion completion);

Q_SIGNALS:
    void frameworkURLChanged();
    void debuggerPathChanged();

private:
    struct Run;

    void startDebugger(qint64 processIdentifier);
    // The debugger's environment: the relay as its debug server, when the relay and the
    // debugger's own lldb-server are there.
    QProcessEnvironment debuggerEnvironment() const;
    void dataReceived(const std::shared_ptr<Run> &run);
    void processFailedToStart(const std::shared_ptr<Run> &run);
    // Asks the debugger to detach and quit after its current command, with the graces above.
    void endDebugger(const std::shared_ptr<Run> &run);
    void requestExit(const std::shared_ptr<Run> &run);
    void escalate(const std::shared_ptr<Run> &run, int signal);
    void answerTimedOut(const std::shared_ptr<Run> &run);
    void armAnswerTimer(const std::shared_ptr<Run> &run);
    // Runs the step after the delay while the run is alive and this task is.
    platform::Timer runTimer(const std::shared_ptr<Run> &run, double seconds,
        std::function<void(const std::shared_ptr<Run> &)> step);
    // The run ends on a later event-loop pass with the error, without a debugger.
    void refuse(const std::shared_ptr<Run> &run, const QString &message);
    // Whether the identifier is the current run's target's.
    bool isTargetProcess(qint64 processIdentifier) const;
    // Whether the current run's target process no longer exists.
    bool isTargetGone() const;
    void taskTerminated(const std::shared_ptr<Run> &run);
    void finishRun(const std::shared_ptr<Run> &run);
    void handleFirstReply(const QString &reply);
    // Ends the run without running anything in the target, so that the signals waiting for it
    // reach it at the detach, and says so.
    void giveWayToTerminalSignals(const QList<int> &signalNumbers);
    void continueAfterClassCheck(bool exists);
    void checkLibrary(qint64 pathResult, qint64 slotResult, FlagCompletion completion);
    void openLibrary(const QString &path, const QString &slot, FlagCompletion completion);
    void recordError(const QString &message);
    void setSuccessful(bool successful);
    // Closes the debugger's input, so that it ends after the commands already written.
    void closeDebuggerInput();
    bool isCurrentHeldRun(const std::shared_ptr<Run> &run) const;
    // Runs the block after the exit delay, only while the same run is still going.
    void performAfterExitDelay(std::function<void()> block);

    QUrl m_frameworkURL;
    QString m_debuggerPath;
    double m_answerTimeout = defaultAnswerTimeout;
    std::shared_ptr<Run> m_run;
};
