#include "platform/bonjourbrowser.h"

#include "platform/avahi.h"
#include "platform/dispatch.h"
#include "platform/guardedcall.h"
#include "platform/hostaddresses.h"

#include <QNetworkInterface>

namespace platform {

BonjourBrowser::BonjourBrowser(QObject *parent)
    : QObject(parent)
{ }

BonjourBrowser::~BonjourBrowser()
{
    stop();
}

// The browser object is prepared first and started only once its signals are subscribed to,
// so that no service found in between is missed.
void BonjourBrowser::browse(const QString &type, const QString &domain)
{
    stop();
    m_error = Error();
    const quint64 generation = m_generation;
    if (!avahi::bus().isConnected()) {
        dispatchToMain(this, [this, generation] {
            if (generation == m_generation)
                fail(avahi::busUnreachable());
        });
        return;
    }
    const QVariantList arguments { avahi::anyInterface, avahi::anyProtocol, type, domain, 0u };
    avahi::createObject(
        this, avahi::server2Interface, QStringLiteral("ServiceBrowserPrepare"), arguments,
        avahi::serviceBrowserInterface, [this, generation] { return generation == m_generation; },
        [this](const QDBusMessage &reply) {
            fail(avahi::errorFrom(reply, QStringLiteral("preparing a browser")));
        },
        [this, generation](const QString &path) {
            m_browserPath = path;
            subscribe(true);
            avahi::call(this, path, avahi::serviceBrowserInterface, QStringLiteral("Start"), {},
                [this, generation](const QDBusMessage &reply) {
                    if (generation == m_generation && reply.type() == QDBusMessage::ErrorMessage)
                        fail(avahi::errorFrom(reply, QStringLiteral("starting a browser")));
                });
        });
}

void BonjourBrowser::stop()
{
    ++m_generation;
    if (m_browserPath.isEmpty())
        return;
    subscribe(false);
    avahi::send(m_browserPath, avahi::serviceBrowserInterface, QStringLiteral("Free"));
    m_browserPath.clear();
}

void BonjourBrowser::subscribe(bool on)
{
    const struct
    {
        const char *name;
        const char *slot;
    } subscriptions[] = {
        { "ItemNew", SLOT(itemNew(int, int, QString, QString, QString, uint)) },
        { "ItemRemove", SLOT(itemRemove(int, int, QString, QString, QString, uint)) },
        { "Failure", SLOT(browserFailure(QString)) },
    };
    QDBusConnection bus = avahi::bus();
    for (const auto &signal : subscriptions) {
        const QString name = QString::fromLatin1(signal.name);
        if (on)
            bus.connect(avahi::serviceName, m_browserPath, avahi::serviceBrowserInterface, name,
                this, signal.slot);
        else
            bus.disconnect(avahi::serviceName, m_browserPath, avahi::serviceBrowserInterface, name,
                this, signal.slot);
    }
}

void BonjourBrowser::itemNew(int interfaceIndex, int protocol, const QString &name,
    const QString &type, const QString &domain, uint)
{
    // A D-Bus signal Qt delivers to this slot by name: the entry from the event loop.
    isolatedCall("BonjourBrowser ItemNew", [&] {
        // Resolve to the address family the service was seen on.
        const QVariantList arguments { interfaceIndex, protocol, name, type, domain, protocol, 0u };
        const quint64 generation = m_generation;
        avahi::call(this, QStringLiteral("/"), avahi::serverInterface,
            QStringLiteral("ResolveService"), arguments,
            [this, generation](const QDBusMessage &reply) {
                // A service that cannot be resolved (it left meanwhile) is not reported.
                if (generation == m_generation && reply.type() != QDBusMessage::ErrorMessage)
                    resolved(reply);
            });
    });
}

// The reply carries interface, protocol, name, type, domain, host, address protocol, address,
// port, text records and flags, in this order.
void BonjourBrowser::resolved(const QDBusMessage &reply)
{
    const QVariantList values = reply.arguments();
    if (values.size() < 9)
        return;
    BonjourService service;
    service.interfaceIndex = values.at(0).toInt();
    service.protocol = values.at(1).toInt();
    service.name = values.at(2).toString();
    service.type = values.at(3).toString();
    service.domain = values.at(4).toString();
    service.hostName = values.at(5).toString();
    service.address = QHostAddress(values.at(7).toString());
    service.port = quint16(values.at(8).toUInt());
    if (service.address.isNull())
        return;
    // A link-local address is usable only with the interface it was found on.
    if (service.address.isLinkLocal() && service.address.scopeId().isEmpty())
        service.address.setScopeId(
            QNetworkInterface::interfaceNameFromIndex(service.interfaceIndex));
    service.isLocal = isLocal({ service.address });
    Q_EMIT serviceResolved(service);
}

void BonjourBrowser::itemRemove(int interfaceIndex, int protocol, const QString &name,
    const QString &type, const QString &domain, uint)
{
    // A D-Bus signal Qt delivers to this slot by name: the entry from the event loop.
    isolatedCall("BonjourBrowser ItemRemove", [&] {
        BonjourService service;
        service.interfaceIndex = interfaceIndex;
        service.protocol = protocol;
        service.name = name;
        service.type = type;
        service.domain = domain;
        Q_EMIT serviceRemoved(service);
    });
}

void BonjourBrowser::browserFailure(const QString &error)
{
    // A D-Bus signal Qt delivers to this slot by name: the entry from the event loop.
    isolatedCall("BonjourBrowser Failure", [&] {
        fail(Error(avahi::errorDomain, avahi::Refused,
            QStringLiteral("avahi-daemon stopped browsing: %1").arg(error)));
    });
}

void BonjourBrowser::fail(const Error &error)
{
    stop();
    m_error = error;
    Q_EMIT failed(error);
}

} // namespace platform
