#pragma once

#include <QtGlobal>

// Memory figures of this process, for the tests that bound it and the benchmarks that report it.
namespace testkit {

// Resident memory of this process (or of the process pid), in bytes; 0 when it cannot be read.
qint64 residentBytes(qint64 pid = 0);
// The most resident memory the process has had since it started, in bytes; 0 when unknown.
qint64 peakResidentBytes(qint64 pid = 0);

} // namespace testkit
