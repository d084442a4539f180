#pragma once

#include <QtGlobal>

// Tells a test's own loopback connections from those of other processes. A listener that is
// announced over Bonjour is found by the companion of every application that runs one, so
// while other tests run, companions they started may connect to it at any moment.
namespace testkit {

// Whether the connection that reached the listener on this port from this peer port was made
// by a socket of this process. Read from the system's socket tables, so it is known as soon as
// the listener has accepted the connection, before the connecting side has heard of it.
bool isFromThisProcess(quint16 peerPort, quint16 listenerPort);

// For a test's stand-in of the shell, which serves only the test's own peers: answers whether
// the connection just handed over by the listener on this port is this process's, and drops it
// when it is not.
template <typename Channel> bool keepsOwnConnection(Channel *channel, quint16 listenerPort)
{
    if (isFromThisProcess(channel->peerPort(), listenerPort))
        return true;
    channel->deleteLater();
    return false;
}

} // namespace testkit
