#include "app/targettitles.h"

#include "connection/interfaceserver.h"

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
    return titles;
}

QStringList PZServerTitles(const QList<PZInterfaceServer *> &servers)
{
    QList<PZTargetName> names;
    names.reserve(servers.size());
    for (const PZInterfaceServer *server : servers)
        names.append({ server->displayName(), server->processIdentifier() });
    return PZTargetTitles(names);
}
