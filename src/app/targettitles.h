#pragma once

#include "connection/interfaceserver.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// A listed target as its text in the target list is made from it.
struct PZTargetName
{
    using Claim = PZInterfaceServer::ProcessClaim;

    PZTargetName(QString name = QString(), qint64 pid = 0, QString from = QString(),
        Claim processClaim = Claim::Unchecked)
        : displayName(std::move(name))
        , processIdentifier(pid)
        , connection(std::move(from))
        , claim(processClaim)
    { }

    QString displayName;
    // 0 while the target has not told it.
    qint64 processIdentifier = 0;
    // Where its connection comes from ("host:port").
    QString connection;
    // Whether its connection is known to be that process's.
    Claim claim = Claim::Unchecked;
};

// The texts of the target list, in the order of the targets: each target's display name
// ("name (host)"); where several listed targets share one (an application running twice on a
// host), each of those that told its process id has it added, so that the entries differ.
// A target whose connection is known not to be the process it claims says so wherever it is
// listed ("not process <pid>"), so does one whose claim is not checked yet ("pid <pid>,
// unchecked"), and one where the system cannot tell says so beside its process id
// ("unverified"). Where several still share a text (a peer claiming another's name and
// process id), each of those has its connection added as well.
QStringList PZTargetTitles(const QList<PZTargetName> &targets);

// The same for listed servers, from their display names, process ids and claims.
QStringList PZServerTitles(const QList<PZInterfaceServer *> &servers);
