/*
 * Paints a colour value as a framed swatch, either straight onto a painter or through a QIcon that
 * paints on demand. drawSwatch() chooses the look: a gradient for multiple values, grey for other
 * markers, a red diagonal for no colour, and otherwise the colour itself. swatchIcon() wraps the
 * value in an engine whose paint() calls drawSwatch(), so icons and directly painted swatches
 * share these looks.
 */
#include "uikit/colorswatch.h"

#include "platform/value.h"
#include "platform/valuetypes.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace colorswatch {

namespace {

void frame(QPainter *painter, const QRectF &rect, const QColor &color)
{
    painter->setPen(QPen(color, 1));
    painter->setBrush(Qt::NoBrush);
    // Moving in by half a pixel centres the 1 wide pen on the outermost pixels, so the frame stays
    // inside the rectangle: edges at 0 and 10 are drawn at 0.5 and 9.5.
    painter->drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
}

class SwatchEngine : public QIconEngine
{
public:
    SwatchEngine(QVariant color, const QSize &size)
        : m_color(std::move(color))
        , m_size(size)
    { }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        // The swatch shrinks to fit but never grows: 30 by 10 in a 30 by 30 box keeps its size
        // and, once centred, spans y 10 to 20.
        QRectF swatch(QPointF(0, 0), QSizeF(m_size.boundedTo(rect.size())));
        swatch.moveCenter(QRectF(rect).center());
        drawSwatch(painter, m_color, swatch, true);
    }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        return m_size.boundedTo(size);
    }
    QIconEngine *clone() const override { return new SwatchEngine(m_color, m_size); }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize shown = m_size.boundedTo(size);
        QPixmap pixmap(shown);
        // A new QPixmap has undefined contents, so it is cleared before painting.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), shown), mode, state);
        return pixmap;
    }

private:
    QVariant m_color;
    QSize m_size;
};

} // namespace

void drawSwatch(QPainter *painter, const QVariant &color, const QRectF &rect, bool antialiased)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
    // Tested before the general marker check, which would match this kind too.
    if (platform::isMarker(color, platform::MarkerKind::MultipleValues)) {
        QLinearGradient gradient(rect.topLeft(), rect.topRight());
        gradient.setColorAt(0, Qt::red);
        gradient.setColorAt(0.5, Qt::yellow);
        gradient.setColorAt(1, Qt::green);
        painter->fillRect(rect, gradient);
        frame(painter, rect, Qt::black);
    } else if (platform::isMarker(color)) {
        painter->fillRect(rect, QColor::fromRgbF(0.667f, 0.667f, 0.667f));
        frame(painter, rect, QColor::fromRgbF(0.5f, 0.5f, 0.5f));
    } else if (!color.isValid() || platform::isNilOrNull(color)) {
        painter->fillRect(rect, Qt::white);
        // The clip keeps the ends of the diagonal inside the swatch. Pen width 0 is cosmetic, one
        // pixel at any scale.
        painter->setClipRect(rect);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(Qt::red, 0));
        painter->drawLine(rect.bottomLeft(), rect.topRight());
        painter->setClipping(false);
        painter->setRenderHint(QPainter::Antialiasing, antialiased);
        frame(painter, rect, Qt::black);
    } else {
        const QColor fill = color.value<platform::Color>().toQColor();
        // A translucent colour is laid over a half white, half black ground, so its alpha shows as
        // a difference between the halves. An opaque one would hide the ground, so it is skipped.
        if (fill.alphaF() < 1.0f) {
            painter->fillRect(rect, Qt::white);
            QPainterPath triangle;
            triangle.moveTo(rect.topLeft());
            triangle.lineTo(rect.bottomLeft());
            triangle.lineTo(rect.topRight());
            triangle.closeSubpath();
            painter->fillPath(triangle, Qt::black);
        }
        painter->fillRect(rect, fill);
        frame(painter, rect, Qt::black);
    }
    painter->restore();
}

QIcon swatchIcon(const QVariant &color, const QSize &size)
{
    // QIcon takes ownership of the engine.
    return QIcon(new SwatchEngine(color, size));
}

} // namespace colorswatch
