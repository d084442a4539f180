/*
 * Draws a checkbox with three states and a hover frame. The inherited state (0, 1 or -1 for mixed)
 * is the one that counts: a click changes it through nextCheckState, and the button's checked flag
 * follows by way of stateChanged. Painting therefore reads state(), as the flag cannot express the
 * mixed state.
 */
#include "uikit/actionbarcheckboxbutton.h"

#include "objectmodel/windowtracker.h"
#include "platform/connectentry.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

namespace {

QColor white(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

} // namespace

PZActionBarCheckboxButton::PZActionBarCheckboxButton(QWidget *parent)
    : PZActionBarControl(parent)
{
    setCheckable(true);
    setAttribute(Qt::WA_Hover);
    platform::connectEntry("PZActionBarCheckboxButton", this, &PZActionBarControl::stateChanged,
        this, [this] { setChecked(state() == 1); });
}

// Replaces the button's own toggling of the checked flag. A click turns 0 into 1, and both 1 and
// the mixed -1 into 0, so the user cannot bring back the mixed state.
void PZActionBarCheckboxButton::nextCheckState()
{
    setState(state() == 0 ? 1 : 0);
}

void PZActionBarCheckboxButton::setMouseInside(bool inside)
{
    if (inside == m_mouseInside)
        return;
    m_mouseInside = inside;
    update();
    emit mouseInsideChanged();
}

void PZActionBarCheckboxButton::enterEvent(QEnterEvent *event)
{
    PZActionBarControl::enterEvent(event);
    // Hover shows only in the key window.
    setMouseInside(platform::WindowTracker::isKeyWindow(window()));
}

void PZActionBarCheckboxButton::leaveEvent(QEvent *event)
{
    PZActionBarControl::leaveEvent(event);
    setMouseInside(false);
}

// Ends the hover as well, so that the checkbox does not reappear with its frame still drawn.
void PZActionBarCheckboxButton::hideEvent(QHideEvent *event)
{
    PZActionBarControl::hideEvent(event);
    setMouseInside(false);
}

QSize PZActionBarCheckboxButton::sizeHint() const
{
    QStyleOptionButton option;
    option.initFrom(this);
    const int box = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
    const int spacing = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
    const int titleWidth = text().isEmpty() ? 0 : spacing + fontMetrics().horizontalAdvance(text());
    // The 8 is the 4 paintEvent leaves before the box plus 4 after the title: a box of 16, spacing
    // of 6 and title of 50 give 80.
    return QSize(box + titleWidth + 8, std::max(16, fontMetrics().height()));
}

void PZActionBarCheckboxButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_mouseInside) {
        QPainterPath path;
        // The half-pixel inset puts the 1 wide outline on whole pixels, from 2 to 3, which keeps
        // it sharp.
        path.addRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 4, 4);
        painter.fillPath(path, white(0.925));
        painter.setPen(QPen(white(0.855), 1));
        painter.drawPath(path);
    }
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= state() == 1 ? QStyle::State_On
        : state() == -1          ? QStyle::State_NoChange
                                 : QStyle::State_Off;
    if (isDown())
        option.state |= QStyle::State_Sunken;
    const int box = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
    const int boxHeight = style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this);
    option.rect = QRect(4, (height() - boxHeight) / 2, box, boxHeight);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
    if (!text().isEmpty()) {
        const int spacing = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
        const int left = 4 + box + spacing;
        QRect titleRect(left, 0, width() - left, height());
        painter.save();
        painter.setFont(font());
        // Chosen by the enabled state alone, so the title keeps its colour when the window becomes
        // inactive.
        painter.setPen(palette().color(
            isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft, text());
        painter.restore();
    }
}
