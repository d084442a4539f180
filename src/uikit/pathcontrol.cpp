/*
 * Turns a list of path components into a row of icon-and-title cells, paints them, and answers
 * clicks with menus or signals. Cell geometry comes from one layout function whose result is
 * cached by width; painting, hit testing, tool tips and menu placement read it through the same
 * accessors, so they agree on where a cell is. Anything that alters text measurements or the
 * components has to reset the cached width, or the old cells stay in use. A left click maps a
 * point to an index, builds that component's menu from its provider, and either pops it up or
 * reports the click. A chosen entry comes back as its value through a signal.
 */
#include "uikit/pathcontrol.h"

#include "platform/connectentry.h"
#include "platform/guardedcall.h"
#include "uikit/checkcolumnmenustyle.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

constexpr int iconInset = 4;
constexpr int iconSize = 16;
constexpr int separatorWidth = 6;
constexpr int titleGap = 4;
constexpr int barHeight = 22;
// How much of the last title stays, in average characters, before the cells nearest the root
// give way.
constexpr int readableCharacters = 8;

// A cell's width without its title.
int chromeWidth(bool last)
{
    // The last cell has no chevron: 4 + 16 + 4 = 24 pixels, against 34 for the others. The gap
    // before the title counts even when the title is gone.
    return iconInset + iconSize + titleGap + (last ? 0 : separatorWidth + titleGap);
}

// Takes up to the excess from the titles at the indexes, the longest first, so that the
// shortened ones end up alike; returns what is left to take.
int shrinkEvenly(QList<int> &titles, const QList<int> &indexes, int excess)
{
    // The width freed if no title were wider than the level; it falls as the level rises, which
    // the binary search below relies on.
    const auto taken = [&](int level) {
        int sum = 0;
        for (int index : indexes)
            sum += std::max(0, titles[index] - level);
        return sum;
    };
    int longest = 0;
    for (int index : indexes)
        longest = std::max(longest, titles[index]);
    // Even dropping the titles whole does not take more than the excess, so the rest is handed
    // back for the caller to find elsewhere.
    if (const int all = taken(0); all <= excess) {
        for (int index : indexes)
            titles[index] = 0;
        return excess - all;
    }
    // The highest level that takes enough.
    int low = 0;
    int high = longest;
    // Level 0 is known to take enough, and low keeps that property. Titles of 100, 60 and 40 with
    // an excess of 50 end at level 55: 45 + 5 + 0 is taken, leaving 55, 55 and 40.
    while (low < high) {
        // Rounded up, since with high one above low a middle rounded down would equal low and the
        // loop would not end.
        const int middle = (low + high + 1) / 2;
        if (taken(middle) >= excess)
            low = middle;
        else
            high = middle - 1;
    }
    // Whole pixels can take slightly more than asked: two titles of 50 with an excess of 1 both
    // become 49.
    for (int index : indexes)
        titles[index] = std::min(titles[index], low);
    return 0;
}

// Whether an elided title keeps enough letters to be read.
bool keepsEnough(const QString &elided)
{
    constexpr int fewestLetters = 3;
    // The ellipsis may be the single character or three dots. An empty string comes out negative
    // and so fails the test.
    const qsizetype ellipsis = elided.endsWith(QChar(0x2026)) ? 1 : 3;
    return elided.size() - ellipsis >= fewestLetters;
}

} // namespace

PZPathControl::PZPathControl(QWidget *parent)
    : QWidget(parent)
{
    // The bar may be squeezed below its hint in width, which is when titles shorten; its height
    // stays at the hint's.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PZPathControl::setComponents(const QList<PZPathComponent> &components)
{
    m_components = components;
    // No widget is -1 wide, so the next read lays the cells out again. This also keeps the cached
    // list as long as the components, which the index checks elsewhere count on.
    m_cellsWidth = -1;
    updateGeometry();
    update();
}

const QList<PZPathControl::Cell> &PZPathControl::cells() const
{
    if (m_cellsWidth != width()) {
        m_cells = layOut(width());
        m_cellsWidth = width();
    }
    return m_cells;
}

// Works on title widths that include the gap after the title. With naturals of 60, 100 and 80 the
// chrome adds 92, so a width of 200 leaves an excess of 132: the middle title gives its 100, the
// first gives 32 and keeps 28, and the last stays at 80.
QList<PZPathControl::Cell> PZPathControl::layOut(int width) const
{
    const QFontMetricsF metrics(font());
    const int count = int(m_components.size());
    const int last = count - 1;
    QList<Cell> cells(count);
    QList<int> naturals(count);
    // Starting from minus the width, the sum ends as the overrun; zero or less means that all
    // cells fit at their natural size.
    int excess = -width;
    for (int i = 0; i < count; ++i) {
        const QString &title = m_components[i].title;
        naturals[i]
            = title.isEmpty() ? 0 : int(std::ceil(metrics.horizontalAdvance(title))) + titleGap;
        excess += chromeWidth(i == last) + naturals[i];
    }
    QList<int> titles = naturals;
    if (excess > 0 && count > 2) {
        QList<int> middle;
        for (int i = 1; i < last; ++i)
            middle.append(i);
        excess = shrinkEvenly(titles, middle, excess);
    }
    // With a single component, index 0 is also the last one, which has its own lower limit below.
    if (excess > 0 && count > 1)
        excess = shrinkEvenly(titles, { 0 }, excess);
    if (excess > 0) {
        const int readable = std::min(
            titles[last], int(std::ceil(metrics.averageCharWidth() * readableCharacters)));
        const int taken = std::min(excess, titles[last] - readable);
        titles[last] -= taken;
        excess -= taken;
    }
    // The last cell is never hidden. Hiding one frees at least 34 pixels, often more than needed:
    // an excess of 10 becomes -24, and the last title may then grow by up to 24.
    for (int i = 0; excess > 0 && i < last; ++i) {
        cells[i].shown = false;
        excess -= chromeWidth(false) + titles[i];
        titles[i] = 0;
    }
    if (excess > 0)
        shrinkEvenly(titles, { last }, excess);
    // What a cell that gave way left over goes back to the last title.
    if (excess < 0 && count > 0)
        titles[last] = std::min(naturals[last], titles[last] - excess);

    // A shortened title is elided to its space and given only what it uses; one without room
    // for a few letters before the ellipsis goes, leaving the icon.
    int x = 0;
    for (int i = 0; i < count; ++i) {
        Cell &cell = cells[i];
        if (!cell.shown)
            continue;
        cell.title = m_components[i].title;
        if (titles[i] < naturals[i]) {
            const qreal space = titles[i] - titleGap;
            const QString elided
                = space > 0 ? metrics.elidedText(cell.title, Qt::ElideRight, space) : QString();
            if (elided != cell.title)
                cell.title = keepsEnough(elided) ? elided : QString();
        }
        // Measured again after eliding, so that later cells move left over any space the shortened
        // text did not use.
        cell.titleWidth
            = cell.title.isEmpty() ? 0 : int(std::ceil(metrics.horizontalAdvance(cell.title)));
        cell.x = x;
        cell.width
            = chromeWidth(i == last) + (cell.title.isEmpty() ? 0 : cell.titleWidth + titleGap);
        x += cell.width;
    }
    return cells;
}

QRect PZPathControl::componentRect(int index) const
{
    // The null rectangle contains no point, so a hidden cell is neither hit nor painted.
    if (index < 0 || index >= m_components.size() || !cells()[index].shown)
        return QRect();
    const Cell &cell = cells()[index];
    return QRect(cell.x, 0, cell.width, height());
}

QRect PZPathControl::titleRect(int index) const
{
    const QRect rect = componentRect(index);
    if (rect.isNull())
        return QRect();
    return QRect(rect.x() + iconInset + iconSize + titleGap, rect.y(), cells()[index].titleWidth,
        rect.height());
}

QString PZPathControl::shownTitle(int index) const
{
    if (index < 0 || index >= m_components.size())
        return QString();
    return cells()[index].title;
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
    // Laid out at the largest width a widget can have, so nothing is shortened; the cache for the
    // real width is left alone.
    const QList<Cell> natural = layOut(QWIDGETSIZE_MAX);
    const int width = natural.isEmpty() ? 0 : natural.last().x + natural.last().width;
    return QSize(width, barHeight);
}

void PZPathControl::fill(QMenu *menu, const QList<PZPathMenuEntry> &entries)
{
    for (const PZPathMenuEntry &entry : entries) {
        QAction *action = nullptr;
        if (entry.children) {
            // Built when it opens: a deep tree costs nothing until someone looks into it.
            QMenu *submenu = menu->addMenu(entry.icon, entry.title);
            // Qt does not pass a widget's own style on to its children, so each submenu has to be
            // given it.
            submenu->setStyle(menu->style());
            auto provider = entry.children;
            platform::connectEntry("PZPathControl submenu", submenu, &QMenu::aboutToShow, submenu,
                [this, submenu, provider] {
                    // Filled once: a later opening finds the entries in place. A provider that
                    // returned nothing is asked again.
                    if (submenu->isEmpty())
                        fill(submenu, provider());
                });
            action = submenu->menuAction();
        } else {
            action = menu->addAction(entry.icon, entry.title);
            const QVariant value = entry.value;
            platform::connectEntry("PZPathControl entry", action, &QAction::triggered, this,
                [this, value] { emit entryChosen(value); });
        }
        // Checkable has to come first, because an action that is not checkable ignores being
        // checked.
        action->setCheckable(entry.checked);
        action->setChecked(entry.checked);
    }
}

QMenu *PZPathControl::menuForComponent(int index, QWidget *parent)
{
    // An index of -1, as componentAt gives for a point beside the cells, ends here too. The
    // provider is asked anew on each call, so the entries are current.
    if (index < 0 || index >= m_components.size() || !m_components[index].siblings)
        return nullptr;
    const QList<PZPathMenuEntry> entries = m_components[index].siblings();
    if (entries.isEmpty())
        return nullptr;
    auto *menu = new QMenu(parent);
    menu->setStyle(new PZCheckColumnMenuStyle(menu));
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
    platform::isolatedCall("PZPathControl::mousePressEvent", [this, event] {
        const int index = componentAt(event->position().toPoint());
        QMenu *menu = menuForComponent(index, this);
        if (!menu || menu->isEmpty()) {
            delete menu;
            // Set before the signal, so that a receiver reading clickedComponent() sees this
            // click.
            m_clickedComponent = index;
            emit componentClicked(index);
            return;
        }
        // The menu deletes itself once closed, and the guarded pointer m_openMenu then becomes
        // null.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        m_openMenu = menu;
        // The checked entry's icon lands over the component's icon, its row centred on the bar.
        QAction *at = positioningAction(menu);
        const QRect cell = componentRect(index);
        const QRect item = menu->actionGeometry(at);
        // The space above the first row, taken off so that the row and not the menu's edge is
        // centred. In a bar 22 high, a first row 20 high below a space of 4 puts the menu at 11 -
        // 10 - 4 = -3 and the row at 1.
        const int top = menu->actionGeometry(menu->actions().constFirst()).y();
        menu->popup(
            mapToGlobal(QPoint(cell.x() + iconInset - item.x() - PZCheckColumnMenuStyle::iconOffset,
                cell.center().y() + 1 - item.height() / 2 - top)),
            at);
    });
}

bool PZPathControl::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    // A shortened title shows whole in the tool tip.
    platform::isolatedCall("PZPathControl::event", [this, event] {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = componentAt(help->pos());
        if (index >= 0 && shownTitle(index) != m_components[index].title) {
            QToolTip::showText(
                help->globalPos(), m_components[index].title, this, componentRect(index));
            return;
        }
        QToolTip::hideText();
        // An ignored help event goes on to the parent widget, which may have a tool tip of its
        // own.
        event->ignore();
    });
    return true;
}

void PZPathControl::changeEvent(QEvent *event)
{
    // The width is unchanged, so without this the cells would keep titles measured in the old
    // font.
    if (event->type() == QEvent::FontChange)
        m_cellsWidth = -1;
    QWidget::changeEvent(event);
}

void PZPathControl::contextMenuEvent(QContextMenuEvent *event)
{
    // Accepting keeps the event from reaching the parent, which could otherwise open a menu.
    event->accept();
}

void PZPathControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < m_components.size(); ++i) {
        const QRect cell = componentRect(i);
        if (cell.isNull())
            continue;
        // Cells give way from the root on, so a shown cell before the last has a shown neighbour
        // to point at.
        if (i < m_components.size() - 1) {
            // In a cell 34 wide starting at 0, the chevron runs from 26 to 30, clear of the icon
            // at 4 to 20.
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
        m_components[i].icon.paint(&painter, icon);
        // The title was elided to its rectangle when the cells were laid out.
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(titleRect(i), Qt::AlignVCenter | Qt::AlignLeft, shownTitle(i));
    }
}
