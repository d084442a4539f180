#pragma once

#include "platform/dispatch.h"

#include <QObject>

#include <functional>

// Blocks run once on the main thread after a delay, each with a cancel token, for the timed
// waits of the attach task, the application delegate and the outline (never sleeps). Built on
// platform::dispatchAfter: a delay of 0 still runs the block later, never inside the call.
namespace PZBlocks {

// Calls the block with the receiver after the delay, unless cancelled. The receiver is watched,
// not kept alive: when it is destroyed first the block does not run.
platform::CancelToken performBlock(
    QObject *receiver, std::function<void(QObject *)> block, double delay);
// Calls the block after the delay, unless cancelled.
platform::CancelToken performBlock(std::function<void()> block, double delay);
// Makes sure the token's block does not run; after it ran this changes nothing.
void cancelBlock(const platform::CancelToken &token);

} // namespace PZBlocks
