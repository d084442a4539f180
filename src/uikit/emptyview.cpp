/*
 * Paints a rounded badge with a centred title. The setters store a value and request a repaint,
 * and each paint measures the title again, so no cached geometry can fall behind the text, font or
 * size. Unless the badge is forced, direct child widgets suppress it, which is why adding or
 * removing a child repaints too.
 */
#include "uikit/emptyview.h"

#include <QApplication>
#include <QChildEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

PZEmptyView::PZEmptyView(QWidget *parent)
    : PZView(parent)
    , m_title(tr("No Selection"))
    , m_titleFont(QApplication::font())
    , m_titleColor(QColor::fromRgbF(0.89f, 0.89f, 0.89f))
    , m_titleBackgroundColor(QColor::fromRgbF(0.588f, 0.588f, 0.588f))
{ }

void PZEmptyView::setTitle(const QString &title)
{
    m_title = title;
    update();
}

void PZEmptyView::setTitleFont(const QFont &font)
{
    m_titleFont = font;
    update();
}

void PZEmptyView::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    update();
}

void PZEmptyView::setTitleBackgroundColor(const QColor &color)
{
    m_titleBackgroundColor = color;
    update();
}

void PZEmptyView::setForceShow(bool force)
{
    m_forceShow = force;
    update();
}

QRect PZEmptyView::badgeRect() const
{
    const QFontMetrics metrics(m_titleFont);
    const int w = metrics.horizontalAdvance(m_title);
    const int h = metrics.height();
    // A view 200 wide with text 81 wide gets a badge of 121 starting at round(39.5) = 40. In a
    // view narrower than the badge the start is negative and both ends are cut off.
    const auto centred
        = [](double length, double inner) { return int(std::round((length - inner) * 0.5)); };
    return QRect(centred(width(), w + 40), centred(height(), h + 10), w + 40, h + 10);
}

void PZEmptyView::paintEvent(QPaintEvent *event)
{
    PZView::paintEvent(event);
    // Hidden children count as well.
    const bool hasSubviews = !findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty();
    if (!m_forceShow && hasSubviews)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect badge = badgeRect();
    QPainterPath path;
    path.addRoundedRect(badge, 8, 8);
    painter.fillPath(path, m_titleBackgroundColor);
    painter.setFont(m_titleFont);
    painter.setPen(m_titleColor);
    painter.drawText(badge, Qt::AlignCenter, m_title);
}

void PZEmptyView::childEvent(QChildEvent *event)
{
    PZView::childEvent(event);
    if (event->added() || event->removed())
        update();
}
