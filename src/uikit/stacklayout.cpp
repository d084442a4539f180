/*
 * Places widgets along one axis by working out every frame from a size in one const pass,
 * geometryFor, which serves both setGeometry and the size hint. The pass takes the length hints,
 * empties collapsed subviews, shares out the extra room, sets the frames one after another and, in
 * a row, finally shifts those that sit on a baseline. The hint comes from the same pass run with
 * size 0, where no room is shared. Rules are looked up by widget pointer. Views whose baselines
 * are followed are watched by signal and event filter, which bring about a new layout.
 */
#include "uikit/stacklayout.h"

#include "platform/connectentry.h"
#include "platform/guardedcall.h"
#include "uikit/textbaseline.h"

#include <QEvent>
#include <QMetaMethod>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A length within limits, the minimum winning; a negative limit is none.
qreal boundedLength(qreal length, qreal minimum, qreal maximum)
{
    // The maximum goes first so that a larger minimum overrides it: 300 with minimum 250 and
    // maximum 200 becomes 200, then 250.
    if (maximum >= 0)
        length = std::min(length, maximum);
    return std::max(length, minimum);
}

} // namespace

StackLayout::StackLayout(Qt::Orientation orientation, QWidget *parent)
    : QLayout(parent)
    , m_orientation(orientation)
{
    setContentsMargins(0, 0, 0, 0);
    // Keeps QLayout from forcing the layout's minimum size on the parent widget.
    setSizeConstraint(QLayout::SetNoConstraint);
}

StackLayout::~StackLayout()
{
    // The layout owns its items and QLayout leaves deleting them to the subclass; the widgets
    // belong to their parent.
    qDeleteAll(m_items);
}

void StackLayout::setMargins(const QMarginsF &insets)
{
    m_insets = insets;
    m_sizeHintKept = false;
}

void StackLayout::setStackSpacing(qreal spacing)
{
    m_spacing = spacing;
    m_sizeHintKept = false;
}

void StackLayout::setEqualSizes(bool equal)
{
    m_equalSizes = equal;
    m_sizeHintKept = false;
}

void StackLayout::setCentred(bool centred)
{
    m_centred = centred;
    invalidate();
}

void StackLayout::setPackedAtEnd(bool atEnd)
{
    m_packedAtEnd = atEnd;
    invalidate();
}

void StackLayout::setCollapsePriorities(int collapse, int lastCollapse)
{
    m_collapsePriority = collapse;
    m_lastCollapsePriority = lastCollapse;
    invalidate();
}

void StackLayout::setRule(QWidget *widget, const ItemRule &rule)
{
    // One connection per widget is enough, as a later rule just replaces the earlier one. The
    // entry has to go with the widget: the key is a bare pointer, and a new widget at the same
    // address would otherwise inherit the rule.
    if (!m_rules.contains(widget))
        platform::connectEntry("StackLayout", widget, &QObject::destroyed, this, [this, widget] {
            m_rules.remove(widget);
            m_sizeHintKept = false;
        });
    m_rules.insert(widget, rule);
    // Either end of the alignment can shift the result, so the anchor and the view carrying this
    // subview's own baseline are both watched. The subview itself is left out here, since this
    // layout places it.
    for (QWidget *view : { rule.baselineAnchor.data(), rule.baselineView.data() }) {
        if (view && view != widget)
            watchBaselineView(view);
    }
    invalidate();
}

void StackLayout::watchBaselineView(QWidget *view)
{
    const int notify = textbaseline::notifySignalIndex(view);
    if (notify >= 0)
        m_baselineConnections.connectOnce("StackLayout::anchorBaselineChanged", view,
            view->metaObject()->method(notify), this, [this] { invalidate(); });
    // The view moves inside its subview when it or any view between them moves.
    for (QWidget *moving = view; moving && moving != parentWidget();
         moving = moving->parentWidget()) {
        // The list holds QPointers, which turn null when a view dies, so a new view at the same
        // address is not taken for one already watched.
        if (m_watched.contains(moving))
            continue;
        m_watched.append(moving);
        moving->installEventFilter(this);
    }
}

bool StackLayout::eventFilter(QObject *watched, QEvent *event)
{
    // The subviews holding the watched views are watched too, so setGeometry moving them leads
    // back here. The nested calls stop once nothing changes, because a widget given the geometry
    // it already has gets no Move or Resize event.
    const bool moved = event->type() == QEvent::Move || event->type() == QEvent::Resize;
    auto *view = qobject_cast<QWidget *>(watched);
    // A null geometry means the stack has not been laid out, so there is nothing to redo. Views
    // since moved out of the parent stay in the list but are ignored.
    if (moved && view && m_watched.contains(view) && !geometry().isNull() && parentWidget()
        && parentWidget()->isAncestorOf(view)) {
        // A view inside a subview moved: only the subviews placed on baselines follow.
        platform::isolatedCall("StackLayout::eventFilter", [this] { setGeometry(geometry()); });
    }
    return QLayout::eventFilter(watched, event);
}

int StackLayout::itemIndexHolding(const QWidget *view) const
{
    // Gives -1 for a null view or one outside the stack, which placeOnBaseline takes as having no
    // anchor.
    for (int i = 0; i < m_items.size(); ++i) {
        const QWidget *widget = m_items[i]->widget();
        if (widget && view && (widget == view || widget->isAncestorOf(view)))
            return i;
    }
    return -1;
}

// The view's baseline from the top of subview index, whose frame is given.
qreal StackLayout::baselineInItem(const QWidget *view, int index, const QRectF &frame) const
{
    // The subview itself is measured at the height it is about to get. A view inside it can only
    // be measured where it stands now; if the subview's new frame then moves it, eventFilter lays
    // the row out again.
    const QWidget *widget = m_items[index]->widget();
    if (view == widget)
        return textbaseline::fromTop(view, frame.height());
    return view->mapTo(widget, QPoint(0, 0)).y() + textbaseline::fromTop(view, view->height());
}

void StackLayout::placeOnBaseline(
    QList<QRectF> &frames, int index, const ItemRule &rule, qreal low, qreal high, bool clamp) const
{
    // The anchor's frame is used as it stands at this point. Rules are applied in index order, so
    // an anchor that itself sits on a baseline has to come earlier in the row for its final place
    // to count.
    const int anchorIndex = itemIndexHolding(rule.baselineAnchor);
    if (anchorIndex < 0 || anchorIndex == index)
        return;
    QWidget *widget = m_items[index]->widget();
    const QWidget *own = rule.baselineView ? rule.baselineView.data() : widget;
    if (own != widget && !widget->isAncestorOf(own))
        return;
    const QRectF anchorFrame = frames[anchorIndex];
    // With the anchor's top at 10, its baseline 15 below that and an offset of 2, the target is
    // 23; a subview whose own baseline is 12 down then gets its top at 11.
    const qreal baseline = anchorFrame.top()
        + baselineInItem(rule.baselineAnchor, anchorIndex, anchorFrame) - rule.baselineOffset;
    // The filling height no longer applies on a baseline: the subview takes its fixed or hinted
    // height, and its baseline is measured for that.
    const qreal height
        = rule.crossLength >= 0 ? rule.crossLength : m_items[index]->sizeHint().height();
    QRectF frame = frames[index];
    frame.setHeight(height);
    qreal top = baseline - baselineInItem(own, index, frame);
    if (top < low && rule.baselinePriority > SpacingPriority
        && rule.baselinePriority < RequiredPriority) {
        // The rule beats the anchor's own placement: the anchor's subview moves down (keeping
        // its height, within the stack when it is laid out) and the row grows to hold it.
        QRectF &moved = frames[anchorIndex];
        // With low 0 and top -4, the anchor moves down by 4 and this subview lands at 0, so the
        // two baselines still meet.
        moved.moveTop(moved.top() + low - top);
        if (clamp)
            moved.setBottom(std::min(moved.bottom(), high));
        top = low;
    }
    // The lower bound is applied last, so a subview taller than the room keeps its top at low and
    // runs over the bottom. A required rule may leave the insets. The size hint passes clamp as
    // false, because it needs to see how far a frame really reaches.
    if (clamp && rule.baselinePriority < RequiredPriority)
        top = std::max(low, std::min(top, high - height));
    frame.moveTop(top);
    frames[index] = frame;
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
        // Child windows such as dialogs place themselves, and a widget held already must not get a
        // second item, which makes repeated calls harmless.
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
    // Gives null for an index outside the list, which is how callers walking a QLayout know they
    // have reached its end.
    return m_items.value(index);
}

QLayoutItem *StackLayout::takeAt(int index)
{
    // The caller becomes the owner of the item. The widget's rule stays behind until the widget is
    // destroyed, so it applies again if the widget is put back.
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

qreal StackLayout::gapAfter(int index) const
{
    // A gap of 0 is a real gap; only a negative one falls back to the stack's spacing.
    const qreal gap = m_rules.value(m_items[index]->widget()).spacingAfter;
    return gap >= 0 ? gap : m_spacing;
}

QList<qreal> StackLayout::lengthHints() const
{
    QList<qreal> hints;
    for (QLayoutItem *item : m_items) {
        const ItemRule rule = m_rules.value(item->widget());
        // A subview whose size policy ignores its preferred length along the axis starts empty.
        const QSizePolicy policy = item->widget() ? item->widget()->sizePolicy() : QSizePolicy();
        const bool ignored
            = (m_orientation == Qt::Vertical ? policy.verticalPolicy() : policy.horizontalPolicy())
            == QSizePolicy::Ignored;
        // A fixed length beats the size policy, which beats the hint, but the limits bind all
        // three: a fixed 40 with a minimum of 60 gives 60.
        const qreal length = rule.length >= 0 ? rule.length : ignored ? 0 : along(item->sizeHint());
        hints.append(
            std::max<qreal>(boundedLength(length, rule.minimumLength, rule.maximumLength), 0));
    }
    // Runs after the limits, so 30, 50 and 40 all become 50 even where a subview's maximum is
    // lower.
    if (m_equalSizes && !hints.isEmpty())
        std::fill(hints.begin(), hints.end(), *std::max_element(hints.begin(), hints.end()));
    return hints;
}

qreal StackLayout::crossHint() const
{
    qreal cross = 0;
    for (QLayoutItem *item : m_items) {
        const ItemRule rule = m_rules.value(item->widget());
        const QSizePolicy policy = item->widget() ? item->widget()->sizePolicy() : QSizePolicy();
        const bool ignored
            = (m_orientation == Qt::Vertical ? policy.horizontalPolicy() : policy.verticalPolicy())
            == QSizePolicy::Ignored;
        qreal length = rule.crossLength >= 0 ? rule.crossLength
            : ignored                        ? 0
                                             : across(item->sizeHint());
        // The limits across the axis count for centred subviews alone, as they do in geometryFor.
        if (rule.crossCentred)
            length = boundedLength(length, rule.crossMinimumLength, rule.crossMaximumLength);
        cross = std::max(cross, length + rule.crossStart + rule.crossEnd);
    }
    return cross;
}

// The length across the axis a centred subview asks for: its own, or without end when its size
// policy expands across, within its limits.
qreal StackLayout::ownCrossLength(int index) const
{
    const QWidget *widget = m_items[index]->widget();
    const ItemRule rule = m_rules.value(widget);
    const QSizePolicy policy = widget ? widget->sizePolicy() : QSizePolicy();
    const QSizePolicy::Policy crossPolicy
        = m_orientation == Qt::Vertical ? policy.horizontalPolicy() : policy.verticalPolicy();
    // Expanding and MinimumExpanding both carry ExpandFlag. geometryFor cuts the endless length
    // down to the room there is.
    const qreal own = crossPolicy & QSizePolicy::ExpandFlag ? std::numeric_limits<qreal>::max()
                                                            : across(m_items[index]->sizeHint());
    return boundedLength(own, rule.crossMinimumLength, rule.crossMaximumLength);
}

// Shares the room left (or lacking) among the subviews that take it, within their limits: what a
// subview cannot take goes to the others.
void StackLayout::shareExtraRoom(QList<qreal> &lengths, QList<int> stretching, qreal extra) const
{
    // Three lengths of 50 with 90 to share and a maximum of 60 on the second: the first round
    // offers 30 each and gives 80, 60 and 80, leaving 20; the second round gives the others 10
    // more, ending at 90, 60 and 90. Each further round has fewer subviews than the one before, so
    // the loop ends.
    while (!stretching.isEmpty() && extra != 0) {
        const qreal share = extra / qreal(stretching.size());
        QList<int> unbounded;
        for (int i : std::as_const(stretching)) {
            const ItemRule rule = m_rules.value(m_items[i]->widget());
            const qreal wanted = std::max<qreal>(lengths[i] + share, 0);
            const qreal length = boundedLength(wanted, rule.minimumLength, rule.maximumLength);
            extra -= length - lengths[i];
            lengths[i] = length;
            // Exact comparison works because boundedLength hands back the same value when no limit
            // applies.
            if (length == wanted)
                unbounded.append(i);
        }
        if (unbounded.size() == stretching.size())
            return;
        stretching = unbounded;
    }
}

QList<QRectF> StackLayout::geometryForSize(const QSizeF &size) const
{
    return geometryFor(size, true);
}

QList<QRectF> StackLayout::geometryFor(const QSizeF &size, bool clampBaselines) const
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
        // isHidden tells of a subview hidden explicitly, so a stack whose window is not shown yet
        // still counts its subviews.
        const bool hidden = m_items[i]->widget() && m_items[i]->widget()->isHidden();
        const bool last = i == n - 1;
        // Each gap belongs to the subview before it. Take three subviews of 50 with gaps of 10 and
        // the default priorities: hiding the middle one leaves 50 + 10 + 50 = 110, hiding the last
        // leaves 50 + 10 + 50 + 10 = 120.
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
            content += gapAfter(i);
        const ItemRule rule = m_rules.value(m_items[i]->widget());
        if (!collapsed[i] && rule.length < 0 && rule.huggingPriority < TrailingEdgePriority)
            stretching.append(i);
    }
    // A length of 0 is how computedSizeHint asks for the natural lengths. Without this test the
    // stretching subviews would be shrunk to fit it, and the hint with them.
    if (available > 0)
        shareExtraRoom(lengths, stretching, available - content);

    qreal position = start;
    // The list is still complete here because shareExtraRoom works on a copy. With 200 available
    // and content of 150, a centred stack starts 25 further on and a packed one 50. With only 100
    // available, a centred stack starts 25 earlier and overruns both ends, while a packed one
    // stays at the start.
    if (stretching.isEmpty() && available > 0) {
        if (m_centred)
            position += std::floor((available - content) / 2);
        else if (m_packedAtEnd)
            position += std::max<qreal>(available - content, 0);
    }
    QList<QRectF> frames;
    for (int i = 0; i < n; ++i) {
        const ItemRule rule = m_rules.value(m_items[i]->widget());
        qreal crossPosition = crossStart + rule.crossStart;
        qreal crossLength
            = crossAvailable - crossStart - crossEnd - rule.crossStart - rule.crossEnd;
        if (rule.crossAtStart) {
            crossLength = rule.crossLength >= 0 ? rule.crossLength : across(m_items[i]->sizeHint());
        } else if (rule.crossCentred) {
            // Position and length are both rounded to whole points: an own length of 41 in a room
            // of 100 starts at 29.5, rounded to 30. The fixed length below rounds down instead and
            // would start at 29.
            const qreal room = std::max<qreal>(crossLength, 0);
            const qreal own = std::min(ownCrossLength(i), room);
            crossPosition = std::round(crossPosition + (room - own) / 2);
            crossLength = std::round(own);
        } else if (rule.crossLength >= 0) {
            crossPosition += std::floor((crossLength - rule.crossLength) / 2);
            crossLength = rule.crossLength;
        }
        frames.append(vertical ? QRectF(crossPosition, position, crossLength, lengths[i])
                               : QRectF(position, crossPosition, lengths[i], crossLength));
        position += lengths[i];
        if (i < n - 1 && !collapsed[i])
            position += gapAfter(i);
    }
    // Baselines wait until every frame exists, since an anchor may stand later in the row than the
    // subview that follows it.
    if (!vertical) {
        for (int i = 0; i < n; ++i) {
            const ItemRule rule = m_rules.value(m_items[i]->widget());
            if (rule.baselineAnchor)
                placeOnBaseline(
                    frames, i, rule, crossStart, crossAvailable - crossEnd, clampBaselines);
        }
    }
    return frames;
}

QSize StackLayout::sizeHint() const
{
    // A column depends only on what invalidates the layout: its subviews' hints, their hidden
    // state and its own rules. A row's baselines also follow views moving inside its subviews,
    // so a row works its hint out each time.
    if (m_orientation == Qt::Vertical) {
        if (!m_sizeHintKept) {
            m_sizeHint = computedSizeHint();
            m_sizeHintKept = true;
        }
        return m_sizeHint;
    }
    return computedSizeHint();
}

QSize StackLayout::computedSizeHint() const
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
    // The last frame's end already includes the leading inset, the gaps and any collapsing, so
    // only the trailing inset is added; an empty stack is just its two insets.
    const qreal length = (frames.isEmpty() ? start : frames.last()) + end;
    qreal cross = crossHint() + crossInsets;
    if (!vertical) {
        // A subview moved down onto a baseline makes the row taller.
        const auto placed = geometryFor(QSizeF(length, cross), false);
        // The row was measured at its natural length, so nothing stretches here. If the subviews
        // ask for 20 and one pushed down to a baseline ends at 24, the row becomes 24 high, plus
        // the bottom inset.
        for (const QRectF &frame : placed)
            cross = std::max(cross, frame.bottom() + m_insets.bottom());
    }
    // Rounded up, so that a fraction of a point never leaves the subviews short of room.
    return vertical ? QSize(int(std::ceil(cross)), int(std::ceil(length)))
                    : QSize(int(std::ceil(length)), int(std::ceil(cross)));
}

// Whether every subview keeps its own length centred across the axis, shrinking with the stack.
bool StackLayout::shrinksAcross() const
{
    // all_of holds for an empty list, so an empty stack has to be ruled out separately.
    return !m_items.isEmpty() && std::all_of(m_items.cbegin(), m_items.cend(), [this](auto *item) {
        return m_rules.value(item->widget()).crossCentred;
    });
}

QSize StackLayout::minimumSize() const
{
    // Subviews that take extra room may also shrink along the axis; across it only centred
    // subviews do.
    if (m_orientation == Qt::Horizontal && shrinksAcross())
        return QSize(0, 0);
    return QSize(0, sizeHint().height());
}

void StackLayout::setGeometry(const QRect &rect)
{
    // The base class stores the rectangle, which eventFilter reads back through geometry() to
    // repeat the layout.
    QLayout::setGeometry(rect);
    const QList<QRectF> frames = geometryForSize(rect.size());
    for (int i = 0; i < m_items.size(); ++i) {
        QWidget *widget = m_items[i]->widget();
        if (!widget)
            continue;
        // Frames count from the stack's own corner, while widgets are placed in their parent's
        // coordinates.
        const QRectF frame = frames[i].translated(rect.topLeft());
        widget->setGeometry(
            qRound(frame.x()), qRound(frame.y()), qRound(frame.width()), qRound(frame.height()));
    }
}

Qt::Orientations StackLayout::expandingDirections() const
{
    // The stack asks its own container for extra room only where a subview wants it: along the
    // axis a subview that takes the room left, across it a subview that fills and expands.
    Qt::Orientations expanding;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const ItemRule rule = m_rules.value(item->widget());
        // The same test picks the stretching subviews in geometryFor; the two must agree, or the
        // stack would ask for room that none of its subviews takes.
        if (rule.length < 0 && rule.huggingPriority < TrailingEdgePriority)
            expanding |= m_orientation;
        const Qt::Orientation cross = m_orientation == Qt::Vertical ? Qt::Horizontal : Qt::Vertical;
        if (rule.crossLength < 0 && !rule.crossAtStart && !rule.crossCentred
            && (item->expandingDirections() & cross))
            expanding |= cross;
    }
    return expanding;
}

void StackLayout::invalidate()
{
    // Dropped before the container is told, so that a column asked again works out a new hint.
    m_sizeHintKept = false;
    QLayout::invalidate();
    // A subview that grew (a growing text field gaining a line) grows the stack in its own
    // container too.
    if (QWidget *owner = parentWidget())
        owner->updateGeometry();
}
