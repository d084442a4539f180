#include "companion/core/display/snapshot.h"

#include "companion/core/base/peerlimits.h"
#include "companion/core/display/componentarea.h"
#include "companion/core/display/highlightoverlay.h"
#include "wire/fields.h"

#include <QAbstractItemView>
#include <QAction>
#include <QBuffer>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>

namespace companion::snapshot {

namespace {

// Whether the widget paints all of its area itself. One that does not shows what its parents
// paint behind it (a page a parent draws under a text view with a see-through viewport).
bool paintsItsBackground(const QWidget *widget)
{
    return widget->isWindow() || widget->testAttribute(Qt::WA_OpaquePaintEvent)
        || (widget->autoFillBackground()
            && widget->palette().brush(widget->backgroundRole()).isOpaque());
}

// What the parents of a widget that does not paint its background paint behind the area, as
// the screen shows it: each parent alone (without its other children), from the first that
// paints its own background (or the window) down to the widget's own parent.
void paintBackdrop(QPainter *painter, QWidget *widget, const QRect &area)
{
    QList<QWidget *> behind;
    for (QWidget *parent = widget; !paintsItsBackground(parent);) {
        parent = parent->parentWidget();
        if (!parent)
            break;
        behind.prepend(parent);
    }
    for (qsizetype i = 0; i < behind.size(); ++i) {
        const QRect parentArea(widget->mapTo(behind.at(i), area.topLeft()), area.size());
        behind.at(i)->render(painter, QPoint(), QRegion(parentArea),
            i == 0 ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
    }
}

// The area of the widget as drawn, at the screen's pixels per unit unless the snapshot would pass
// a bound: a huge widget is drawn with its longer side at the snapshot bound, and one on a dense
// screen (more than two pixels to the unit) with its longer side at the pixels a snapshot side
// may have, past which Ocellan refuses it. Either is painted straight into the smaller image,
// never grabbed whole. A widget that leaves its background to its parents is drawn over what
// they paint there. The application shows without Ocellan's highlight frames, which are
// children of its windows.
QImage grab(QWidget *widget, const QRect &area = QRect())
{
    const HighlightsLeftOutOfGrabs withoutHighlights;
    const QRect source = area.isValid() ? area : widget->rect();
    const bool ownBackground = paintsItsBackground(widget);
    const int longest = qMax(source.width(), source.height());
    const bool huge = longest > limits::maxSnapshotExtent;
    const bool fits = !huge && longest * widget->devicePixelRatio() <= wire::maxSnapshotSide;
    if (fits && ownBackground)
        return widget->grab(source).toImage();
    const double scale = fits
        ? widget->devicePixelRatio()
        : double(huge ? limits::maxSnapshotExtent : wire::maxSnapshotSide) / longest;
    const QSize size(qMax(1, int(source.width() * scale)), qMax(1, int(source.height() * scale)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    if (!ownBackground)
        paintBackdrop(&painter, widget, source);
    widget->render(&painter, QPoint(), QRegion(source),
        (ownBackground ? QWidget::DrawWindowBackground : QWidget::RenderFlags())
            | QWidget::DrawChildren);
    painter.end();
    // Its logical size stays the widget's.
    image.setDevicePixelRatio(scale);
    return image;
}

QImage columnImage(QAbstractItemView *view, int column)
{
    QHeaderView *header = nullptr;
    if (auto *table = qobject_cast<QTableView *>(view))
        header = table->horizontalHeader();
    else if (auto *tree = qobject_cast<QTreeView *>(view))
        header = tree->header();
    if (!header || header->isHidden() || header->isSectionHidden(column))
        return {};
    return grab(header,
        QRect(header->sectionViewportPosition(column), 0, header->sectionSize(column),
            header->height()));
}

// An action shows in the open menu or the menu bar that holds it, or as its tool bar's button;
// a pop-up's menu and its items while its list is open: where the highlight frames them. An
// action no longer in its menu or menu bar, or a pop-up row gone, shows nowhere and has no
// image.
QImage shownImage(const ComponentRef &ref)
{
    const ComponentArea area = areaOf(ref);
    return area.widget && area.rect.isValid() ? grab(area.widget, area.rect) : QImage();
}

QImage widgetImage(const ComponentRef &ref)
{
    if (qobject_cast<QAction *>(ref.object) || ref.role == Role::PopUpMenu
        || ref.role == Role::PopUpItem)
        return shownImage(ref);
    if (ref.role == Role::Column)
        return columnImage(qobject_cast<QAbstractItemView *>(ref.object), ref.part);
    if (ref.role == Role::TabItem) {
        auto *tabs = qobject_cast<QTabWidget *>(ref.object);
        QWidget *page = tabs ? tabs->widget(ref.part) : nullptr;
        return page ? grab(page) : QImage();
    }
    QWidget *widget = ref.widget();
    if (!widget)
        return {};
    if (auto *menu = qobject_cast<QMenu *>(widget); menu && !menu->isVisible())
        return {};
    return grab(widget);
}

} // namespace

QImage image(const ComponentRef &ref)
{
    if (!ref.isValid())
        return {};
    return widgetImage(ref);
}

QByteArray png(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

} // namespace companion::snapshot
