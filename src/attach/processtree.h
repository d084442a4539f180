#pragma once

#include <QList>
#include <QString>

// The processes a debugger started, found through /proc. lldb's helper (lldb-server) runs in
// a session of its own, so ending the debugger's process group does not reach it: a debugger
// that has to be killed is killed with every process below it.
namespace PZProcessTree {

// The children of the process, their children and so on; empty when it has none.
QList<qint64> descendants(
    qint64 processIdentifier, const QString &procRoot = QStringLiteral("/proc"));

// Sends SIGKILL to the process group, to the process and to every descendant it has now.
void killWithDescendants(qint64 processIdentifier, qint64 processGroup);

} // namespace PZProcessTree
