#include "companion/core/display/highlightoverlay.h"

#include "companion/core/display/componentarea.h"
#include "companion/core/display/geometryfollower.h"

#include <QPainter>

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
    const ComponentArea area = m_ref.isValid() ? areaOf(m_ref) : ComponentArea {};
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
