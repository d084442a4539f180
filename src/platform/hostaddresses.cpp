/*
 * Compares resolved addresses with interface addresses pair by pair and answers true at the first
 * equal pair. The one-argument isLocal reads this machine's addresses and passes them to the other
 * overload, which does the comparing.
 */
#include "platform/hostaddresses.h"

#include "platform/assertion.h"

#include <QNetworkInterface>

#include <cstring>

namespace platform {

static bool sameAddress(const QHostAddress &a, const QHostAddress &b)
{
    // Without conversion between protocols, an IPv4-mapped IPv6 address does not match its IPv4
    // form.
    if (a.protocol() != b.protocol())
        return false;
    if (a.protocol() == QAbstractSocket::IPv4Protocol)
        return a.toIPv4Address() == b.toIPv4Address();
    if (a.protocol() == QAbstractSocket::IPv6Protocol) {
        const Q_IPV6ADDR x = a.toIPv6Address();
        const Q_IPV6ADDR y = b.toIPv6Address();
        // The 16 address bytes alone decide, so a link-local address matches whatever its scope.
        return std::memcmp(x.c, y.c, sizeof x.c) == 0;
    }
    // Addresses of another protocol, such as a null address, equal nothing, not even each other.
    return false;
}

bool isLocal(const QList<QHostAddress> &resolved)
{
    PZAssert(!resolved.isEmpty(), QStringLiteral("Unresolved addresses"));
    // An empty list means the interfaces could not be read: nothing can be called local then.
    return isLocal(resolved, QNetworkInterface::allAddresses());
}

bool isLocal(const QList<QHostAddress> &resolved, const QList<QHostAddress> &interfaceAddresses)
{
    PZAssert(!resolved.isEmpty(), QStringLiteral("Unresolved addresses"));
    for (const QHostAddress &address : resolved) {
        for (const QHostAddress &candidate : interfaceAddresses) {
            if (sameAddress(address, candidate))
                return true;
        }
    }
    return false;
}

} // namespace platform
