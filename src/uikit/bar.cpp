#include "uikit/bar.h"

#include "objectmodel/windowtracker.h"
#include "platform/connectentry.h"
#include "uikit/lines.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

#include <random>

namespace {

QColor white(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

// The noise tile, made once on first use and shared by every bar. Drawn as an opaque colour
// image so that adding it only lightens the bar.
const QImage &noiseTile()
{
    static const QImage tile
        = PZBar::createNoiseImage(128, 128, 0.015).convertToFormat(QImage::Format_RGB32);
    return tile;
}

} // namespace

PZBar::PZBar(QWidget *parent)
    : PZView(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto *tracker = platform::WindowTracker::instance();
    platform::connectEntry(
        "PZBar", tracker, &platform::WindowTracker::keyWindowChanged, this, [this] { update(); });
}

bool PZBar::isActive() const
{
    return lines::isKeyWindowOf(this);
}

QColor PZBar::gradientStartColor(bool active)
{
    return white(active ? 0.851 : 0.965);
}

QColor PZBar::gradientEndColor(bool active)
{
    return white(active ? 0.7 : 0.851);
}

QColor PZBar::lineColor(bool active)
{
    return lines::lineColor(active);
}

QImage PZBar::createNoiseImage(int width, int height, double factor)
{
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_Grayscale8);
    // A generator of its own with a fixed seed: the same speckles in every run, and the
    // process-wide C generator is left alone.
    std::minstd_rand generator(124);
    for (int y = 0; y < image.height(); ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            row[x] = uchar(int(double(generator() % 256) * factor));
    }
    return image;
}

bool PZBar::event(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange)
        update();
    return PZView::event(event);
}

void PZBar::drawNoisePattern(QPainter &painter)
{
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    // Tiles line up with the bar's origin, whatever part is being repainted.
    painter.setBrushOrigin(0, 0);
    painter.fillRect(rect(), QBrush(noiseTile()));
    painter.restore();
}

void PZBar::paintEvent(QPaintEvent *)
{
    // The inherited background and border are not drawn: the bar paints its whole area.
    QPainter painter(this);
    const bool active = isActive();
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, gradientStartColor(active));
    gradient.setColorAt(1, gradientEndColor(active));
    painter.fillRect(rect(), gradient);
    drawNoisePattern(painter);
    // The line along the bottom edge, on the bottom row of pixels.
    painter.fillRect(QRect(0, height() - 1, width(), 1), lineColor(active));
}
