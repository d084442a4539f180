#include "companion/core/highlightoverlay.h"

#include "companion/core/geometryfollower.h"
#include "companion/core/popuprows.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>

namespace companion {

namespace {

// How many grabs are under way (they may nest); only the GUI thread touches it.
int grabsUnderWay = 0;

class Frame : public QWidget
{
public:
    Frame(QWidget *parent, const QColor &color)
        : QWidget(parent)
        , m_color(color)
    {
        setObjectName(QStringLiteral("ocellan_highlight"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (HighlightsLeftOutOfGrabs::active())
            return;
        QPainter painter(this);
        QColor fill = m_color;
        fill.setAlpha(60);
        painter.fillRect(rect(), fill);
        painter.setPen(QPen(m_color, 2));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }

private:
    QColor m_color;
};

struct Area
{
    QWidget *widget = nullptr;
    QRect rect;
};

// An action is covered where the menu, menu bar or tool bar that holds it shows it.
Area actionArea(QAction *action, const ComponentRef &ref)
{
    QObject *holder = ref.holder;
    if (auto *menu = qobject_cast<QMenu *>(holder);
        menu && menu->isVisible() && ref.role == Role::MenuItem)
        return { menu, menu->actionGeometry(action) };
    if (auto *bar = qobject_cast<QMenuBar *>(holder); bar && ref.role == Role::MenuItem)
        return { bar, bar->actionGeometry(action) };
    if (auto *toolBar = qobject_cast<QToolBar *>(holder);
        toolBar && ref.role == Role::ToolbarItem) {
        if (QWidget *button = toolBar->widgetForAction(action))
            return { button, button->rect() };
    }
    return {};
}

// A pop-up's menu and its items are covered in its open list.
Area popUpArea(const ComponentRef &ref)
{
    auto *combo = qobject_cast<QComboBox *>(ref.object);
    if (!combo)
        return {};
    QAbstractItemView *list = combo->view();
    if (!list || !list->isVisible())
        return {};
    if (ref.role == Role::PopUpMenu)
        return { list, list->rect() };
    return { list->viewport(), list->visualRect(popups::popUpRow(combo, ref.part)) };
}

Area areaOf(const ComponentRef &ref)
{
    if (auto *action = qobject_cast<QAction *>(ref.object))
        return actionArea(action, ref);
    if (ref.role == Role::PopUpMenu || ref.role == Role::PopUpItem)
        return popUpArea(ref);
    if (ref.role == Role::TabItem) {
        auto *tabs = qobject_cast<QTabWidget *>(ref.object);
        QWidget *page = tabs ? tabs->widget(ref.part) : nullptr;
        return page && page->isVisible() ? Area { page, page->rect() } : Area {};
    }
    if (ref.role == Role::Column) {
        auto *view = qobject_cast<QAbstractItemView *>(ref.object);
        QHeaderView *header = qobject_cast<QTableView *>(view)
            ? static_cast<QTableView *>(view)->horizontalHeader()
            : qobject_cast<QTreeView *>(view) ? static_cast<QTreeView *>(view)->header()
                                              : nullptr;
        if (!header || !header->isVisible())
            return {};
        return { header,
            QRect(header->sectionViewportPosition(ref.part), 0, header->sectionSize(ref.part),
                header->height()) };
    }
    QWidget *widget = ref.widget();
    return widget ? Area { widget, widget->rect() } : Area {};
}

} // namespace

HighlightsLeftOutOfGrabs::HighlightsLeftOutOfGrabs()
{
    ++grabsUnderWay;
}

HighlightsLeftOutOfGrabs::~HighlightsLeftOutOfGrabs()
{
    --grabsUnderWay;
}

bool HighlightsLeftOutOfGrabs::active()
{
    return grabsUnderWay > 0;
}

HighlightOverlay::HighlightOverlay(const QColor &color)
    : m_color(color)
    , m_follower(std::make_unique<GeometryFollower>([this] { placeLater(); }))
{ }

HighlightOverlay::~HighlightOverlay()
{
    m_placeTimer.invalidate();
    delete m_frame.data();
}

void HighlightOverlay::cover(const ComponentRef &ref)
{
    m_ref = ref;
    m_placeTimer.invalidate();
    place();
}

void HighlightOverlay::place()
{
    const Area area = m_ref.isValid() ? areaOf(m_ref) : Area {};
    // A hidden widget is still followed, so that the frame comes back when it shows again.
    m_follower->follow(area.widget);
    if (!area.widget || !area.widget->isVisible()) {
        if (m_frame)
            m_frame->hide();
        return;
    }
    QWidget *window = area.widget->window();
    // Only the part its parents show: a widget scrolled half out of view is framed where it
    // shows, and not at all while it is out of view.
    QRect shown(area.widget->mapTo(window, area.rect.topLeft()), area.rect.size());
    for (QWidget *view = area.widget; view; view = view->parentWidget()) {
        shown &= QRect(view == window ? QPoint() : view->mapTo(window, QPoint()), view->size());
        if (view == window)
            break;
    }
    if (shown.isEmpty()) {
        if (m_frame)
            m_frame->hide();
        return;
    }
    if (!m_frame || m_frame->parentWidget() != window) {
        delete m_frame.data();
        m_frame = new Frame(window, m_color);
    }
    m_frame->setGeometry(shown);
    m_frame->show();
    m_frame->raise();
}

// A layout pass moves many widgets at once: the frame is placed once, after all of them.
void HighlightOverlay::placeLater()
{
    if (m_placeTimer.isValid())
        return;
    m_placeTimer = platform::Timer::singleShot(
        0, [this] { place(); }, m_follower.get());
}

void HighlightOverlay::hide()
{
    m_ref = {};
    m_placeTimer.invalidate();
    m_follower->follow(nullptr);
    if (m_frame)
        m_frame->hide();
}

QWidget *HighlightOverlay::frame() const
{
    return m_frame && m_frame->isVisible() ? m_frame.data() : nullptr;
}

} // namespace companion
