#include "uikit/stacklayout.h"

#include "platform/guardedcall.h"
#include "uikit/textbaseline.h"

#include <QMetaMethod>
#include <QWidget>

#include <algorithm>
#include <cmath>

StackLayout::StackLayout(Qt::Orientation orientation, QWidget *parent)
    : QLayout(parent)
    , m_orientation(orientation)
{
    setContentsMargins(0, 0, 0, 0);
    setSizeConstraint(QLayout::SetNoConstraint);
}

StackLayout::~StackLayout()
{
    qDeleteAll(m_items);
}

void StackLayout::setEdgeInsets(const QMarginsF &insets)
{
    m_insets = insets;
}

void StackLayout::setStackSpacing(qreal spacing)
{
    m_spacing = spacing;
}

void StackLayout::setEqualSizes(bool equal)
{
    m_equalSizes = equal;
}

void StackLayout::setCollapsePriorities(int collapse, int lastCollapse)
{
    m_collapsePriority = collapse;
    m_lastCollapsePriority = lastCollapse;
    invalidate();
}

void StackLayout::setRule(QWidget *widget, const ItemRule &rule)
{
    if (!m_rules.contains(widget))
        connect(widget, &QObject::destroyed, this, [this, widget] { m_rules.remove(widget); });
    const QWidget *previousAnchor = m_rules.value(widget).baselineAnchor;
    m_rules.insert(widget, rule);
    QWidget *anchor = rule.baselineAnchor;
    const int notify = textbaseline::notifySignalIndex(anchor);
    if (anchor && anchor != previousAnchor && notify >= 0) {
        const QMetaMethod slot
            = metaObject()->method(metaObject()->indexOfSlot("anchorBaselineChanged()"));
        connect(anchor, anchor->metaObject()->method(notify), this, slot, Qt::UniqueConnection);
    }
    invalidate();
}

void StackLayout::anchorBaselineChanged()
{
    platform::guardedCall("StackLayout::anchorBaselineChanged", [this] { invalidate(); });
}

void StackLayout::placeOnBaseline(
    QList<QRectF> &frames, int index, const ItemRule &rule, qreal low, qreal high) const
{
    int anchorIndex = -1;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->widget() && m_items[i]->widget() == rule.baselineAnchor)
            anchorIndex = i;
    }
    if (anchorIndex < 0 || anchorIndex == index)
        return;
    QWidget *widget = m_items[index]->widget();
    const QRectF anchorFrame = frames[anchorIndex];
    const qreal baseline = anchorFrame.bottom()
        - textbaseline::offsetFromBottom(rule.baselineAnchor, anchorFrame.height());
    const qreal height
        = rule.crossLength >= 0 ? rule.crossLength : m_items[index]->sizeHint().height();
    qreal top = baseline - (height - textbaseline::offsetFromBottom(widget, height));
    if (rule.baselinePriority < RequiredPriority)
        top = std::max(low, std::min(top, high - height));
    QRectF &frame = frames[index];
    frame.setTop(top);
    frame.setHeight(height);
}

StackLayout::ItemRule StackLayout::rule(QWidget *widget) const
{
    return m_rules.value(widget);
}

void StackLayout::adoptChildren()
{
    QWidget *owner = parentWidget();
    if (!owner)
        return;
    for (QObject *child : owner->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow() || indexOf(widget) >= 0)
            continue;
        addWidget(widget);
    }
}

void StackLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *StackLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem *StackLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

int StackLayout::count() const
{
    return int(m_items.size());
}

qreal StackLayout::along(const QSizeF &size) const
{
    return m_orientation == Qt::Vertical ? size.height() : size.width();
}

qreal StackLayout::across(const QSizeF &size) const
{
    return m_orientation == Qt::Vertical ? size.width() : size.height();
}

QList<qreal> StackLayout::lengthHints() const
{
    QList<qreal> hints;
    for (QLayoutItem *item : m_items) {
        const ItemRule rule = m_rules.value(item->widget());
        qreal length = rule.length >= 0 ? rule.length : along(item->sizeHint());
        length = std::max(length, rule.minimumLength);
        hints.append(std::max<qreal>(length, 0));
    }
    if (m_equalSizes && !hints.isEmpty())
        std::fill(hints.begin(), hints.end(), *std::max_element(hints.begin(), hints.end()));
    return hints;
}

qreal StackLayout::crossHint() const
{
    qreal cross = 0;
    for (QLayoutItem *item : m_items) {
        const ItemRule rule = m_rules.value(item->widget());
        const qreal length = rule.crossLength >= 0 ? rule.crossLength : across(item->sizeHint());
        cross = std::max(cross, length + rule.crossStart + rule.crossEnd);
    }
    return cross;
}

QList<QRectF> StackLayout::geometryForSize(const QSizeF &size) const
{
    const bool vertical = m_orientation == Qt::Vertical;
    const qreal start = vertical ? m_insets.top() : m_insets.left();
    const qreal end = vertical ? m_insets.bottom() : m_insets.right();
    const qreal crossStart = vertical ? m_insets.left() : m_insets.top();
    const qreal crossEnd = vertical ? m_insets.right() : m_insets.bottom();
    const qreal available = along(size);
    const qreal crossAvailable = across(size);
    const int n = int(m_items.size());

    // Which subviews give up their room, and the gaps that stay.
    QList<qreal> lengths = lengthHints();
    QList<bool> collapsed(n, false);
    for (int i = 0; i < n; ++i) {
        const bool hidden = m_items[i]->widget() && m_items[i]->widget()->isHidden();
        const bool last = i == n - 1;
        collapsed[i] = hidden
            && (last ? m_lastCollapsePriority > TrailingEdgePriority
                     : m_collapsePriority > SpacingPriority);
        if (collapsed[i])
            lengths[i] = 0;
    }

    // Extra room goes to subviews that hug less than the trailing edge holds.
    qreal content = start + end;
    QList<int> stretching;
    for (int i = 0; i < n; ++i) {
        content += lengths[i];
        if (i < n - 1 && !collapsed[i])
            content += m_spacing;
        const ItemRule rule = m_rules.value(m_items[i]->widget());
        if (!collapsed[i] && rule.length < 0 && rule.huggingPriority < TrailingEdgePriority)
            stretching.append(i);
    }
    if (!stretching.isEmpty() && available > 0 && available != content) {
        const qreal share = (available - content) / stretching.size();
        for (int i : stretching) {
            const ItemRule rule = m_rules.value(m_items[i]->widget());
            lengths[i] = std::max({ lengths[i] + share, rule.minimumLength, qreal(0) });
        }
    }

    QList<QRectF> frames;
    qreal position = start;
    for (int i = 0; i < n; ++i) {
        const ItemRule rule = m_rules.value(m_items[i]->widget());
        qreal crossPosition = crossStart + rule.crossStart;
        qreal crossLength
            = crossAvailable - crossStart - crossEnd - rule.crossStart - rule.crossEnd;
        if (rule.crossLength >= 0) {
            crossPosition += std::floor((crossLength - rule.crossLength) / 2);
            crossLength = rule.crossLength;
        }
        frames.append(vertical ? QRectF(crossPosition, position, crossLength, lengths[i])
                               : QRectF(position, crossPosition, lengths[i], crossLength));
        position += lengths[i];
        if (i < n - 1 && !collapsed[i])
            position += m_spacing;
    }
    if (!vertical) {
        for (int i = 0; i < n; ++i) {
            const ItemRule rule = m_rules.value(m_items[i]->widget());
            if (rule.baselineAnchor)
                placeOnBaseline(frames, i, rule, crossStart, crossAvailable - crossEnd);
        }
    }
    return frames;
}

QSize StackLayout::sizeHint() const
{
    const QList<qreal> frames = [this] {
        QList<qreal> ends;
        const auto geometry = geometryForSize(QSizeF(0, 0));
        for (const QRectF &frame : geometry)
            ends.append(m_orientation == Qt::Vertical ? frame.bottom() : frame.right());
        return ends;
    }();
    const bool vertical = m_orientation == Qt::Vertical;
    const qreal start = vertical ? m_insets.top() : m_insets.left();
    const qreal end = vertical ? m_insets.bottom() : m_insets.right();
    const qreal crossInsets
        = vertical ? m_insets.left() + m_insets.right() : m_insets.top() + m_insets.bottom();
    const qreal length = (frames.isEmpty() ? start : frames.last()) + end;
    const qreal cross = crossHint() + crossInsets;
    return vertical ? QSize(int(std::ceil(cross)), int(std::ceil(length)))
                    : QSize(int(std::ceil(length)), int(std::ceil(cross)));
}

QSize StackLayout::minimumSize() const
{
    // Subviews that take extra room may also shrink along the axis; across it nothing does.
    return QSize(0, sizeHint().height());
}

void StackLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QList<QRectF> frames = geometryForSize(rect.size());
    for (int i = 0; i < m_items.size(); ++i) {
        QWidget *widget = m_items[i]->widget();
        if (!widget)
            continue;
        const QRectF frame = frames[i].translated(rect.topLeft());
        widget->setGeometry(
            qRound(frame.x()), qRound(frame.y()), qRound(frame.width()), qRound(frame.height()));
    }
}

Qt::Orientations StackLayout::expandingDirections() const
{
    return m_orientation == Qt::Vertical ? Qt::Horizontal : Qt::Vertical;
}

void StackLayout::invalidate()
{
    QLayout::invalidate();
    // A subview that grew (a growing text field gaining a line) grows the stack in its own
    // container too.
    if (QWidget *owner = parentWidget())
        owner->updateGeometry();
}
