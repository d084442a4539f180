#pragma once

#include <QString>

#include <functional>

// Runs a block while the process may be terminated neither automatically nor suddenly. Linux
// has no such termination services, so the block simply runs, on the calling thread; the
// reason is checked and otherwise unused.
namespace PZTermination {

void performWithDisabledTerminationReason(
    const QString &reason, const std::function<void()> &block);

} // namespace PZTermination
