/*
 * Passes the shared colour panel from owner to owner by means of notifications. begin() announces
 * the new owner, makes it the panel's delegate and registers observations that lead to end() or
 * colorDidChange(). The delegate is the mark of who holds the panel, and release() consults it
 * before resetting anything. m_active makes a repeated begin() or end() do nothing.
 */
#include "uikit/colorpanelsession.h"

#include "observation/observations.h"
#include "platform/assertion.h"
#include "platform/guard.h"
#include "platform/notificationcenter.h"
#include "platform/valuetypes.h"
#include "uikit/colorpanel.h"

namespace {

// Its address, not its value, identifies the session's observations on the owner, so release() can
// remove them as a group.
const char sessionContext = 0;

} // namespace

PZColorPanelSession::PZColorPanelSession(QObject *owner, Callback colorChanged, Callback ended)
    : m_owner(owner)
    , m_colorChanged(std::move(colorChanged))
    , m_ended(std::move(ended))
{
    PZParameterAssert(owner);
}

PZColorPanelSession::~PZColorPanelSession()
{
    if (m_active)
        release();
}

void PZColorPanelSession::begin(const QVariant &color)
{
    if (m_active)
        return;
    auto *center = platform::NotificationCenter::defaultCenter();
    // Posted while the earlier holder is still the delegate, so that its release() clears the
    // delegate and target before this owner's values go in.
    center->post(PZColorPopUpButtonDidBecomeActiveNotification, m_owner);
    PZColorPanel *panel = PZColorPanel::sharedColorPanel();
    panel->setDelegate(m_owner);
    panel->setAvoidsChangingFirstResponder(true);
    addObservationWithCenter(
        m_owner, center, PZColorPanelWillCloseNotification, panel,
        [this](PZNotificationObservation *, const platform::Notification &) { end(); },
        &sessionContext);
    addObservationWithCenter(
        m_owner, center, PZColorPanelColorDidChangeNotification, panel,
        [this](PZNotificationObservation *, const platform::Notification &) { colorDidChange(); },
        &sessionContext);
    addObservationWithCenter(
        m_owner, center, PZColorPopUpButtonDidBecomeActiveNotification, nullptr,
        [this](PZNotificationObservation *, const platform::Notification &notification) {
            if (notification.sender != m_owner)
                end();
        },
        &sessionContext);
    showColor(color);
    panel->orderFront();
    m_active = true;
}

void PZColorPanelSession::end()
{
    if (!m_active)
        return;
    // Released before the callback runs, so the callback already sees isActive() as false.
    release();
    if (m_ended)
        m_ended();
}

void PZColorPanelSession::showColor(const QVariant &color)
{
    PZColorPanel *panel = PZColorPanel::sharedColorPanel();
    const QColor shown = color.metaType() == QMetaType::fromType<platform::Color>()
        ? color.value<platform::Color>().toQColor()
        : QColor(Qt::black);
    // Held across setColor(), so that report() finds the guard locked when the dialog signals the
    // change.
    const platform::GuardLocker updating(panel->updatingColor());
    panel->setColor(shown);
}

// A colour from a panel that is no longer the owner's means another owner took it over.
void PZColorPanelSession::colorDidChange()
{
    if (PZColorPanel::sharedColorPanel()->delegate() != m_owner) {
        end();
        return;
    }
    if (m_colorChanged)
        m_colorChanged();
}

void PZColorPanelSession::release()
{
    m_active = false;
    PZColorPanel *panel = PZColorPanel::sharedColorPanel();
    if (panel->delegate() == m_owner) {
        panel->setAvoidsChangingFirstResponder(false);
        panel->setDelegate(nullptr);
        panel->setTarget(nullptr, QString());
    }
    // Done even when another owner has the panel: the callbacks capture this session by raw
    // pointer and must not outlast it.
    removeAllObservationsForContext(m_owner, &sessionContext);
}
