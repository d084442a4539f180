/*
 * Supplies the property keys of item views and their columns. tableKeys() returns rows that join a
 * type name and a key to a getter and a setter, with nullptr where a key has no setter. Many
 * accessors are built from lambdas by reader() and writer(); the view class a lambda takes shows
 * what it works on, and where there are several, QAbstractItemView comes last as the general case.
 * Column keys receive the column as ref.part or as a part argument. Title and font writes both go
 * through setColumnHeaderData(), which hides where each kind of view stores them.
 */
#include "companion/core/keytables.h"

#include "companion/core/peerlimits.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>

namespace companion::properties {

namespace {

// Finds the header above the columns, which tables and trees offer under different names. Other
// views, such as lists, give null, so each caller has to check the result before using it.
QHeaderView *horizontalHeader(QAbstractItemView *view)
{
    if (auto *table = qobject_cast<QTableView *>(view))
        return table->horizontalHeader();
    if (auto *tree = qobject_cast<QTreeView *>(view))
        return tree->header();
    return nullptr;
}

// Lists the titles in the model's column order, which need not be the order on screen once
// sections have been moved. Columns are counted under the root index, because a model may have a
// different number under each parent. Without a model the list is empty.
QStringList columnTitles(QAbstractItemView *view)
{
    QStringList titles;
    const int count = view->model() ? view->model()->columnCount(view->rootIndex()) : 0;
    for (int i = 0; i < count; ++i)
        titles.append(view->model()->headerData(i, Qt::Horizontal).toString());
    return titles;
}

// Sets a role of a column's title: the convenience views keep their titles in header items,
// which may not exist yet; other views in their model's header data.
void setColumnHeaderData(QAbstractItemView *view, int column, int role, const QVariant &data)
{
    if (auto *table = qobject_cast<QTableWidget *>(view)) {
        // The table takes ownership of the new item. Later writes find that item and set just
        // their own role on it, so a title and a font written one after the other do not wipe each
        // other out.
        if (!table->horizontalHeaderItem(column))
            table->setHorizontalHeaderItem(column, new QTableWidgetItem);
        table->horizontalHeaderItem(column)->setData(role, data);
    } else if (auto *tree = qobject_cast<QTreeWidget *>(view)) {
        // A tree widget has a single header item for all its columns, so the column is an index
        // into it and no item is created per column.
        tree->headerItem()->setData(column, role, data);
    } else {
        view->model()->setHeaderData(column, Qt::Horizontal, data, role);
    }
}

QVariant columnHeaderTitle(const ComponentRef &ref)
{
    auto *view = as<QAbstractItemView>(ref);
    if (!view || !view->model())
        return {};
    // Converting to a string makes a missing title read as empty text, while a view without a
    // model gives an invalid value.
    return view->model()->headerData(ref.part, Qt::Horizontal).toString();
}

bool setColumnHeaderTitle(const ComponentRef &ref, const QVariant &value, const Writing &writing)
{
    QString title;
    auto *view = as<QAbstractItemView>(ref);
    // The conversion is tested before anything is written, so a refused value leaves the header as
    // it was.
    if (!view || !view->model() || !toQt(value, writing.whose, &title))
        return false;
    // A model may keep titles of its own, and say so or not: the writer reads the title back.
    setColumnHeaderData(view, ref.part, Qt::DisplayRole, title);
    return true;
}

// The font a column's title is drawn in: the model's for the title, else the header's own.
QVariant columnHeaderFont(const ComponentRef &ref)
{
    auto *view = as<QAbstractItemView>(ref);
    QHeaderView *header = view ? horizontalHeader(view) : nullptr;
    if (!header || !view->model())
        return {};
    const QVariant font = view->model()->headerData(ref.part, Qt::Horizontal, Qt::FontRole);
    // Only a real QFont from the model counts. Another type, or the invalid value of a model that
    // names no font, falls back to the header widget's font.
    return fontValue(font.typeId() == QMetaType::QFont ? font.value<QFont>() : header->font());
}

bool setColumnHeaderFont(const ComponentRef &ref, const QVariant &value, const Writing &writing)
{
    auto *view = as<QAbstractItemView>(ref);
    QHeaderView *header = view ? horizontalHeader(view) : nullptr;
    QFont font;
    // The base for the conversion is the header widget's font, not a font the model may already
    // give this column.
    if (!header || !view->model() || !toFont(value, header->font(), writing.whose, &font))
        return false;
    // A model may keep its headers' fonts, and say so or not: the writer reads the font back.
    setColumnHeaderData(view, ref.part, Qt::FontRole, font);
    return true;
}

constexpr Getter columnHidden
    = reader([](QTableView *table, int part) { return table->isColumnHidden(part); },
        [](QTreeView *tree, int part) { return tree->isColumnHidden(part); },
        [](QAbstractItemView *) { return false; });

// Other views show their one column always, at the viewport's width, and keep it so.
constexpr Setter setColumnHidden
    = writer([](QTableView *table, int part, bool flag) { table->setColumnHidden(part, flag); },
        [](QTreeView *tree, int part, bool flag) { tree->setColumnHidden(part, flag); },
        [](QAbstractItemView *, bool) {});

// For views without a header the viewport's width is used, which leaves out the frame and scroll
// bars.
constexpr Getter columnWidth
    = reader([](QTableView *table, int part) { return table->columnWidth(part); },
        [](QTreeView *tree, int part) { return tree->columnWidth(part); },
        [](QAbstractItemView *view) { return view->viewport()->width(); });

// Each form reports whether the width was accepted, and one outside 0 to limits::maxExtent is
// refused before the view is touched. The last form checks the range but changes nothing: a valid
// width is accepted for a list, whose column stays as wide as its viewport.
constexpr Setter setColumnWidth = writer(
    [](QTableView *table, int part, int width) {
        if (width < 0 || width > limits::maxExtent)
            return false;
        table->setColumnWidth(part, width);
        return true;
    },
    [](QTreeView *tree, int part, int width) {
        if (width < 0 || width > limits::maxExtent)
            return false;
        tree->setColumnWidth(part, width);
        return true;
    },
    [](QAbstractItemView *, int width) { return width >= 0 && width <= limits::maxExtent; });

} // namespace

QList<Accessor> tableKeys()
{
    return {
        // Item views and their columns.
        { "NSTableView", "pzNumberOfTableColumns", reader([](QAbstractItemView *object) {
             return object->model() ? object->model()->columnCount(object->rootIndex()) : 0;
         }),
            nullptr },
        { "NSTableView", "pzHasHeaderView", reader([](QAbstractItemView *view) {
             // isHidden() is asked instead of isVisible(), so a header counts as present even
             // while its window is not shown.
             QHeaderView *header = horizontalHeader(view);
             return header && !header->isHidden();
         }),
            writer([](QAbstractItemView *view, bool flag) {
                QHeaderView *header = horizontalHeader(view);
                if (header)
                    header->setHidden(!flag);
                // Without a header there is nothing to change, and false reports that the write
                // did not happen.
                return header != nullptr;
            }) },
        { "NSTableView", "allowsColumnReordering", reader([](QAbstractItemView *view) {
             QHeaderView *header = horizontalHeader(view);
             return header && header->sectionsMovable();
         }),
            writer([](QAbstractItemView *view, bool flag) {
                QHeaderView *header = horizontalHeader(view);
                if (header)
                    header->setSectionsMovable(flag);
                return header != nullptr;
            }) },
        { "NSTableView", "usesAlternatingRowBackgroundColors",
            reader([](QAbstractItemView *object) { return object->alternatingRowColors(); }),
            writer([](QAbstractItemView *object, bool flag) {
                object->setAlternatingRowColors(flag);
            }) },
        { "NSTableView", "gridStyleMask",
            reader([](QTableView *view) { return view->showGrid() ? 3 : 0; },
                [](QAbstractItemView *) { return 0; }),
            writer([](QTableView *object, int number) { object->setShowGrid(number != 0); }) },
        { "NSTableView", "backgroundColor", paletteColor<QPalette::Base>,
            setPaletteColor<QPalette::Base> },
        { "NSTableView", "allowsMultipleSelection", reader([](QAbstractItemView *object) {
             return object->selectionMode() == QAbstractItemView::ExtendedSelection
                 || object->selectionMode() == QAbstractItemView::MultiSelection;
         }),
            writer([](QAbstractItemView *object, bool flag) {
                // A flag cannot carry every mode: ExtendedSelection and MultiSelection both read
                // as true, but true is written as ExtendedSelection and false as SingleSelection.
                object->setSelectionMode(flag ? QAbstractItemView::ExtendedSelection
                                              : QAbstractItemView::SingleSelection);
            }) },
        { "NSTableView", "rowHeight", reader([](QTableView *object) {
             return object->verticalHeader()->defaultSectionSize();
         }),
            writer([](QTableView *object, int number) {
                QHeaderView *header = object->verticalHeader();
                // Both upper limits must hold: if the header's maximum section size is 50, a
                // height of 60 is refused, not cut down to 50. Zero is refused here, although a
                // column's width may be zero.
                if (number < 1 || number > limits::maxExtent
                    || number > header->maximumSectionSize())
                    return false;
                header->setDefaultSectionSize(number);
                return true;
            }) },
        { "NSOutlineView", "pzOutlineTableColumnIndex",
            reader([](QTreeView *object) { return qMax(0, object->treePosition()); }),
            writer([](QTreeView *object, int number) {
                const int columns
                    = object->model() ? object->model()->columnCount(object->rootIndex()) : 0;
                // With three columns, 2 is accepted and 3 refused. std::max() keeps 0 valid for a
                // tree that has no model or no columns yet.
                if (number < 0 || number >= std::max(columns, 1))
                    return false;
                object->setTreePosition(number);
                return true;
            }) },
        { "NSOutlineView", "pzTableColumnIndexes", reader([](QTreeView *object) {
             return indexList(
                 object->model() ? object->model()->columnCount(object->rootIndex()) : 0);
         }),
            nullptr },
        { "NSOutlineView", "pzTableColumnTitles",
            reader([](QTreeView *object) { return stringList(columnTitles(object)); }), nullptr },
        { "NSOutlineView", "indentationPerLevel",
            reader([](QTreeView *object) { return object->indentation(); }),
            writer([](QTreeView *object, int number) {
                // Zero is allowed, and draws children level with their parents.
                if (number < 0 || number > limits::maxExtent)
                    return false;
                object->setIndentation(number);
                return true;
            }) },
        { "NSTableColumn", "pzHeaderCellTitle", columnHeaderTitle, setColumnHeaderTitle },
        { "NSTableColumn", "pzHeaderCellFont", columnHeaderFont, setColumnHeaderFont },
        { "NSTableColumn", "editable", reader([](QAbstractItemView *object) {
             // Judged by the edit triggers of the whole view, so its columns all read the same;
             // the flags of single items play no part.
             return object->editTriggers() != QAbstractItemView::NoEditTriggers;
         }),
            nullptr },
        { "NSTableColumn", "hidden", columnHidden, setColumnHidden },
        { "NSTableColumn", "width", columnWidth, setColumnWidth },
        { "NSTableColumn", "minWidth", reader([](QAbstractItemView *view) {
             QHeaderView *header = horizontalHeader(view);
             // An invalid value says that there is no header, which a plain 0 could not be told
             // apart from a real size. The limit belongs to the header, not to one column;
             // maxWidth works the same way.
             return header ? QVariant(header->minimumSectionSize()) : QVariant();
         }),
            nullptr },
        { "NSTableColumn", "maxWidth", reader([](QAbstractItemView *view) {
             QHeaderView *header = horizontalHeader(view);
             return header ? QVariant(header->maximumSectionSize()) : QVariant();
         }),
            nullptr },
        { "NSTableColumn", "resizingMask",
            reader([](QAbstractItemView *view, int part) -> QVariant {
                QHeaderView *header = horizontalHeader(view);
                if (!header)
                    return {};
                switch (header->sectionResizeMode(part)) {
                case QHeaderView::Interactive:
                    return 2;
                case QHeaderView::Fixed:
                    return 0;
                // Stretch and ResizeToContents end here: in both, the header works out the width
                // itself and the user cannot drag it.
                default:
                    return 1;
                }
            }),
            nullptr },
    };
}

} // namespace companion::properties
