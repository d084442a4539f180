/*
 * Reads the kernel's status text of a process afresh on each call, and tests signal sets on top of
 * that reader.
 */
#include "processstatus.h"

#include <QFile>

QByteArray processStatusField(qint64 pid, const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed();
    }
    return {};
}

bool processStatusSetHas(qint64 pid, const QByteArray &name, int signal)
{
    // Signal 1 is bit 0, so signal 10 tests 0x200. A missing field converts to 0 and gives false.
    return processStatusField(pid, name).toULongLong(nullptr, 16) & (quint64(1) << (signal - 1));
}
