#include "connection/release.h"

#include <QTest>

#include <memory>
#include <vector>

namespace {

// A value of a tree that holds its children and notes, when it goes, whether one of them was
// held by it alone (and so goes with it).
struct Part
{
    QString name;
    std::vector<std::shared_ptr<Part>> children;
    QStringList *gone = nullptr;
    bool *heldByParentAlone = nullptr;

    ~Part()
    {
        for (const std::shared_ptr<Part> &child : children) {
            if (child.use_count() == 1)
                *heldByParentAlone = true;
        }
        gone->append(name);
    }
};

class TreeReleaseTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void treeGoesInPassesEachPartApart_data();
    void treeGoesInPassesEachPartApart();
};

void TreeReleaseTest::treeGoesInPassesEachPartApart_data()
{
    QTest::addColumn<bool>("taken");
    QTest::newRow("roots handed over") << false;
    QTest::newRow("roots taken out of their list in a pass") << true;
}

// Nothing goes at once; then every value goes, each while its children are still held apart,
// so that no release frees a branch. The walk asks a value for its parts just before it goes.
// Roots handed over in their list are taken out of it in a pass, not in the caller's turn.
void TreeReleaseTest::treeGoesInPassesEachPartApart()
{
    QFETCH(bool, taken);
    QStringList gone;
    bool heldByParentAlone = false;
    int asked = 0;
    const auto make = [&](const QString &name) {
        auto part = std::make_shared<Part>();
        part->name = name;
        part->gone = &gone;
        part->heldByParentAlone = &heldByParentAlone;
        return part;
    };
    std::vector<PZReleased> roots;
    std::weak_ptr<Part> deepest;
    for (int root = 0; root < 3; ++root) {
        auto top = make(QStringLiteral("root %1").arg(root));
        std::shared_ptr<Part> parent = top;
        for (int level = 0; level < 200; ++level) {
            auto child = make(QStringLiteral("%1.%2").arg(root).arg(level));
            for (int leaf = 0; leaf < 5; ++leaf)
                child->children.push_back(make(QStringLiteral("%1.%2 leaf").arg(root).arg(level)));
            parent->children.push_back(child);
            parent = child;
        }
        deepest = parent;
        roots.push_back(std::move(top));
    }

    const auto partsOf = [&asked](const PZReleased &value, std::vector<PZReleased> &parts) {
        ++asked;
        const auto *part = static_cast<const Part *>(value.get());
        parts.insert(parts.end(), part->children.cbegin(), part->children.cend());
    };
    int takes = 0;
    if (taken) {
        PZReleaseTakenTreeInPasses(
            [&takes, roots = std::move(roots)]() mutable {
                ++takes;
                return std::move(roots);
            },
            partsOf);
    } else {
        PZReleaseTreeInPasses(std::move(roots), partsOf);
    }
    QCOMPARE(takes, 0);
    QCOMPARE(asked, 0);
    QVERIFY(gone.isEmpty());
    QVERIFY(PZReleasePending());
    QTRY_VERIFY(!PZReleasePending());
    QCOMPARE(gone.size(), 3 * (1 + 200 * 6));
    QCOMPARE(asked, gone.size());
    QVERIFY(!heldByParentAlone);
    QVERIFY(deepest.expired());
    QCOMPARE(gone.first(), QStringLiteral("root 0"));
    QCOMPARE(takes, taken ? 1 : 0);
}

} // namespace

QTEST_MAIN(TreeReleaseTest)
#include "tst_treerelease.moc"
