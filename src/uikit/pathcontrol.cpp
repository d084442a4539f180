#include "uikit/pathcontrol.h"

#include "platform/guardedcall.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int iconInset = 4;
constexpr int iconSize = 16;
constexpr int separatorWidth = 6;
constexpr int titleGap = 4;
constexpr int barHeight = 22;

} // namespace

PZPathControl::PZPathControl(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PZPathControl::setComponents(const QList<PZPathComponent> &components)
{
    m_components = components;
    updateGeometry();
    update();
}

qreal PZPathControl::cellWidth(int index) const
{
    const PZPathComponent &component = m_components[index];
    qreal width = iconInset + iconSize + titleGap
        + QFontMetricsF(font()).horizontalAdvance(component.title) + titleGap;
    if (index < m_components.size() - 1)
        width += separatorWidth + titleGap;
    return std::ceil(width);
}

QRect PZPathControl::componentRect(int index) const
{
    if (index < 0 || index >= m_components.size())
        return QRect();
    int x = 0;
    for (int i = 0; i < index; ++i)
        x += int(cellWidth(i));
    return QRect(x, 0, int(cellWidth(index)), height());
}

int PZPathControl::componentAt(const QPoint &point) const
{
    for (int i = 0; i < m_components.size(); ++i) {
        if (componentRect(i).contains(point))
            return i;
    }
    return -1;
}

QSize PZPathControl::sizeHint() const
{
    int width = 0;
    for (int i = 0; i < m_components.size(); ++i)
        width += int(cellWidth(i));
    return QSize(width, barHeight);
}

void PZPathControl::fill(QMenu *menu, const QList<PZPathMenuEntry> &entries)
{
    for (const PZPathMenuEntry &entry : entries) {
        QAction *action = nullptr;
        if (entry.children) {
            // Built when it opens: a deep tree costs nothing until someone looks into it.
            QMenu *submenu = menu->addMenu(entry.icon, entry.title);
            auto provider = entry.children;
            connect(submenu, &QMenu::aboutToShow, submenu, [this, submenu, provider] {
                platform::guardedCall("PZPathControl submenu", [this, submenu, &provider] {
                    if (!submenu->isEmpty())
                        return;
                    fill(submenu, provider());
                });
            });
            action = submenu->menuAction();
        } else {
            action = menu->addAction(entry.icon, entry.title);
            const QVariant value = entry.value;
            connect(action, &QAction::triggered, this, [this, value] {
                platform::guardedCall(
                    "PZPathControl entry", [this, &value] { emit entryChosen(value); });
            });
        }
        action->setCheckable(entry.checked);
        action->setChecked(entry.checked);
    }
}

QMenu *PZPathControl::menuForComponent(int index, QWidget *parent)
{
    if (index < 0 || index >= m_components.size() || !m_components[index].siblings)
        return nullptr;
    const QList<PZPathMenuEntry> entries = m_components[index].siblings();
    if (entries.isEmpty())
        return nullptr;
    auto *menu = new QMenu(parent);
    fill(menu, entries);
    return menu;
}

QAction *PZPathControl::positioningAction(const QMenu *menu)
{
    if (!menu || menu->actions().isEmpty())
        return nullptr;
    for (QAction *action : menu->actions()) {
        if (action->isChecked())
            return action;
    }
    return menu->actions().first();
}

void PZPathControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    platform::guardedCall("PZPathControl::mousePressEvent", [this, event] {
        const int index = componentAt(event->position().toPoint());
        QMenu *menu = menuForComponent(index, this);
        if (!menu || menu->isEmpty()) {
            delete menu;
            m_clickedComponent = index;
            emit componentClicked(index);
            return;
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        m_openMenu = menu;
        const QRect rect = componentRect(index);
        // The checked entry's icon lands over the component's icon.
        menu->popup(mapToGlobal(QPoint(rect.x() - 17 + iconInset + iconSize, rect.y() + 2)),
            positioningAction(menu));
    });
}

void PZPathControl::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
}

void PZPathControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(font());
    for (int i = 0; i < m_components.size(); ++i) {
        const PZPathComponent &component = m_components[i];
        const QRect cell = componentRect(i);
        const bool last = i == m_components.size() - 1;
        if (!last) {
            const qreal x = cell.right() - separatorWidth - titleGap / 2.0 + 1;
            const qreal middle = cell.center().y() + 0.5;
            QPainterPath chevron;
            chevron.moveTo(x, middle - 4);
            chevron.lineTo(x + separatorWidth - 2, middle);
            chevron.lineTo(x, middle + 4);
            painter.setPen(
                QPen(QColor(0, 0, 0, 110), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(chevron);
        }
        const QRect icon(
            cell.x() + iconInset, cell.y() + (cell.height() - iconSize) / 2, iconSize, iconSize);
        component.icon.paint(&painter, icon);
        const int titleRight = cell.right() - (last ? titleGap : separatorWidth + 2 * titleGap);
        const QRectF title(icon.right() + 1 + titleGap, cell.y(),
            titleRight - icon.right() - titleGap, cell.height());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(title, Qt::AlignVCenter | Qt::AlignLeft,
            metrics.elidedText(component.title, Qt::ElideMiddle, title.width()));
    }
}
