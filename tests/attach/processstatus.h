#pragma once

#include <QByteArray>

// A field of the process's /proc/<pid>/status ("State", "TracerPid", "SigPnd" …), trimmed;
// empty when the process or the field is not there.
QByteArray processStatusField(qint64 pid, const QByteArray &name);

// Whether the signal is in the status's hexadecimal set of that name ("ShdPnd", "SigBlk" …).
bool processStatusSetHas(qint64 pid, const QByteArray &name, int signal);
