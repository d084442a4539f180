/*
 * Checks the reason and the block, then runs the block before returning.
 */
#include "observation/termination.h"

#include "platform/assertion.h"

namespace PZTermination {

void performWithDisabledTerminationReason(const QString &reason, const std::function<void()> &block)
{
    // An empty but non-null reason passes.
    PZParameterAssertText(!reason.isNull(), "reason");
    PZParameterAssert(block);
    block();
}

} // namespace PZTermination
