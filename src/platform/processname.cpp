#include "platform/processname.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform {

namespace {

// Interpreters that run a script named on their command line, with a version or not.
bool isInterpreter(const QString &executableName)
{
    static const QRegularExpression interpreters(QStringLiteral(
        "^(python|pypy|perl|ruby|node|nodejs|lua|luajit|tclsh|wish|php|bash|sh|dash|zsh|ksh|"
        "gjs)[0-9.]*$"));
    return interpreters.match(executableName).hasMatch();
}

// Options of an interpreter that take the next argument as their value.
bool takesValue(const QString &option)
{
    return option == QLatin1StringView("-X") || option == QLatin1StringView("-W");
}

// Options after which the interpreter runs code given on the command line, not a script.
bool runsCode(const QString &option)
{
    return option == QLatin1StringView("-c") || option == QLatin1StringView("-e");
}

} // namespace

QString processName(const QString &executablePath, const QStringList &commandLine)
{
    const QString executableName = QFileInfo(executablePath).fileName();
    if (!isInterpreter(executableName))
        return executableName;
    for (qsizetype index = 1; index < commandLine.size(); ++index) {
        const QString &argument = commandLine.at(index);
        const bool last = index + 1 == commandLine.size();
        if (runsCode(argument))
            break;
        // A module run as a script names itself; after "--" the script follows.
        if (argument == QLatin1StringView("-m") && !last)
            return commandLine.at(index + 1);
        if (argument == QLatin1StringView("--") && !last)
            return QFileInfo(commandLine.at(index + 1)).fileName();
        if (takesValue(argument))
            ++index;
        else if (!argument.isEmpty() && !argument.startsWith(QLatin1Char('-')))
            return QFileInfo(argument).fileName();
    }
    return executableName;
}

QStringList commandLineArguments(const QByteArray &procCommandLine)
{
    QStringList arguments;
    if (procCommandLine.isEmpty())
        return arguments;
    for (const QByteArray &argument : procCommandLine.split('\0'))
        arguments.append(QString::fromLocal8Bit(argument));
    if (procCommandLine.endsWith('\0'))
        arguments.removeLast();
    return arguments;
}

QString processName()
{
    QFile commandLine(QStringLiteral("/proc/self/cmdline"));
    const QByteArray bytes
        = commandLine.open(QIODevice::ReadOnly) ? commandLine.readAll() : QByteArray();
    return processName(QCoreApplication::applicationFilePath(), commandLineArguments(bytes));
}

} // namespace platform
