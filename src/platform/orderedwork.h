#pragma once

#include <QThreadPool>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// Background work whose results come back in submission order. Each submission runs its work
// on a thread pool, in parallel with the others, and then its delivery on the thread that
// created the OrderedWork (the main thread in practice), strictly in the order of submission:
// a result that is ready early waits for those submitted before it. Once the OrderedWork is
// destroyed nothing more is delivered; work still running finishes on the pool unobserved.
namespace platform {

class OrderedWork
{
public:
    explicit OrderedWork(QThreadPool *pool = QThreadPool::globalInstance());
    ~OrderedWork();
    OrderedWork(const OrderedWork &) = delete;
    OrderedWork &operator=(const OrderedWork &) = delete;

    // Runs work() on the pool, then deliver(result) on this object's thread.
    template <typename Work, typename Deliver> void submit(Work work, Deliver deliver)
    {
        using Result = std::invoke_result_t<Work &>;
        if constexpr (std::is_void_v<Result>) {
            submitJob([work = std::move(work), deliver = std::move(deliver)]() mutable {
                work();
                return std::function<void()>(std::move(deliver));
            });
        } else {
            submitJob([work = std::move(work), deliver = std::move(deliver)]() mutable {
                return std::function<void()>(
                    [deliver = std::move(deliver), result = work()]() mutable {
                        deliver(std::move(result));
                    });
            });
        }
    }

    // Submissions whose delivery has not run yet.
    int pendingCount() const;

private:
    struct State;
    // A job runs on the pool and answers the delivery to run on this object's thread.
    void submitJob(std::function<std::function<void()>()> job);

    QThreadPool *m_pool;
    std::shared_ptr<State> m_state;
};

} // namespace platform
