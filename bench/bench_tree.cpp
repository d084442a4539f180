// Applying a refresh of a large tree to a tree controller and an item model over it: a tree of
// 100,000 nodes (100 roots of 999 children), then 1% of the titles changed and 100 nodes removed
// and 100 inserted, spread over 20 parents. Prints the time of the apply and the count of the
// model's signals by kind; a reset would lose a view's expansion and selection, so there must
// be none.
//
//   bench_tree [--rounds N]
#include "benchoptions.h"

#include "objectmodel/object.h"
#include "objectmodel/treecontroller.h"
#include "objectmodel/treeitemmodel.h"
#include "platform/value.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>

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

double runRound(int round, Counts &counts)
{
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
    platform::TreeController controller;
    controller.setChildrenKeyPath(QStringLiteral("children"));
    controller.setContent(roots);
    platform::TreeItemModel model(
        &controller, { { QStringLiteral("title"), QString(), QString() } });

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
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int rounds = bench::roundsOption(application.arguments(), 5);

    Counts counts;
    double best = 0;
    double total = 0;
    for (int round = 0; round < rounds; ++round) {
        const double milliseconds = runRound(round, counts);
        best = round == 0 ? milliseconds : std::min(best, milliseconds);
        total += milliseconds;
    }
    std::printf("tree of %d nodes, 1%% titles changed, %d removed and %d inserted\n",
        Roots * (ChildrenPerRoot + 1), ChangedParents * ChangesPerParent,
        ChangedParents * ChangesPerParent);
    std::printf("apply: best %.2f ms, mean %.2f ms over %d rounds\n", best, total / rounds, rounds);
    for (auto it = counts.signalsByKind.cbegin(); it != counts.signalsByKind.cend(); ++it)
        std::printf("  %-16s %d\n", qPrintable(it.key()), it.value());
    return 0;
}

#include "bench_tree.moc"
