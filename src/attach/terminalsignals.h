#pragma once

#include <QList>
#include <QString>

// The signals a person sends a program from its terminal: Ctrl+C, Ctrl+\, Ctrl+Z, and the
// stops of a background read or write. The debugger passes them on while it runs the target;
// one still pending when the debugger first runs code in the target would be lost there (lldb's
// first memory allocation steps the target and drops the signal it stops on), so the attach
// looks for them first.
namespace PZTerminalSignals {

// Those pending in the process, for it or for one of its threads, in signal order; none when
// the process cannot be read.
QList<int> pending(qint64 processIdentifier);
// What the person did, for a sentence: "an interrupt (Ctrl+C)".
QString describe(int signal);

} // namespace PZTerminalSignals
