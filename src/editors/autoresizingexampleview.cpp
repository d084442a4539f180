/*
 * Shows how a subview follows its superview's size, converting between bottom-left frames and Qt's
 * top-left geometry. Setting a new mask and frame or resizing the box both lead to placeSubview(),
 * which computes from the stored rest values and never from the current geometry.
 */
#include "editors/autoresizingexampleview.h"

#include "editors/autoresizingmask.h"
#include "platform/guardedcall.h"

#include <cmath>

PZAutoresizingExampleView::PZAutoresizingExampleView(QWidget *parent)
    : PZView(parent)
    , m_subview(new PZView(this))
{
    setBorderColor(Qt::gray);
    setBackgroundColor(palette().color(QPalette::Button));
    m_subview->setBackgroundColor(Qt::red);
}

void PZAutoresizingExampleView::setSubviewFrame(
    quint64 mask, const platform::Rect &frame, const platform::Size &restSize)
{
    m_mask = mask;
    m_restFrame = frame;
    m_restSize = restSize;
    placeSubview();
}

platform::Rect PZAutoresizingExampleView::subviewFrame() const
{
    // Reads back the placed geometry, so the result is in whole pixels. In a box 100 high, a
    // subview at y 20 with height 30 has its origin at 100 - 20 - 30 = 50.
    const QRect geometry = m_subview->geometry();
    return { { double(geometry.x()), double(height() - geometry.y() - geometry.height()) },
        { double(geometry.width()), double(geometry.height()) } };
}

void PZAutoresizingExampleView::resizeEvent(QResizeEvent *event)
{
    PZView::resizeEvent(event);
    platform::isolatedCall("PZAutoresizingExampleView resize", [this] { placeSubview(); });
}

void PZAutoresizingExampleView::placeSubview()
{
    const platform::Size now { double(width()), double(height()) };
    // At the rest size the given frame is used as it is, without going through the mask.
    const platform::Rect frame = m_restSize == now
        ? m_restFrame
        : PZAutoresizing::autoresizedFrame(m_mask, m_restFrame, m_restSize, now);
    // Unflipped to the widget's top-left coordinates.
    const double top = now.height - frame.origin.y - frame.size.height;
    // The example shows what the springs do to a subview: it places the subview itself.
    m_subview->setGeometry(int(std::lround(frame.origin.x)), int(std::lround(top)),
        int(std::lround(frame.size.width)), int(std::lround(frame.size.height)));
}
