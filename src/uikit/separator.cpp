/*
 * Paints a 1-point line whose colour depends on whether its window is the key or main window. The
 * window tracker's signals and the widget's own events both lead to updateColor(), which stores
 * the border colour that paintEvent() fills with.
 */
#include "uikit/separator.h"

#include "objectmodel/windowtracker.h"
#include "platform/connectentry.h"
#include "uikit/lines.h"

#include <QEvent>
#include <QPainter>

PZSeparator::PZSeparator(QWidget *parent, Qt::Orientation orientation)
    : PZView(parent)
    , m_orientation(orientation)
{
    // Stretches along the line and stays at the 1-point hint across it.
    setSizePolicy(orientation == Qt::Horizontal
            ? QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed)
            : QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding));
    auto *tracker = platform::WindowTracker::instance();
    platform::connectEntry("PZSeparator", tracker, &platform::WindowTracker::keyWindowChanged, this,
        &PZSeparator::updateColor);
    platform::connectEntry("PZSeparator", tracker, &platform::WindowTracker::mainWindowChanged,
        this, &PZSeparator::updateColor);
    // The signals report later changes only, so the first colour is set here.
    updateColor();
}

bool PZSeparator::isActive() const
{
    return lines::isKeyOrMainWindowOf(this);
}

void PZSeparator::updateColor()
{
    setBorderColor(lines::lineColor(isActive()));
}

QSize PZSeparator::sizeHint() const
{
    return QSize(1, 1);
}

bool PZSeparator::event(QEvent *event)
{
    // The base class handles the event first; then the colour is worked out again, since
    // reparenting can put the line in another window without a tracker signal.
    const bool handled = PZView::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ActivationChange:
        updateColor();
        break;
    default:
        break;
    }
    return handled;
}

void PZSeparator::paintEvent(QPaintEvent *)
{
    // A one-point line is its border: the whole area in the border colour.
    QPainter painter(this);
    painter.fillRect(rect(), borderColor());
}
