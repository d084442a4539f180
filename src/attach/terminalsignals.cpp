#include "attach/terminalsignals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <csignal>

namespace PZTerminalSignals {

namespace {

constexpr int terminalSignals[] = { SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU };

// What follows the status line of that name ("SigPnd:", "State:"), empty when missing.
QByteArray statusField(const QByteArray &status, const QByteArray &name)
{
    for (const QByteArray &line : status.split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed();
    }
    return {};
}

// The hexadecimal signal set on the status line of that name ("SigPnd:", "ShdPnd:"), 0 when
// missing.
quint64 signalSet(const QByteArray &status, const QByteArray &name)
{
    return statusField(status, name).toULongLong(nullptr, 16);
}

QByteArray statusOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QList<int> pending(qint64 processIdentifier)
{
    const QString process = QStringLiteral("/proc/%1").arg(processIdentifier);
    const QStringList threads
        = QDir(process + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QList<QByteArray> threadStatuses;
    for (const QString &thread : threads) {
        const QByteArray status
            = statusOf(process + QStringLiteral("/task/") + thread + QStringLiteral("/status"));
        // A thread that ended since the folder was listed blocks nothing and has nothing.
        if (!status.isEmpty())
            threadStatuses.append(status);
    }
    return pendingIn(statusOf(process + QStringLiteral("/status")), threadStatuses);
}

QList<int> pendingIn(const QByteArray &processStatus, const QList<QByteArray> &threadStatuses)
{
    if (processStatus.isEmpty())
        return {};
    // Ignored signals are the process's, as are its shared ones (sent to the process); the
    // process's own status speaks for its first thread when no thread could be read.
    const quint64 ignored = signalSet(processStatus, "SigIgn:");
    const QList<QByteArray> threads
        = threadStatuses.isEmpty() ? QList<QByteArray> { processStatus } : threadStatuses;
    quint64 blockedByEvery = ~quint64(0);
    quint64 acted = 0;
    for (const QByteArray &thread : threads) {
        const quint64 blocked = signalSet(thread, "SigBlk:");
        blockedByEvery &= blocked;
        acted |= signalSet(thread, "SigPnd:") & ~blocked;
    }
    acted |= signalSet(processStatus, "ShdPnd:") & ~blockedByEvery;
    acted &= ~ignored;
    QList<int> found;
    for (const int signal : terminalSignals) {
        if (acted & (quint64(1) << (signal - 1)))
            found.append(signal);
    }
    return found;
}

ProcessState stateOf(qint64 processIdentifier)
{
    return stateIn(statusOf(QStringLiteral("/proc/%1/status").arg(processIdentifier)));
}

ProcessState stateIn(const QByteArray &processStatus)
{
    const QByteArray state = statusField(processStatus, "State:");
    // "T (stopped)" by a stop signal; "t (tracing stop)" is a debugger's hold, which ends.
    if (state.startsWith('T'))
        return ProcessState::Stopped;
    if (state.isEmpty() || state.startsWith('Z') || state.startsWith('X'))
        return ProcessState::Gone;
    return ProcessState::Running;
}

QString describe(int signal)
{
    switch (signal) {
    case SIGINT:
        return QCoreApplication::translate("PZTerminalSignals", "an interrupt (Ctrl+C)");
    case SIGQUIT:
        return QCoreApplication::translate("PZTerminalSignals", "a quit (Ctrl+\\)");
    case SIGTSTP:
        return QCoreApplication::translate("PZTerminalSignals", "a stop (Ctrl+Z)");
    case SIGTTIN:
        return QCoreApplication::translate(
            "PZTerminalSignals", "a stop for reading its terminal in the background");
    case SIGTTOU:
        return QCoreApplication::translate(
            "PZTerminalSignals", "a stop for writing to its terminal in the background");
    default:
        return QCoreApplication::translate("PZTerminalSignals", "signal %1").arg(signal);
    }
}

} // namespace PZTerminalSignals
