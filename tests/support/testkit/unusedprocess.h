#pragma once

#include <QtGlobal>

// A made-up process number for a fixture: above the largest the kernel hands out (pid_max is at
// most 2^22), so it is never the test's own process, nor one the test starts, on any machine.
namespace testkit {

constexpr qint64 unusedProcess(qint64 n)
{
    return (qint64(1) << 23) + n;
}

} // namespace testkit
