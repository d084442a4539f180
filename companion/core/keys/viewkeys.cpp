#include "companion/core/keys/keytables.h"

#include "companion/core/keys/layoutplacement.h"
#include "platform/value.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <iterator>
#include <utility>

namespace companion::properties {

namespace {

// Tab positions in the platform's order of tab view types: top, left, bottom, right. Qt numbers
// them North, South, West, East.
constexpr QTabWidget::TabPosition tabPositions[]
    = { QTabWidget::North, QTabWidget::West, QTabWidget::South, QTabWidget::East };

// The tabless types: without a border 6, with a bezel 4, with a line 5. Qt hides a tab view's
// tabs and draws its pages in a frame, or without one in document mode; it draws no line.
constexpr int tablessWithBezel = 4;
constexpr int tablessWithLine = 5;
constexpr int tablessWithoutBorder = 6;

int tabViewType(const QTabWidget *tabs)
{
    if (tabs->tabBar()->isHidden())
        return tabs->documentMode() ? tablessWithoutBorder : tablessWithBezel;
    const auto *found
        = std::find(std::begin(tabPositions), std::end(tabPositions), tabs->tabPosition());
    return found == std::end(tabPositions) ? 0 : int(found - std::begin(tabPositions));
}

// The tab widget the widget is a page of, with the page's index; none for another widget.
std::pair<QTabWidget *, int> tabPage(QWidget *widget)
{
    auto *stack = qobject_cast<QStackedWidget *>(widget->parentWidget());
    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    const int index = tabs ? tabs->indexOf(widget) : -1;
    return index < 0 ? std::pair<QTabWidget *, int> {} : std::pair { tabs, index };
}

// A tab widget shows one page at a time and hides the others itself: a page is hidden where its
// tab is, and shown again with its tab.
bool isHidden(QWidget *view)
{
    if (const auto [tabs, index] = tabPage(view); tabs)
        return !tabs->isTabVisible(index);
    return view->isHidden();
}

void setHidden(QWidget *view, bool hidden)
{
    if (const auto [tabs, index] = tabPage(view); tabs)
        tabs->setTabVisible(index, !hidden);
    else
        view->setHidden(hidden);
}

// A stacked widget shows only its current page: another page shown would draw over it.
QString hiddenRefusal(const ComponentRef &ref, const QVariant &value)
{
    QWidget *view = ref.widget();
    auto *stack = view ? qobject_cast<QStackedWidget *>(view->parentWidget()) : nullptr;
    if (!stack || tabPage(view).first || platform::boolValue(value)
        || stack->currentWidget() == view)
        return {};
    return QStringLiteral(
        "off for a page its stacked widget does not show (it shows one page at a time)");
}

bool setTabViewType(QTabWidget *tabs, int type)
{
    const bool tabless = type == tablessWithBezel || type == tablessWithoutBorder;
    if ((type < 0 || type >= int(std::size(tabPositions))) && !tabless)
        return false;
    if (tabless && tabs->documentMode() != (type == tablessWithoutBorder))
        return false;
    if (!tabless)
        tabs->setTabPosition(tabPositions[type]);
    tabs->tabBar()->setHidden(tabless);
    // The tab view places its pages again once it hears that its tabs changed.
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(tabs, &request);
    return true;
}

// Why a tab view holds no such tabless type: the frame its pages have, or have not, is the
// application's.
QString tabViewTypeRefusal(const ComponentRef &ref, const QVariant &value)
{
    const auto *tabs = as<QTabWidget>(ref);
    int type = 0;
    if (!tabs || !toQt(value, &type))
        return {};
    if (type == tablessWithLine)
        return QStringLiteral("a line around tabless pages, which it draws in a frame or without");
    if (type == tablessWithBezel && tabs->documentMode())
        return QStringLiteral("a bezel around tabless pages, which it draws without a frame");
    if (type == tablessWithoutBorder && !tabs->documentMode())
        return QStringLiteral("tabless pages without a border, which it draws in a frame");
    return {};
}

} // namespace

QList<Accessor> viewKeys()
{
    return {
        // Every view.
        { "NSView", "identifier", reader([](QWidget *object) { return object->objectName(); }),
            writer([](QWidget *object, const QString &string) { object->setObjectName(string); }) },
        { "NSView", "frame", reader([](QWidget *object) { return rectValue(object->geometry()); }),
            writer([](QWidget *view, const QRect &frame) {
                // A frame written to a scroll area's content may change its size, not its place,
                // which the scroll area would undo at its next layout.
                if (!takesSize(view, frame.size())
                    || (placement::scrollAreaShowing(view) && frame.topLeft() != view->pos()))
                    return false;
                view->setGeometry(frame);
                return true;
            }) },
        { "NSView", "bounds", reader([](QWidget *object) { return rectValue(object->rect()); }),
            nullptr },
        { "NSView", "pzInFlippedView", reader([](QWidget *) { return true; }), nullptr },
        { "NSView", "hidden", reader([](QWidget *view) { return isHidden(view); }),
            writer([](QWidget *view, bool flag) { setHidden(view, flag); }), false, hiddenRefusal },
    };
}

QList<Accessor> tabViewKeys()
{
    return {
        // Tab widgets and their pages.
        { "NSTabView", "pzNumberOfTabViewItems",
            reader([](QTabWidget *object) { return object->count(); }), nullptr },
        { "NSTabView", "pzCurrentTabViewItemIndex",
            reader([](QTabWidget *object) { return object->currentIndex(); }),
            writer([](QTabWidget *object, int number) {
                if (number < 0 || number >= object->count())
                    return false;
                object->setCurrentIndex(number);
                return true;
            }) },
        { "NSTabView", "pzTabViewItemIndexes",
            reader([](QTabWidget *object) { return indexList(object->count()); }), nullptr },
        // The titles as the tabs draw them, for the list a tab is chosen from.
        { "NSTabView", "pzTabViewItemTitles", reader([](QTabWidget *tabs) {
             QStringList titles;
             for (int i = 0; i < tabs->count(); ++i)
                 titles.append(withoutMnemonics(tabs->tabText(i)));
             return stringList(titles);
         }),
            nullptr },
        { "NSTabView", "tabViewType", reader([](QTabWidget *tabs) { return tabViewType(tabs); }),
            writer([](QTabWidget *tabs, int type) { return setTabViewType(tabs, type); }), false,
            tabViewTypeRefusal },
        { "NSTabView", "allowsTruncatedLabels",
            reader([](QTabWidget *object) { return object->elideMode() != Qt::ElideNone; }),
            writer([](QTabWidget *object, bool flag) {
                object->setElideMode(flag ? Qt::ElideRight : Qt::ElideNone);
            }) },
        { "NSTabView", "font", widgetFont, setWidgetFont, false, widgetFontRefusal },
        { "NSTabViewItem", "label",
            reader([](QTabWidget *object, int part) { return object->tabText(part); }),
            writer([](QTabWidget *object, int part, const QString &string) {
                object->setTabText(part, string);
            }) },
        { "NSTabViewItem", "identifier", reader([](QTabWidget *tabs, int part) {
             QWidget *page = tabs->widget(part);
             return page ? QVariant(page->objectName()) : QVariant();
         }),
            nullptr },
    };
}

QList<Accessor> containerKeys()
{
    return {
        // Split views and scroll areas.
        { "NSSplitView", "pzVertical", reader([](QSplitter *object) {
             return object->orientation() == Qt::Horizontal ? 1 : 0;
         }),
            writer([](QSplitter *object, bool flag) {
                object->setOrientation(flag ? Qt::Horizontal : Qt::Vertical);
            }) },
        { "NSScrollView", "hasHorizontalScroller", reader([](QScrollArea *object) {
             return object->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
         }),
            writer([](QScrollArea *object, bool flag) {
                object->setHorizontalScrollBarPolicy(
                    flag ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            }) },
        { "NSScrollView", "hasVerticalScroller", reader([](QScrollArea *object) {
             return object->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
         }),
            writer([](QScrollArea *object, bool flag) {
                object->setVerticalScrollBarPolicy(
                    flag ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            }) },
        { "NSScrollView", "borderType", reader([](QScrollArea *object) {
             return object->frameShape() == QFrame::NoFrame ? 0
                 : object->frameShape() == QFrame::Box      ? 1
                                                            : 2;
         }),
            // No border 0, a line 1, a bezel 2; a groove (3) has no frame shape of its own.
            writer([](QScrollArea *object, int number) {
                if (number < 0 || number > 2)
                    return false;
                object->setFrameShape(number == 0 ? QFrame::NoFrame
                        : number == 1             ? QFrame::Box
                                                  : QFrame::StyledPanel);
                return true;
            }) },
        { "NSScrollView", "drawsBackground",
            reader([](QScrollArea *object) { return object->viewport()->autoFillBackground(); }),
            writer([](QScrollArea *object, bool flag) {
                object->viewport()->setAutoFillBackground(flag);
            }) },
        { "NSScrollView", "backgroundColor",
            reader([](QScrollArea *area) { return colorRole(area->viewport(), QPalette::Window); }),
            writer([](QScrollArea *area, const QVariant &value) {
                return setColorRole(area->viewport(), QPalette::Window, value);
            }) },
    };
}

QList<Accessor> boxKeys()
{
    return {
        // Group boxes.
        { "NSBox", "title", reader([](QGroupBox *object) { return object->title(); }),
            writer([](QGroupBox *object, const QString &string) { object->setTitle(string); }) },
        { "NSBox", "titlePosition",
            reader([](QGroupBox *object) { return object->title().isEmpty() ? 0 : 2; }), nullptr },
        { "NSBox", "titleFont", widgetFont, setWidgetFont, false, widgetFontRefusal },
    };
}

} // namespace companion::properties
