/*
 * Reads and sets the keys of tables, outlines and their columns on Qt's item views. tableKeys()
 * pairs a getter for each type and key with a setter, or with nullptr where the key can only be
 * read; some entries add a function that words why a value is refused. For column keys the part of
 * the ComponentRef is the column's index. Titles, fonts and alignments are header data of the
 * model, with the header's own font and alignment as the fallback, while sizes, order and
 * visibility belong to the view or its QHeaderView. Setters check the value before they touch the
 * view, so a refused one changes nothing.
 */
#include "companion/core/keys/keytables.h"

#include "companion/core/base/peerlimits.h"
#include "platform/attributedstrings.h"
#include "platform/value.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>

namespace companion::properties {

namespace {

// The largest size Qt gives a header's section, its maximum unless the application sets one.
constexpr int largestSectionSize = 1'048'575;

// Null for a view that is neither a table nor a tree, such as a list; callers must check, and take
// it as no value or a refused write.
QHeaderView *horizontalHeader(QAbstractItemView *view)
{
    if (auto *table = qobject_cast<QTableView *>(view))
        return table->horizontalHeader();
    if (auto *tree = qobject_cast<QTreeView *>(view))
        return tree->header();
    return nullptr;
}

// Columns are counted under the view's root index, as models may have different counts under
// different parents. Without a model the list is empty.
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
        // The table takes ownership of the new item. Without it a column whose title was never set
        // would have nothing to hold the data.
        if (!table->horizontalHeaderItem(column))
            table->setHorizontalHeaderItem(column, new QTableWidgetItem);
        table->horizontalHeaderItem(column)->setData(role, data);
    } else if (auto *tree = qobject_cast<QTreeWidget *>(view)) {
        tree->headerItem()->setData(column, role, data);
    } else {
        // The model must not be null here; the setters below check it before they call.
        view->model()->setHeaderData(column, Qt::Horizontal, data, role);
    }
}

// A view without a model gives an invalid value, which stands for no answer, rather than an empty
// title.
QVariant columnHeaderTitle(const ComponentRef &ref)
{
    auto *view = as<QAbstractItemView>(ref);
    if (!view || !view->model())
        return {};
    return view->model()->headerData(ref.part, Qt::Horizontal).toString();
}

bool setColumnHeaderTitle(const ComponentRef &ref, const QVariant &value, const Writing &writing)
{
    QString title;
    auto *view = as<QAbstractItemView>(ref);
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
    // The type is tested first because a model without a font of its own returns an invalid value,
    // which would convert to a default QFont and hide the header's font.
    return fontValue(font.typeId() == QMetaType::QFont ? font.value<QFont>() : header->font());
}

bool setColumnHeaderFont(const ComponentRef &ref, const QVariant &value, const Writing &writing)
{
    auto *view = as<QAbstractItemView>(ref);
    QHeaderView *header = view ? horizontalHeader(view) : nullptr;
    QFont font;
    // The header's font is what toFont() is given to go by, even where the model holds another
    // font for this column.
    if (!header || !view->model() || !toFont(value, header->font(), writing.whose, &font))
        return false;
    // A model may keep its headers' fonts, and say so or not: the writer reads the font back.
    setColumnHeaderData(view, ref.part, Qt::FontRole, font);
    return true;
}

// How a column's title is aligned: the model's for the title, else the header's own; the
// platform's numbers (left 0, right 1, centre 2, justified 3, natural 4).
Qt::Alignment columnHeaderQtAlignment(QAbstractItemView *view, QHeaderView *header, int column)
{
    // A model answers this role with an int of Qt's flags, horizontal and vertical together, or
    // with an invalid value when it leaves the choice to the header.
    const QVariant alignment
        = view->model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole);
    return alignment.isValid() ? Qt::Alignment(alignment.toInt()) : header->defaultAlignment();
}

QVariant columnHeaderAlignment(const ComponentRef &ref)
{
    auto *view = as<QAbstractItemView>(ref);
    QHeaderView *header = view ? horizontalHeader(view) : nullptr;
    if (!header || !view->model())
        return {};
    return platform::attributedstrings::alignmentNumber(
        columnHeaderQtAlignment(view, header, ref.part));
}

// The title keeps its vertical alignment.
bool setColumnHeaderAlignment(const ComponentRef &ref, const QVariant &value, const Writing &)
{
    auto *view = as<QAbstractItemView>(ref);
    QHeaderView *header = view ? horizontalHeader(view) : nullptr;
    int number = 0;
    if (!header || !view->model() || !toQt(value, &number) || number < 0 || number > 4)
        return false;
    // The role holds both directions in one number, so writing the horizontal part alone would
    // lose the other. A title at the bottom right that is given 2 becomes centred and stays at the
    // bottom.
    const Qt::Alignment vertical
        = columnHeaderQtAlignment(view, header, ref.part) & Qt::AlignVertical_Mask;
    // A model may keep its headers' alignments, and say so or not: the writer reads it back.
    setColumnHeaderData(view, ref.part, Qt::TextAlignmentRole,
        int(platform::attributedstrings::qtAlignment(number) | vertical));
    return true;
}

// A table's grid as the platform's style mask: Qt draws it in both directions (vertical lines 1,
// horizontal 2) or in neither, solid or else dashed (horizontal lines dashed 8).
constexpr int solidGrid = 1 | 2;
// As numbers, a solid grid is 3 and a dashed one 9. Together with 0 these are the only masks read
// or accepted; 1 or 2 alone would ask for lines in one direction.
constexpr int dashedGrid = 1 | 8;

// A pen style other than solid, dotted for instance, reads as 9. Views other than tables answer 0,
// having no grid to show.
constexpr Getter gridStyleMask = reader(
    [](QTableView *view) {
        if (!view->showGrid())
            return 0;
        return view->gridStyle() == Qt::SolidLine ? solidGrid : dashedGrid;
    },
    [](QAbstractItemView *) { return 0; });

constexpr Setter setGridStyleMask = writer([](QTableView *view, int mask) {
    if (mask != 0 && mask != solidGrid && mask != dashedGrid)
        return false;
    // Mask 0 only hides the grid and leaves its pen style as it was.
    if (mask != 0)
        view->setGridStyle(mask == solidGrid ? Qt::SolidLine : Qt::DashLine);
    view->setShowGrid(mask != 0);
    return true;
});

// Gives a reason only for a number that a table was asked for and can't draw. For a view that is
// no table, or a value that is no number, the reason stays empty.
QString gridStyleMaskRefusal(const ComponentRef &ref, const QVariant &value)
{
    int mask = 0;
    if (!as<QTableView>(ref) || !toQt(value, &mask) || mask == 0 || mask == solidGrid
        || mask == dashedGrid)
        return {};
    return QStringLiteral("a grid in one direction only");
}

// Tables and trees are asked for the column itself; the last reader covers views with a single
// column, which can't be hidden.
constexpr Getter columnHidden
    = reader([](QTableView *table, int part) { return table->isColumnHidden(part); },
        [](QTreeView *tree, int part) { return tree->isColumnHidden(part); },
        [](QAbstractItemView *) { return false; });

// Other views show their one column always, at the viewport's width, and keep it so.
constexpr Setter setColumnHidden
    = writer([](QTableView *table, int part, bool flag) { table->setColumnHidden(part, flag); },
        [](QTreeView *tree, int part, bool flag) { tree->setColumnHidden(part, flag); },
        [](QAbstractItemView *, bool) {});

// Qt gives a hidden column the width 0, so that is what tables and trees report for one.
constexpr Getter columnWidth
    = reader([](QTableView *table, int part) { return table->columnWidth(part); },
        [](QTreeView *tree, int part) { return tree->columnWidth(part); },
        [](QAbstractItemView *view) { return view->viewport()->width(); });

// The range is checked here for each kind of view, with 0 and maxExtent both allowed. The last
// writer only checks it: a single column follows its viewport, so there is no width to store.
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

// An entry's lambda takes the widget type it can serve and, for columns, the part as a second
// argument. A setter that returns false refuses the value; one that returns nothing has no value
// to refuse.
QList<Accessor> tableKeys()
{
    return {
        // Item views and their columns.
        { "NSTableView", "pzNumberOfTableColumns", reader([](QAbstractItemView *object) {
             return object->model() ? object->model()->columnCount(object->rootIndex()) : 0;
         }),
            nullptr },
        { "NSTableView", "pzHasHeaderView", reader([](QAbstractItemView *view) {
             QHeaderView *header = horizontalHeader(view);
             // isHidden() tells whether the header itself was hidden. isVisible() would also be
             // false while the window is not shown, and the key would then change with the window.
             return header && !header->isHidden();
         }),
            writer([](QAbstractItemView *view, bool flag) {
                QHeaderView *header = horizontalHeader(view);
                // A list has no header to show or hide, so the write is refused there, even one
                // that asks for none.
                if (header)
                    header->setHidden(!flag);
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
        { "NSTableView", "gridStyleMask", gridStyleMask, setGridStyleMask, false,
            gridStyleMaskRefusal },
        { "NSTableView", "backgroundColor", paletteColor<QPalette::Base>,
            setPaletteColor<QPalette::Base> },
        { "NSTableView", "allowsMultipleSelection", reader([](QAbstractItemView *object) {
             // Both modes let several rows be chosen, so both read as true. Writing true sets
             // ExtendedSelection, even on a view in MultiSelection, and writing false sets
             // SingleSelection, even on one that allowed no selection.
             return object->selectionMode() == QAbstractItemView::ExtendedSelection
                 || object->selectionMode() == QAbstractItemView::MultiSelection;
         }),
            writer([](QAbstractItemView *object, bool flag) {
                object->setSelectionMode(flag ? QAbstractItemView::ExtendedSelection
                                              : QAbstractItemView::SingleSelection);
            }) },
        { "NSTableView", "rowHeight", reader([](QTableView *object) {
             return object->verticalHeader()->defaultSectionSize();
         }),
            writer([](QTableView *object, int number) {
                QHeaderView *header = object->verticalHeader();
                // The height must satisfy two upper bounds, the general one and the header's own
                // maximum. With a header maximum of 40, a height of 41 is refused even if
                // maxExtent allows it.
                if (number < 1 || number > limits::maxExtent
                    || number > header->maximumSectionSize())
                    return false;
                header->setDefaultSectionSize(number);
                return true;
            }),
            false, lengthRefusal<1> },
        { "NSOutlineView", "pzOutlineTableColumnIndex",
            reader([](QTreeView *object) { return qMax(0, object->treePosition()); }),
            writer([](QTreeView *object, int number) {
                const int columns
                    = object->model() ? object->model()->columnCount(object->rootIndex()) : 0;
                // With three columns the indexes 0 to 2 are taken. A tree with no model or no
                // columns still takes 0, the index its getter reports by default.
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
                // Unlike a row height, an indentation of 0 is allowed: child rows then line up
                // with their parents.
                if (number < 0 || number > limits::maxExtent)
                    return false;
                object->setIndentation(number);
                return true;
            }),
            false, lengthRefusal<0> },
        { "NSTableColumn", "pzHeaderCellTitle", columnHeaderTitle, setColumnHeaderTitle },
        { "NSTableColumn", "pzHeaderCellAlignment", columnHeaderAlignment,
            setColumnHeaderAlignment },
        { "NSTableColumn", "pzHeaderCellFont", columnHeaderFont, setColumnHeaderFont },
        { "NSTableColumn", "editable", reader([](QAbstractItemView *object) {
             // Edit triggers belong to the whole view, so every column gives the same answer, and
             // a single trigger is enough for true.
             return object->editTriggers() != QAbstractItemView::NoEditTriggers;
         }),
            nullptr },
        { "NSTableColumn", "hidden", columnHidden, setColumnHidden },
        { "NSTableColumn", "width", columnWidth, setColumnWidth, false, lengthRefusal<0> },
        { "NSTableColumn", "minWidth", reader([](QAbstractItemView *view) {
             QHeaderView *header = horizontalHeader(view);
             // The header has one minimum for all its sections, so the columns of a view share it.
             // A view without a header gives no value.
             return header ? QVariant(header->minimumSectionSize()) : QVariant();
         }),
            nullptr },
        // A header that bounds its sections by no more than Qt's largest size bounds them
        // not at all: none.
        { "NSTableColumn", "maxWidth", reader([](QAbstractItemView *view) {
             QHeaderView *header = horizontalHeader(view);
             if (!header)
                 return QVariant();
             // A maximum of 500 reads as 500, while 1048575 or more reads as the null object. That
             // differs from the invalid value above, which means there is no header to ask.
             return header->maximumSectionSize() >= largestSectionSize
                 ? platform::nullObject()
                 : QVariant(header->maximumSectionSize());
         }),
            nullptr },
        { "NSTableColumn", "resizingMask",
            reader([](QAbstractItemView *view, int part) -> QVariant {
                QHeaderView *header = horizontalHeader(view);
                if (!header)
                    return {};
                // Interactive, where the user drags the width, is 2 and Fixed is 0. The default
                // covers the modes in which Qt sets the width itself, Stretch and
                // ResizeToContents, as 1.
                switch (header->sectionResizeMode(part)) {
                case QHeaderView::Interactive:
                    return 2;
                case QHeaderView::Fixed:
                    return 0;
                default:
                    return 1;
                }
            }),
            nullptr },
    };
}

} // namespace companion::properties
