/*
 * Shows a controller's arranged list as table rows and turns each new arrangement into removals,
 * moves and insertions. observeValue() receives two kinds of change, told apart by context
 * address: a new arrangement goes to follow(), a change in a row's object becomes dataChanged.
 * follow() removes, reorders and inserts in that order, each step relying on what the one before
 * left in m_rows. watch() and unwatch() count rows per object, so an object shown several times is
 * observed once.
 */
#include "objectmodel/arrayitemmodel.h"

#include "objectmodel/arraycontroller.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/valueidentity.h"
#include "platform/connectentry.h"
#include "platform/value.h"

#include <vector>

namespace platform {
namespace {

// Just the addresses of these two matter, as observation contexts; their values are not read.
char ArrangedContext = 0;
char RowContext = 0;

// Past this many single-row moves a reordering is told as one layout change.
constexpr int MaximumRowMoves = 16;

// Counts instead of a plain set, because a value may fill several rows: A, B, A gives 2 for A and
// 1 for B.
QHash<ValueIdentity, int> countIdentities(const QVariantList &values)
{
    QHash<ValueIdentity, int> counts;
    counts.reserve(values.size());
    for (const QVariant &value : values)
        ++counts[valueIdentity(value)];
    return counts;
}

} // namespace

ArrayItemModel::ArrayItemModel(
    ArrayController *controller, const QList<Column> &columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_controller(controller)
    , m_columns(columns)
{
    // A key path used by several columns is listed once, so watch() adds one observer for it and
    // unwatch() removes one.
    for (const Column &column : columns) {
        for (const QString &keyPath : { column.keyPath, column.decorationKeyPath }) {
            if (!keyPath.isEmpty() && !m_observedKeyPaths.contains(keyPath))
                m_observedKeyPaths.append(keyPath);
        }
    }
    if (!controller)
        return;
    // No insertion is announced, as no view can be attached during construction.
    m_rows = controller->arrangedObjects();
    for (const QVariant &row : std::as_const(m_rows))
        watch(row);
    addObserver(controller, this, ArrayController::Key::arrangedObjects, 0, &ArrangedContext);
    connectEntry(
        "ArrayItemModel", controller, &QObject::destroyed, this, &ArrayItemModel::removeEverything);
}

ArrayItemModel::~ArrayItemModel()
{
    removeAllObservations();
}

void ArrayItemModel::observeValue(
    const QString &, QObject *object, const QVariantMap &, void *context)
{
    if (context == &ArrangedContext) {
        // The guarded pointer is null once the controller is destroyed.
        if (m_controller)
            follow(m_controller->arrangedObjects());
        return;
    }
    // Without columns the last column below would be -1.
    if (context != &RowContext || m_columns.isEmpty())
        return;
    // Rebuilt after follow() has cleared it. For rows A, B, A the entry of A is 0, 2, and a change
    // of A is announced for both rows.
    if (m_rowsOfObjects.isEmpty()) {
        for (qsizetype row = 0; row < m_rows.size(); ++row) {
            if (const QObject *rowObject = objectValue(m_rows.at(row)))
                m_rowsOfObjects[rowObject].append(int(row));
        }
    }
    const QList<int> rows = m_rowsOfObjects.value(object);
    for (const int row : rows)
        Q_EMIT dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

// Brings the rows in line with a new arrangement.
void ArrayItemModel::follow(const QVariantList &rows)
{
    // The row numbers go stale with the first removal, so the lookup is dropped before any step.
    m_rowsOfObjects.clear();
    QVariantList kept;
    removeRowsGone(rows, kept);
    // From here on m_rows and kept hold the same values, the same number of times, perhaps in
    // another order.
    reorder(kept);
    insertRowsNew(rows);
    // Kept rows take the new values, equal to the old ones by identity.
    m_rows = rows;
}

// Removes the rows whose values the new arrangement no longer holds (as many of each as it
// lost), and answers the new arrangement's values that stay, in their new order.
void ArrayItemModel::removeRowsGone(const QVariantList &rows, QVariantList &kept)
{
    // Going from A, A, B to A, C, one A is wanted: the first A stays, the second A and B go, and
    // kept becomes A.
    QHash<ValueIdentity, int> wanted = countIdentities(rows);
    QHash<ValueIdentity, int> staying;
    std::vector<bool> keep(size_t(m_rows.size()));
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        const ValueIdentity key = valueIdentity(m_rows.at(row));
        int &count = wanted[key];
        keep[size_t(row)] = count > 0;
        if (count > 0) {
            --count;
            ++staying[key];
        }
    }
    // Works from the end, so the flags, indexed by old row numbers, stay right for the rows still
    // to be visited. If rows 1, 2 and 4 of five go, row 4 is removed first, then 1 to 2 as one
    // run.
    for (qsizetype last = m_rows.size() - 1; last >= 0; --last) {
        if (keep[size_t(last)])
            continue;
        qsizetype first = last;
        while (first > 0 && !keep[size_t(first - 1)])
            --first;
        beginRemoveRows(QModelIndex(), int(first), int(last));
        for (qsizetype row = first; row <= last; ++row)
            unwatch(m_rows.at(row));
        m_rows.remove(first, last - first + 1);
        endRemoveRows();
        last = first;
    }
    // Takes the staying values in the new order and uses up their counts, so kept ends as long as
    // m_rows.
    for (const QVariant &value : rows) {
        int &count = staying[valueIdentity(value)];
        if (count > 0) {
            --count;
            kept.append(value);
        }
    }
}

// Puts the remaining rows into the order of the kept values: a few moves row by row, more as
// one layout change.
void ArrayItemModel::reorder(const QVariantList &kept)
{
    // The moves are first tried on a copy of the identities, since their number decides how the
    // change is announced.
    std::vector<ValueIdentity> current;
    current.reserve(size_t(m_rows.size()));
    for (const QVariant &value : std::as_const(m_rows))
        current.push_back(valueIdentity(value));
    std::vector<std::pair<int, int>> moves;
    // Fills the rows from the top. A, B, C, D to D, A, B, C takes one move, 3 to 0; to B, C, D, A
    // takes three, as each row below A is moved up past it.
    for (size_t row = 0; row < current.size(); ++row) {
        const ValueIdentity wanted = valueIdentity(kept.at(qsizetype(row)));
        if (current[row] == wanted)
            continue;
        if (moves.size() == size_t(MaximumRowMoves)) {
            moves.clear();
            break;
        }
        size_t from = row + 1;
        // Has no end test: it relies on kept holding the same values as m_rows, as
        // removeRowsGone() leaves them.
        while (current[from] != wanted)
            ++from;
        const ValueIdentity moved = current[from];
        current.erase(current.begin() + qsizetype(from));
        current.insert(current.begin() + qsizetype(row), moved);
        moves.emplace_back(int(from), int(row));
    }
    if (!moves.empty() || current.empty()) {
        for (const auto &[from, to] : moves) {
            // Here from is greater than to, so the row Qt inserts before and the final row are the
            // same number, and move() takes it unchanged.
            beginMoveRows(QModelIndex(), from, from, QModelIndex(), to);
            m_rows.move(from, to);
            endMoveRows();
        }
        return;
    }
    // An empty list of moves means either that the order already fits or that the limit was
    // passed; this comparison tells which.
    bool ordered = true;
    for (qsizetype row = 0; row < m_rows.size() && ordered; ++row)
        ordered = valueIdentity(m_rows.at(row)) == valueIdentity(kept.at(row));
    if (ordered)
        return;

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QHash<ValueIdentity, QList<int>> newRows;
    for (qsizetype row = 0; row < kept.size(); ++row)
        newRows[valueIdentity(kept.at(row))].append(int(row));
    std::vector<int> newRowOf(size_t(m_rows.size()));
    // Equal values take their new rows in turn: from A, B, A to B, A, A, the old rows 0, 1, 2
    // become 1, 0, 2.
    for (qsizetype row = 0; row < m_rows.size(); ++row)
        newRowOf[size_t(row)] = newRows[valueIdentity(m_rows.at(row))].takeFirst();
    // Read after layoutAboutToBeChanged, because receivers may create persistent indexes in
    // response to it.
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex &index : persistent)
        moved.append(createIndex(newRowOf[size_t(index.row())], index.column()));
    changePersistentIndexList(persistent, moved);
    m_rows = kept;
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Inserts, run by run, the values of the new arrangement that were not kept.
void ArrayItemModel::insertRowsNew(const QVariantList &rows)
{
    QHash<ValueIdentity, int> present = countIdentities(m_rows);
    std::vector<bool> inserted(size_t(rows.size()));
    for (qsizetype row = 0; row < rows.size(); ++row) {
        int &count = present[valueIdentity(rows.at(row))];
        inserted[size_t(row)] = count == 0;
        if (count > 0)
            --count;
    }
    // Goes upwards, so the rows before first are already final and a new row's number is also its
    // insertion place. With A, D present and A, B, C, D wanted, rows 1 to 2 are inserted at once.
    for (qsizetype first = 0; first < rows.size(); ++first) {
        if (!inserted[size_t(first)])
            continue;
        qsizetype last = first;
        while (last + 1 < rows.size() && inserted[size_t(last + 1)])
            ++last;
        beginInsertRows(QModelIndex(), int(first), int(last));
        for (qsizetype row = first; row <= last; ++row) {
            m_rows.insert(row, rows.at(row));
            watch(rows.at(row));
        }
        endInsertRows();
        first = last;
    }
}

void ArrayItemModel::removeEverything()
{
    removeAllObservations();
    // All observations are already gone, so the counts are dropped without unwatch() for each row.
    m_watched.clear();
    m_rowsOfObjects.clear();
    // An empty model would announce the invalid range 0 to -1.
    if (m_rows.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, int(m_rows.size()) - 1);
    m_rows.clear();
    endRemoveRows();
}

// Values without an object are shown but not followed. For others, the first row adds the
// observers and later rows only raise the count.
void ArrayItemModel::watch(const QVariant &row)
{
    QObject *object = objectValue(row);
    if (!object)
        return;
    Watched &watched = m_watched[object];
    // An object destroyed while watched may have left its address to a new one.
    if (!watched.object)
        watched = { object, 0 };
    if (watched.rows++ > 0)
        return;
    for (const QString &keyPath : std::as_const(m_observedKeyPaths))
        addObserver(object, this, keyPath, 0, &RowContext);
}

void ArrayItemModel::unwatch(const QVariant &row)
{
    QObject *object = objectValue(row);
    const auto it = object ? m_watched.find(object) : m_watched.end();
    if (it == m_watched.end())
        return;
    if (--it->rows > 0)
        return;
    // A destroyed object leaves the guarded pointer null, and its stale address is then not passed
    // to removeObserver().
    if (it->object) {
        for (const QString &keyPath : std::as_const(m_observedKeyPaths))
            removeObserver(object, this, keyPath, &RowContext);
    }
    m_watched.erase(it);
}

QVariant ArrayItemModel::objectForIndex(const QModelIndex &index) const
{
    // An index of another model, such as a proxy in between, is refused, since its row may mean
    // another object.
    if (!index.isValid() || index.model() != this || index.row() >= m_rows.size())
        return QVariant();
    return m_rows.at(index.row());
}

QModelIndex ArrayItemModel::indexForObject(const QVariant &object, int column) const
{
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (isEqual(m_rows.at(row), object))
            return index(int(row), column);
    }
    return QModelIndex();
}

int ArrayItemModel::rowCount(const QModelIndex &parent) const
{
    // A table is flat: a valid parent is a cell and has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ArrayItemModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ArrayItemModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return QVariant();
    return m_columns.at(index.column()).data(m_rows.at(index.row()), role);
}

QVariant ArrayItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= m_columns.size())
        return QVariant();
    return m_columns.at(section).title;
}

} // namespace platform
