/*
 * Talks to avahi-daemon over the system bus without blocking: one helper builds the messages, and
 * a reply that matters comes back through a callback. Creating a daemon object also asks, once its
 * path arrives, whether the caller still wants it. Failed replies become errors that separate a
 * daemon nobody can reach from one that refused.
 */
#include "platform/avahi.h"

#include "platform/connectentry.h"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QRegularExpression>

namespace platform::avahi {

static constexpr int callTimeoutMilliseconds = 5000;

// Calls get their connection here, so the type is registered before a message holding it is
// marshalled.
QDBusConnection bus()
{
    // The daemon's text records are arrays of byte arrays.
    static const QMetaType registered = qDBusRegisterMetaType<QList<QByteArray>>();
    Q_UNUSED(registered);
    return QDBusConnection::systemBus();
}

static QDBusMessage methodCall(const QString &path, const QString &interface, const QString &method,
    const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(serviceName, path, interface, method);
    message.setArguments(arguments);
    // Starting the daemon is the system's business; an absent daemon answers at once.
    message.setAutoStartService(false);
    return message;
}

void call(QObject *receiver, const QString &path, const QString &interface, const QString &method,
    const QVariantList &arguments, std::function<void(const QDBusMessage &reply)> done)
{
    const QDBusPendingCall pending
        = bus().asyncCall(methodCall(path, interface, method, arguments), callTimeoutMilliseconds);
    // The watcher is the receiver's child: once the receiver is destroyed, a late reply is dropped
    // and done never runs.
    auto *watcher = new QDBusPendingCallWatcher(pending, receiver);
    platform::connectEntry("avahi", watcher, &QDBusPendingCallWatcher::finished, receiver,
        [watcher, done = std::move(done)] {
            // The watcher is emitting its own signal here; deferred deletion keeps it alive for
            // the reply to be read below.
            watcher->deleteLater();
            done(watcher->reply());
        });
}

void createObject(QObject *receiver, const QString &creatingInterface, const QString &method,
    const QVariantList &arguments, const QString &objectInterface,
    std::function<bool()> stillWanted, std::function<void(const QDBusMessage &reply)> failed,
    std::function<void(const QString &path)> created)
{
    call(receiver, QStringLiteral("/"), creatingInterface, method, arguments,
        [objectInterface, stillWanted = std::move(stillWanted), failed = std::move(failed),
            created = std::move(created)](const QDBusMessage &reply) {
            if (reply.type() == QDBusMessage::ErrorMessage) {
                // A failed creation left nothing to free, so when it is no longer wanted neither
                // callback runs.
                if (stillWanted())
                    failed(reply);
                return;
            }
            const QString path = qvariant_cast<QDBusObjectPath>(reply.arguments().value(0)).path();
            // The daemon has already made the object, so an unwanted one has to be freed or it
            // would linger there.
            if (!stillWanted()) {
                send(path, objectInterface, QStringLiteral("Free"));
                return;
            }
            created(path);
        });
}

void send(const QString &path, const QString &interface, const QString &method,
    const QVariantList &arguments)
{
    // The pending call is discarded, so a failure goes unnoticed.
    bus().asyncCall(methodCall(path, interface, method, arguments), callTimeoutMilliseconds);
}

// Replies that mean nobody answers for the daemon, as opposed to the daemon saying no.
static bool isUnreachable(const QString &errorName)
{
    // NoReply is also what a call gets when its timeout runs out, so a hanging daemon counts as
    // unreachable.
    static const QStringList names {
        QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
        QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
        QStringLiteral("org.freedesktop.DBus.Error.NoReply"),
        QStringLiteral("org.freedesktop.DBus.Error.Timeout"),
        QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
        QStringLiteral("org.freedesktop.DBus.Error.NoServer"),
    };
    return names.contains(errorName);
}

Error errorFrom(const QDBusMessage &reply, const QString &doing)
{
    const bool unreachable = isUnreachable(reply.errorName());
    // Both texts go into one arg call, so a "%1" inside either is not taken for a placeholder.
    const QString text = unreachable
        ? QStringLiteral("avahi-daemon is not reachable while %1: %2")
              .arg(doing, reply.errorMessage())
        : QStringLiteral("avahi-daemon refused %1: %2").arg(doing, reply.errorMessage());
    return Error(errorDomain, unreachable ? Unreachable : Refused, text,
        { { QStringLiteral("DBusErrorName"), reply.errorName() } });
}

Error busUnreachable()
{
    return Error(errorDomain, Unreachable,
        QStringLiteral("The D-Bus system bus is not reachable: %1")
            .arg(bus().lastError().message()));
}

QString alternativeServiceName(const QString &name)
{
    // The greedy first group leaves only the last number to count up: "Printer" gives "Printer
    // #2", then "Printer #3", and "Lab #1 #9" gives "Lab #1 #10".
    static const QRegularExpression numbered(QStringLiteral("^(.*) #(\\d+)$"));
    const QRegularExpressionMatch match = numbered.match(name);
    if (!match.hasMatch())
        return name + QStringLiteral(" #2");
    return QStringLiteral("%1 #%2").arg(match.captured(1)).arg(match.captured(2).toULongLong() + 1);
}

} // namespace platform::avahi
