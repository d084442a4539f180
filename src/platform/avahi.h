#pragma once

#include "platform/error.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QLatin1StringView>
#include <QObject>
#include <QVariantList>

#include <functional>

// The few pieces of avahi-daemon's D-Bus interface (org.freedesktop.Avahi on the system bus)
// that the Bonjour publisher and browser share.
namespace platform::avahi {

inline constexpr QLatin1StringView serviceName("org.freedesktop.Avahi");
inline constexpr QLatin1StringView serverInterface("org.freedesktop.Avahi.Server");
// Where avahi 0.8 keeps the methods that make a browser without starting it.
inline constexpr QLatin1StringView server2Interface("org.freedesktop.Avahi.Server2");
inline constexpr QLatin1StringView entryGroupInterface("org.freedesktop.Avahi.EntryGroup");
inline constexpr QLatin1StringView serviceBrowserInterface("org.freedesktop.Avahi.ServiceBrowser");
inline constexpr QLatin1StringView collisionError("org.freedesktop.Avahi.CollisionError");

inline constexpr int anyInterface = -1;
inline constexpr int anyProtocol = -1;

// Entry group states as the daemon reports them.
enum EntryGroupState {
    Uncommitted = 0,
    Registering = 1,
    Established = 2,
    Collision = 3,
    Failure = 4
};

// The domain of errors about Bonjour: the daemon cannot be reached (1) or refused (2).
inline constexpr QLatin1StringView errorDomain("OcellanBonjour");
enum ErrorCode { Unreachable = 1, Refused = 2 };

QDBusConnection bus();

// Calls a method of the daemon without waiting; the reply (or the error, as a reply of the
// error type) is handed to the function on the receiver's thread, unless the receiver is gone.
// A daemon that does not answer fails the call after a few seconds.
void call(QObject *receiver, const QString &path, const QString &interface, const QString &method,
    const QVariantList &arguments, std::function<void(const QDBusMessage &reply)> done);

// Asks the server for a new object (a browser, an entry group) and hands on its path. The
// caller answers through stillWanted whether it still wants the object once the reply comes:
// an object no longer wanted is freed at once, and an error no longer wanted is dropped.
void createObject(QObject *receiver, const QString &creatingInterface, const QString &method,
    const QVariantList &arguments, const QString &objectInterface,
    std::function<bool()> stillWanted, std::function<void(const QDBusMessage &reply)> failed,
    std::function<void(const QString &path)> created);

// The same when the reply does not matter.
void send(const QString &path, const QString &interface, const QString &method,
    const QVariantList &arguments = {});

// The error for a failed reply, or a missing bus, with what was being done.
Error errorFrom(const QDBusMessage &reply, const QString &doing);
Error busUnreachable();

// The next name to try after a collision: "name" becomes "name #2", "name #2" becomes "name #3".
QString alternativeServiceName(const QString &name);

} // namespace platform::avahi
