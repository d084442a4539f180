#pragma once

#include <QHostAddress>

#include <functional>
#include <memory>

class QIODevice;

// Which process holds the far end of a TCP connection made on this host: the stand-in for the
// system's facility that tells who owns a local connection.
namespace platform {

enum class SocketOwnership { Owned, NotOwned, Unknown };

// Whether the process with the id holds the peer's socket of a connection accepted here, given
// by the peer's address and port and this end's. On Linux the socket is asked of the kernel by
// its exact ends (sock_diag), which sees it whatever else comes and goes, or, where the kernel
// cannot be asked, found by them in /proc/net/tcp or tcp6; then it is looked for among the
// process's descriptors (/proc/<pid>/fd), which only its own user, or one allowed to trace it,
// may read. A process id of no process is NotOwned. Unknown where the system does not tell: no
// such socket (a peer on another host), a process whose descriptors may not be read, or one with
// more of them than are looked through. Reads files: meant for a worker thread.
//
// The kernel writes its socket tables a page at a time, and sockets that come and go between two
// pages can make a read skip a line: a socket not found there is looked for once more, and then
// no more. The tables are opened by `openTable` where one is given (a test's), else from /proc.
using SocketTableOpener = std::function<std::unique_ptr<QIODevice>(const QString &path)>;
SocketOwnership tcpPeerOwnership(const QHostAddress &peerAddress, quint16 peerPort,
    const QHostAddress &localAddress, quint16 localPort, qint64 processIdentifier,
    const SocketTableOpener &openTable = {});

} // namespace platform
