// The rows of the outline's selection, read in passes bounded in time: each selected row once, in
// display order (a row before its children), whatever the order and overlap of the ranges.
#include "app/outlineselectionread.h"
#include "platform/timedpass.h"

#include <QStandardItemModel>
#include <QTest>

#include <memory>

namespace {

// A run of rows under the row at the path ("1.5"; the top level is ""), across the columns.
struct Range
{
    QString parent;
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 1;
};

} // namespace

Q_DECLARE_METATYPE(QList<Range>)

namespace {

// Four rows at the top, two columns each; the second has 100 rows, the sixth of which has 20,
// and the fourth has 5. Each row shows its path ("1.5.0").
std::unique_ptr<QStandardItemModel> makeTree()
{
    auto model = std::make_unique<QStandardItemModel>(0, 2);
    const auto addRows = [](QStandardItem *parent, int count) {
        for (int row = 0; row < count; ++row) {
            const QString path = parent->index().isValid()
                ? QStringLiteral("%1.%2").arg(parent->text()).arg(row)
                : QString::number(row);
            parent->appendRow({ new QStandardItem(path), new QStandardItem(path) });
        }
    };
    QStandardItem *root = model->invisibleRootItem();
    addRows(root, 4);
    addRows(root->child(1), 100);
    addRows(root->child(1)->child(5), 20);
    addRows(root->child(3), 5);
    return model;
}

QModelIndex indexAt(const QStandardItemModel &model, const QString &path)
{
    QModelIndex index;
    if (path.isEmpty())
        return index;
    for (const QString &row : path.split(QLatin1Char('.')))
        index = model.index(row.toInt(), 0, index);
    return index;
}

QStringList paths(const QString &parent, int first, int last)
{
    QStringList list;
    for (int row = first; row <= last; ++row)
        list.append(
            parent.isEmpty() ? QString::number(row) : QStringLiteral("%1.%2").arg(parent).arg(row));
    return list;
}

int rowCount(const QAbstractItemModel &model, const QModelIndex &parent = {})
{
    int count = model.rowCount(parent);
    for (int row = 0; row < model.rowCount(parent); ++row)
        count += rowCount(model, model.index(row, 0, parent));
    return count;
}

class OutlineSelectionReadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void selectedRowsInDisplayOrder_data();
    void selectedRowsInDisplayOrder();
};

void OutlineSelectionReadTest::selectedRowsInDisplayOrder_data()
{
    QTest::addColumn<QList<Range>>("ranges");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("nothing selected") << QList<Range>() << 0 << QStringList();
    // Select all makes a range for each open parent's rows, the deepest first here.
    QTest::newRow("every row, a range per parent")
        << QList<Range> { { QStringLiteral("3"), 0, 4 }, { QStringLiteral("1.5"), 0, 19 },
               { QStringLiteral("1"), 0, 99 }, { QString(), 0, 3 } }
        << 0
        << QStringList(paths(QString(), 0, 1) + paths(QStringLiteral("1"), 0, 5)
               + paths(QStringLiteral("1.5"), 0, 19) + paths(QStringLiteral("1"), 6, 99)
               + paths(QString(), 2, 3) + paths(QStringLiteral("3"), 0, 4));
    // Runs that overlap, touch or repeat, and rows below a row that is not selected.
    QTest::newRow("runs out of order, overlapping")
        << QList<Range> { { QStringLiteral("1"), 10, 20 }, { QStringLiteral("1.5"), 0, 3 },
               { QStringLiteral("1"), 5, 12 }, { QStringLiteral("1"), 30, 30 }, { QString(), 2, 2 },
               { QStringLiteral("1"), 21, 25 }, { QStringLiteral("1"), 30, 30 } }
        << 0
        << QStringList(QStringList { QStringLiteral("1.5") } + paths(QStringLiteral("1.5"), 0, 3)
               + paths(QStringLiteral("1"), 6, 25)
               + QStringList { QStringLiteral("1.30"), QStringLiteral("2") });
    QTest::newRow("rows below rows that are not selected")
        << QList<Range> { { QStringLiteral("3"), 4, 4 }, { QStringLiteral("1.5"), 19, 19 } } << 0
        << QStringList { QStringLiteral("1.5.19"), QStringLiteral("3.4") };
    // The rows come as indexes of the column asked for; ranges without it hold none of them.
    QTest::newRow("the second column")
        << QList<Range> { { QStringLiteral("1"), 0, 1 } } << 1 << paths(QStringLiteral("1"), 0, 1);
    QTest::newRow("ranges apart from the column")
        << QList<Range> { { QStringLiteral("1"), 0, 9, 1, 1 }, { QString(), 0, 3, 1, 1 } } << 0
        << QStringList();
}

void OutlineSelectionReadTest::selectedRowsInDisplayOrder()
{
    QFETCH(QList<Range>, ranges);
    QFETCH(int, column);
    QFETCH(QStringList, expected);
    const std::unique_ptr<QStandardItemModel> model = makeTree();
    QItemSelection selection;
    for (const Range &range : std::as_const(ranges)) {
        const QModelIndex parent = indexAt(*model, range.parent);
        selection.append(QItemSelectionRange(model->index(range.top, range.left, parent),
            model->index(range.bottom, range.right, parent)));
    }

    // Passes of the outline's length, as its selection read makes them. Each gets on by a range
    // or a row at least, so the read ends within as many passes however slow the machine; one
    // that does not get on fails here instead of holding the run to its timeout.
    PZSelectedRowsWalk walk(selection, column);
    const int passes = int(ranges.size()) + rowCount(*model) + 1;
    int pass = 0;
    while (pass < passes) {
        platform::TimedPass timed(std::chrono::milliseconds(8));
        if (walk.read(timed))
            break;
        ++pass;
    }
    QVERIFY2(pass < passes, "The read has not ended within a pass per range and per row");

    QStringList read;
    for (const QModelIndex &row : walk.rows()) {
        QCOMPARE(row.column(), column);
        read.append(row.data().toString());
    }
    QCOMPARE(read, expected);
}

} // namespace

QTEST_MAIN(OutlineSelectionReadTest)
#include "tst_outlineselectionread.moc"
