#include "support/testkit/ownconnection.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSet>

#include <unistd.h>

namespace testkit {

namespace {

// The inodes of this process's sockets, from the links in /proc/self/fd ("socket:[inode]").
QSet<QByteArray> socketInodes()
{
    QSet<QByteArray> inodes;
    const QString folder = QStringLiteral("/proc/self/fd");
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::System);
    for (const QString &entry : entries) {
        char target[64] = {};
        const QByteArray path = QFile::encodeName(folder + u'/' + entry);
        const ssize_t length = ::readlink(path.constData(), target, sizeof target - 1);
        const QByteArray link(target, length > 0 ? length : 0);
        if (link.startsWith("socket:[") && link.endsWith(']'))
            inodes.insert(link.mid(8, link.size() - 9));
    }
    return inodes;
}

// The port of an address as /proc/net/tcp writes it: hexadecimal address, colon, hexadecimal
// port.
quint16 portOf(const QByteArray &address)
{
    return quint16(address.mid(address.lastIndexOf(':') + 1).toUInt(nullptr, 16));
}

} // namespace

bool isFromThisProcess(quint16 peerPort, quint16 listenerPort)
{
    const QSet<QByteArray> inodes = socketInodes();
    for (const char *table : { "/proc/net/tcp", "/proc/net/tcp6" }) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // "sl local_address rem_address st ... uid timeout inode ...", after a heading line.
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (const QByteArray &line : lines) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 10 || !fields.at(1).contains(':'))
                continue;
            if (portOf(fields.at(1)) == peerPort && portOf(fields.at(2)) == listenerPort
                && inodes.contains(fields.at(9)))
                return true;
        }
    }
    return false;
}

} // namespace testkit
