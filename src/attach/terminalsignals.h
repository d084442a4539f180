#pragma once

#include <QList>
#include <QString>

// The signals a person sends a program from its terminal: Ctrl+C, Ctrl+\, Ctrl+Z, and the
// stops of a background read or write. The debugger passes them on while it runs the target;
// one that came before it first runs code there is let through at once, so the attach looks
// for them first.
namespace PZTerminalSignals {

// Those pending in the process, for it or for one of its threads, in signal order; none when
// the process cannot be read.
QList<int> pending(qint64 processIdentifier);
// What the person did, for a sentence: "an interrupt (Ctrl+C)".
QString describe(int signal);

// How the process stands once the debugger has let it go: a key pressed in its terminal may
// have ended it (Ctrl+C, Ctrl+\) or stopped it (Ctrl+Z) after its companion was loaded.
enum class ProcessState { Running, Stopped, Gone };
// Gone also when it has ended and its parent has not yet collected it, or cannot be read.
ProcessState stateOf(qint64 processIdentifier);

} // namespace PZTerminalSignals
