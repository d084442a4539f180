/*
 * Schedules blocks through platform::dispatchAfter and hands back its token for cancelling.
 */
#include "observation/blocks.h"

#include "platform/assertion.h"

#include <QPointer>

namespace PZBlocks {

platform::CancelToken performBlock(
    QObject *receiver, std::function<void(QObject *)> block, double delay)
{
    PZParameterAssertText(block, "block != nil");
    // The watched flag tells a receiver that has since been destroyed from one that was null from
    // the start: the first drops the block, the second still runs it with null.
    return platform::dispatchAfter(delay,
        [receiver = QPointer<QObject>(receiver), watched = receiver != nullptr,
            block = std::move(block)] {
            if (watched && !receiver)
                return;
            block(receiver);
        });
}

platform::CancelToken performBlock(std::function<void()> block, double delay)
{
    PZParameterAssertText(block, "block != nil");
    return platform::dispatchAfter(delay, std::move(block));
}

void cancelBlock(const platform::CancelToken &token)
{
    token.cancel();
}

} // namespace PZBlocks
