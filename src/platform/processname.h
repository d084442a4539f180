#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// How a process is named where the user picks or sees it: the chooser of running applications
// and a companion's name for its application share this rule.
namespace platform {

// A process's name as its user knows it: for an interpreter (Python, a shell…) running a
// script, the script's file name, or the module it runs, from its command line; else the name
// of its executable.
QString processName(const QString &executablePath, const QStringList &commandLine);

// The arguments of a command line as /proc gives it, each ended by a zero byte.
QStringList commandLineArguments(const QByteArray &procCommandLine);

// This process's name by the rule above.
QString processName();

} // namespace platform
