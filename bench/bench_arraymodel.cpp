// Applying changes of a long list to an array controller and an item model over it: 10,000
// objects sorted by rank, then 1% of the titles changed, 100 objects removed and 100 inserted,
// and finally the order reversed. Prints the time of each apply and the count of the model's
// signals by kind; a reset would lose a view's selection, so there must be none.
//
// With --no-model the controller applies alone, which tells the model's share.
//
//   bench_arraymodel [--rounds N] [--no-model]
#include "benchoptions.h"

#include "connection/release.h"
#include "objectmodel/arraycontroller.h"
#include "objectmodel/arrayitemmodel.h"
#include "objectmodel/object.h"
#include "platform/value.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

class Item : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(int rank READ rank)

public:
    Item(const QString &title, int rank)
        : m_title(title)
        , m_rank(rank)
    { }
    QString title() const { return m_title; }
    void setTitle(const QString &title)
    {
        setValueAndNotify(m_title, title, QStringLiteral("title"));
    }
    int rank() const { return m_rank; }
    bool automaticallyNotifiesObserversForKey(const QString &) const override { return false; }

private:
    QString m_title;
    int m_rank;
};

constexpr int Items = 10000;
constexpr int Changed = 100;

struct Times
{
    double change = 0;
    double reverse = 0;
};

Times runRound(int round, bool withModel, QMap<QString, int> &counts)
{
    std::vector<std::unique_ptr<Item>> owned;
    QVariantList content;
    for (int index = 0; index < Items; ++index) {
        owned.push_back(std::make_unique<Item>(QStringLiteral("item %1").arg(index), index));
        content.append(platform::fromObject(owned.back().get()));
    }
    platform::ArrayController controller;
    controller.setSortDescriptors({ { QStringLiteral("rank"), true, nullptr } });
    controller.setContent(content);
    std::unique_ptr<platform::ArrayItemModel> model;
    if (withModel) {
        model = std::make_unique<platform::ArrayItemModel>(&controller,
            QList<platform::ItemModelColumn> { { QStringLiteral("title"), QString(), QString() } });
        const auto count = [&counts, round](const char *kind) {
            return [&counts, round, kind] {
                if (round == 0)
                    ++counts[QString::fromLatin1(kind)];
            };
        };
        QObject::connect(model.get(), &QAbstractItemModel::rowsInserted, count("rows inserted"));
        QObject::connect(model.get(), &QAbstractItemModel::rowsRemoved, count("rows removed"));
        QObject::connect(model.get(), &QAbstractItemModel::rowsMoved, count("rows moved"));
        QObject::connect(model.get(), &QAbstractItemModel::dataChanged, count("data changed"));
        QObject::connect(model.get(), &QAbstractItemModel::modelReset, count("reset"));
        QObject::connect(model.get(), &QAbstractItemModel::layoutChanged, count("layout changed"));
    }

    // 100 removed from spread places, 100 new ones ranked between the others.
    QVariantList changed = content;
    for (int index = 0; index < Changed; ++index)
        changed.removeAt(index * (Items / Changed - 1));
    for (int index = 0; index < Changed; ++index) {
        owned.push_back(std::make_unique<Item>(QStringLiteral("new %1").arg(index), index * 97));
        changed.append(platform::fromObject(owned.back().get()));
    }

    Times times;
    QElapsedTimer timer;
    timer.start();
    for (int index = 0; index < Items; index += 100)
        owned[size_t(index)]->setTitle(QStringLiteral("changed"));
    controller.setContent(changed);
    times.change = timer.nsecsElapsed() / 1e6;
    timer.restart();
    controller.setSortDescriptors({ { QStringLiteral("rank"), false, nullptr } });
    times.reverse = timer.nsecsElapsed() / 1e6;
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    // The heap behaves as in the application.
    PZMergeFreedChunksAtOnce();
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const int rounds = bench::roundsOption(arguments, 5);

    const bool withModel = !arguments.contains(QStringLiteral("--no-model"));
    QMap<QString, int> counts;
    Times best;
    for (int round = 0; round < rounds; ++round) {
        const Times times = runRound(round, withModel, counts);
        best.change = round == 0 ? times.change : std::min(best.change, times.change);
        best.reverse = round == 0 ? times.reverse : std::min(best.reverse, times.reverse);
    }
    std::printf("list of %d objects, 1%% titles changed, %d removed and %d inserted%s\n", Items,
        Changed, Changed, withModel ? "" : ", controller alone");
    std::printf("apply: best %.2f ms; reversed order: best %.2f ms over %d rounds\n", best.change,
        best.reverse, rounds);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        std::printf("  %-16s %d\n", qPrintable(it.key()), it.value());
    return 0;
}

#include "bench_arraymodel.moc"
