/*
 * Pins a small checkable button to the top right corner of its window and dims it when idle. An
 * event filter on the window repeats the placement at each resize. The dimmed look is a flag of
 * its own, used only in painting: toggling and the pointer change it, while the button itself
 * stays enabled and can be clicked.
 */
#include "uikit/titlebarbutton.h"

#include "platform/connectentry.h"
#include "platform/guardedcall.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionToolButton>

namespace {

constexpr int cornerMargin = 4;

} // namespace

PZTitleBarButton::PZTitleBarButton(QWidget *window)
    : QToolButton(window)
{
    setAutoRaise(true);
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(14, 14));
    platform::connectEntry("PZTitleBarButton::toggled", this, &QToolButton::toggled, this,
        [this](bool on) { setLooksEnabled(on || underMouse()); });
    if (window) {
        window->installEventFilter(this);
        // The window may already have its size, with no resize to follow.
        placeInCorner();
    }
}

QPoint PZTitleBarButton::cornerPosition(const QSize &windowSize, const QSize &buttonSize)
{
    // A 20-pixel button in a window 400 wide lands at (376, 4).
    return QPoint(windowSize.width() - buttonSize.width() - cornerMargin, cornerMargin);
}

QSize PZTitleBarButton::sizeHint() const
{
    return QSize(20, 18);
}

void PZTitleBarButton::setLooksEnabled(bool looksEnabled)
{
    if (looksEnabled == m_looksEnabled)
        return;
    m_looksEnabled = looksEnabled;
    update();
    emit looksEnabledChanged();
}

void PZTitleBarButton::placeInCorner()
{
    if (!parentWidget())
        return;
    // Sized first, because the position is worked out from size().
    resize(sizeHint());
    move(cornerPosition(parentWidget()->size(), size()));
    raise();
}

bool PZTitleBarButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        platform::isolatedCall("PZTitleBarButton::eventFilter", [this] { placeInCorner(); });
    // The resize is only observed, so the window still handles it.
    return QToolButton::eventFilter(watched, event);
}

void PZTitleBarButton::enterEvent(QEnterEvent *event)
{
    QToolButton::enterEvent(event);
    // Like the title bar's own buttons: only the active window reacts to the pointer.
    if (isActiveWindow())
        setLooksEnabled(true);
}

void PZTitleBarButton::leaveEvent(QEvent *event)
{
    QToolButton::leaveEvent(event);
    if (isActiveWindow())
        setLooksEnabled(isChecked());
}

void PZTitleBarButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    if (!m_looksEnabled) {
        // Both are needed: the flag tells the style the state, the colour group selects the dimmed
        // palette colours.
        option.state &= ~QStyle::State_Enabled;
        option.palette.setCurrentColorGroup(QPalette::Disabled);
    }
    style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, this);
}
