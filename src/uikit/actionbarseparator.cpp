/*
 * Fills a narrow rectangle with a gradient; both are available without a widget, and paintEvent
 * only joins them.
 */
#include "uikit/actionbarseparator.h"

#include <QPainter>

#include <cmath>

PZActionBarSeparator::PZActionBarSeparator(QWidget *parent)
    : QWidget(parent)
{ }

QRectF PZActionBarSeparator::lineRect(const QSizeF &size)
{
    // A width of 7 puts the line from 3 to 4, the exact middle; a height of 0 gives an empty line,
    // not a negative one.
    return QRectF(std::floor(0.5 * size.width()), 0, 1, std::max<qreal>(size.height() - 1, 0));
}

const QLinearGradient &PZActionBarSeparator::lineGradient()
{
    static const QLinearGradient gradient = [] {
        // In object mode y runs from 0 at the top to 1 at the bottom, so this starts at the
        // bottom.
        QLinearGradient made(0, 1, 0, 0);
        made.setCoordinateMode(QGradient::ObjectMode);
        const auto grey = [](float alpha) { return QColor::fromRgbF(0.5f, 0.5f, 0.5f, alpha); };
        made.setColorAt(0, grey(0.25f));
        made.setColorAt(0.5, grey(1));
        made.setColorAt(1, grey(0));
        return made;
    }();
    return gradient;
}

QSize PZActionBarSeparator::sizeHint() const
{
    return QSize(1, 1);
}

QSize PZActionBarSeparator::minimumSizeHint() const
{
    return QSize(1, 1);
}

void PZActionBarSeparator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(lineRect(size()), lineGradient());
}
