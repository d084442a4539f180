#pragma once

#include <memory>

// Anything that can be ended on its own: an observation, a binding, a pending invocation.
// Cancelling a second time does nothing.
class PZCancellable
{
public:
    virtual ~PZCancellable() = default;
    virtual void cancel() = 0;
    virtual bool isCancelled() const = 0;
};

using PZCancellablePtr = std::shared_ptr<PZCancellable>;
