/*
 * Runs the work and turns an internal-inconsistency exception into its reason; exceptions of other
 * types pass on to the caller.
 */
#include "support/testkit/assertionfailure.h"

#include "platform/assertion.h"

namespace testkit {

QString assertionFailureOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const platform::InternalInconsistency &failure) {
        return failure.reason();
    }
    return {};
}

} // namespace testkit
