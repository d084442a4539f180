// What one "get-components" of a large window costs the target's GUI thread, through the
// companion's real path: the session answers over a real connection to a stand-in Ocellan on
// loopback, which drains the frames on a thread of its own. For each size it prints the
// median time inside the command's handling, that time per component, and the longest stretch
// the GUI thread could not run its event loop between asking and the answer having arrived,
// for reads of every component, for reads where nothing changed, and for reads whose answer is
// built and archived anew, with the CPU time of the thread that archives it. The connection's
// first read, before any other, is given on a line of its own: nothing is cached or warm yet.
// It gives the answer's bytes per component and the most resident memory the process (the target
// with its companion, and the stand-in, which holds one answer at a time) has had so far.
// On a busy machine the wall-clock figures include waiting for a core; the CPU time the GUI
// thread spent handling the command does not, nor does the most CPU time it spent between two
// turns of its event loop, given after each longest block (on one core, the writer and the
// stand-in Ocellan take turns with the GUI thread, and their turns fall within its blocks).
//
//   bench_companiontree [--sizes 2000,20000,50000] [--rounds 7]
#include "eventloopprobe.h"
#include "mixedwindow.h"

#include "companion/core/link/companionconnection.h"
#include "companion/core/link/companionsession.h"
#include "support/testkit/processmemory.h"
#include "wire/messagereader.h"
#include "wire/typesfactory.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

// A stand-in Ocellan: accepts one connection and counts the complete frames it receives, and
// keeps the size of the last one's payload.
class Drain
{
public:
    Drain()
    {
        m_thread = std::thread([this] { run(); });
        while (m_port.load() == 0)
            std::this_thread::yield();
    }
    ~Drain()
    {
        m_stop = true;
        m_thread.join();
    }
    quint16 port() const { return m_port.load(); }
    int frames() const { return m_frames.load(); }
    qint64 lastPayloadBytes() const { return m_lastPayloadBytes.load(); }

private:
    void run()
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        m_port = server.serverPort();
        while (!m_stop && !server.waitForNewConnection(100)) { }
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        wire::MessageReader reader(quint64(1) << 31);
        while (socket && !m_stop) {
            if (!socket->waitForReadyRead(100))
                continue;
            reader.feed(socket->readAll());
            while (reader.hasMessage()) {
                m_lastPayloadBytes = reader.takePayload().size();
                ++m_frames;
            }
        }
    }

    std::thread m_thread;
    std::atomic<quint16> m_port { 0 };
    std::atomic<int> m_frames { 0 };
    std::atomic<qint64> m_lastPayloadBytes { 0 };
    std::atomic<bool> m_stop { false };
};

// Milliseconds of CPU time the companion's writer thread (which builds and archives the
// answers) has used, from the scheduler's count in nanoseconds; 0 before it exists.
double writerCpuMilliseconds()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("ocellan-compani"))
            continue;
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (!schedstat.open(QIODevice::ReadOnly))
            return 0;
        return schedstat.readAll().split(' ').value(0).toDouble() / 1e6;
    }
    return 0;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

void measure(int size, int rounds)
{
    QStandardItemModel model(20, 4);
    const std::unique_ptr<QMainWindow> window = bench::mixedWindow(size, &model);

    Drain drain;
    companion::CompanionConnection connection;
    bool connected = false;
    QObject::connect(&connection, &companion::CompanionConnection::connected,
        [&connected] { connected = true; });
    connection.connectToHost(QStringLiteral("127.0.0.1"), drain.port());
    while (!connected)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The GUI thread's CPU time when it last handed a reply over, the tree read done.
    double handedOverCpu = 0;
    companion::CompanionSession session(
        [&connection, &handedOverCpu](const companion::Reply &message) {
            handedOverCpu = bench::threadCpuMilliseconds();
            connection.send(message);
        });
    const QVariant types = PZTypesFactory().createTypes();
    session.receive(QVariantMap { { QStringLiteral("command"), QStringLiteral("set-types") },
        { QStringLiteral("types"), types } });

    // The longest the GUI thread was blocked.
    bench::EventLoopProbe probe;
    QElapsedTimer clock;
    clock.start();

    // The connection's first read, in the companion's slices, as a target answers it once: what
    // it costs the GUI thread until the tree is read and the writer thread until the answer is
    // sent, before anything is cached or warm.
    double firstGuiCpu = 0;
    double firstWriterCpu = 0;
    double firstArrived = 0;
    {
        const int before = drain.frames();
        probe.start();
        QCoreApplication::processEvents();
        probe.reset();
        const qint64 start = clock.nsecsElapsed();
        const double cpuStart = bench::threadCpuMilliseconds();
        const double writerStart = writerCpuMilliseconds();
        session.receive(
            QVariantMap { { QStringLiteral("command"), QStringLiteral("get-components") } });
        while (drain.frames() == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        firstArrived = (clock.nsecsElapsed() - start) / 1e6;
        firstGuiCpu = handedOverCpu - cpuStart;
        firstWriterCpu = writerCpuMilliseconds() - writerStart;
        probe.stop();
    }

    QList<double> handling;
    QList<double> handlingCpu;
    QList<double> blocks;
    QList<double> blocksCpu;
    QList<double> roundTrips;
    for (int round = 0; round < 2 * rounds; ++round) {
        // Every component read from its object into a new tree, as in the first read of a
        // connection: the types table sent again leaves the companion no tree to keep.
        session.receive(QVariantMap { { QStringLiteral("command"), QStringLiteral("set-types") },
            { QStringLiteral("types"), types } });
        // The first half reads each tree at a stretch, the second in the companion's slices.
        const bool sliced = round >= rounds;
        session.setTreeSlice(sliced
                ? std::chrono::nanoseconds(companion::CompanionSession::defaultTreeSlice)
                : std::chrono::nanoseconds(std::chrono::minutes(1)));
        const int before = drain.frames();
        probe.start();
        QCoreApplication::processEvents();
        probe.reset();
        const qint64 start = clock.nsecsElapsed();
        const double cpuStart = bench::threadCpuMilliseconds();
        session.receive(
            QVariantMap { { QStringLiteral("command"), QStringLiteral("get-components") } });
        const qint64 handled = clock.nsecsElapsed();
        const double cpu = bench::threadCpuMilliseconds() - cpuStart;
        while (drain.frames() == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const qint64 arrived = clock.nsecsElapsed();
        probe.stop();
        if (!sliced) {
            handling.append((handled - start) / 1e6);
            handlingCpu.append(cpu);
        } else {
            blocks.append(probe.longestGapMilliseconds());
            blocksCpu.append(probe.longestCpuMilliseconds());
            roundTrips.append((arrived - start) / 1e6);
        }
    }
    // Reads where nothing changed, as the companion makes them: only what Qt said changed, and
    // a few others in turn, are read from their objects.
    session.setTreeSlice(companion::CompanionSession::defaultTreeSlice);
    QList<double> unchangedCpu;
    QList<double> unchangedBlocks;
    QList<double> unchangedBlocksCpu;
    // The first keeps the last tree read; its answer waits for the trees before to be archived.
    for (int round = -1; round < rounds; ++round) {
        const int before = drain.frames();
        probe.start();
        QCoreApplication::processEvents();
        probe.reset();
        const double cpuStart = bench::threadCpuMilliseconds();
        session.receive(
            QVariantMap { { QStringLiteral("command"), QStringLiteral("get-components") } });
        while (drain.frames() == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double cpu = bench::threadCpuMilliseconds() - cpuStart;
        probe.stop();
        if (round < 0)
            continue;
        unchangedCpu.append(cpu);
        unchangedBlocks.append(probe.longestGapMilliseconds());
        unchangedBlocksCpu.append(probe.longestCpuMilliseconds());
    }
    // Reads of every component where one label changed, so that each answer is built and
    // archived anew (a tree read the same as the last goes as the last bytes): the whole cost of
    // an answer to the target, on its GUI thread and on the companion's writer thread.
    QLabel *label = window->findChild<QLabel *>();
    QList<double> anewRoundTrips;
    QList<double> anewWriterCpu;
    QList<double> anewBlocks;
    QList<double> anewBlocksCpu;
    for (int round = 0; round < rounds; ++round) {
        session.receive(QVariantMap { { QStringLiteral("command"), QStringLiteral("set-types") },
            { QStringLiteral("types"), types } });
        if (label)
            label->setText(QStringLiteral("Changed %1").arg(round));
        const int before = drain.frames();
        probe.start();
        QCoreApplication::processEvents();
        probe.reset();
        const qint64 start = clock.nsecsElapsed();
        const double writerStart = writerCpuMilliseconds();
        session.receive(
            QVariantMap { { QStringLiteral("command"), QStringLiteral("get-components") } });
        while (drain.frames() == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        anewRoundTrips.append((clock.nsecsElapsed() - start) / 1e6);
        anewWriterCpu.append(writerCpuMilliseconds() - writerStart);
        probe.stop();
        anewBlocks.append(probe.longestGapMilliseconds());
        anewBlocksCpu.append(probe.longestCpuMilliseconds());
    }
    const qsizetype components = session.registry().count();
    std::printf("%6d widgets, the connection's first read, in slices: answer arrived after "
                "%.1f ms, GUI thread %.1f ms CPU until it was read, writer thread %.1f ms CPU\n",
        size, firstArrived, firstGuiCpu, firstWriterCpu);
    std::printf("%6d widgets, %6lld components: GUI thread %.1f ms wall, %.1f ms CPU "
                "(%.1f us per component); read in slices: longest GUI block %.1f ms (%.1f ms "
                "CPU), answer arrived after %.1f ms (medians of %d)\n",
        size, qint64(components), median(handling), median(handlingCpu),
        median(handlingCpu) * 1000 / components, median(blocks), median(blocksCpu),
        median(roundTrips), rounds);
    std::printf("%6d widgets, nothing changed: GUI thread %.1f ms CPU until the answer arrived, "
                "longest GUI block %.1f ms (%.1f ms CPU) (medians of %d)\n",
        size, median(unchangedCpu), median(unchangedBlocks), median(unchangedBlocksCpu), rounds);
    std::printf("%6d widgets, one label changed, read in slices and archived anew: answer "
                "arrived after %.1f ms, writer thread %.1f ms CPU, answer of %.1f MB, "
                "longest GUI block %.1f ms (%.1f ms CPU) (medians of %d)\n",
        size, median(anewRoundTrips), median(anewWriterCpu), drain.lastPayloadBytes() / 1e6,
        median(anewBlocks), median(anewBlocksCpu), rounds);
    std::printf("%6d widgets: %.0f bytes per component; most resident memory so far %lld MiB\n",
        size, double(drain.lastPayloadBytes()) / double(components),
        testkit::peakResidentBytes() >> 20);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QList<int> sizes { 2'000, 20'000, 50'000 };
    int rounds = 7;
    const QStringList arguments = application.arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments.at(i) == QStringLiteral("--sizes")) {
            sizes.clear();
            for (const QString &size : arguments.at(i + 1).split(u','))
                sizes.append(size.toInt());
        } else if (arguments.at(i) == QStringLiteral("--rounds")) {
            rounds = arguments.at(i + 1).toInt();
        }
    }
    for (int size : sizes)
        measure(size, rounds);
    return 0;
}
