/*
 * Draws a picture of the chosen anchor and turns clicks into anchors. A click goes through
 * anchorAt to the delegate or, without one, to setAnchor, which stores the number, refreshes the
 * picture if the view is installed, and signals. Painting just copies the picture held in m_image,
 * so an anchor set before installation shows up when viewDidInstall calls updateImage. Pickers
 * share the pictures through the cache in imageForAnchor.
 */
#include "editors/originselectionview.h"

#include "editors/originselectionviewdelegate.h"
#include "platform/guardedcall.h"

#include <QEvent>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr int side = PZOriginSelectionView::Side;

QPixmap drawAnchorImage(quint64 anchor)
{
    // Twice the pixels at a device pixel ratio of 2, so the drawing below is in points from 0 to
    // 71 and stays sharp on dense screens.
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The rectangle whose nine points are offered, and the points.
    const double inset = 11.5;
    // With side 71 this is (71 - 23) / 2 = 24, which puts the cell centres at 11.5, 35.5 and 59.5
    // on both axes.
    const double step = (side - 2 * inset) / 2;
    painter.fillRect(QRectF(0, 0, side, side), QColor(236, 236, 236));
    painter.setPen(QPen(QColor(120, 120, 120), 1));
    painter.drawRect(QRectF(0.5, 0.5, side - 1, side - 1));
    painter.setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(inset, inset, 2 * step, 2 * step));
    for (quint64 cell = 0; cell <= PZOriginAnchorBottomRight; ++cell) {
        const QPointF centre(inset + step * double(cell % 3), inset + step * double(cell / 3));
        if (cell == anchor) {
            painter.setPen(QPen(QColor(160, 20, 20), 1));
            painter.setBrush(QColor(200, 30, 30));
            painter.drawRect(QRectF(centre - QPointF(4.5, 4.5), QSizeF(9, 9)));
        } else {
            painter.setPen(QPen(QColor(90, 90, 90), 1));
            painter.setBrush(Qt::white);
            painter.drawRect(QRectF(centre - QPointF(3, 3), QSizeF(6, 6)));
        }
    }
    return pixmap;
}

} // namespace

PZOriginSelectionView::PZOriginSelectionView(QWidget *parent)
    : PZView(parent)
{
    setFlipped(true);
    setFixedSize(side, side);
}

void PZOriginSelectionView::setAnchor(quint64 anchor)
{
    if (anchor == m_anchor)
        return;
    m_anchor = anchor;
    if (isInstalled())
        updateImage();
    // Signalled last, so a listener that asks an installed picker for its image gets the refreshed
    // one.
    emit anchorChanged();
}

void PZOriginSelectionView::updateImage()
{
    if (m_anchor <= PZOriginAnchorBottomRight) {
        m_image = imageForAnchor(m_anchor);
        m_imageName = PZOriginAnchorImageName(m_anchor);
    }
    update();
}

// In a 71 x 71 picker a cell is about 23.67 wide: the point (30, 50) falls in column 1 and row 2,
// which is anchor 2 * 3 + 1 = 7. At x = 71 the column would be 3, so the point counts as outside.
quint64 PZOriginSelectionView::anchorAt(const QPointF &point, const QSizeF &size)
{
    const float cellWidth = float(size.width()) / 3;
    const float cellHeight = float(size.height()) / 3;
    const float column = std::floor(float(point.x()) / cellWidth);
    const float row = std::floor(float(point.y()) / cellHeight);
    if (column < 0 || row < 0 || column > 2 || row > 2)
        return PZOriginAnchorTopLeft;
    return quint64(row) * 3 + quint64(column);
}

QPixmap PZOriginSelectionView::imageForAnchor(quint64 anchor)
{
    static QHash<quint64, QPixmap> images;
    auto found = images.find(anchor);
    // Drawn at the first request; later ones return a copy that shares the same pixels.
    if (found == images.end())
        found = images.insert(anchor, drawAnchorImage(anchor));
    return *found;
}

void PZOriginSelectionView::viewDidInstall()
{
    PZView::viewDidInstall();
    updateImage();
}

QSize PZOriginSelectionView::sizeHint() const
{
    return QSize(side, side);
}

void PZOriginSelectionView::paintEvent(QPaintEvent *)
{
    platform::isolatedCall("PZOriginSelectionView paint", [this] {
        QPainter painter(this);
        if (!m_image.isNull())
            painter.drawPixmap(QPointF(0, 0), m_image);
        // The veil is 60 % opaque, so the chosen anchor still shows through.
        if (!isEnabled())
            painter.fillRect(QRectF(0, 0, side, side), QColor::fromRgbF(0.9f, 0.9f, 0.9f, 0.6f));
    });
}

void PZOriginSelectionView::mousePressEvent(QMouseEvent *event)
{
    platform::isolatedCall("PZOriginSelectionView click", [this, event] {
        if (!isEnabled()) {
            PZView::mousePressEvent(event);
            return;
        }
        const quint64 anchor = anchorAt(event->position(), QSizeF(size()));
        // With a delegate the picker leaves its own anchor alone here; the picture changes when
        // setAnchor is called.
        if (m_delegate)
            m_delegate->originSelectionViewDidSelectAnchor(this, anchor);
        else
            setAnchor(anchor);
    });
}

void PZOriginSelectionView::changeEvent(QEvent *event)
{
    // The veil in paintEvent depends on the enabled state, so a change of it needs a repaint.
    if (event->type() == QEvent::EnabledChange)
        update();
    PZView::changeEvent(event);
}
