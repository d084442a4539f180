// Messages per second through a pair of channels over loopback: one channel archives, frames
// and writes; the other reads, cuts frames and decodes. Small messages (a command, ~300 bytes of
// archive, the smallest a keyed archive gets) and large ones (~1 MB, a snapshot image). The last
// two columns time archiving and unarchiving the same message alone, on one thread, to tell the
// channel's own cost from the archiver's.
//
//   bench_frames [--small N] [--large N]
#include "connection/release.h"
#include "connection/server.h"
#include "connection/serverdelegate.h"
#include "platform/keyedarchiver.h"
#include "platform/keyedunarchiver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>

namespace {

// Counts deliveries and ends the loop when the last one has arrived.
class Counter : public PZServerDelegate
{
public:
    void serverDidReceiveObject(PZServer *, const QVariant &) override
    {
        if (++received == expected)
            loop.quit();
    }
    void serverDidEncounterError(PZServer *, const platform::Error &error) override
    {
        std::fprintf(stderr, "error: %s\n", qPrintable(error.localizedDescription()));
        loop.quit();
    }
    void serverDidDisconnect(PZServer *) override { loop.quit(); }

    int received = 0;
    int expected = 0;
    QEventLoop loop;
};

struct Result
{
    qsizetype archiveBytes = 0;
    int frames = 0;
    double seconds = 0;
};

// Microseconds per call of archiving, then of unarchiving, the message.
QPair<double, double> archiverCost(const QVariantMap &message, int rounds)
{
    QElapsedTimer timer;
    timer.start();
    QByteArray archive;
    for (int round = 0; round < rounds; ++round)
        archive = platform::archivedData(message);
    const double archiving = timer.nsecsElapsed() / 1e3 / rounds;
    timer.restart();
    for (int round = 0; round < rounds; ++round)
        platform::unarchivedObject(archive);
    return { archiving, timer.nsecsElapsed() / 1e3 / rounds };
}

Result run(const QVariantMap &message, int frames)
{
    QTcpServer listener;
    listener.listen(QHostAddress::LocalHost, 0);
    auto *client = new QTcpSocket;
    client->connectToHost(QHostAddress::LocalHost, listener.serverPort());
    client->waitForConnected(5000);
    listener.waitForNewConnection(5000);
    PZServer sender(listener.nextPendingConnection());
    PZServer receiver(client);

    Counter counter;
    counter.expected = frames;
    receiver.setDelegate(&counter);

    QElapsedTimer timer;
    timer.start();
    for (int frame = 0; frame < frames; ++frame)
        sender.sendObject(message);
    QTimer::singleShot(120'000, &counter.loop, &QEventLoop::quit);
    counter.loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (counter.received != frames)
        std::fprintf(stderr, "only %d of %d frames arrived\n", counter.received, frames);
    return { platform::archivedData(message).size(), counter.received, seconds };
}

int argument(const QStringList &arguments, const QString &name, int fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : fallback;
}

} // namespace

int main(int argc, char **argv)
{
    // The heap behaves as in the application.
    PZMergeFreedChunksAtOnce();
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();

    const QVariantMap small { { QStringLiteral("command"), QStringLiteral("get-properties") },
        { QStringLiteral("component"), 42 } };
    const QVariantMap large { { QStringLiteral("result"), QStringLiteral("get-image") },
        { QStringLiteral("component"), 42 },
        { QStringLiteral("image"), QByteArray(1 << 20, '\x5a') } };

    std::printf("%-8s %12s %8s %9s %10s %9s %12s %12s\n", "message", "archive (B)", "frames",
        "seconds", "frames/s", "MiB/s", "archive µs", "unarchive µs");
    const struct
    {
        const char *name;
        const QVariantMap &message;
        int frames;
    } cases[] = {
        { "small", small, argument(arguments, QStringLiteral("--small"), 50'000) },
        { "large", large, argument(arguments, QStringLiteral("--large"), 300) },
    };
    for (const auto &benchCase : cases) {
        const Result result = run(benchCase.message, benchCase.frames);
        const double bytes = double(result.archiveBytes + 8) * result.frames;
        const auto [archiving, unarchiving]
            = archiverCost(benchCase.message, qMax(1, benchCase.frames / 10));
        std::printf("%-8s %12lld %8d %9.3f %10.0f %9.1f %12.1f %12.1f\n", benchCase.name,
            static_cast<long long>(result.archiveBytes), result.frames, result.seconds,
            result.frames / result.seconds, bytes / result.seconds / (1 << 20), archiving,
            unarchiving);
    }
    return 0;
}
