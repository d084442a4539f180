#include "platform/socketowner.h"

#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

// The most descriptors of a process looked through; a process holding more is not told about.
constexpr int maxDescriptors = 65536;

QHostAddress plainAddress(const QHostAddress &address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4) : address;
}

// "0100007F:1F90" as the kernel writes an end: the address as 32-bit words in the machine's
// order, then the port.
bool parseEnd(QByteArrayView text, QHostAddress *address, quint16 *port)
{
    const qsizetype colon = text.indexOf(':');
    if (colon != 8 && colon != 32)
        return false;
    quint8 bytes[16] {};
    for (qsizetype word = 0; word < colon / 8; ++word) {
        bool ok = false;
        const quint32 value = text.sliced(word * 8, 8).toUInt(&ok, 16);
        if (!ok)
            return false;
        std::memcpy(bytes + word * 4, &value, 4);
    }
    bool ok = false;
    *port = quint16(text.sliced(colon + 1).toUInt(&ok, 16));
    if (!ok)
        return false;
    *address = colon == 8 ? QHostAddress(qFromBigEndian<quint32>(bytes))
                          : plainAddress(QHostAddress(bytes));
    return true;
}

// The inode of the socket whose local end is the peer's and whose remote end is ours; 0 when
// the table has none.
quint64 socketInode(QIODevice *table, const QHostAddress &peer, quint16 peerPort,
    const QHostAddress &local, quint16 localPort)
{
    if (!table)
        return 0;
    table->readLine();
    while (!table->atEnd()) {
        const QList<QByteArray> fields = table->readLine().simplified().split(' ');
        if (fields.size() < 10)
            continue;
        QHostAddress from;
        QHostAddress to;
        quint16 fromPort = 0;
        quint16 toPort = 0;
        if (!parseEnd(fields.at(1), &from, &fromPort) || !parseEnd(fields.at(2), &to, &toPort))
            continue;
        if (fromPort == peerPort && toPort == localPort && from == peer && to == local)
            return fields.at(9).toULongLong();
    }
    return 0;
}

// The inode of the socket with the two ends, asked of the kernel by its exact ends over
// sock_diag: one look-up in the kernel's table, which sockets coming and going cannot make miss.
// 0 when there is no such socket; nothing when the kernel cannot be asked.
std::optional<quint64> socketInodeFromKernel(
    const QHostAddress &peer, quint16 peerPort, const QHostAddress &local, quint16 localPort)
{
    struct Request
    {
        nlmsghdr header;
        inet_diag_req_v2 diag;
    } request {};
    const bool isIPv4 = peer.protocol() == QAbstractSocket::IPv4Protocol;
    if (isIPv4 != (local.protocol() == QAbstractSocket::IPv4Protocol))
        return std::nullopt;
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.diag.sdiag_family = isIPv4 ? AF_INET : AF_INET6;
    request.diag.sdiag_protocol = IPPROTO_TCP;
    request.diag.idiag_states = ~0U;
    // The socket looked for is the peer's: its own end is the peer's, its far end ours.
    request.diag.id.idiag_sport = qToBigEndian(peerPort);
    request.diag.id.idiag_dport = qToBigEndian(localPort);
    request.diag.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    request.diag.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    if (isIPv4) {
        request.diag.id.idiag_src[0] = qToBigEndian(peer.toIPv4Address());
        request.diag.id.idiag_dst[0] = qToBigEndian(local.toIPv4Address());
    } else {
        const Q_IPV6ADDR from = peer.toIPv6Address();
        const Q_IPV6ADDR to = local.toIPv6Address();
        std::memcpy(request.diag.id.idiag_src, from.c, sizeof from.c);
        std::memcpy(request.diag.id.idiag_dst, to.c, sizeof to.c);
    }

    const int channel = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (channel < 0)
        return std::nullopt;
    // The kernel answers at once; a second is room enough, and no thread waits for ever.
    const timeval timeout { 1, 0 };
    ::setsockopt(channel, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_nl kernel {};
    kernel.nl_family = AF_NETLINK;
    std::optional<quint64> inode;
    if (::sendto(channel, &request, sizeof request, 0, reinterpret_cast<sockaddr *>(&kernel),
            sizeof kernel)
        == ssize_t(sizeof request)) {
        alignas(nlmsghdr) char answer[8192];
        const ssize_t length = ::recv(channel, answer, sizeof answer, 0);
        const auto *message = reinterpret_cast<const nlmsghdr *>(answer);
        if (length > 0 && NLMSG_OK(message, quint32(length))) {
            if (message->nlmsg_type == SOCK_DIAG_BY_FAMILY
                && message->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg))) {
                const auto *found = static_cast<const inet_diag_msg *>(NLMSG_DATA(message));
                inode = found->idiag_inode;
            } else if (message->nlmsg_type == NLMSG_ERROR
                && message->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr))
                && static_cast<const nlmsgerr *>(NLMSG_DATA(message))->error == -ENOENT) {
                inode = 0;
            }
        }
    }
    ::close(channel);
    return inode;
}

SocketOwnership descriptorsHold(qint64 processIdentifier, quint64 inode)
{
    const QByteArray folder = "/proc/" + QByteArray::number(processIdentifier) + "/fd";
    DIR *descriptors = ::opendir(folder.constData());
    if (!descriptors)
        return errno == ENOENT ? SocketOwnership::NotOwned : SocketOwnership::Unknown;
    const QByteArray wanted = "socket:[" + QByteArray::number(inode) + ']';
    SocketOwnership ownership = SocketOwnership::NotOwned;
    int seen = 0;
    while (const dirent *entry = ::readdir(descriptors)) {
        if (entry->d_name[0] == '.')
            continue;
        if (++seen > maxDescriptors) {
            ownership = SocketOwnership::Unknown;
            break;
        }
        char link[64];
        const ssize_t length = ::readlinkat(::dirfd(descriptors), entry->d_name, link, sizeof link);
        if (length == wanted.size() && std::memcmp(link, wanted.constData(), size_t(length)) == 0) {
            ownership = SocketOwnership::Owned;
            break;
        }
    }
    ::closedir(descriptors);
    return ownership;
}

std::unique_ptr<QIODevice> openFile(const QString &path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    return file;
}

} // namespace

SocketOwnership tcpPeerOwnership(const QHostAddress &peerAddress, quint16 peerPort,
    const QHostAddress &localAddress, quint16 localPort, qint64 processIdentifier,
    const SocketTableOpener &openTable)
{
    if (processIdentifier <= 0)
        return SocketOwnership::Unknown;
    const QHostAddress peer = plainAddress(peerAddress);
    const QHostAddress local = plainAddress(localAddress);
    // The kernel is asked for the one socket where it can be; the tables are read where it
    // cannot, and where a test gives its own.
    if (!openTable) {
        if (const std::optional<quint64> inode
            = socketInodeFromKernel(peer, peerPort, local, localPort)) {
            return *inode == 0 ? SocketOwnership::Unknown
                               : descriptorsHold(processIdentifier, *inode);
        }
    }
    const SocketTableOpener open = openTable ? openTable : SocketTableOpener(&openFile);
    const auto find = [&](const QString &path) {
        return socketInode(open(path).get(), peer, peerPort, local, localPort);
    };
    // Looked for once more (socketowner.h).
    quint64 inode = 0;
    for (int attempt = 0; attempt < 2 && inode == 0; ++attempt) {
        inode = find(QStringLiteral("/proc/net/tcp"));
        if (inode == 0)
            inode = find(QStringLiteral("/proc/net/tcp6"));
    }
    if (inode == 0)
        return SocketOwnership::Unknown;
    return descriptorsHold(processIdentifier, inode);
}

} // namespace platform
