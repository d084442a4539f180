#include "uikit/outlineview.h"

#include <QItemSelectionModel>
#include <QSet>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Three rows, each with two children, each child with one child of its own.
struct Fixture
{
    QStandardItemModel model;
    PZOutlineView view;

    Fixture()
    {
        for (int top = 0; top < 3; ++top) {
            auto *row = new QStandardItem(QString::number(top));
            for (int middle = 0; middle < 2; ++middle) {
                auto *child = new QStandardItem(QStringLiteral("%1/%2").arg(top).arg(middle));
                child->appendRow(new QStandardItem(child->text() + QStringLiteral("/0")));
                row->appendRow(child);
            }
            model.appendRow(row);
        }
        view.setModel(&model);
        view.resize(200, 400);
    }

    // A row by its path of row numbers, "1/0" for the first child of the second row.
    QModelIndex row(const QString &path) const
    {
        QModelIndex index;
        for (const QString &step : path.split(u'/'))
            index = model.index(step.toInt(), 0, index);
        return index;
    }

    QSet<QString> expanded() const
    {
        QSet<QString> paths;
        QList<QModelIndex> pending { QModelIndex() };
        while (!pending.isEmpty()) {
            const QModelIndex parent = pending.takeLast();
            for (int r = 0; r < model.rowCount(parent); ++r) {
                const QModelIndex child = model.index(r, 0, parent);
                if (view.isExpanded(child))
                    paths.insert(child.data().toString());
                pending.append(child);
            }
        }
        return paths;
    }
};

class OutlineViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void expandRowsOpensEveryRowGiven_data();
    void expandRowsOpensEveryRowGiven();
    void selectAllSelectsTheRowsShown_data();
    void selectAllSelectsTheRowsShown();
    void selectAllReadsRowsInPasses_data();
    void selectAllReadsRowsInPasses();
    void rowsArrivingMeanwhileAreTakenIn_data();
    void rowsArrivingMeanwhileAreTakenIn();
};

void OutlineViewTest::expandRowsOpensEveryRowGiven_data()
{
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("all closed") << QStringList {} << QStringList { "0", "1", "2" };
    QTest::newRow("all open") << QStringList { "0", "1" } << QStringList { "0", "1" };
    QTest::newRow("open rows before a closed one")
        << QStringList { "0" } << QStringList { "0", "1", "0/0" };
    QTest::newRow("a closed row among open ones")
        << QStringList { "0", "2" } << QStringList { "0", "1", "2", "2/1" };
    QTest::newRow("an open row last") << QStringList { "2" } << QStringList { "0", "2" };
    QTest::newRow("a row below a closed one") << QStringList {} << QStringList { "1/1" };
    QTest::newRow("none") << QStringList { "1" } << QStringList {};
}

// The rows given open, whichever of them were open already; the others stay as they were, and
// the children of open rows are laid out as rows.
void OutlineViewTest::expandRowsOpensEveryRowGiven()
{
    QFETCH(QStringList, open);
    QFETCH(QStringList, rows);
    Fixture fixture;
    for (const QString &path : std::as_const(open))
        fixture.view.expand(fixture.row(path));
    fixture.view.layoutRows();
    QModelIndexList indexes;
    for (const QString &path : std::as_const(rows))
        indexes.append(fixture.row(path));

    fixture.view.expandRows(indexes);
    fixture.view.layoutRows();
    const QSet<QString> expected
        = QSet<QString>(open.cbegin(), open.cend()) | QSet<QString>(rows.cbegin(), rows.cend());
    QCOMPARE(fixture.expanded(), expected);
    for (const QString &path : expected) {
        // A child shows where its parent and every row above it is open.
        bool shown = true;
        for (QModelIndex above = fixture.row(path); above.isValid(); above = above.parent())
            shown = shown && expected.contains(above.data().toString());
        const QModelIndex child = fixture.model.index(0, 0, fixture.row(path));
        QCOMPARE(fixture.view.visualRect(child).isValid(), shown);
    }
}

void OutlineViewTest::selectAllSelectsTheRowsShown_data()
{
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<int>("ranges");
    QTest::newRow("all closed") << QStringList {} << 1;
    QTest::newRow("one open") << QStringList { "1" } << 2;
    QTest::newRow("open below an open row") << QStringList { "0", "0/1" } << 3;
    QTest::newRow("open below a closed row") << QStringList { "2/0" } << 1;
    QTest::newRow("every row open, two columns")
        << QStringList { "0", "1", "2", "0/0", "0/1", "1/0", "1/1", "2/0", "2/1" } << 10;
}

// Select all selects, across every column, the rows shown: every row whose rows above are all
// open, not the children of closed rows. It does so with one range per parent shown, in one
// change.
void OutlineViewTest::selectAllSelectsTheRowsShown()
{
    QFETCH(QStringList, open);
    QFETCH(int, ranges);
    Fixture fixture;
    fixture.model.setColumnCount(2);
    fixture.view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    fixture.view.setSelectionBehavior(QAbstractItemView::SelectRows);
    for (const QString &path : std::as_const(open))
        fixture.view.expand(fixture.row(path));
    fixture.view.setCurrentIndex(fixture.row(QStringLiteral("1")));
    QStringList shown;
    QList<QModelIndex> pending { QModelIndex() };
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeLast();
        for (int r = 0; r < fixture.model.rowCount(parent); ++r) {
            const QModelIndex child = fixture.model.index(r, 0, parent);
            shown.append(child.data().toString());
            if (open.contains(child.data().toString()))
                pending.append(child);
        }
    }
    shown.sort();
    QSignalSpy changes(fixture.view.selectionModel(), &QItemSelectionModel::selectionChanged);

    fixture.view.selectAll();
    QStringList selected;
    for (const QModelIndex &row : fixture.view.selectionModel()->selectedRows())
        selected.append(row.data().toString());
    selected.sort();
    QCOMPARE(selected, shown);
    const QItemSelection selection = fixture.view.selectionModel()->selection();
    QCOMPARE(selection.size(), ranges);
    for (const QItemSelectionRange &range : selection)
        QCOMPARE(range.right(), fixture.model.columnCount(range.parent()) - 1);
    QCOMPARE(changes.size(), 1);

    // Where the view selects one row at a time, select all selects nothing.
    fixture.view.clearSelection();
    fixture.view.setSelectionMode(QAbstractItemView::SingleSelection);
    fixture.view.selectAll();
    QVERIFY(!fixture.view.selectionModel()->hasSelection());
}

void OutlineViewTest::selectAllReadsRowsInPasses_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QStringList>("selected");
    const QStringList every { "0", "0/0", "0/1", "1", "1/0", "1/1", "2", "2/0", "2/1" };
    QTest::newRow("nothing") << QString() << every;
    QTest::newRow("another row selected") << QStringLiteral("select") << QStringList { "2/1" };
    // Below a row read in the first pass.
    QTest::newRow("a row added") << QStringLiteral("add") << every + QStringList { "0/2" };
    QTest::newRow("a row closed") << QStringLiteral("close")
                                  << QStringList { "0", "1", "1/0", "1/1", "2", "2/0", "2/1" };
}

// Rows read a few per pass: select all is done over turns of the event loop, selects the rows
// shown once all are read, in one change; another selection meanwhile wins, and rows that come
// or close meanwhile are read again.
void OutlineViewTest::selectAllReadsRowsInPasses()
{
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, selected);
    Fixture fixture;
    fixture.view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    fixture.view.setSelectionBehavior(QAbstractItemView::SelectRows);
    for (const char *path : { "0", "1", "2" })
        fixture.view.expand(fixture.row(QString::fromLatin1(path)));
    fixture.view.setMaxRowsSelectedPerPass(2);
    QSignalSpy changes(fixture.view.selectionModel(), &QItemSelectionModel::selectionChanged);

    fixture.view.selectAll();
    QVERIFY(fixture.view.isSelectingAllInPasses());
    QVERIFY(!fixture.view.selectionModel()->hasSelection());
    if (meanwhile == QStringLiteral("select")) {
        fixture.view.selectionModel()->select(fixture.row(QStringLiteral("2/1")),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else if (meanwhile == QStringLiteral("add")) {
        fixture.model.itemFromIndex(fixture.row(QStringLiteral("0")))
            ->appendRow(new QStandardItem(QStringLiteral("0/2")));
    } else if (meanwhile == QStringLiteral("close")) {
        fixture.view.collapse(fixture.row(QStringLiteral("0")));
    }
    QTRY_VERIFY(!fixture.view.isSelectingAllInPasses());
    QStringList rows;
    for (const QModelIndex &row : fixture.view.selectionModel()->selectedRows())
        rows.append(row.data().toString());
    rows.sort();
    selected.sort();
    QCOMPARE(rows, selected);
    QCOMPARE(changes.size(), 1);
}

void OutlineViewTest::rowsArrivingMeanwhileAreTakenIn_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("arrival");
    QTest::addColumn<QStringList>("expected");
    const QStringList every { "0", "0/0", "0/1", "1", "1/0", "1/1", "2", "2/0", "2/1" };
    QTest::newRow("*, rows arriving over later turns")
        << QStringLiteral("expand") << QStringLiteral("later turns")
        << QStringList { "0", "0/0", "0/1", "0/0/a1", "0/0/a2", "0/0/a3" };
    QTest::newRow("*, a row arriving above the rows read") << QStringLiteral(
        "expand") << QStringLiteral("above") << QStringList { "0", "0/0", "0/1", "0/0/new" };
    QTest::newRow("select all, rows arriving over later turns")
        << QStringLiteral("select") << QStringLiteral("later turns")
        << every + QStringList { "0/0/0", "0/0/a1", "0/0/a2", "0/0/a3" };
}

// While the model says rows are still arriving, "*" and select all wait for them, then read the
// rows from the start: the rows that came, wherever they landed, are opened or selected too.
void OutlineViewTest::rowsArrivingMeanwhileAreTakenIn()
{
    QFETCH(QString, action);
    QFETCH(QString, arrival);
    QFETCH(QStringList, expected);
    Fixture fixture;
    fixture.view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    fixture.view.setSelectionBehavior(QAbstractItemView::SelectRows);
    if (action == QStringLiteral("select")) {
        for (const char *path : { "0", "1", "2", "0/0" })
            fixture.view.expand(fixture.row(QString::fromLatin1(path)));
    }
    // A new row under "0/0", with a child of its own.
    const auto arrive = [&fixture](const QString &title, int row) {
        auto *item = new QStandardItem(title);
        item->appendRow(new QStandardItem(title + QStringLiteral("/0")));
        fixture.model.itemFromIndex(fixture.row(QStringLiteral("0/0")))->insertRow(row, item);
    };
    bool arriving = false;
    std::function<void(int)> next;
    int passes = 0;
    if (arrival == QStringLiteral("later turns")) {
        // One row a turn, while the model says more are to come.
        arriving = true;
        next = [&](int count) {
            arrive(QStringLiteral("0/0/a%1").arg(count), count);
            if (count == 3)
                arriving = false;
            else
                QTimer::singleShot(0, &fixture.view, [&next, count] { next(count + 1); });
        };
        QTimer::singleShot(0, &fixture.view, [&next] { next(1); });
        fixture.view.setRowsArriving([&arriving] { return arriving; });
    } else {
        // Before the second pass, after the first has read "0/0" and its first row.
        fixture.view.setRowsArriving([&passes, arrive] {
            if (++passes != 2)
                return false;
            arrive(QStringLiteral("0/0/new"), 0);
            return true;
        });
        fixture.view.setMaxRowsExpandedPerPass(2);
    }

    if (action == QStringLiteral("expand")) {
        fixture.view.expandRecursivelyInPasses(fixture.row(QStringLiteral("0")));
        QTRY_VERIFY(!fixture.view.isExpandingInPasses() && !arriving);
        QCOMPARE(fixture.expanded(), QSet<QString>(expected.cbegin(), expected.cend()));
    } else {
        fixture.view.selectAll();
        QTRY_VERIFY(!fixture.view.isSelectingAllInPasses() && !arriving);
        QStringList rows;
        for (const QModelIndex &row : fixture.view.selectionModel()->selectedRows())
            rows.append(row.data().toString());
        rows.sort();
        expected.sort();
        QCOMPARE(rows, expected);
    }
}

} // namespace

QTEST_MAIN(OutlineViewTest)
#include "tst_outlineview.moc"
