#pragma once

#include "platform/valuetypes.h"

#include <QList>
#include <QString>

// The colour lists of the process, in their order: "System", "Apple" and "Crayons". Each is a
// named list of keys with one colour per key, built once.
struct PZColorList
{
    QString name;
    QList<QPair<QString, platform::Color>> entries;

    QStringList keys() const;
    platform::Color colorForKey(const QString &key) const;
    bool operator==(const PZColorList &) const = default;
};

namespace colorlists {

const QList<PZColorList> &availableColorLists();
// The list of that name; an empty list when there is none.
PZColorList colorListNamed(const QString &name);

} // namespace colorlists
