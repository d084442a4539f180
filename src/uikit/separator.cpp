#include "uikit/separator.h"

#include "uikit/lines.h"

#include <QEvent>
#include <QPainter>

PZSeparator::PZSeparator(QWidget *parent, Qt::Orientation orientation)
    : QWidget(parent)
    , m_orientation(orientation)
{
    setSizePolicy(orientation == Qt::Horizontal
            ? QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed)
            : QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding));
}

bool PZSeparator::isActive() const
{
    return lines::isKeyOrMainWindowOf(this);
}

QSize PZSeparator::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(1, 1) : QSize(1, 1);
}

bool PZSeparator::event(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange)
        update();
    return QWidget::event(event);
}

void PZSeparator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), lines::lineColor(isActive()));
}
