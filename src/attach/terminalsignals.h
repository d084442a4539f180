#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The signals a person sends a program from its terminal: Ctrl+C, Ctrl+\, Ctrl+Z, and the
// stops of a background read or write. The debugger passes them on while it runs the target;
// one that came before it first runs code there is let through at once, so the attach looks
// for them first.
namespace PZTerminalSignals {

// Those pending in the process that it will act on, in signal order; none when the process
// cannot be read. One sent to the process counts when some thread does not block it, one sent
// to a thread when that thread does not; an ignored one never does.
QList<int> pending(qint64 processIdentifier);
// The same, read from the text of the process's status file (/proc/PID/status) and of each of
// its threads' (/proc/PID/task/TID/status).
QList<int> pendingIn(const QByteArray &processStatus, const QList<QByteArray> &threadStatuses);
// What the person did, for a sentence: "an interrupt (Ctrl+C)".
QString describe(int signal);

// How the process stands once the debugger has let it go: a key pressed in its terminal may
// have ended it (Ctrl+C, Ctrl+\) or stopped it (Ctrl+Z) after its companion was loaded.
enum class ProcessState { Running, Stopped, Gone };
// Gone also when it has ended and its parent has not yet collected it, or cannot be read.
ProcessState stateOf(qint64 processIdentifier);
// The same, read from the text of the process's status file.
ProcessState stateIn(const QByteArray &processStatus);

} // namespace PZTerminalSignals
