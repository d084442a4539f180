// What a display checkpoint costs with N delayed invocations that are idle (they ran and wait for
// their next schedule, as the inspectors' editors do most of the time) and M that are scheduled.
// The checkpoint is posted the way a window posts it before displaying; the time is the post
// alone, averaged over rounds, while every scheduled invocation runs its block.
//
//   bench_checkpoint [--rounds N]
#include "connection/release.h"
#include "observation/delayedinvocation.h"
#include "platform/notificationcenter.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <vector>

namespace {

int argument(const QStringList &arguments, const QString &name, int fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : fallback;
}

void postCheckpoint()
{
    platform::NotificationCenter::defaultCenter()->post(PZDelayedInvocationCheckpointNotification);
}

// Microseconds per checkpoint.
double checkpointCost(int idle, int scheduled, int rounds)
{
    int runs = 0;
    std::vector<PZDelayedInvocationPtr> idleInvocations;
    std::vector<PZDelayedInvocationPtr> scheduledInvocations;
    for (int i = 0; i < idle; ++i)
        idleInvocations.push_back(PZDelayedInvocation::delayedInvocationWithBlock([] {}));
    for (int i = 0; i < scheduled; ++i)
        scheduledInvocations.push_back(
            PZDelayedInvocation::delayedInvocationWithBlock([&runs] { ++runs; }));
    // A new invocation runs at the first checkpoint; after it every one is idle.
    postCheckpoint();
    runs = 0;

    qint64 nanoseconds = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const PZDelayedInvocationPtr &invocation : scheduledInvocations)
            invocation->schedule();
        QElapsedTimer timer;
        timer.start();
        postCheckpoint();
        nanoseconds += timer.nsecsElapsed();
        // Lets the performs armed by schedule() come due; they find nothing left to do.
        QCoreApplication::processEvents();
    }
    if (runs != scheduled * rounds)
        std::fprintf(stderr, "%d runs instead of %d\n", runs, scheduled * rounds);
    for (const PZDelayedInvocationPtr &invocation : scheduledInvocations)
        invocation->cancel();
    return nanoseconds / 1e3 / rounds;
}

} // namespace

int main(int argc, char **argv)
{
    // The heap behaves as in the application.
    PZMergeFreedChunksAtOnce();
    QCoreApplication application(argc, argv);
    const int rounds = argument(application.arguments(), QStringLiteral("--rounds"), 50);

    std::printf("%10s %10s %18s\n", "idle", "scheduled", "checkpoint (us)");
    const int cases[][2] = { { 0, 0 }, { 0, 100 }, { 1'000, 0 }, { 10'000, 0 }, { 10'000, 10 },
        { 10'000, 100 }, { 0, 10'000 } };
    for (const auto &benchCase : cases) {
        const double cost = checkpointCost(benchCase[0], benchCase[1], rounds);
        std::printf("%10d %10d %18.1f\n", benchCase[0], benchCase[1], cost);
        std::fflush(stdout);
    }
    return 0;
}
