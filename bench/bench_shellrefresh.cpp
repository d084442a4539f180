// What a refresh of a large target costs Ocellan's GUI thread. The benchmark starts itself a
// second time as the target: a window of 2,000 or 20,000 mixed widgets carrying the real
// companion, connected to the real main window (offscreen) of this process. Before each
// refresh the target changes the titles of 1% of its labels, removes 1% of its controls and
// adds as many new ones; a last refresh follows ten such rounds made at once. For each refresh
// it measures, on Ocellan's GUI thread, the longest stretch the event loop could not run (a
// 1 ms probe timer) and the time from asking for the tree to the outline and the
// inspector being up to date, and counts what the outline's model reported (rows changed,
// inserted, removed; resets), and the CPU time each refresh cost the target and Ocellan's
// threads besides the GUI thread (its decoding). It also measures the start of the main window,
// the time until the target is listed with its tree (until it connects, has told who it is, and
// its tree is shown), and, over the last tree, for each keystroke typed into the outline's
// search field and for clearing it, the CPU time of its longest GUI turn and the time until its
// rows are shown, and what giving freed heap back
// cost over the refreshes (how many trims, and their time), the first tree's bytes per component
// as Ocellan read them, and the most resident memory the target and Ocellan have had. At the end
// the target quits: it measures the longest GUI block while Ocellan lets go of its tree, and the
// resident memory before the target came, with its tree, and once Ocellan has let go of it.
//
// With --idle SECONDS it measures instead what watching costs when nothing changes: automatic
// refresh on, it samples the CPU time of the target and of this process (all threads) every
// 5 s for that long, after a first refresh, the target's longest GUI block meanwhile, and the
// resident memory of both.
//
// With OCELLAN_BENCH_TURNS=MS in the environment it writes to standard error, for each GUI block
// of at least that much CPU time while it measures, the events the block held: the receiver's
// class, the event's type and the CPU time of each, and the block's start on the monotonic clock
// (as perf record -k CLOCK_MONOTONIC stamps its samples), to read a profile turn by turn.
//
// With --bonjour 1 the target finds Ocellan over Bonjour, as one started by hand does, rather
// than being told its port.
//
//   bench_shellrefresh [--sizes 2000,20000,50000] [--rounds 10] [--idle SECONDS] [--bonjour 1]
#include "eventloopprobe.h"
#include "mixedwindow.h"

#include "app/componentoutlinecontroller.h"
#include "app/componentsinspector.h"
#include "app/mainwindowcontroller.h"
#include "companion/core/link/companionclient.h"
#include "connection/interface.h"
#include "connection/interfaceserver.h"
#include "connection/release.h"
#include "connection/server.h"
#include "connection/service.h"
#include "objectmodel/treecontroller.h"
#include "support/testkit/processmemory.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

#include <unistd.h>

namespace {

using bench::waitFor;

// The probe whose blocks are written out, while one measures; and the least CPU time of a block
// written (none when not asked for).
const bench::EventLoopProbe *tracedProbe = nullptr;
double tracedMilliseconds = 0;

double monotonicSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

// Times each event the loop delivers itself (not the ones sent from within another), and writes
// out the events of each block of the traced probe that took long enough.
class TracingApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!tracedProbe || !tracedProbe->isRunning() || m_depth > 0) {
            if (m_depth == 0)
                restart();
            ++m_depth;
            const bool handled = QApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        const qint64 turnsBefore = tracedProbe->turns();
        // The event may delete its receiver.
        const QByteArray what = QByteArray(receiver->metaObject()->className()) + ' '
            + receiver->objectName().toUtf8() + " type " + QByteArray::number(int(event->type()));
        const double cpu = bench::threadCpuMilliseconds();
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        if (tracedProbe && tracedProbe->turns() != turnsBefore) {
            // The probe's own turn ends the block before it.
            endBlock(cpu);
            restart();
            return handled;
        }
        m_events.emplace_back(what, bench::threadCpuMilliseconds() - cpu);
        return handled;
    }

    // The block under way ends, as the probe stops.
    void endBlock(double cpu = bench::threadCpuMilliseconds())
    {
        const double blockCpu = cpu - m_blockCpu;
        if (m_blockStart > 0 && blockCpu >= tracedMilliseconds && tracedMilliseconds > 0) {
            double inEvents = 0;
            for (const auto &entry : m_events)
                inEvents += entry.second;
            std::fprintf(stderr, "block at %.6f: %.1f ms CPU, %.1f ms outside events\n",
                m_blockStart, blockCpu, blockCpu - inEvents);
            for (const auto &[name, milliseconds] : m_events) {
                if (milliseconds >= 0.5)
                    std::fprintf(stderr, "    %6.1f ms %s\n", milliseconds, name.constData());
            }
        }
        m_blockStart = 0;
    }

private:
    void restart()
    {
        m_events.clear();
        m_blockStart = monotonicSeconds();
        m_blockCpu = bench::threadCpuMilliseconds();
    }

    int m_depth = 0;
    std::vector<std::pair<QByteArray, double>> m_events;
    double m_blockCpu = 0;
    double m_blockStart = 0;
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

double maximum(const QList<double> &values)
{
    return values.isEmpty() ? 0 : *std::max_element(values.cbegin(), values.cend());
}

// Changes 1% of the titles, and replaces 1% of the controls: check boxes go, as many new ones
// come into other group boxes, so the mix stays the same however many rounds run.
void churn(QMainWindow *window, int size, int round)
{
    const int share = std::max(1, size / 100);
    QList<QLabel *> labels = window->findChildren<QLabel *>();
    for (int i = 0; i < share && !labels.isEmpty(); ++i)
        labels.at((i * 7919 + round) % labels.size())
            ->setText(QStringLiteral("Changed %1.%2").arg(round).arg(i));
    QList<QCheckBox *> doomed = window->findChildren<QCheckBox *>();
    const QList<QGroupBox *> boxes = window->findChildren<QGroupBox *>();
    for (int i = 0; i < share && !doomed.isEmpty(); ++i) {
        QCheckBox *box = doomed.takeAt((i * 104729 + round) % doomed.size());
        delete box;
        QGroupBox *home = boxes.at((i * 31 + round) % boxes.size());
        home->layout()->addWidget(new QCheckBox(QStringLiteral("Added %1.%2").arg(round).arg(i)));
    }
}

// The target: the mixed window with the companion, connected to the given port (found over
// Bonjour without one). Each line on its standard input asks for that many rounds of changes;
// it answers with a line once the changes are laid out, so that every refresh measured sees the
// changes of its round.
int runTarget(int size, quint16 port)
{
    QStandardItemModel model(20, 4);
    const std::unique_ptr<QMainWindow> window = bench::mixedWindow(size, &model);
    window->show();
    int changes = 0;
    // A line "probe" answers with the longest GUI block since the last such line, and keeps
    // measuring; the probe's timer runs at every turn of the loop, so it is off until asked.
    bench::EventLoopProbe probe;
    QSocketNotifier requests(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&requests, &QSocketNotifier::activated, [&] {
        QByteArray line;
        char byte = 0;
        while (::read(STDIN_FILENO, &byte, 1) == 1 && byte != '\n')
            line.append(byte);
        if (line.isEmpty()) {
            QCoreApplication::quit();
            return;
        }
        if (line == "probe") {
            std::printf("probe %.1f %.1f\n", probe.longestGapMilliseconds(),
                probe.longestCpuMilliseconds());
            std::fflush(stdout);
            probe.start();
            probe.reset();
            return;
        }
        for (int round = line.toInt(); round > 0; --round)
            churn(window.get(), size, ++changes);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        std::printf("changed %d\n", changes);
        std::fflush(stdout);
    });
    companion::CompanionClient client;
    // Without a port it finds Ocellan as a target started by hand would, over Bonjour.
    if (port == 0)
        client.start();
    else
        client.connectTo(QStringLiteral("127.0.0.1"), port);
    return QApplication::exec();
}

// Runs the event loop, waiting for events rather than polling for them, for that long: what
// this process spends meanwhile is Ocellan's own, not the waiting's.
void runEventLoopFor(qint64 milliseconds)
{
    if (milliseconds <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(milliseconds), &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until the condition holds, sleeping between events rather than polling
// for them, so that the wait takes no CPU from a target sharing the core.
template <typename Condition> bool waitQuietlyFor(Condition condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QTimer tick;
        tick.setSingleShot(true);
        tick.start(10);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The CPU time a process has used, all its threads, in seconds; -1 when it cannot be read.
double processCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// Automatic refresh on, nothing changing: what the target and Ocellan spend.
void measureIdle(PZMainWindowController &controller, QProcess &target, int size, int seconds)
{
    int refreshes = 0;
    const QMetaObject::Connection counter = QObject::connect(
        &controller, &PZMainWindowController::interfaceRefreshed, [&refreshes] { ++refreshes; });
    if (!controller.automaticallyRefresh())
        controller.toggleAutomaticRefresh();
    // The first automatic refresh, whose tree may still differ from the one shown.
    waitFor([&] { return refreshes > 0; }, 120000);
    refreshes = 0;
    const qint64 targetPid = target.processId();
    const qint64 ownPid = QCoreApplication::applicationPid();
    QElapsedTimer clock;
    clock.start();
    const double targetStart = processCpuSeconds(targetPid);
    const double ownStart = processCpuSeconds(ownPid);
    QList<double> targetShares;
    QList<double> ownShares;
    double targetLast = targetStart;
    double ownLast = ownStart;
    qint64 lastSample = 0;
    const qint64 targetMemoryStart = testkit::residentBytes(targetPid);
    const qint64 ownMemoryStart = testkit::residentBytes();
    qint64 targetMemoryPeak = targetMemoryStart;
    qint64 ownMemoryPeak = ownMemoryStart;
    while (clock.elapsed() < seconds * 1000LL) {
        runEventLoopFor(lastSample + 5000 - clock.elapsed());
        const qint64 now = clock.elapsed();
        const double targetNow = processCpuSeconds(targetPid);
        const double ownNow = processCpuSeconds(ownPid);
        targetShares.append((targetNow - targetLast) * 1e5 / double(now - lastSample));
        ownShares.append((ownNow - ownLast) * 1e5 / double(now - lastSample));
        targetLast = targetNow;
        ownLast = ownNow;
        lastSample = now;
        targetMemoryPeak = std::max(targetMemoryPeak, testkit::residentBytes(targetPid));
        ownMemoryPeak = std::max(ownMemoryPeak, testkit::residentBytes());
    }
    const double elapsed = clock.elapsed() / 1000.0;
    const int measuredRefreshes = refreshes;
    const qint64 targetMemoryEnd = testkit::residentBytes(targetPid);
    const qint64 ownMemoryEnd = testkit::residentBytes();
    // The target's GUI blocks, measured afterwards: the probe costs CPU of its own.
    const auto probeTarget = [&target] {
        target.write("probe\n");
        waitFor([&] { return target.canReadLine(); }, 60000);
        return target.readLine().trimmed().split(' ');
    };
    probeTarget();
    refreshes = 0;
    waitFor([&] { return refreshes >= 3; }, 120000);
    const QList<QByteArray> probe = probeTarget();
    QObject::disconnect(counter);
    std::printf("%6d widgets, idle with automatic refresh for %.0f s (%d refreshes): target "
                "%.2f %% of a core (5 s samples max %.2f %%), longest GUI block over the next "
                "3 refreshes %s ms (CPU time %s ms); Ocellan %.2f %% of a core (5 s samples max "
                "%.2f %%)\n",
        size, elapsed, measuredRefreshes, (targetLast - targetStart) * 100 / elapsed,
        maximum(targetShares), probe.value(1).constData(), probe.value(2).constData(),
        (ownLast - ownStart) * 100 / elapsed, maximum(ownShares));
    std::printf("%6d widgets, idle: resident memory of the target %lld MiB at the start, %lld "
                "MiB at the end, peak %lld MiB; of Ocellan %lld, %lld, peak %lld MiB\n",
        size, targetMemoryStart >> 20, targetMemoryEnd >> 20, targetMemoryPeak >> 20,
        ownMemoryStart >> 20, ownMemoryEnd >> 20, ownMemoryPeak >> 20);
    std::fflush(stdout);
}

void measure(int size, int rounds, int idleSeconds, bool bonjour)
{
    QElapsedTimer clock;
    clock.start();
    PZMainWindowController controller;
    if (controller.automaticallyRefresh())
        controller.toggleAutomaticRefresh();
    controller.showWindow();
    waitFor([&] { return controller.window()->isVisible(); }, 10000);
    QCoreApplication::processEvents();
    const double windowShown = clock.nsecsElapsed() / 1e6;
    const qint64 baseline = testkit::residentBytes();

    // The longest the GUI thread was blocked.
    bench::EventLoopProbe probe;
    if (tracedMilliseconds > 0)
        tracedProbe = &probe;
    const auto untrace = qScopeGuard([] { tracedProbe = nullptr; });
    QProcess target;
    target.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    target.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--target"), QString::number(size), QStringLiteral("--port"),
            QString::number(bonjour ? 0 : controller.service()->port()) });
    clock.restart();
    // Until the target connects it builds its window: the wait takes no CPU from it.
    const qsizetype serversBefore = controller.servers().size();
    if (!waitQuietlyFor([&] { return controller.servers().size() > serversBefore; }, 120000)) {
        std::printf("%6d widgets: the target did not connect\n", size);
        return;
    }
    const double targetConnected = clock.nsecsElapsed() / 1e6;
    const double targetStartCpu = processCpuSeconds(target.processId()) * 1e3;
    // Identifying the target, reading and showing the first tree: the longest the GUI thread
    // was blocked meanwhile. Other targets on this machine may connect too: the one started
    // here is chosen by its process id.
    probe.start();
    double identified = 0;
    qint64 readAtIdentified = 0;
    double ownCpuAtIdentified = 0;
    double targetCpuAtIdentified = 0;
    const auto tree = [&] {
        const QList<PZInterfaceServer *> ready = controller.readyServers();
        for (PZInterfaceServer *server : ready) {
            if (server->processIdentifier() == target.processId()) {
                if (identified == 0) {
                    identified = clock.nsecsElapsed() / 1e6;
                    readAtIdentified = PZServer::totalReadLength();
                    ownCpuAtIdentified = processCpuSeconds(QCoreApplication::applicationPid()) * 1e3
                        - bench::threadCpuMilliseconds();
                    targetCpuAtIdentified = processCpuSeconds(target.processId()) * 1e3;
                }
                controller.connectToApplication(
                    server->bundleIdentifier(), false, target.processId());
                return server->interface() && server->interface()->hasTreeNodes();
            }
        }
        return false;
    };
    if (!waitQuietlyFor(tree, 120000)) {
        std::printf("%6d widgets: the target did not connect\n", size);
        return;
    }
    // The first tree is laid out and painted on the next turn.
    QCoreApplication::processEvents();
    const double connected = clock.nsecsElapsed() / 1e6;
    const qint64 firstTreeBytes = PZServer::totalReadLength() - readAtIdentified;
    // The GUI thread's time is left out: the probe keeps it busy.
    const double ownFirstTreeCpu = processCpuSeconds(QCoreApplication::applicationPid()) * 1e3
        - bench::threadCpuMilliseconds() - ownCpuAtIdentified;
    const double targetFirstTreeCpu
        = processCpuSeconds(target.processId()) * 1e3 - targetCpuAtIdentified;
    probe.stop();
    const double connectBlock = probe.longestGapMilliseconds();
    const double connectCpuBlock = probe.longestCpuMilliseconds();
    if (idleSeconds > 0) {
        measureIdle(controller, target, size, idleSeconds);
        target.kill();
        target.waitForFinished(10000);
        waitFor([&] { return controller.servers().isEmpty(); }, 10000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return;
    }
    PZInterfaceServer *server = controller.selectedServer();
    QTreeView *outline = controller.componentOutlineController()->outlineView();

    QList<double> blocks;
    QList<double> cpuBlocks;
    QList<double> totals;
    QList<double> backgroundCpus;
    QList<double> targetCpus;
    // What the outline's model reports.
    QAbstractItemModel *rows = outline->model();
    qint64 changed = 0;
    qint64 inserted = 0;
    qint64 removed = 0;
    qint64 resets = 0;
    const QList<QMetaObject::Connection> counters {
        QObject::connect(rows, &QAbstractItemModel::dataChanged, [&] { ++changed; }),
        QObject::connect(rows, &QAbstractItemModel::rowsInserted,
            [&](const QModelIndex &, int first, int last) { inserted += last - first + 1; }),
        QObject::connect(rows, &QAbstractItemModel::rowsRemoved,
            [&](const QModelIndex &, int first, int last) { removed += last - first + 1; }),
        QObject::connect(rows, &QAbstractItemModel::modelReset, [&] { ++resets; })
    };
    // Asks the target for rounds of changes and waits until they are made.
    const auto changeTarget = [&](int changeRounds) {
        target.write(QByteArray::number(changeRounds) + '\n');
        waitFor([&] { return target.canReadLine(); }, 60000);
        target.readLine();
    };
    struct Refresh
    {
        double block;
        double cpuBlock;
        double total;
        // CPU time over the refresh: this process's threads other than the GUI thread (the
        // decode queue above all), and the target (its companion's read and archive).
        double backgroundCpu;
        double targetCpu;
    };
    const auto refreshOnce = [&] {
        bool refreshed = false;
        const QMetaObject::Connection connection = QObject::connect(
            &controller, &PZMainWindowController::interfaceRefreshed, [&] { refreshed = true; });
        probe.start();
        QCoreApplication::processEvents();
        probe.reset();
        const qint64 start = clock.nsecsElapsed();
        const double ownCpuStart = processCpuSeconds(QCoreApplication::applicationPid()) * 1e3;
        const double guiCpuStart = bench::threadCpuMilliseconds();
        const double targetCpuStart = processCpuSeconds(target.processId()) * 1e3;
        controller.refresh();
        // The outline follows the changed lists over turns of the loop, the inspector before the
        // next turn.
        const platform::TreeController *outlineTree
            = controller.componentOutlineController()->treeNodesController();
        waitFor(
            [&] { return refreshed && !outlineTree->isFollowing() && !outlineTree->isInserting(); },
            120000);
        QCoreApplication::processEvents();
        const qint64 done = clock.nsecsElapsed();
        static_cast<TracingApplication *>(QCoreApplication::instance())->endBlock();
        const double backgroundCpu = processCpuSeconds(QCoreApplication::applicationPid()) * 1e3
            - ownCpuStart - (bench::threadCpuMilliseconds() - guiCpuStart);
        const double targetCpu = processCpuSeconds(target.processId()) * 1e3 - targetCpuStart;
        probe.stop();
        QObject::disconnect(connection);
        return Refresh { probe.longestGapMilliseconds(), probe.longestCpuMilliseconds(),
            (done - start) / 1e6, backgroundCpu, targetCpu };
    };
    const PZHeapTrims trimsBefore = PZHeapTrimCosts();
    for (int round = 0; round < rounds; ++round) {
        changeTarget(1);
        const Refresh refresh = refreshOnce();
        blocks.append(refresh.block);
        cpuBlocks.append(refresh.cpuBlock);
        totals.append(refresh.total);
        backgroundCpus.append(refresh.backgroundCpu);
        targetCpus.append(refresh.targetCpu);
    }
    // A refresh after ten rounds of changes at once (a target that changed a lot while no
    // refresh ran): its reading is the largest a refresh of this size brings.
    changeTarget(10);
    const Refresh catchUp = refreshOnce();
    const PZHeapTrims trimsAfter = PZHeapTrimCosts();
    // What the search does to the rows is not a refresh's.
    for (const QMetaObject::Connection &counter : counters)
        QObject::disconnect(counter);
    const qsizetype components = server->interfaceComponentsByIndex().size();
    // Keystrokes into the search field over the last tree: for each, the CPU time of the
    // longest GUI turn it takes (the rows may open a turn after the filtering) and the time
    // until its rows are shown (open and painted), including the layout and paint they cause.
    PZComponentOutlineController *outlineController = controller.componentOutlineController();
    QList<double> keystrokes;
    QList<double> keystrokesCpu;
    const QString typed = QStringLiteral("changed");
    QString text;
    const auto keystroke = [&](const QString &next) {
        probe.start();
        QCoreApplication::processEvents();
        probe.reset();
        QElapsedTimer keyTime;
        keyTime.start();
        outlineController->searchField()->setText(next);
        outlineController->searchTextChanged(next);
        waitFor([&] { return !outlineController->isOpeningRows(); }, 60000);
        QCoreApplication::processEvents();
        keystrokes.append(keyTime.nsecsElapsed() / 1e6);
        probe.stop();
        keystrokesCpu.append(probe.longestCpuMilliseconds());
    };
    for (const QChar letter : typed)
        keystroke(text += letter);
    const int matches = outline->model()->rowCount();
    keystroke(QString());
    const double clearing = keystrokes.takeLast();
    const double clearingCpu = keystrokesCpu.takeLast();
    std::printf(
        "%6d widgets, %6lld components (%d outline roots): window shown %.0f ms after "
        "start, target listed with its tree %.0f ms after it started; per refresh "
        "(%d): longest GUI block median %.1f ms, max %.1f ms (CPU time within it median "
        "%.1f ms, max %.1f ms); request to outline and inspector up to date median "
        "%.1f ms, max %.1f ms; outline model over all refreshes: %lld rows changed, "
        "%lld inserted, %lld removed, %lld resets; after ten rounds of changes at once: longest "
        "GUI block %.1f ms (CPU time %.1f ms), up to date after %.1f ms; search \"%s\" (%d roots "
        "shown): "
        "keystroke shown after median %.1f ms, max %.1f ms (CPU time of its longest GUI turn "
        "median %.1f ms, max %.1f ms), clearing shown after %.1f ms (CPU time %.1f ms)\n",
        size, qint64(components), outline->model()->rowCount(), windowShown, connected, rounds,
        median(blocks), maximum(blocks), median(cpuBlocks), maximum(cpuBlocks), median(totals),
        maximum(totals), changed, inserted, removed, resets, catchUp.block, catchUp.cpuBlock,
        catchUp.total, qPrintable(typed), matches, median(keystrokes), maximum(keystrokes),
        median(keystrokesCpu), maximum(keystrokesCpu), clearing, clearingCpu);
    // Each keystroke on its own: the first letter, which opens most rows, differs from the rest.
    QStringList eachKeystroke;
    for (qsizetype i = 0; i < keystrokesCpu.size(); ++i)
        eachKeystroke.append(QStringLiteral("\"%1\" %2 / %3")
                                 .arg(typed.left(i + 1))
                                 .arg(keystrokesCpu.at(i), 0, 'f', 1)
                                 .arg(keystrokes.at(i), 0, 'f', 1));
    std::printf(
        "%6d widgets: longest GUI block while connecting and showing the first tree %.1f ms "
        "(CPU time %.1f ms)\n",
        size, connectBlock, connectCpuBlock);
    std::printf(
        "%6d widgets: the new target connected %.0f ms after it started (its CPU time "
        "until then %.0f ms), told who it is %.0f ms later, and its tree was shown %.0f "
        "ms after that (CPU time meanwhile: the target %.0f ms, Ocellan's threads other than the "
        "GUI thread %.0f ms)\n",
        size, targetConnected, targetStartCpu, identified - targetConnected, connected - identified,
        targetFirstTreeCpu, ownFirstTreeCpu);
    std::printf("%6d widgets: the first tree took %.0f bytes per component; most resident memory "
                "so far: the target %lld MiB, Ocellan %lld MiB\n",
        size, double(firstTreeBytes) / double(components),
        testkit::peakResidentBytes(target.processId()) >> 20, testkit::peakResidentBytes() >> 20);
    std::printf("%6d widgets: CPU time of each keystroke's longest GUI turn / time until its rows "
                "are shown (ms): %s\n",
        size, qPrintable(eachKeystroke.join(QStringLiteral(", "))));
    // The freed heap given back off the GUI thread, over the refreshes: each trim holds the
    // heap's arenas, the GUI thread's among them, while it walks them.
    const qint64 trims = trimsAfter.trims - trimsBefore.trims;
    // Where a refresh's time goes, when Ocellan and the target share a core.
    std::printf("%6d widgets: CPU time per refresh (ms, median): Ocellan's threads other than the "
                "GUI thread %.0f (max %.0f), the target %.0f (max %.0f)\n",
        size, median(backgroundCpus), maximum(backgroundCpus), median(targetCpus),
        maximum(targetCpus));
    std::printf("%6d widgets: heap trims over the %d refreshes: %lld, mean %.1f ms, longest %.1f "
                "ms (over the whole run)\n",
        size, rounds + 1, trims,
        trims > 0 ? (trimsAfter.trimMilliseconds - trimsBefore.trimMilliseconds) / double(trims)
                  : 0.0,
        trimsAfter.longestTrimMilliseconds);
    std::fflush(stdout);

    // The target quits. Ocellan lets go of its tree: the longest GUI block until the server has
    // gone and nothing is left to let go of, and the memory kept once it has.
    const qint64 withTree = testkit::residentBytes();
    probe.start();
    QCoreApplication::processEvents();
    probe.reset();
    const qint64 quitStart = clock.nsecsElapsed();
    const PZHeapTrims trimsBeforeQuit = PZHeapTrimCosts();
    target.kill();
    const bool released = waitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return target.state() == QProcess::NotRunning && controller.servers().isEmpty()
                && !PZReleasePending();
        },
        60000);
    const double quitTotal = (clock.nsecsElapsed() - quitStart) / 1e6;
    probe.stop();
    // What the background thread gives back comes a moment later.
    PZWaitForBackgroundRelease();
    const PZHeapTrims trimsAfterQuit = PZHeapTrimCosts();
    std::printf("%6d widgets: target quit: longest GUI block %.1f ms (CPU time %.1f ms), all let "
                "go of after %.0f ms%s; resident memory %lld MiB before the target, %lld MiB "
                "with its tree, %lld MiB after it left; heap trims meanwhile %lld, %.1f ms in "
                "all\n",
        size, probe.longestGapMilliseconds(), probe.longestCpuMilliseconds(), quitTotal,
        released ? "" : " (not yet)", baseline >> 20, withTree >> 20,
        testkit::residentBytes() >> 20, trimsAfterQuit.trims - trimsBeforeQuit.trims,
        trimsAfterQuit.trimMilliseconds - trimsBeforeQuit.trimMilliseconds);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    // What an earlier run left in the settings (a search in the outline's field, a window
    // size) must not change what this one measures: each run starts from the defaults.
    const QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    TracingApplication application(argc, argv);
    tracedMilliseconds = qEnvironmentVariable("OCELLAN_BENCH_TURNS").toDouble();
    QApplication::setApplicationDisplayName(QStringLiteral("Ocellan"));
    QStandardPaths::setTestModeEnabled(true);
    QList<int> sizes { 2'000, 20'000, 50'000 };
    int rounds = 10;
    int targetSize = 0;
    quint16 port = 0;
    int idleSeconds = 0;
    bool bonjour = false;
    const QStringList arguments = application.arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        const QString option = arguments.at(i);
        const QString value = arguments.at(i + 1);
        if (option == QStringLiteral("--sizes")) {
            sizes.clear();
            for (const QString &size : value.split(u','))
                sizes.append(size.toInt());
        } else if (option == QStringLiteral("--rounds")) {
            rounds = value.toInt();
        } else if (option == QStringLiteral("--target")) {
            targetSize = value.toInt();
        } else if (option == QStringLiteral("--port")) {
            port = quint16(value.toUInt());
        } else if (option == QStringLiteral("--idle")) {
            idleSeconds = value.toInt();
        } else if (option == QStringLiteral("--bonjour")) {
            bonjour = value.toInt() != 0;
        }
    }
    if (targetSize > 0)
        return runTarget(targetSize, port);
    // Ocellan's heap behaves as in the application; the target's stays a target's.
    PZMergeFreedChunksAtOnce();
    PZInterfaceServer::setApplicationIdentifier(QStringLiteral("org.ocellan.Ocellan"));
    for (int size : sizes)
        measure(size, rounds, idleSeconds, bonjour);
    return 0;
}
