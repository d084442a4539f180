/*
 * Reads memory figures from the process's status file under /proc, where pid 0 stands for the
 * calling process.
 */
#include "processmemory.h"

#include <QFile>

namespace testkit {

namespace {

// A size in kilobytes from the process's status, as bytes.
qint64 statusBytes(qint64 pid, const QByteArray &field)
{
    QFile status(
        pid ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The field name includes its colon, and the number ends at the space before the unit:
        // "VmRSS:  2048 kB" gives 2048 * 1024 = 2097152.
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

} // namespace

qint64 residentBytes(qint64 pid)
{
    return statusBytes(pid, "VmRSS:");
}

qint64 peakResidentBytes(qint64 pid)
{
    return statusBytes(pid, "VmHWM:");
}

} // namespace testkit
