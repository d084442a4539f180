#include "app/targettitles.h"

#include "connection/interfaceserver.h"
#include "connection/server.h"

#include <QCoreApplication>
#include <QHash>

QStringList PZTargetTitles(const QList<PZTargetName> &targets)
{
    QHash<QString, int> uses;
    for (const PZTargetName &target : targets)
        ++uses[target.displayName];
    QStringList titles;
    titles.reserve(targets.size());
    for (const PZTargetName &target : targets) {
        if (uses.value(target.displayName) > 1 && target.processIdentifier > 0)
            // One pass: a '%' in the name stays as it is.
            titles.append(QCoreApplication::translate("PZComponentOutlineController", "%1 [pid %2]")
                              .arg(target.displayName, QString::number(target.processIdentifier)));
        else
            titles.append(target.displayName);
    }
    QHash<QString, int> titleUses;
    for (const QString &title : std::as_const(titles))
        ++titleUses[title];
    for (qsizetype index = 0; index < titles.size(); ++index) {
        const PZTargetName &target = targets.at(index);
        if (titleUses.value(titles.at(index)) < 2 || target.connection.isEmpty())
            continue;
        titles[index] = target.processIdentifier > 0 && uses.value(target.displayName) > 1
            ? QCoreApplication::translate("PZComponentOutlineController", "%1 [pid %2, from %3]")
                  .arg(target.displayName, QString::number(target.processIdentifier),
                      target.connection)
            : QCoreApplication::translate("PZComponentOutlineController", "%1 [from %2]")
                  .arg(target.displayName, target.connection);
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
            QStringLiteral("%1:%2").arg(address).arg(server->server()->peerPort()) });
    }
    return PZTargetTitles(names);
}
