// The per-object costs of key-value coding and observing that a tree controller pays for each
// node: reading a list of children through a property, observing a model object for the first
// time, registering and removing an observer on an object already observed, and announcing a
// change heard by one observer. Each is run over 20,000 objects and printed per object.
//
//   bench_keyvalue [--rounds N]
#include "benchoptions.h"

#include "connection/release.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/keyvalueobserving.h"
#include "objectmodel/object.h"
#include "platform/value.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A model object whose children are read as a list of object references, as the nodes of an
// interface tree are.
class Node : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QVariant children READ childrenValue NOTIFY childrenChanged)

public:
    QVariant childrenValue() const
    {
        QVariantList list;
        list.reserve(qsizetype(m_children.size()));
        for (Node *child : m_children)
            list.append(platform::fromObject(child));
        return list;
    }
    void setChildren(std::vector<Node *> children)
    {
        willChangeValue(QStringLiteral("children"));
        m_children = std::move(children);
        didChangeValue(QStringLiteral("children"));
    }

Q_SIGNALS:
    void childrenChanged();

private:
    std::vector<Node *> m_children;
};

class Silent : public platform::KeyValueObserver
{
public:
    void observeValue(const QString &, QObject *, const QVariantMap &, void *) override { }
};

constexpr int Objects = 20000;
constexpr int ChildrenEach = 2;

struct Measure
{
    const char *name;
    std::function<void(std::vector<std::unique_ptr<Node>> &)> run;
};

} // namespace

int main(int argc, char **argv)
{
    // The heap behaves as in the application.
    PZMergeFreedChunksAtOnce();
    QCoreApplication application(argc, argv);
    const int rounds = bench::roundsOption(application.arguments(), 5);

    const QString key = QStringLiteral("children");
    Silent observer;
    int context = 0;
    const std::vector<Measure> measures {
        { "read children",
            [&](auto &nodes) {
                qsizetype total = 0;
                for (const auto &node : nodes)
                    total += platform::valueForKeyPath(node.get(), key).toList().size();
                if (total != qsizetype(Objects) * ChildrenEach)
                    std::printf("wrong count of children read: %lld\n", qint64(total));
            } },
        { "first observation",
            [&](auto &nodes) {
                for (const auto &node : nodes)
                    platform::addObserver(node.get(), &observer, key, 0, &context);
            } },
        { "announce, one observer",
            [&](auto &nodes) {
                for (const auto &node : nodes) {
                    platform::willChangeValue(node.get(), key);
                    platform::didChangeValue(node.get(), key);
                }
            } },
        { "remove observer",
            [&](auto &nodes) {
                for (const auto &node : nodes)
                    platform::removeObserver(node.get(), &observer, key, &context);
            } },
        { "observe again",
            [&](auto &nodes) {
                for (const auto &node : nodes)
                    platform::addObserver(node.get(), &observer, key, 0, &context);
            } },
        { "destroy observed", [&](auto &nodes) { nodes.clear(); } },
    };

    std::vector<double> best(measures.size(), 0);
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::unique_ptr<Node>> nodes;
        nodes.reserve(Objects);
        for (int index = 0; index < Objects; ++index)
            nodes.push_back(std::make_unique<Node>());
        for (int index = 0; index < Objects; ++index) {
            std::vector<Node *> children;
            for (int child = 1; child <= ChildrenEach; ++child)
                children.push_back(nodes[size_t((index + child) % Objects)].get());
            nodes[size_t(index)]->setChildren(std::move(children));
        }
        for (size_t measure = 0; measure < measures.size(); ++measure) {
            QElapsedTimer timer;
            timer.start();
            measures[measure].run(nodes);
            const double nanoseconds = double(timer.nsecsElapsed()) / Objects;
            best[measure] = round == 0 ? nanoseconds : std::min(best[measure], nanoseconds);
        }
    }
    std::printf("%d model objects, best of %d rounds, per object:\n", Objects, rounds);
    for (size_t measure = 0; measure < measures.size(); ++measure)
        std::printf("  %-24s %8.1f ns\n", measures[measure].name, best[measure]);
    return 0;
}

#include "bench_keyvalue.moc"
