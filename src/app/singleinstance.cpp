#include "app/singleinstance.h"
#include "app/applog.h"

#include "platform/guardedcall.h"
#include "platform/log.h"
#include "platform/value.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

PZSingleInstance::PZSingleInstance(const QString &desktopFileId, QObject *parent)
    : QObject(parent)
    , m_desktopFileId(desktopFileId)
{ }

PZSingleInstance::~PZSingleInstance()
{
    if (!m_registered)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(objectPath(m_desktopFileId));
    bus.unregisterService(m_desktopFileId);
}

QString PZSingleInstance::objectPath(const QString &desktopFileId)
{
    QString path = desktopFileId;
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    path.replace(QLatin1Char('-'), QLatin1Char('_'));
    return QLatin1Char('/') + path;
}

PZSingleInstance::Claim PZSingleInstance::claim()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        PZDebugLog(appLog,
            QStringLiteral("No session bus: this Ocellan runs on its own (%1)")
                .arg(bus.lastError().message()));
        return NoSessionBus;
    }
    if (bus.registerService(m_desktopFileId)) {
        bus.registerObject(objectPath(m_desktopFileId), this, QDBusConnection::ExportAllSlots);
        m_registered = true;
        return Claimed;
    }
    QDBusMessage activate
        = QDBusMessage::createMethodCall(m_desktopFileId, objectPath(m_desktopFileId),
            QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
    activate << QVariantMap();
    const QDBusMessage reply = bus.call(activate, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        PZLog(appLog,
            QStringLiteral("The running Ocellan did not answer: %1").arg(reply.errorMessage()));
    return AlreadyRunning;
}

void PZSingleInstance::setActionHandler(const QString &name, ActionHandler handler)
{
    m_actions.insert(name, std::move(handler));
}

void PZSingleInstance::refuse(const QString &actionName, const QString &reason)
{
    PZLog(appLog,
        QStringLiteral("Refused the action %1: %2")
            .arg(platform::describe(actionName, 100), reason));
    if (calledFromDBus())
        sendErrorReply(QDBusError::InvalidArgs, reason);
}

void PZSingleInstance::Activate(const QVariantMap &platformData)
{
    PZDebugLog(appLog, QStringLiteral("Activated by another launch"));
    if (m_activate)
        platform::guardedCall("Activate", [&] { m_activate(platformData); });
}

void PZSingleInstance::Open(const QStringList &, const QVariantMap &platformData)
{
    Activate(platformData);
}

void PZSingleInstance::ActivateAction(
    const QString &actionName, const QVariantList &parameter, const QVariantMap &platformData)
{
    const auto handler = m_actions.value(actionName);
    if (!handler) {
        refuse(actionName, QStringLiteral("Ocellan has no such action"));
        return;
    }
    QString refusal;
    platform::guardedCall("ActivateAction", [&] { refusal = handler(parameter, platformData); });
    if (!refusal.isEmpty())
        refuse(actionName, refusal);
}
