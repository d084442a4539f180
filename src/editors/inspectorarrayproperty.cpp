/*
 * Shows a list value as rows of an editable table and turns each user action into a new whole
 * list. updateView reads the value into m_reflectedValues, and the row count, the row texts and
 * the button states are derived from that copy. Editing, adding, removing and dragging take the
 * list from it, make one change, pass the result to setReflectedValue and then report it through
 * userDidChangeValue. Apart from the text just typed, nothing is read back from the table's cells:
 * they are refilled from the value.
 */
#include "editors/inspectorarrayproperty.h"

#include "inspector/editorconventions.h"
#include "observation/observations.h"
#include "platform/connectentry.h"
#include "platform/guardedcall.h"
#include "platform/value.h"
#include "uikit/actionbar.h"
#include "uikit/actionbaritem.h"
#include "uikit/separator.h"
#include "uikit/stacklayout.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTableWidget>

#include <algorithm>

namespace {

// These names tie a button to its handler: makeButton puts one on the item, and the constructor
// registers the handler under the same name.
constexpr QLatin1StringView addAction("addObject:");
constexpr QLatin1StringView removeAction("removeObject:");

StackLayout::ItemRule fixedRule(qreal length)
{
    StackLayout::ItemRule rule;
    rule.length = length;
    return rule;
}

// The editor decides when its buttons are enabled.
PZActionBarItem *makeButton(const QIcon &icon, const QString &action, QObject *editor)
{
    // The editor is the parent as well as the target, so the item cannot outlive the object its
    // action is sent to.
    auto *item = new PZActionBarItem(editor);
    item->setImage(icon);
    item->setAction(action);
    item->setTarget(editor);
    item->setMinSize(QSizeF(19, 16));
    item->setMaxSize(QSizeF(19, 0));
    item->setAutovalidates(false);
    return item;
}

PZActionBarItem *makeSeparator(QObject *editor)
{
    auto *item = new PZActionBarItem(editor);
    item->setType(PZActionBarItem::Separator);
    item->setMinSize(QSizeF(1, 16));
    item->setMaxSize(QSizeF(1, 0));
    return item;
}

QIcon symbolIcon(bool plus)
{
    // 32 pixels at a ratio of 2 make an icon of 16 by 16 points. The strokes are given in points:
    // both run from 4 to 12 and cross at (8, 8).
    QPixmap pixmap(32, 32);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(60, 60, 60), 1.5));
    painter.drawLine(QPointF(4, 8), QPointF(12, 8));
    if (plus)
        painter.drawLine(QPointF(8, 4), QPointF(8, 12));
    return QIcon(pixmap);
}

} // namespace

PZInspectorArrayProperty::PZInspectorArrayProperty(QObject *owner)
    : PZInspectorProperty(owner)
    , m_defaultValue(QStringLiteral("Item"))
{
    setAction(addAction, [this](QObject *sender) { addObject(sender); });
    setAction(removeAction, [this](QObject *sender) { removeObject(sender); });
}

PZInspectorArrayProperty::~PZInspectorArrayProperty() = default;

void PZInspectorArrayProperty::loadView()
{
    auto *root = new PZView;
    root->setObjectName(QStringLiteral("PZInspectorArrayProperty"));
    auto *borderView = new PZView(root);
    borderView->setBorderColor(Qt::gray);

    m_tableView = new QTableWidget(0, 1, borderView);
    m_tableView->setObjectName(QStringLiteral("PZTableColumnValue"));
    m_tableView->horizontalHeader()->hide();
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_tableView->verticalHeader()->setDefaultSectionSize(16);
    m_tableView->setShowGrid(false);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_tableView->setDragDropMode(QAbstractItemView::InternalMove);
    m_tableView->setDragEnabled(true);
    // Drop events go to the viewport, not to the table itself, so the viewport has to be filtered
    // for eventFilter to see them.
    filterEventsOf(m_tableView->viewport(), m_tableView);
    PZEditorConventions::applySmallControlSize(m_tableView);
    platform::connectEntry("PZInspectorArrayProperty edit", m_tableView, &QTableWidget::itemChanged,
        this, [this](QTableWidgetItem *item) {
            if (!m_reloading.isLocked())
                rowEdited(item->row());
        });
    platform::connectEntry("PZInspectorArrayProperty selection", m_tableView,
        &QTableWidget::itemSelectionChanged, this,
        &PZInspectorArrayProperty::tableSelectionChanged);

    auto *separator = new PZSeparator(borderView);
    m_actionBar = new PZActionBar(borderView);
    m_addActionItem = makeButton(symbolIcon(true), addAction, this);
    m_removeActionItem = makeButton(symbolIcon(false), removeAction, this);
    m_actionBar->setItems(
        { m_addActionItem, makeSeparator(this), m_removeActionItem, makeSeparator(this) });

    auto *borderLayout = new StackLayout(Qt::Vertical, borderView);
    borderLayout->setMargins(QMarginsF(1, 1, 1, 1));
    borderLayout->adoptChildren();
    // The heights add up: 64 for four rows of 16, 1 for the separator and 16 for the buttons make
    // 81, and the margins of 1 above and below bring it to the 83 given to borderView further
    // down.
    borderLayout->setRule(m_tableView, fixedRule(64));
    borderLayout->setRule(separator, fixedRule(1));
    borderLayout->setRule(m_actionBar, fixedRule(16));

    if (!title().isEmpty()) {
        m_label = PZEditorConventions::captionLabel(title(), true);
        m_label->setParent(root);
    }
    auto *rootLayout = new StackLayout(Qt::Vertical, root);
    rootLayout->setMargins(QMarginsF(2, 2, 2, 2));
    rootLayout->adoptChildren();
    rootLayout->setRule(borderView, fixedRule(83));
    setView(root);
}

// Null when the title was empty as the view was loaded, since the label is made only there.
QWidget *PZInspectorArrayProperty::captionView() const
{
    return m_label;
}

// The two buttons are not listed: updateActionItems sets them, as they depend on the value and the
// selection too.
QList<QWidget *> PZInspectorArrayProperty::enabledControls() const
{
    return { m_tableView };
}

// The buttons follow the table's enabled state, which the enabling key path may change at any
// time: its changes bring the view up to date too.
QStringList PZInspectorArrayProperty::keyPathsForViewUpdate() const
{
    return { keyPath(), enabledKeyPath() };
}

QWidget *PZInspectorArrayProperty::viewForBaselineAlignment()
{
    return nullptr;
}

bool PZInspectorArrayProperty::canTileIntoColumnsWithWidth(qreal)
{
    return false;
}

// Tells an empty list, which counts as a list, from no list at all: a marker, an invalid variant
// or a null object. list() comes out empty for both, so code that must treat them differently asks
// here.
bool PZInspectorArrayProperty::hasList() const
{
    return !platform::isMarker(m_reflectedValues) && m_reflectedValues.isValid()
        && !platform::isNullObject(m_reflectedValues);
}

QVariantList PZInspectorArrayProperty::list() const
{
    return hasList() ? m_reflectedValues.toList() : QVariantList();
}

// The value is stored first because both calls after it work from m_reflectedValues. The buttons
// come last, as the remove button depends on the selection left once the rows are refilled.
void PZInspectorArrayProperty::updateView()
{
    m_reflectedValues = reflectedValue();
    reloadTable();
    updateActionItems();
}

// Nil does not turn the add button off, because addObject can start a new list from it. The remove
// button is settled at the end, since the enabled state or the list may have changed without any
// change of selection.
void PZInspectorArrayProperty::updateActionItems()
{
    if (!m_addActionItem)
        return;
    const bool tableEnabled = m_tableView && m_tableView->isEnabled();
    // The add button stays off over a selection marker: no list to append to.
    m_addActionItem->setEnabled(tableEnabled && !platform::isMarker(m_reflectedValues));
    tableSelectionChanged();
}

void PZInspectorArrayProperty::reloadTable()
{
    if (!m_tableView)
        return;
    // setItem makes the table emit itemChanged. Without this lock each filled row would be written
    // back as if the user had typed it.
    const platform::GuardLocker reloading(m_reloading);
    const int rows = numberOfRows();
    m_tableView->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        auto *item = new QTableWidgetItem(objectValueForRow(row).toString());
        item->setFlags(
            Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
        // The table takes ownership of the item and deletes the one it replaces.
        m_tableView->setItem(row, 0, item);
    }
}

void PZInspectorArrayProperty::tableSelectionChanged()
{
    if (!m_removeActionItem)
        return;
    const bool tableEnabled = m_tableView && m_tableView->isEnabled();
    const bool selected = m_tableView && !m_tableView->selectionModel()->selectedRows().isEmpty();
    m_removeActionItem->setEnabled(tableEnabled && !list().isEmpty() && selected);
}

int PZInspectorArrayProperty::numberOfRows() const
{
    return int(list().size());
}

// A row outside the list gives an invalid variant, since value() checks the index.
QVariant PZInspectorArrayProperty::objectValueForRow(int row) const
{
    return list().value(row);
}

// Over nil there is no row to replace, so the value becomes a list of one item whatever the row.
// Over a list, a row out of range writes nothing; editing row 1 of [a, b, c] to x writes [a, x,
// c].
void PZInspectorArrayProperty::setObjectValueForRow(const QVariant &value, int row)
{
    if (platform::isMarker(m_reflectedValues))
        return;
    if (!hasList()) {
        setReflectedValue(QVariantList { value });
        return;
    }
    QVariantList values = list();
    if (row < 0 || row >= values.size())
        return;
    values[row] = value;
    setReflectedValue(values);
}

void PZInspectorArrayProperty::rowEdited(int row)
{
    QTableWidgetItem *item = m_tableView ? m_tableView->item(row, 0) : nullptr;
    if (!item)
        return;
    setObjectValueForRow(PZEditorConventions::typedText(item->text()), row);
    userDidChangeValue(m_tableView);
}

// Nil reads as an empty list here, so the first add over nil writes a list holding just the
// default value.
void PZInspectorArrayProperty::addObject(QObject *sender)
{
    if (platform::isMarker(m_reflectedValues) || (m_tableView && !m_tableView->isEnabled()))
        return;
    QVariantList values = list();
    values.append(m_defaultValue);
    setReflectedValue(values);
    userDidChangeValue(sender);
}

void PZInspectorArrayProperty::removeObject(QObject *sender)
{
    if (!hasList() || !m_tableView || !m_tableView->isEnabled())
        return;
    QList<int> rows;
    for (const QModelIndex &index : m_tableView->selectionModel()->selectedRows())
        rows.append(index.row());
    if (rows.isEmpty())
        return;
    // The highest row goes first, so that a removal does not shift the rows still to go: taking 3
    // and then 1 out of [a, b, c, d] leaves [a, c].
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    QVariantList values = list();
    for (int row : std::as_const(rows)) {
        if (row < values.size())
            values.removeAt(row);
    }
    setReflectedValue(values);
    userDidChangeValue(sender);
}

void PZInspectorArrayProperty::moveObject(int from, int to, QObject *sender)
{
    QVariantList values = list();
    if (!hasList() || from < 0 || from >= values.size() || to < 0 || to > values.size())
        return;
    // The argument names a gap in the list before the move, while move() wants the final index,
    // which is one less when the row moves down. In [a, b, c], from 0 to 3 gives target 2 and [b,
    // c, a]; from 1 to 1 or to 2 leaves the row where it is.
    const int target = to > from ? to - 1 : to;
    if (target == from)
        return;
    values.move(from, target);
    setReflectedValue(values);
    userDidChangeValue(sender);
}

bool PZInspectorArrayProperty::eventFilter(QObject *watched, QEvent *event)
{
    if (m_tableView && watched == m_tableView->viewport() && event->type() == QEvent::Drop) {
        platform::isolatedCall(
            "PZInspectorArrayProperty drop", [this, event] { rowsDropped(event); });
        // Swallowing the event keeps the table from rearranging its own items; the new order comes
        // back through the value.
        return true;
    }
    return PZInspectorProperty::eventFilter(watched, event);
}

void PZInspectorArrayProperty::rowsDropped(QEvent *event)
{
    auto *drop = static_cast<QDropEvent *>(event);
    // With the action set to ignore, the drag does not end as a move, so the table does not delete
    // the dragged row by itself.
    drop->setDropAction(Qt::IgnoreAction);
    drop->accept();
    // With single selection the selected row is the dragged one. A drag from elsewhere has no row
    // here to move.
    const QModelIndexList selected = m_tableView->selectionModel()->selectedRows();
    if (drop->source() != m_tableView || selected.isEmpty())
        return;
    const QPoint position = drop->position().toPoint();
    const QModelIndex target = m_tableView->indexAt(position);
    // A drop below the last row means the end of the list. On a row, the half that was hit picks
    // the gap: the lower half of row 1 gives 2, the upper half gives 1.
    int to = numberOfRows();
    if (target.isValid()) {
        const QRect cell = m_tableView->visualRect(target);
        to = position.y() > cell.center().y() ? target.row() + 1 : target.row();
    }
    moveObject(selected.first().row(), to, m_tableView);
}
