#include "attach/attachdiagnosis.h"

#include "attach/attachtask.h"

#include <QFile>

#include <unistd.h>

namespace {

constexpr int capSysPtrace = 19;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray statusField(const QByteArray &status, const QByteArray &name)
{
    for (const QByteArray &line : status.split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).simplified();
    }
    return {};
}

} // namespace

PZAttachDiagnosis::PZAttachDiagnosis(QString procRoot, QString yamaScopePath)
    : m_procRoot(std::move(procRoot))
    , m_yamaScopePath(std::move(yamaScopePath))
{ }

QString PZAttachDiagnosis::diagnose(qint64 processIdentifier) const
{
    const QByteArray ownStatus = readFile(m_procRoot + QStringLiteral("/self/status"));
    const quint64 capabilities = statusField(ownStatus, "CapEff").toULongLong(nullptr, 16);
    return diagnose(processIdentifier, uint(getuid()), capabilities & (1ull << capSysPtrace));
}

QString PZAttachDiagnosis::diagnose(
    qint64 processIdentifier, uint ownUserIdentifier, bool mayTraceAny) const
{
    const QString processFolder = QStringLiteral("%1/%2").arg(m_procRoot).arg(processIdentifier);
    const QByteArray status = readFile(processFolder + QStringLiteral("/status"));
    if (status.isEmpty())
        return PZAttachTask::tr("The application is no longer running.");

    const QList<QByteArray> userIdentifiers = statusField(status, "Uid").split(' ');
    if (!mayTraceAny && userIdentifiers.value(1).toUInt() != ownUserIdentifier) {
        return PZAttachTask::tr("The application belongs to another user. Ocellan can attach "
                                "only to applications that you started.");
    }
    const qint64 tracer = statusField(status, "TracerPid").toLongLong();
    if (tracer != 0) {
        return PZAttachTask::tr("The application is already being debugged (by process %1). "
                                "Detach that debugger and try again.")
            .arg(tracer);
    }
    const int yamaScope = readFile(m_yamaScopePath).trimmed().toInt();
    if (yamaScope == 3) {
        return PZAttachTask::tr("This system does not allow attaching to running processes "
                                "(kernel.yama.ptrace_scope is 3) until it is restarted.");
    }
    if (!mayTraceAny && yamaScope > 0) {
        return PZAttachTask::tr(
            "This system allows debugging only of a program's own child processes "
            "(kernel.yama.ptrace_scope is %1). Run \"sudo sysctl kernel.yama.ptrace_scope=0\" "
            "and try again.")
            .arg(yamaScope);
    }

    const QByteArray maps = readFile(processFolder + QStringLiteral("/maps"));
    if (maps.isEmpty())
        return {};
    if (!maps.contains("/ld-linux") && !maps.contains("/ld-musl")) {
        return PZAttachTask::tr("The application is statically linked, so no library can be "
                                "loaded into it.");
    }
    if (!maps.contains("/libQt6Widgets.so")) {
        return PZAttachTask::tr("The application does not use Qt 6 Widgets. Ocellan can attach "
                                "only to Qt 6 Widgets applications.");
    }
    return {};
}
