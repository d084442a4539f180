#include "uikit/etchedimage.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <vector>

namespace etchedimage {
namespace {

// The fill of the shape: white 0.5 at the bottom to white 0.25 at the top.
const QLinearGradient &fillGradient()
{
    static const QLinearGradient gradient = [] {
        QLinearGradient made(0, 1, 0, 0);
        made.setCoordinateMode(QGradient::ObjectMode);
        made.setColorAt(0, QColor::fromRgbF(0.5f, 0.5f, 0.5f));
        made.setColorAt(1, QColor::fromRgbF(0.25f, 0.25f, 0.25f));
        return made;
    }();
    return gradient;
}

// The image's shape as an alpha-only picture of the given pixel size.
QImage maskOf(const QIcon &image, const QSize &pixels)
{
    QImage mask(pixels, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    image.paint(&painter, QRect(QPoint(0, 0), pixels));
    return mask;
}

// The same shape in one colour.
QImage tinted(const QImage &mask, const QColor &color)
{
    QImage result = mask;
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    return result;
}

// Blurs the alpha channel in place with three box passes each way, close to a gaussian of
// the given radius in pixels.
void blurAlpha(std::vector<float> &alpha, int width, int height, qreal radius)
{
    const int box = std::max(1, int(std::lround(radius / 1.5)));
    std::vector<float> line;
    const auto pass = [&](int count, int length, auto at) {
        line.resize(size_t(length));
        for (int c = 0; c < count; ++c) {
            for (int i = 0; i < length; ++i)
                line[size_t(i)] = at(c, i);
            for (int i = 0; i < length; ++i) {
                float sum = 0;
                for (int k = -box; k <= box; ++k)
                    sum += line[size_t(std::clamp(i + k, 0, length - 1))];
                at(c, i) = sum / float(2 * box + 1);
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        pass(height, width,
            [&](int y, int x) -> float & { return alpha[size_t(y) * size_t(width) + size_t(x)]; });
        pass(width, height,
            [&](int x, int y) -> float & { return alpha[size_t(y) * size_t(width) + size_t(x)]; });
    }
}

// The dark shadow that the surface outside the shape casts into it, shifted down by a pixel
// and blurred, kept only inside the shape.
QImage innerShadow(const QImage &mask, qreal shift, qreal blur)
{
    const int width = mask.width();
    const int height = mask.height();
    const int offset = int(std::lround(shift));
    std::vector<float> alpha(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Outside the picture counts as outside the shape.
            const int from = y - offset;
            const float inside
                = from >= 0 && from < height ? float(qAlpha(mask.pixel(x, from))) / 255 : 0;
            alpha[size_t(y) * size_t(width) + size_t(x)] = 1 - inside;
        }
    }
    blurAlpha(alpha, width, height, blur);
    QImage shadow(mask.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float kept = alpha[size_t(y) * size_t(width) + size_t(x)]
                * float(qAlpha(mask.pixel(x, y))) / 255;
            row[x] = qRgba(0, 0, 0, std::clamp(int(std::lround(kept * 255)), 0, 255));
        }
    }
    return shadow;
}

} // namespace

Metrics metricsForWidth(qreal width)
{
    return { width <= 64 ? -1.0 : -2.0, width <= 32 ? 1.0 : 4.0 };
}

void drawEtchedInRect(QPainter &painter, const QIcon &image, const QRectF &rect)
{
    if (image.isNull() || rect.isEmpty())
        return;
    const Metrics metrics = metricsForWidth(rect.width());
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // Room below the shape for its highlight.
    const qreal margin = -metrics.dropOffset;
    const QSize pixels = (rect.size() * scale).toSize().expandedTo(QSize(1, 1));
    const int marginPixels = int(std::ceil(margin * scale));

    const QImage mask = maskOf(image, pixels);
    QImage layer(pixels + QSize(0, marginPixels), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        // The white highlight, a copy of the shape below it.
        layerPainter.drawImage(QPointF(0, margin * scale), tinted(mask, Qt::white));
        // The shape itself, filled with the gradient and darkened along its upper edges.
        QImage shape(pixels, QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        {
            QPainter shapePainter(&shape);
            shapePainter.fillRect(shape.rect(), fillGradient());
            shapePainter.drawImage(0, 0, innerShadow(mask, scale, metrics.innerBlur * scale));
            shapePainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            shapePainter.drawImage(0, 0, mask);
        }
        layerPainter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        layerPainter.drawImage(0, 0, mask);
        layerPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        layerPainter.drawImage(0, 0, shape);
    }
    layer.setDevicePixelRatio(scale);
    painter.save();
    painter.drawImage(rect.topLeft(), layer);
    painter.restore();
}

} // namespace etchedimage
