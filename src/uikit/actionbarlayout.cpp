/*
 * Turns the views' size hints and the items' rules into frames. The items and their rules are two
 * lists matched by index, so whatever changes one must change the other. geometryForSize does the
 * work without touching a widget: it settles the widths, then places the views from left to right;
 * setGeometry applies the result. sizeHint adds up the same widths and insets to tell how much
 * room the content would like.
 */
#include "uikit/actionbarlayout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A length bounded by the limits of an item; 0 is no limit.
qreal bounded(qreal length, qreal minimum, qreal maximum)
{
    // The minimum is applied last and so wins over a smaller maximum: a length of 50 with minimum
    // 60 and maximum 40 becomes 40, then 60.
    if (maximum > 0)
        length = std::min(length, maximum);
    if (minimum > 0)
        length = std::max(length, minimum);
    return length;
}

bool expands(const QLayoutItem *item, Qt::Orientation orientation)
{
    const QWidget *widget = item->widget();
    if (!widget)
        return false;
    const QSizePolicy policy = widget->sizePolicy();
    const QSizePolicy::Policy along
        = orientation == Qt::Horizontal ? policy.horizontalPolicy() : policy.verticalPolicy();
    return along & QSizePolicy::ExpandFlag;
}

} // namespace

ActionBarLayout::ActionBarLayout(QWidget *bar)
    : QLayout(bar)
{
    setContentsMargins(0, 0, 0, 0);
    // Keeps the layout from imposing its own size limits on the bar widget.
    setSizeConstraint(QLayout::SetNoConstraint);
}

ActionBarLayout::~ActionBarLayout()
{
    // QLayout leaves its items to the subclass. Deleting a QWidgetItem does not delete the widget
    // it wraps.
    qDeleteAll(m_items);
}

void ActionBarLayout::setConstraints(const PZEdgeInsets &barInsets, const QList<QWidget *> &views,
    const QList<ItemConstraints> &constraints)
{
    qDeleteAll(m_items);
    m_items.clear();
    // The views are wrapped but not given a new parent, so they must already be children of the
    // bar for their frames to count from its corner.
    for (QWidget *view : views)
        m_items.append(new QWidgetItem(view));
    m_constraints = constraints;
    // Keeps the lists equally long whatever was passed: with three views and two rules, the third
    // view gets no limits and no insets.
    m_constraints.resize(m_items.size());
    m_barInsets = barInsets;
    invalidate();
}

QList<qreal> ActionBarLayout::widthHints() const
{
    QList<qreal> widths;
    for (int i = 0; i < m_items.size(); ++i) {
        const ItemConstraints &rules = m_constraints[i];
        widths.append(
            bounded(m_items[i]->sizeHint().width(), rules.minSize.width(), rules.maxSize.width()));
    }
    return widths;
}

qreal ActionBarLayout::heightHint(int index) const
{
    const ItemConstraints &rules = m_constraints[index];
    // An expanding view asks for unlimited height, which its maximum and then the room in
    // geometryForSize cut down.
    const qreal hint = expands(m_items[index], Qt::Vertical) ? std::numeric_limits<qreal>::max()
                                                             : m_items[index]->sizeHint().height();
    return bounded(hint, rules.minSize.height(), rules.maxSize.height());
}

QList<QRectF> ActionBarLayout::geometryForSize(const QSizeF &size) const
{
    const int n = int(m_items.size());
    QList<qreal> widths = widthHints();
    qreal content = m_barInsets.left + m_barInsets.right;
    QList<int> flexible;
    for (int i = 0; i < n; ++i) {
        content += m_constraints[i].insets.left + widths[i] + m_constraints[i].insets.right;
        if (expands(m_items[i], Qt::Horizontal))
            flexible.append(i);
    }
    // Room left over (or missing) is shared by the views that expand, within their limits.
    qreal extra = size.width() - content;
    // Two expanding views of 50, the first limited to 80, in a bar of 300 without insets: 200 is
    // left, so each is offered 100. The first stops at 80 and the second reaches 150, leaving 70.
    // The next pass offers that to the second alone, which ends at 220.
    while (!flexible.isEmpty() && std::abs(extra) > 0.5) {
        const qreal share = extra / qreal(flexible.size());
        QList<int> still;
        for (int i : std::as_const(flexible)) {
            const ItemConstraints &rules = m_constraints[i];
            const qreal wanted = std::max<qreal>(widths[i] + share, 0);
            const qreal width = bounded(wanted, rules.minSize.width(), rules.maxSize.width());
            // Only the width really taken is subtracted, so what a limit refuses is there for the
            // next pass.
            extra -= width - widths[i];
            widths[i] = width;
            if (width == wanted)
                still.append(i);
        }
        // No view met a limit, so the shares were taken in full. Otherwise the list gets shorter
        // with every pass, which ends the loop.
        if (still.size() == flexible.size())
            break;
        flexible = still;
    }

    QList<QRectF> frames;
    const qreal centre = size.height() / 2;
    qreal x = m_barInsets.left;
    for (int i = 0; i < n; ++i) {
        const PZEdgeInsets &insets = m_constraints[i].insets;
        const qreal low = m_barInsets.top + insets.top;
        const qreal high = size.height() - m_barInsets.bottom - insets.bottom;
        // Centred on the bar, the view fits between its top and bottom limits.
        const qreal room = std::max<qreal>(2 * std::min(centre - low, high - centre), 0);
        // In a bar of 40 with 4 kept free above and 10 below, the centre is 20 and the nearer
        // limit is 10 away, so the room is 20 and a taller view stands from 10 to 30.
        const qreal height = std::min(heightHint(i), room);
        x += insets.left;
        frames.append(QRectF(x, std::round(centre - height / 2), widths[i], std::round(height)));
        x += widths[i] + insets.right;
    }
    return frames;
}

void ActionBarLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    m_constraints.append(ItemConstraints());
    invalidate();
}

QLayoutItem *ActionBarLayout::itemAt(int index) const
{
    // Gives null outside the range, by which QLayout's callers know where the items end.
    return m_items.value(index);
}

QLayoutItem *ActionBarLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // The rules go with the item, so those behind it still match; the caller now owns the item.
    m_constraints.removeAt(index);
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

int ActionBarLayout::count() const
{
    return int(m_items.size());
}

QSize ActionBarLayout::sizeHint() const
{
    const QList<qreal> widths = widthHints();
    qreal width = m_barInsets.left + m_barInsets.right;
    qreal height = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        const PZEdgeInsets &insets = m_constraints[i].insets;
        width += insets.left + widths[i] + insets.right;
        // The unlimited height from heightHint would be useless as a hint, so an expanding view
        // counts with its own.
        const qreal itemHeight = expands(m_items[i], Qt::Vertical) ? m_items[i]->sizeHint().height()
                                                                   : heightHint(int(i));
        height = std::max(height, insets.top + itemHeight + insets.bottom);
    }
    height += m_barInsets.top + m_barInsets.bottom;
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

QSize ActionBarLayout::minimumSize() const
{
    // The trailing edge is weak: the bar may be narrower than its content.
    return QSize(0, 0);
}

void ActionBarLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QList<QRectF> frames = geometryForSize(rect.size());
    for (int i = 0; i < m_items.size(); ++i) {
        if (QWidget *widget = m_items[i]->widget())
            widget->setGeometry(frames[i].translated(rect.topLeft()).toRect());
    }
}
