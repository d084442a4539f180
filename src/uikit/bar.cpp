#include "uikit/bar.h"

#include "uikit/lines.h"

#include <QEvent>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

namespace {

// A tile of faint grey speckles, made once and shared by every bar.
const QImage &noiseTile()
{
    static const QImage tile = [] {
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        QRandomGenerator generator(8);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int grey = int(generator.bounded(256));
                const int alpha = 3;
                image.setPixel(
                    x, y, qRgba(grey * alpha / 255, grey * alpha / 255, grey * alpha / 255, alpha));
            }
        }
        return image;
    }();
    return tile;
}

} // namespace

PZBar::PZBar(QWidget *parent)
    : PZView(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool PZBar::isActive() const
{
    return lines::isKeyWindowOf(this);
}

bool PZBar::event(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange)
        update();
    return PZView::event(event);
}

void PZBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool active = isActive();
    QLinearGradient gradient(0, 0, 0, height());
    const auto grey = [](double white) { return QColor::fromRgbF(white, white, white); };
    gradient.setColorAt(0, active ? grey(0.91) : grey(0.96));
    gradient.setColorAt(1, active ? grey(0.80) : grey(0.90));
    painter.fillRect(rect(), gradient);
    painter.drawTiledPixmap(rect(), QPixmap::fromImage(noiseTile()));
    painter.fillRect(QRect(0, height() - 1, width(), 1), lines::lineColor(active));
}
