/*
 * Passes notifications from a centre to a block for as long as the registration lasts. The
 * constructor registers a callback that leads to observeNotification(), which runs the block
 * unless m_cancelled is set. cancel() removes the registration by its stored id, and the
 * destructor does so for an observation that was not cancelled.
 */
#include "observation/notificationobservation.h"

#include "platform/assertion.h"
#include "platform/guardedcall.h"
#include "platform/value.h"

std::shared_ptr<PZNotificationObservation> PZNotificationObservation::observationWithCenter(
    platform::NotificationCenter *center, const QString &name, QObject *object, Block block)
{
    return std::make_shared<PZNotificationObservation>(center, name, object, std::move(block));
}

PZNotificationObservation::PZNotificationObservation(
    platform::NotificationCenter *center, const QString &name, QObject *object, Block block)
    : m_center(center ? center : platform::NotificationCenter::defaultCenter())
    , m_name(name)
    , m_object(object)
    , m_block(std::move(block))
{
    PZParameterAssertText(!name.isEmpty(), "name");
    // The member is tested because the parameter has already been moved from.
    PZParameterAssertText(m_block, "block");
    // Goes through m_center, since the center argument may be null.
    m_observerId = m_center->addObserver(name, object,
        [this](const platform::Notification &notification) { observeNotification(notification); });
}

PZNotificationObservation::~PZNotificationObservation()
{
    if (m_cancelled)
        return;
    platform::reportCaughtFailure(
        QStringLiteral("Observation is not cancelled: %1").arg(description()));
    // The centre calls back into this object: it must not outlive the registration.
    m_center->removeObserver(m_observerId);
}

void PZNotificationObservation::cancel()
{
    QMutexLocker locker(&m_lock);
    if (m_cancelled)
        return;
    // Set before the removal, so a nested cancel() returns at once and a notification still
    // arriving is dropped.
    m_cancelled = true;
    m_center->removeObserver(m_observerId);
    // m_block is left in place: the block may itself be the caller of cancel(), and clearing it
    // would destroy the function while it runs.
    m_center = nullptr;
    m_name.clear();
    m_object = nullptr;
}

QString PZNotificationObservation::description() const
{
    return QStringLiteral("<PZNotificationObservation: 0x%1>{name=%2, object=%3}")
        .arg(quintptr(this), 0, 16)
        .arg(m_name, platform::describe(platform::fromObject(m_object)));
}

void PZNotificationObservation::observeNotification(const platform::Notification &notification)
{
    // Guarded: a block that fails is reported, and the poster and the other observers carry on.
    if (!m_cancelled)
        platform::isolatedCall(
            "PZNotificationObservation delivery", [&] { m_block(this, notification); });
}
