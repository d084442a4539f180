// A tabbed inspector of three panes with 200 slivers and 800 editors over an array controller:
// the time to build it and show it (views loaded, installed, laid out), and the main-thread
// time from a selection change (one object, then 100 objects) to every editor in sight updated
// (editors in the panes not shown catch up when their pane is shown), and the same for 100
// objects that agree on every key, where each editor's fold reads every object.
//
//   bench_inspector [--rounds N]
#include "demoeditors.h"
#include "demotree.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int sliverCount = 200;
constexpr int editorCount = 800;

// Runs the event loop until the editors made that many updates since the count given, or for
// at most two seconds.
void settle(qint64 since, qint64 updates)
{
    QElapsedTimer limit;
    limit.start();
    do {
        QCoreApplication::processEvents();
    } while (DemoEditor::updateCount - since < updates && limit.elapsed() < 2000);
}

// The editors whose controls are in sight: one control each.
qint64 editorsInSight(QWidget *view)
{
    qint64 count = 0;
    for (QWidget *control : view->findChildren<QWidget *>()) {
        if ((qobject_cast<QLineEdit *>(control) || qobject_cast<QCheckBox *>(control))
            && control->isVisible())
            ++count;
    }
    return count;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
        qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    int rounds = 10;
    const QStringList arguments = application.arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--rounds"));
        at > 0 && at + 1 < arguments.size())
        rounds = std::max(1, arguments[at + 1].toInt());

    DemoOwner owner(200);
    owner.selectItems(0, 1);

    QElapsedTimer timer;
    timer.start();
    PZTabbedInspector *inspector = buildSizedInspector(&owner, sliverCount, editorCount);
    const double built = timer.nsecsElapsed() / 1e6;
    QWidget *view = inspector->view();
    view->resize(270, 800);
    view->show();
    settle(0, editorCount);
    const double shown = timer.nsecsElapsed() / 1e6;
    const qint64 inSight = editorsInSight(view);

    std::vector<double> one, hundred;
    for (int round = 0; round < rounds; ++round) {
        for (auto [count, results] : { std::pair { 1, &one }, std::pair { 100, &hundred } }) {
            const qint64 before = DemoEditor::updateCount;
            timer.restart();
            owner.selectItems(round % 2 + 1, count);
            settle(before, inSight);
            results->push_back(timer.nsecsElapsed() / 1e6);
            if (DemoEditor::updateCount - before < inSight)
                std::fprintf(
                    stderr, "only %lld editors updated\n", DemoEditor::updateCount - before);
        }
    }
    // Objects that agree on every key: no fold ends early.
    for (DemoItem *item : owner.allItems()) {
        item->setName(QStringLiteral("same"));
        item->setTitle(QStringLiteral("same"));
        item->setCount(1);
        item->setEnabled(true);
    }
    std::vector<double> agreeing;
    for (int round = 0; round < rounds; ++round) {
        const qint64 before = DemoEditor::updateCount;
        timer.restart();
        owner.selectItems(round % 2 + 1, 100);
        settle(before, inSight);
        agreeing.push_back(timer.nsecsElapsed() / 1e6);
    }
    // The next pane's editors catch up with the last selection as it is shown.
    timer.restart();
    inspector->selectInspector(1);
    QCoreApplication::processEvents();
    const double switched = timer.nsecsElapsed() / 1e6;
    std::printf("tree of %d slivers, %d editors in 3 panes, %lld in sight\n", sliverCount,
        editorCount, inSight);
    std::printf("built: %.1f ms; built, loaded, installed and laid out: %.1f ms\n", built, shown);
    std::printf(
        "selection change to views updated, median of %d: 1 object %.2f ms, 100 objects %.2f ms\n",
        rounds, median(one), median(hundred));
    std::printf("selection change of 100 objects that agree, median of %d: %.2f ms\n", rounds,
        median(agreeing));
    std::printf("switch to the next pane, its editors brought up to date: %.2f ms\n", switched);
    delete inspector;
    return 0;
}
