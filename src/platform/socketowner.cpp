#include "platform/socketowner.h"

#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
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
