#pragma once

#include <QHostAddress>
#include <QList>

// Whether a resolved Bonjour service lives on this machine.
namespace platform {

// True when one of the resolved addresses equals an address of one of this machine's
// interfaces. IPv4 is compared with IPv4 only and IPv6 with IPv6 only, by address bytes alone
// (ports and scopes are not compared). No addresses at all is a programming error:
// "Unresolved addresses".
bool isLocal(const QList<QHostAddress> &resolved);

// The same test against a given list of interface addresses, in place of this machine's.
bool isLocal(const QList<QHostAddress> &resolved, const QList<QHostAddress> &interfaceAddresses);

} // namespace platform
