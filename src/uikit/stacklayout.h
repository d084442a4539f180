#pragma once

#include "platform/entryconnections.h"

#include <QHash>
#include <QLayout>
#include <QList>
#include <QMarginsF>
#include <QPointer>

// The kit's one layout mechanism: the geometry rules of its views (insets, gaps, fixed and
// minimum lengths, equal lengths, cross-axis margins and placement, baseline alignment) applied to
// the child widgets of one view along one axis, in child order. Priorities decide which rule
// yields: a hidden subview collapses (takes no length, nor the gap after it) when its collapse
// priority beats the gap priority; a hidden last subview gives up its length, keeping the gap
// before it, when the last-subview collapse priority beats the trailing edge's. Extra room
// goes to the subviews whose hugging priority is below the trailing edge's, else stays after
// the last subview, or is split before the first and after the last in a centred stack, or comes
// before the first in a stack packed at its end. In a row, a subview may sit on the first
// baseline of another subview or of a view inside another subview (a label on its editor's, an
// editor on its neighbour's), the baseline being that of the subview or of a view inside it,
// raised by an offset: that rule beats centring and filling, and yields to the stack's insets
// unless it is required; the row lays out again when a view whose baseline it follows announces
// a new baseline or moves inside its subview. The stack asks its own container for extra room
// only in the directions its subviews take it. A subview may bound its length along the axis (the
// room beyond its maximum goes to the other subviews that take room), and may keep its own length
// across the axis, within its limits and the room, centred: such subviews shrink with the stack.
class StackLayout : public QLayout
{
    Q_OBJECT

public:
    enum Priority {
        TrailingEdgePriority = 250,
        LastCollapsePriority = 251,
        SpacingPriority = 750,
        CollapsePriority = 751,
        RequiredPriority = 1000,
    };

    // The rules of one subview. A negative length is none.
    struct ItemRule
    {
        qreal length = -1; // fixed length along the axis
        qreal minimumLength = -1;
        qreal maximumLength = -1; // bounds its own length and the extra room it takes
        qreal spacingAfter = -1; // the gap to the next subview; none: the stack's spacing
        int huggingPriority = 750; // below the trailing edge's: the subview takes extra room
        qreal crossStart = 0; // margins across the axis, added to the stack's insets
        qreal crossEnd = 0;
        qreal crossLength = -1; // fixed length across the axis, centred; none: fills
        bool crossAtStart = false; // at the start across the axis, with its fixed or own length
        // Centred across the axis with its own length (all the room when its size policy expands
        // across), bounded by the limits, never beyond the room.
        bool crossCentred = false;
        qreal crossMinimumLength = -1;
        qreal crossMaximumLength = -1;
        // Rows only: sit on the first baseline of this subview or of a view inside a subview.
        QPointer<QWidget> baselineAnchor = {};
        QPointer<QWidget> baselineView = {}; // the view inside that carries the baseline
        qreal baselineOffset = 0; // how far above the anchor's baseline this one sits
        int baselinePriority = SpacingPriority;
        bool operator==(const ItemRule &) const = default;
    };

    explicit StackLayout(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~StackLayout() override;

    Qt::Orientation orientation() const { return m_orientation; }
    // The space kept inside the layout's edges, in QMarginsF's order (left, top, right,
    // bottom); named apart from the kit's edge insets (PZEdgeInsets: top, left, bottom, right),
    // so that a list of four numbers cannot be read in the other order.
    QMarginsF margins() const { return m_insets; }
    void setMargins(const QMarginsF &insets);
    qreal stackSpacing() const { return m_spacing; }
    void setStackSpacing(qreal spacing);
    bool equalSizes() const { return m_equalSizes; }
    void setEqualSizes(bool equal);
    bool isCentred() const { return m_centred; }
    // Whether the subviews stand centred when none takes extra room: the room left (or lacking)
    // is split before the first and after the last.
    void setCentred(bool centred);
    bool isPackedAtEnd() const { return m_packedAtEnd; }
    // Whether the subviews stand at the trailing end when none takes extra room: the room left
    // comes before the first (buttons at the end of a row).
    void setPackedAtEnd(bool atEnd);
    // Which rule yields for a hidden subview; the kit's defaults are the enum's.
    void setCollapsePriorities(int collapse, int lastCollapse);

    void setRule(QWidget *widget, const ItemRule &rule);
    ItemRule rule(QWidget *widget) const;

    // Adds every child widget of the parent that the layout does not hold yet, in child order.
    void adoptChildren();

    // The geometry the rules give each subview for a stack of that size.
    QList<QRectF> geometryForSize(const QSizeF &size) const;

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;
    Qt::Orientations expandingDirections() const override;
    void invalidate() override;

protected:
    // A view whose baseline a rule follows moved inside its subview.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QRectF> geometryFor(const QSizeF &size, bool clampBaselines) const;
    QSize computedSizeHint() const;
    void watchBaselineView(QWidget *view);
    int itemIndexHolding(const QWidget *view) const;
    qreal baselineInItem(const QWidget *view, int index, const QRectF &frame) const;
    void placeOnBaseline(QList<QRectF> &frames, int index, const ItemRule &rule, qreal low,
        qreal high, bool clamp) const;
    void shareExtraRoom(QList<qreal> &lengths, QList<int> stretching, qreal extra) const;
    qreal ownCrossLength(int index) const;
    bool shrinksAcross() const;
    qreal lengthOf(int index, const QList<qreal> &hints) const;
    qreal gapAfter(int index) const;
    QList<qreal> lengthHints() const;
    qreal crossHint() const;
    qreal along(const QSizeF &size) const;
    qreal across(const QSizeF &size) const;

    Qt::Orientation m_orientation;
    QList<QLayoutItem *> m_items;
    QHash<const QWidget *, ItemRule> m_rules;
    QMarginsF m_insets;
    qreal m_spacing = 0;
    bool m_equalSizes = false;
    bool m_centred = false;
    bool m_packedAtEnd = false;
    QList<QPointer<QWidget>> m_watched;
    // The baseline views' notify signals.
    platform::EntryConnections m_baselineConnections;
    int m_collapsePriority = CollapsePriority;
    int m_lastCollapsePriority = LastCollapsePriority;
    // A column's size hint, kept until the layout is invalidated or its rules change.
    mutable QSize m_sizeHint;
    mutable bool m_sizeHintKept = false;
};
