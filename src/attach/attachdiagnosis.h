#pragma once

#include <QString>

// Tells, before the debugger starts, what makes an attach impossible on Linux, as a message
// that says what to do: a process that is gone, another user's process, a process that is
// already traced, the kernel's Yama restriction, a statically linked target, a target without
// Qt 6 Widgets. Reads /proc, or another root for tests.
class PZAttachDiagnosis
{
public:
    explicit PZAttachDiagnosis(QString procRoot = QStringLiteral("/proc"),
        QString yamaScopePath = QStringLiteral("/proc/sys/kernel/yama/ptrace_scope"));

    // Empty when nothing is known to stand in the way.
    QString diagnose(qint64 processIdentifier, uint ownUserIdentifier, bool mayTraceAny) const;
    // The same for this process: its user and whether it holds CAP_SYS_PTRACE.
    QString diagnose(qint64 processIdentifier) const;

private:
    QString m_procRoot;
    QString m_yamaScopePath;
};
