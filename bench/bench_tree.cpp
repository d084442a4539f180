// Applying a refresh of a large tree to a tree controller and an item model over it: a tree of
// 100,000 nodes (100 roots of 999 children), then 1% of the titles changed and 100 nodes removed
// and 100 inserted, spread over 20 parents. The controller builds nodes ahead in passes on the
// event loop, and the model follows the rows a view has read: before the apply, the loop runs
// until every node is built and every row is read, as under a view with every row expanded.
// Prints the time of the apply itself and until the event loop has nothing left of it, and the
// count of the model's signals by kind beside the count the changes call for; a reset would lose
// a view's expansion and selection, so there must be none.
//
//   bench_tree [--rounds N]
#include "benchoptions.h"

#include "connection/release.h"
#include "objectmodel/object.h"
#include "objectmodel/treecontroller.h"
#include "objectmodel/treeitemmodel.h"
#include "platform/value.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

class Node : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QVariantList children READ children WRITE setChildren)

public:
    explicit Node(const QString &title)
        : m_title(title)
    { }
    QString title() const { return m_title; }
    void setTitle(const QString &title)
    {
        setValueAndNotify(m_title, title, QStringLiteral("title"));
    }
    QVariantList children() const { return m_children; }
    void setChildren(const QVariantList &children)
    {
        willChangeValue(QStringLiteral("children"));
        m_children = children;
        didChangeValue(QStringLiteral("children"));
    }
    bool automaticallyNotifiesObserversForKey(const QString &) const override { return false; }

private:
    QString m_title;
    QVariantList m_children;
};

constexpr int Roots = 100;
constexpr int ChildrenPerRoot = 999;
constexpr int ChangedParents = 20;
constexpr int ChangesPerParent = 5;

struct Counts
{
    QMap<QString, int> signalsByKind;
};

struct Round
{
    double build = 0;
    double apply = 0;
    double settled = 0;
};

// Runs the event loop until the controller has built every node ahead.
void settle(const platform::TreeController &controller)
{
    while (controller.isBuildingAhead())
        QCoreApplication::processEvents();
}

// Reads every row, as a view with every row expanded does; the model follows the rows read.
qsizetype readEveryRow(const QAbstractItemModel &model, const QModelIndex &parent = {})
{
    qsizetype rows = 0;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        (void)model.data(index);
        rows += 1 + readEveryRow(model, index);
    }
    return rows;
}

Round runRound(int round, Counts &counts)
{
    Round result;
    std::vector<std::unique_ptr<Node>> owned;
    owned.reserve(Roots * (ChildrenPerRoot + 1) + ChangedParents * ChangesPerParent);
    QVariantList roots;
    std::vector<Node *> leaves;
    for (int root = 0; root < Roots; ++root) {
        auto &parent
            = owned.emplace_back(std::make_unique<Node>(QStringLiteral("root %1").arg(root)));
        QVariantList children;
        for (int child = 0; child < ChildrenPerRoot; ++child) {
            auto &node
                = owned.emplace_back(std::make_unique<Node>(QStringLiteral("node %1").arg(child)));
            children.append(platform::fromObject(node.get()));
            leaves.push_back(node.get());
        }
        parent->setChildren(children);
        roots.append(platform::fromObject(parent.get()));
    }
    QElapsedTimer building;
    building.start();
    platform::TreeController controller;
    controller.setChildrenKeyPath(QStringLiteral("children"));
    controller.setContent(roots);
    platform::TreeItemModel model(
        &controller, { { QStringLiteral("title"), QString(), QString() } });
    settle(controller);
    const qsizetype rows = readEveryRow(model);
    result.build = building.nsecsElapsed() / 1e6;
    if (rows != Roots * (ChildrenPerRoot + 1))
        std::printf("round %d: %lld rows read, not %d\n", round, qint64(rows),
            Roots * (ChildrenPerRoot + 1));

    const auto count = [&counts, round](const char *kind) {
        return [&counts, round, kind] {
            if (round == 0)
                ++counts.signalsByKind[QString::fromLatin1(kind)];
        };
    };
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, count("rows inserted"));
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, count("rows removed"));
    QObject::connect(&model, &QAbstractItemModel::rowsMoved, count("rows moved"));
    QObject::connect(&model, &QAbstractItemModel::dataChanged, count("data changed"));
    QObject::connect(&model, &QAbstractItemModel::modelReset, count("reset"));
    QObject::connect(&model, &QAbstractItemModel::layoutChanged, count("layout changed"));

    // The new children of the changed parents: 5 removed from the front, 5 new at the back.
    std::vector<std::pair<Node *, QVariantList>> changedChildren;
    for (int index = 0; index < ChangedParents; ++index) {
        auto *parent = static_cast<Node *>(
            platform::objectValue(roots.at(index * (Roots / ChangedParents))));
        QVariantList children = parent->children().mid(ChangesPerParent);
        for (int added = 0; added < ChangesPerParent; ++added) {
            auto &node
                = owned.emplace_back(std::make_unique<Node>(QStringLiteral("new %1").arg(added)));
            children.append(platform::fromObject(node.get()));
        }
        changedChildren.emplace_back(parent, children);
    }

    QElapsedTimer timer;
    timer.start();
    for (size_t index = 0; index < leaves.size(); index += 100)
        leaves[index]->setTitle(QStringLiteral("changed"));
    for (auto &[parent, children] : changedChildren)
        parent->setChildren(children);
    result.apply = timer.nsecsElapsed() / 1e6;
    settle(controller);
    result.settled = timer.nsecsElapsed() / 1e6;
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    // The heap behaves as in the application.
    PZMergeFreedChunksAtOnce();
    QCoreApplication application(argc, argv);
    const int rounds = bench::roundsOption(application.arguments(), 5);

    Counts counts;
    QList<Round> results;
    for (int round = 0; round < rounds; ++round)
        results.append(runRound(round, counts));
    const auto report = [&results](const char *what, double Round::*figure) {
        QList<double> values;
        for (const Round &round : std::as_const(results))
            values.append(round.*figure);
        std::sort(values.begin(), values.end());
        std::printf("%s: best %.2f ms, median %.2f ms over %lld rounds\n", what, values.first(),
            values.at(values.size() / 2), qint64(values.size()));
    };
    std::printf("tree of %d nodes, 1%% titles changed, %d removed and %d inserted\n",
        Roots * (ChildrenPerRoot + 1), ChangedParents * ChangesPerParent,
        ChangedParents * ChangesPerParent);
    report("build ahead and read every row", &Round::build);
    report("apply", &Round::apply);
    report("apply until the event loop is idle", &Round::settled);
    // What the changes call for: one data change per changed title, and per changed parent one
    // run of rows removed and one inserted.
    const QMap<QString, int> expected {
        { QStringLiteral("data changed"), (Roots * ChildrenPerRoot + 99) / 100 },
        { QStringLiteral("rows removed"), ChangedParents },
        { QStringLiteral("rows inserted"), ChangedParents },
    };
    QStringList kinds = counts.signalsByKind.keys() + expected.keys();
    kinds.removeDuplicates();
    std::sort(kinds.begin(), kinds.end());
    std::printf("model signals in the first round (expected):\n");
    for (const QString &kind : std::as_const(kinds))
        std::printf("  %-16s %d (%d)\n", qPrintable(kind), counts.signalsByKind.value(kind),
            expected.value(kind));
    return 0;
}

#include "bench_tree.moc"
