// What the inspector column costs: the first build of the whole built-in layout by the
// components inspector (as the main window makes it at start-up), its first showing, and a
// change of selection from the tree nodes being set to the views updated (the update of the
// controllers, the inspectors shown and hidden, their editors rebound and the window painted),
// for one button, 100 buttons and a button with a window. The real components inspector and
// layout in an offscreen window, over model components like those a target reports.
//
//   bench_inspectorselection [--rounds 20] [--case 0|1|2]
//
// --case times only that case (0 one button, 1 100 buttons, 2 a button and a window). Each timed
// change runs in selectionChange, which a profiler can collect alone (callgrind's
// --toggle-collect='*selectionChange*').
#include "app/componentsinspector.h"
#include "connection/interfacecomponent.h"
#include "connection/interfacetreenode.h"
#include "connection/release.h"
#include "inspector/inspectorplane.h"
#include "inspector/tabbedinspector.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "uikit/containerview.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>

namespace {

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Runs the event loop until a pass finds nothing to do: deferred updates, layout and paint.
void settle()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    for (int pass = 0; pass < 1000; ++pass) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            break;
    }
}

platform::Rect rect(double x, double y, double width, double height)
{
    return { { x, y }, { width, height } };
}

struct Model
{
    QList<PZInterfaceComponentPtr> components;
    PZInterfaceTreeNodeList nodes;

    PZInterfaceTreeNodePtr add(
        const QStringList &types, const QStringList &categories, const QVariantMap &properties)
    {
        auto component = std::make_shared<PZInterfaceComponent>();
        component->setTypes(types);
        component->setCategories(categories);
        component->setClassName(types.value(0));
        component->setProperties(properties);
        auto node = std::make_shared<PZInterfaceTreeNode>();
        node->setComponent(component);
        components.append(component);
        nodes.append(node);
        return node;
    }

    PZInterfaceTreeNodePtr button(int number)
    {
        return add(
            { QStringLiteral("NSButton"), QStringLiteral("NSControl"), QStringLiteral("NSView") },
            { QStringLiteral("NSButtonCategory") },
            { { QStringLiteral("title"), QStringLiteral("Button %1").arg(number) },
                { QStringLiteral("enabled"), true }, { QStringLiteral("state"), 0 },
                { QStringLiteral("bordered"), true },
                { QStringLiteral("frame"), QVariant::fromValue(rect(10, 10 + number, 80, 24)) },
                { QStringLiteral("bounds"), QVariant::fromValue(rect(0, 0, 80, 24)) },
                { QStringLiteral("hidden"), false } });
    }

    PZInterfaceTreeNodePtr window()
    {
        return add({ QStringLiteral("NSWindow") }, {},
            { { QStringLiteral("title"), QStringLiteral("Window") },
                { QStringLiteral("styleMask"), 15 }, { QStringLiteral("collectionBehavior"), 0 },
                { QStringLiteral("frame"), QVariant::fromValue(rect(0, 0, 800, 600)) } });
    }
};

QVariant nodesValue(const PZInterfaceTreeNodeList &nodes)
{
    return PZInterfaceTreeNode::objectList(nodes);
}

// From the nodes being set to the views updated; never inlined, so that a profiler finds it.
[[gnu::noinline]] double selectionChange(
    PZComponentsInspector &inspector, const PZInterfaceTreeNodeList &nodes)
{
    QElapsedTimer timer;
    timer.start();
    inspector.setTreeNodes(nodesValue(nodes));
    settle();
    return timer.nsecsElapsed() / 1e6;
}

int option(const QStringList &arguments, const QString &name, int fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : fallback;
}

} // namespace

int main(int argc, char **argv)
{
    // The heap behaves as in the application.
    PZMergeFreedChunksAtOnce();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int rounds = std::max(1, option(arguments, QStringLiteral("--rounds"), 20));
    const int only = option(arguments, QStringLiteral("--case"), -1);

    QWidget window;
    window.resize(320, 900);
    auto inspector = std::make_unique<PZComponentsInspector>();

    QElapsedTimer timer;
    timer.start();
    QWidget *view = inspector->view();
    const double build = timer.nsecsElapsed() / 1e6;
    timer.restart();
    auto *container = new PZContainerView(&window);
    container->setChildViewController(inspector.get());
    container->resize(window.size());
    window.show();
    settle();
    const double firstShow = timer.nsecsElapsed() / 1e6;
    Q_UNUSED(view);

    int inspectors = 0;
    for (const PZInspectorPlane *pane : inspector->inspector()->panes())
        inspectors += int(pane->inspectors().size());
    std::printf("built-in layout: %d inspectors in 3 panes\n", inspectors);
    std::printf("first build of the layout (loadView): %.1f ms\n", build);
    std::printf("first showing (install, layout, paint): %.1f ms\n", firstShow);

    Model model;
    const PZInterfaceTreeNodeList one = { model.button(0) };
    PZInterfaceTreeNodeList hundred;
    for (int i = 1; i <= 100; ++i)
        hundred.append(model.button(i));
    const PZInterfaceTreeNodeList mixed = { model.button(101), model.window() };
    const PZInterfaceTreeNodeList windowOnly = { model.window() };

    const struct
    {
        const char *name;
        const PZInterfaceTreeNodeList *nodes;
    } cases[] = {
        { "one button", &one },
        { "100 buttons", &hundred },
        { "a button and a window", &mixed },
    };
    for (int index = 0; index < int(std::size(cases)); ++index) {
        if (only >= 0 && index != only)
            continue;
        const auto &entry = cases[index];
        QList<double> times;
        for (int round = 0; round < rounds; ++round) {
            // From another selection each time, so that inspectors show and hide.
            inspector->setTreeNodes(nodesValue(windowOnly));
            settle();
            times.append(selectionChange(*inspector, *entry.nodes));
        }
        // The first round also builds the views of the inspectors shown for the first time.
        std::printf(
            "selection change to %s: median %.2f ms, max %.2f ms (%d rounds; first %.2f ms)\n",
            entry.name, median(times), *std::max_element(times.cbegin(), times.cend()), rounds,
            times.constFirst());
    }
    return 0;
}
