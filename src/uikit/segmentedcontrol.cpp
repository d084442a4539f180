/*
 * Draws a row of segments as one rounded button and turns mouse clicks into selection and
 * activation. segmentRect() derives each segment's place from the widths before it, and painting,
 * hit testing and tooltips all rely on it, so they agree on the geometry. A press records the
 * segment in m_pressed, and a release over the same segment completes the pick. Selection is kept
 * in m_selected for SelectOne and in m_selectedStates for other tracking modes. Changes to content
 * or width update the layout geometry as well as repainting.
 */
#include "uikit/segmentedcontrol.h"

#include "platform/guardedcall.h"

#include <QHelpEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>

namespace {

constexpr qreal controlHeight = 22;
constexpr qreal segmentPadding = 10;
constexpr qreal iconSize = 16;

} // namespace

PZSegmentedControl::PZSegmentedControl(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

void PZSegmentedControl::setTrackingMode(TrackingMode mode)
{
    m_trackingMode = mode;
    update();
}

bool PZSegmentedControl::isSelected(int segment) const
{
    // The selection of the current mode alone is consulted; changing the mode does not convert one
    // into the other.
    if (m_trackingMode == SelectOne)
        return segment >= 0 && segment == m_selected;
    return segment >= 0 && segment < m_selectedStates.size() && m_selectedStates[segment];
}

void PZSegmentedControl::setSelected(bool selected, int segment)
{
    if (segment < 0 || segment >= segmentCount())
        return;
    if (m_trackingMode == SelectOne) {
        if (selected)
            setSelectedSegment(segment);
        else if (segment == m_selected)
            setSelectedSegment(-1);
        return;
    }
    if (m_selectedStates[segment] == selected)
        return;
    // This path repaints but emits no selectedSegmentChanged(), which belongs to the single
    // selection.
    m_selectedStates[segment] = selected;
    update();
}

void PZSegmentedControl::setSegmentCount(int count)
{
    // Both lists are resized together so that an index valid for one is valid for the other; a
    // negative count becomes 0.
    m_segments.resize(std::max(count, 0));
    m_selectedStates.resize(m_segments.size());
    // A selection past the new end is dropped, with its change signal, after the lists have their
    // new size.
    if (m_selected >= segmentCount())
        setSelectedSegment(-1);
    updateGeometry();
    update();
}

void PZSegmentedControl::setLabel(const QString &label, int segment)
{
    if (segment < 0 || segment >= segmentCount())
        return;
    m_segments[segment].label = label;
    updateGeometry();
    update();
}

QString PZSegmentedControl::label(int segment) const
{
    return segment >= 0 && segment < segmentCount() ? m_segments[segment].label : QString();
}

void PZSegmentedControl::setIcon(const QIcon &icon, int segment)
{
    if (segment < 0 || segment >= segmentCount())
        return;
    m_segments[segment].icon = icon;
    updateGeometry();
    update();
}

void PZSegmentedControl::setToolTip(const QString &toolTip, int segment)
{
    if (segment >= 0 && segment < segmentCount())
        m_segments[segment].toolTip = toolTip;
}

QString PZSegmentedControl::toolTip(int segment) const
{
    return segment >= 0 && segment < segmentCount() ? m_segments[segment].toolTip : QString();
}

void PZSegmentedControl::setEnabled(bool enabled, int segment)
{
    if (segment < 0 || segment >= segmentCount())
        return;
    m_segments[segment].enabled = enabled;
    update();
}

bool PZSegmentedControl::isEnabled(int segment) const
{
    return segment >= 0 && segment < segmentCount() && m_segments[segment].enabled;
}

void PZSegmentedControl::setWidth(qreal width, int segment)
{
    if (segment < 0 || segment >= segmentCount())
        return;
    // 0 means that the width follows the content, so a negative width has that effect too.
    m_segments[segment].width = std::max<qreal>(width, 0);
    updateGeometry();
    update();
}

qreal PZSegmentedControl::width(int segment) const
{
    return segment >= 0 && segment < segmentCount() ? m_segments[segment].width : 0;
}

void PZSegmentedControl::setSelectedSegment(int segment)
{
    // Unlike the other setters, an index out of range is not ignored but clears the selection.
    if (segment < -1 || segment >= segmentCount())
        segment = -1;
    if (segment == m_selected)
        return;
    m_selected = segment;
    update();
    emit selectedSegmentChanged();
}

qreal PZSegmentedControl::contentWidth(int segment) const
{
    // The index must be valid here and in effectiveWidth(). A label 30 wide with an icon needs 30
    // + 16 + 4 + 20 = 70.
    const Segment &item = m_segments[segment];
    qreal content = QFontMetricsF(font()).horizontalAdvance(item.label);
    if (!item.icon.isNull())
        content += iconSize + (item.label.isEmpty() ? 0 : 4);
    return std::ceil(content + 2 * segmentPadding);
}

qreal PZSegmentedControl::effectiveWidth(int segment) const
{
    const qreal set = m_segments[segment].width;
    return set > 0 ? set : contentWidth(segment);
}

QRectF PZSegmentedControl::segmentRect(int segment) const
{
    if (segment < 0 || segment >= segmentCount())
        return QRectF();
    qreal x = 0;
    // Each segment takes one point more than its width, for the line at its left. Widths of 50 and
    // 60 give rectangles from 0 to 51 and from 51 to 112, and sizeHint() adds a last point to make
    // 113.
    for (int i = 0; i < segment; ++i)
        x += effectiveWidth(i) + 1;
    return QRectF(x, 0, effectiveWidth(segment) + 1, height());
}

int PZSegmentedControl::segmentAt(const QPointF &point) const
{
    // QRectF::contains() includes the edges, so a point exactly on a shared edge goes to the
    // earlier segment.
    for (int i = 0; i < segmentCount(); ++i) {
        if (segmentRect(i).contains(point))
            return i;
    }
    return -1;
}

QSize PZSegmentedControl::sizeHint() const
{
    qreal total = 1;
    for (int i = 0; i < segmentCount(); ++i)
        total += effectiveWidth(i) + 1;
    return QSize(int(std::ceil(total)), int(controlHeight));
}

QSize PZSegmentedControl::minimumSizeHint() const
{
    // Far below the size hint, so a layout may squeeze the control; paintEvent() then elides the
    // labels.
    return QSize(segmentCount() * 8, int(controlHeight));
}

bool PZSegmentedControl::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int segment = segmentAt(help->pos());
        if (segment >= 0 && !m_segments[segment].toolTip.isEmpty())
            QToolTip::showText(help->globalPos(), m_segments[segment].toolTip, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void PZSegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-point inset centres a 1-point pen on the pixels, and the extra point at the bottom
    // leaves room for the drop line.
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5);
    QPainterPath shape;
    shape.addRoundedRect(outline, 4, 4);

    // A faint drop line under the control, then the white-to-grey face.
    painter.setPen(QColor(0, 0, 0, 18));
    painter.drawRoundedRect(outline.translated(0, 1), 4, 4);
    QLinearGradient face(0, 0, 0, height());
    face.setColorAt(0, QColor(255, 255, 255));
    face.setColorAt(1, QColor(240, 240, 240));
    painter.fillPath(shape, face);

    // The clip keeps the square fills of the end segments inside the rounded corners. It is lifted
    // before the border is drawn, or the outer half of that stroke would be cut off.
    painter.save();
    painter.setClipPath(shape);
    for (int i = 0; i < segmentCount(); ++i) {
        const QRectF area = segmentRect(i);
        if (isSelected(i) || i == m_pressed) {
            QLinearGradient selected(0, 0, 0, height());
            // A segment that is both selected and pressed keeps the darker selected shade.
            const bool pressedOnly = !isSelected(i);
            selected.setColorAt(0, pressedOnly ? QColor(214, 214, 214) : QColor(186, 186, 186));
            selected.setColorAt(1, pressedOnly ? QColor(200, 200, 200) : QColor(165, 165, 165));
            painter.fillRect(area, selected);
        }
        if (i > 0) {
            painter.setPen(QColor(0, 0, 0, 60));
            painter.drawLine(QPointF(area.left(), 0), QPointF(area.left(), height()));
        }
        const Segment &item = m_segments[i];
        // Dimmed when either the whole control or this segment is disabled.
        const bool active = isEnabled() && item.enabled;
        QRectF content = area.adjusted(1, 0, 0, -1);
        const qreal textWidth = QFontMetricsF(font()).horizontalAdvance(item.label);
        const qreal iconWidth = item.icon.isNull() ? 0 : iconSize;
        const qreal gap = iconWidth > 0 && !item.label.isEmpty() ? 4 : 0;
        // Capping at the available width keeps x from moving left of the segment when the text is
        // too long. In 50 points, a 16-point icon, the gap of 4 and 20 of text use 40, so drawing
        // starts 5 in.
        const qreal used = std::min(content.width(), iconWidth + gap + textWidth);
        qreal x = content.left() + std::floor((content.width() - used) / 2);
        if (iconWidth > 0) {
            const QRectF iconRect(
                x, std::floor((content.height() - iconSize) / 2), iconSize, iconSize);
            item.icon.paint(&painter, iconRect.toRect(), Qt::AlignCenter,
                active ? QIcon::Normal : QIcon::Disabled);
            x += iconWidth + gap;
        }
        if (!item.label.isEmpty()) {
            painter.setPen(palette().color(
                active ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
            const QRectF textRect(x, content.top(), content.right() - x, content.height());
            const QString shown
                = QFontMetricsF(font()).elidedText(item.label, Qt::ElideRight, textRect.width());
            painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, shown);
        }
    }
    painter.restore();
    // With focus this border is fully transparent, and the highlight ring below takes its place.
    painter.setPen(QColor(0, 0, 0, hasFocus() ? 0 : 70));
    painter.drawPath(shape);
    if (hasFocus()) {
        QColor ring = palette().color(QPalette::Highlight);
        painter.setPen(QPen(ring, 1.5));
        painter.drawPath(shape);
    }
}

void PZSegmentedControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    const int segment = segmentAt(event->position());
    // A press outside the segments gives -1, for which isEnabled() is false, so nothing is
    // recorded.
    m_pressed = isEnabled(segment) ? segment : -1;
    update();
}

void PZSegmentedControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The press is cleared before any listener runs, so the pressed state is gone even when the
    // release lands elsewhere and cancels the pick.
    const int pressed = m_pressed;
    m_pressed = -1;
    update();
    if (pressed < 0 || segmentAt(event->position()) != pressed)
        return;
    platform::isolatedCall("PZSegmentedControl::mouseReleaseEvent", [this, pressed] {
        // The selection changes before activated() is emitted, so a listener reads the new one.
        // Clicking the segment already selected still emits activated(), though not
        // selectedSegmentChanged().
        if (m_trackingMode == SelectOne)
            setSelectedSegment(pressed);
        emit activated(pressed);
    });
}
