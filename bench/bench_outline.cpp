// What expanding every row and selecting every row of a large outline costs Ocellan's GUI
// thread. A test peer in this process connects to the real main window (offscreen) and answers
// every request for the tree with a branched one (each component has up to four children, as in
// a heap: about a quarter of the components have children). With every tree asked for read, and
// the last shown and built, it measures, for each size:
//   - expand all: the root current and "*" pressed in the outline, until every row with
//     children is expanded and laid out;
//   - select all: Ctrl+A in the outline, until the interface's selection holds every component
//     and the inspector has taken it;
// each with the time until done and the longest stretch the event loop could not run meanwhile
// (a 1 ms probe timer) with the CPU time of that stretch. A tree asked for during the
// measurements is read during them too; the output says so when it happens.
//
//   bench_outline [--sizes 10000,99999]
#include "eventloopprobe.h"

#include "app/componentoutlinecontroller.h"
#include "app/componentsinspector.h"
#include "app/mainwindowcontroller.h"
#include "connection/interface.h"
#include "connection/interfaceserver.h"
#include "connection/release.h"
#include "connection/service.h"
#include "objectmodel/treecontroller.h"
#include "support/testkit/outlineexpansion.h"
#include "testpeer/peer.h"
#include "uikit/outlineview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMainWindow>
#include <QStandardPaths>

#include <cstdio>
#include <memory>

namespace {

using bench::waitFor;

// The peer's information, enough for it to be listed; its one component is never sent.
QByteArray smallFixture()
{
    QJsonObject root { { QStringLiteral("index"), 1 }, { QStringLiteral("class"), "NSWindow" },
        { QStringLiteral("types"), QJsonArray { "NSWindow" } } };
    return QJsonDocument(
        QJsonObject { { QStringLiteral("info"),
                          QJsonObject { { QStringLiteral("hostName"), "benchhost" },
                              { QStringLiteral("bundleIdentifier"), "org.example.outline" },
                              { QStringLiteral("bundleName"), "Outline" } } },
            { QStringLiteral("roots"), QJsonArray { 1 } },
            { QStringLiteral("components"), QJsonArray { root } } })
        .toJson();
}

// One root; component n has the children 4n - 2 … 4n + 1 that exist.
QVariantMap branchedTree(int count)
{
    QVariantMap components;
    for (int index = 1; index <= count; ++index) {
        QVariantList children;
        for (int child = 4 * index - 2; child <= 4 * index + 1 && child <= count; ++child)
            children.append(child);
        components.insert(QString::number(index),
            QVariantMap { { QStringLiteral("index"), index },
                { QStringLiteral("class"), index == 1 ? "NSWindow" : "NSView" },
                { QStringLiteral("types"), QStringList { QStringLiteral("NSView") } },
                { QStringLiteral("properties"),
                    QVariantMap {
                        { QStringLiteral("title"), QStringLiteral("View %1").arg(index) } } },
                { QStringLiteral("components"), children } });
    }
    return { { QStringLiteral("result"), QStringLiteral("get-components") },
        { QStringLiteral("rootComponents"), QVariantList { 1 } },
        { QStringLiteral("components"), components } };
}

void measure(int size)
{
    // Counted as the window is told of them, which may go on until it is gone.
    int treesRead = 0;
    PZMainWindowController controller;
    if (controller.automaticallyRefresh())
        controller.toggleAutomaticRefresh();
    controller.showWindow();
    waitFor([&] { return controller.window()->isVisible(); }, 10000);
    testpeer::Peer peer(*testpeer::Fixture::fromJson(smallFixture()));
    // A tree sent unasked could be followed by the answer to a request still on its way, and
    // replaced by it: every answer is the branched tree instead.
    peer.setComponentsAnswer(branchedTree(size));
    const auto treesAsked
        = [&] { return int(peer.receivedCommands().count(QStringLiteral("get-components"))); };
    QObject::connect(&controller, &PZMainWindowController::interfaceRefreshed, &controller,
        [&] { ++treesRead; });
    peer.connectToListener(QStringLiteral("127.0.0.1"), controller.service()->port());
    PZInterfaceServer *server = nullptr;
    waitFor(
        [&] {
            for (PZInterfaceServer *ready : controller.readyServers()) {
                if (ready->bundleIdentifier() == QStringLiteral("org.example.outline"))
                    server = ready;
            }
            return server != nullptr;
        },
        30000);
    if (!server) {
        std::printf("the peer was not listed\n");
        return;
    }
    // Choosing the target asks for its tree (the outline may have chosen it already).
    controller.setSelectedServer(server);
    PZComponentOutlineController *outline = controller.componentOutlineController();
    PZOutlineView *view = outline->outlineView();
    const platform::TreeController &rows = *outline->treeNodesController();
    if (!waitFor(
            [&] {
                return treesAsked() > 0 && treesRead == treesAsked() && !server->isReadingTree()
                    && server->interfaceComponentsByIndex().size() == size
                    && view->model()->rowCount() == 1 && !rows.isBuildingAhead();
            },
            120000)) {
        std::printf("%7d components: the tree was not shown within 120 s (%lld components, %d "
                    "rows, %s; tree requests answered: %d, trees read: %d, %s)\n",
            size, qint64(server->interfaceComponentsByIndex().size()), view->model()->rowCount(),
            rows.isBuildingAhead() ? "building ahead" : "built", treesAsked(), treesRead,
            server->isReadingTree() ? "one being read" : "none being read");
        return;
    }
    const int treesBefore = treesAsked();
    // The first expansion of the roots.
    waitFor([] { return false; }, 500);

    bench::EventLoopProbe probe;
    view->setFocus();
    const QModelIndex root = view->model()->index(0, 0);
    view->setCurrentIndex(root);
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    probe.start();
    clock.start();
    QKeyEvent asterisk(QEvent::KeyPress, Qt::Key_Asterisk, Qt::NoModifier, QStringLiteral("*"));
    QApplication::sendEvent(view, &asterisk);
    const bool expanded = waitFor([&] { return testkit::allExpanded(view); }, 1800000);
    // Laid out and painted.
    view->viewport()->repaint();
    const double expandTime = clock.nsecsElapsed() / 1e6;
    probe.stop();
    std::printf("%7d components: expand all %s in %.0f ms, longest GUI block %.1f ms (CPU %.1f "
                "ms)\n",
        size, expanded ? "done" : "NOT done", expandTime, probe.longestGapMilliseconds(),
        probe.longestCpuMilliseconds());
    std::fflush(stdout);

    PZInterface *model = server->interface();
    probe.start();
    clock.restart();
    const double selectCpuStart = bench::threadCpuMilliseconds();
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
    QApplication::sendEvent(view, &selectAll);
    const bool selected
        = waitFor([&] { return model->selectedTreeNodes().size() == size; }, 1800000);
    // The inspector takes a large selection in passes: it is done when the last has run and
    // the window has been painted with what it shows.
    const PZComponentsInspector &inspector = *controller.componentsInspector();
    const bool inspected = waitFor(
        [&] {
            return inspector.inspectedComponents().size() == size && !inspector.isTakingSelection();
        },
        1800000);
    controller.window()->repaint();
    const double selectTime = clock.nsecsElapsed() / 1e6;
    probe.stop();
    std::printf("%7d components: select all %s in %.0f ms (CPU %.0f ms), longest GUI block %.1f ms "
                "(CPU %.1f ms)\n",
        size, selected && inspected ? "done" : "NOT done", selectTime,
        bench::threadCpuMilliseconds() - selectCpuStart, probe.longestGapMilliseconds(),
        probe.longestCpuMilliseconds());
    if (treesAsked() != treesBefore)
        std::printf("%7d components: trees asked for meanwhile: %d; the figures hold their "
                    "reads\n",
            size, treesAsked() - treesBefore);
    std::fflush(stdout);
    peer.close();
    waitFor([&] { return controller.readyServers().isEmpty(); }, 60000);
}

} // namespace

int main(int argc, char *argv[])
{
    // The heap behaves as in the application.
    PZMergeFreedChunksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QStandardPaths::setTestModeEnabled(true);
    PZInterfaceServer::setApplicationIdentifier(QStringLiteral("org.ocellan.Ocellan"));
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype at = arguments.indexOf(QStringLiteral("--sizes"));
    const QStringList sizes = at >= 0 && at + 1 < arguments.size()
        ? arguments.at(at + 1).split(u',')
        : QStringList { QStringLiteral("10000"), QStringLiteral("99999") };
    for (const QString &size : sizes)
        measure(size.toInt());
    // What the last measurement's window let go of later goes before the application does.
    waitFor(
        [] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !PZReleasePending();
        },
        60000);
    return 0;
}
