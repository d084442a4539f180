#include "app/targettitles.h"

#include "connection/server.h"

#include <QCoreApplication>
#include <QHash>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PZComponentOutlineController", text);
}

// What a title says of the target's process: its id where names are shared, and whether the
// connection is known to be that process's; a claim not checked yet is told wherever it is
// listed, as a false one is.
QString processPart(const PZTargetName &target, bool nameShared)
{
    if (target.processIdentifier <= 0)
        return {};
    const QString pid = QString::number(target.processIdentifier);
    if (target.claim == PZTargetName::Claim::NotOwned)
        return tr("not process %1").arg(pid);
    if (target.claim == PZTargetName::Claim::Unchecked)
        return tr("pid %1, unchecked").arg(pid);
    if (!nameShared)
        return {};
    if (target.claim == PZTargetName::Claim::CannotTell)
        return tr("pid %1, unverified").arg(pid);
    return tr("pid %1").arg(pid);
}

} // namespace

QStringList PZTargetTitles(const QList<PZTargetName> &targets)
{
    QHash<QString, int> uses;
    for (const PZTargetName &target : targets)
        ++uses[target.displayName];
    QStringList parts;
    QStringList titles;
    parts.reserve(targets.size());
    titles.reserve(targets.size());
    for (const PZTargetName &target : targets) {
        parts.append(processPart(target, uses.value(target.displayName) > 1));
        // One pass: a '%' in the name stays as it is.
        titles.append(parts.constLast().isEmpty()
                ? target.displayName
                : QStringLiteral("%1 [%2]").arg(target.displayName, parts.constLast()));
    }
    QHash<QString, int> titleUses;
    for (const QString &title : std::as_const(titles))
        ++titleUses[title];
    for (qsizetype index = 0; index < titles.size(); ++index) {
        const PZTargetName &target = targets.at(index);
        if (titleUses.value(titles.at(index)) < 2 || target.connection.isEmpty())
            continue;
        titles[index] = parts.at(index).isEmpty()
            ? tr("%1 [from %2]").arg(target.displayName, target.connection)
            : tr("%1 [%2, from %3]").arg(target.displayName, parts.at(index), target.connection);
    }
    return titles;
}

QStringList PZServerTitles(const QList<PZInterfaceServer *> &servers)
{
    QList<PZTargetName> names;
    names.reserve(servers.size());
    for (const PZInterfaceServer *server : servers) {
        const QString host = server->server()->host();
        const QString address
            = host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
        names.append({ server->displayName(), server->processIdentifier(),
            QStringLiteral("%1:%2").arg(address).arg(server->server()->peerPort()),
            server->processClaim() });
    }
    return PZTargetTitles(names);
}
