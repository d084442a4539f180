// Two measurements of the inspector, on the main thread.
//
// Each time runs until no deferred work is left: the kit's views update through the run loop's
// performs (layout passes that Qt posts on its own are not waited for).
//
// 1. A tabbed inspector of three panes with 200 slivers and 800 of the kit's string, number and
//    boolean editors over an array controller: the time to build it and show it (views loaded,
//    installed, laid out), a selection change (one object, then 100 objects, then 100 that
//    agree on every key, where each editor's fold reads every object), and the switch to the
//    next pane, whose editors catch up with the selection as it is shown.
// 2. The built-in layout over a stub owner: the whole tabbed inspector (Identity, Attributes and
//    Size panes, every inspector of the tables) built, first shown on its Attributes pane over
//    two date pickers that differ, and selection changes over it (one date picker, two that
//    differ, 100, a date formatter). Aims: build 100 ms, first show 150 ms, selection change
//    16 ms.
//
//   bench_inspector [--rounds N]
#include "benchoptions.h"

#include "connection/release.h"
#include "demotree.h"
#include "inspector/inspectorplane.h"
#include "inspector/inspectorproperty.h"
#include "inspector/tabbedinspector.h"
#include "layout/inspectorfactory.h"
#include "stublayoutowner.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int sliverCount = 200;
constexpr int editorCount = 800;

// Counts the passes of the run loop's deferred work (performs, and with them the delayed view
// updates) that the main thread handles.
class EventCounter : public QObject
{
public:
    qint64 count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The run loop drains its performs through events of types of its own.
        if (event->type() >= QEvent::User)
            ++count;
        return false;
    }
};

EventCounter *eventCounter = nullptr;

// Runs the event loop until a pass handles no deferred work, or for at most two seconds.
void settle()
{
    QElapsedTimer limit;
    limit.start();
    qint64 before = 0;
    do {
        before = eventCounter->count;
        QCoreApplication::processEvents();
    } while (eventCounter->count != before && limit.elapsed() < 2000);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename Change> double timed(Change change)
{
    QElapsedTimer timer;
    timer.start();
    change();
    settle();
    return timer.nsecsElapsed() / 1e6;
}

void benchSizedTree(int rounds)
{
    DemoOwner owner(200);
    owner.selectItems(0, 1);

    QElapsedTimer timer;
    timer.start();
    PZTabbedInspector *inspector = buildSizedInspector(&owner, sliverCount, editorCount);
    const double built = timer.nsecsElapsed() / 1e6;
    QWidget *view = inspector->view();
    view->resize(270, 800);
    view->show();
    settle();
    const double shown = timer.nsecsElapsed() / 1e6;

    std::vector<double> one, hundred;
    for (int round = 0; round < rounds; ++round) {
        one.push_back(timed([&] { owner.selectItems(round % 2 + 1, 1); }));
        hundred.push_back(timed([&] { owner.selectItems(round % 2 + 1, 100); }));
    }
    // Objects that agree on every key: no fold ends early.
    for (DemoItem *item : owner.allItems()) {
        item->setName(QStringLiteral("same"));
        item->setTitle(QStringLiteral("same"));
        item->setCount(1);
        item->setEnabled(true);
    }
    settle();
    std::vector<double> agreeing;
    for (int round = 0; round < rounds; ++round)
        agreeing.push_back(timed([&] { owner.selectItems(round % 2 + 1, 100); }));
    const double switched = timed([&] { inspector->selectInspector(1); });

    std::printf("kit editors: tree of %d slivers, %d string, number and boolean editors in 3 "
                "panes\n",
        sliverCount, editorCount);
    std::printf("  built: %.1f ms; built, loaded, installed and laid out: %.1f ms\n", built, shown);
    std::printf("  selection change to views updated, median of %d: 1 object %.2f ms, 100 objects "
                "%.2f ms, 100 that agree %.2f ms\n",
        rounds, median(one), median(hundred), median(agreeing));
    std::printf("  switch to the next pane, its editors brought up to date: %.2f ms\n", switched);
    delete inspector;
}

QList<PZStubComponent *> datePickers(QObject *parent, int count)
{
    const QStringList types
        = { QStringLiteral("NSDatePicker"), QStringLiteral("NSControl"), QStringLiteral("NSView") };
    QList<PZStubComponent *> pickers;
    for (int index = 0; index < count; ++index)
        pickers.append(new PZStubComponent(types, { QStringLiteral("NSDatePickerCategory") },
            { { QStringLiteral("datePickerStyle"), index % 3 },
                { QStringLiteral("datePickerElements"), index % 2 ? 0xFE : 0xC0 },
                { QStringLiteral("objectValue"),
                    QDateTime(QDate(2026, 12, 14).addDays(index), QTime(9, 30)) },
                { QStringLiteral("drawsBackground"), index % 2 == 0 } },
            parent));
    return pickers;
}

QList<PZStubComponent *> dateFormatter(QObject *parent)
{
    return { new PZStubComponent({ QStringLiteral("NSDateFormatter") }, {},
        { { QStringLiteral("pzDateFormatterBehavior"), 2 },
            { QStringLiteral("dateFormat"), QStringLiteral("MMM d, yyyy") } },
        parent) };
}

int editorsIn(QObject *root)
{
    return int(root->findChildren<PZInspectorProperty *>().size());
}

void benchLayout(int rounds)
{
    PZStubLayoutOwner owner;
    // The factory's first call registers the editors and images.
    PZInspectorFactory::createInspector(34, &owner);
    const QList<PZStubComponent *> two = datePickers(&owner, 2);
    const QList<PZStubComponent *> many = datePickers(&owner, 100);
    const QList<PZStubComponent *> formatter = dateFormatter(&owner);

    QElapsedTimer timer;
    timer.start();
    auto root = PZInspectorFactory::createTabbedInspector(&owner);
    const double built = timer.nsecsElapsed() / 1e6;
    int inspectors = 0;
    for (PZInspectorPlane *pane : root->panes())
        inspectors += int(pane->inspectors().size());

    // As the components inspector shows it: the Attributes pane first.
    root->selectInspector(1);
    owner.inspect(two);
    timer.restart();
    QWidget *view = root->view();
    view->resize(270, 900);
    view->show();
    settle();
    const double shown = timer.nsecsElapsed() / 1e6;

    std::vector<double> toOne, toTwo, toHundred, toFormatter;
    for (int round = 0; round < rounds; ++round) {
        toOne.push_back(timed([&] { owner.inspect({ two[round % 2] }); }));
        toTwo.push_back(timed([&] { owner.inspect(two); }));
        toHundred.push_back(timed([&] { owner.inspect(many); }));
        toFormatter.push_back(timed([&] { owner.inspect(formatter); }));
        settle();
        timed([&] { owner.inspect(two); });
    }
    std::printf("built-in layout: %d inspectors in %d panes, %d editors\n", inspectors,
        int(root->panes().size()), editorsIn(root.get()));
    std::printf("  built %.1f ms (aim 100); first shown on the Attributes pane over two date "
                "pickers %.1f ms (aim 150)\n",
        built, shown);
    std::printf("  selection change, median of %d (aim 16 ms): to one date picker %.2f ms, to two "
                "that differ %.2f ms, to 100 %.2f ms, to a date formatter %.2f ms\n",
        rounds, median(toOne), median(toTwo), median(toHundred), median(toFormatter));
}

} // namespace

int main(int argc, char **argv)
{
    // The heap behaves as in the application.
    PZMergeFreedChunksAtOnce();
    qputenv("QT_QPA_PLATFORM",
        qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    EventCounter counter;
    eventCounter = &counter;
    application.installEventFilter(&counter);
    const int rounds = bench::roundsOption(application.arguments(), 10);

    benchSizedTree(rounds);
    benchLayout(rounds);
    return 0;
}
