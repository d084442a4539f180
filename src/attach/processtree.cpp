#include "attach/processtree.h"

#include <QDir>
#include <QFile>
#include <QMultiHash>

#include <csignal>

namespace PZProcessTree {

namespace {

// The parent named in /proc/PID/stat: the fourth field, after the name in parentheses, which
// may itself hold blanks and parentheses.
qint64 parentOf(const QString &statPath)
{
    QFile file(statPath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = file.readAll();
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return 0;
    const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : 0;
}

} // namespace

QList<qint64> descendants(qint64 processIdentifier, const QString &procRoot)
{
    QMultiHash<qint64, qint64> children;
    const QStringList entries = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isProcess = false;
        const qint64 child = entry.toLongLong(&isProcess);
        if (isProcess)
            children.insert(parentOf(procRoot + u'/' + entry + QStringLiteral("/stat")), child);
    }
    QList<qint64> found;
    QList<qint64> pending { processIdentifier };
    while (!pending.isEmpty()) {
        const QList<qint64> below = children.values(pending.takeLast());
        for (const qint64 child : below) {
            if (child == processIdentifier || found.contains(child))
                continue;
            found.append(child);
            pending.append(child);
        }
    }
    return found;
}

void killWithDescendants(qint64 processIdentifier, qint64 processGroup)
{
    if (processIdentifier <= 0)
        return;
    const QList<qint64> helpers = descendants(processIdentifier);
    if (processGroup > 0)
        ::kill(-pid_t(processGroup), SIGKILL);
    ::kill(pid_t(processIdentifier), SIGKILL);
    for (const qint64 helper : helpers)
        ::kill(pid_t(helper), SIGKILL);
}

} // namespace PZProcessTree
