#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace platform {

// What keeps a row or a node across a rearrangement: objects by address, other values by
// their content. Controllers and item models match old and new contents with it.
struct ValueIdentity
{
    quintptr object = 0;
    QString text;
    bool operator==(const ValueIdentity &) const = default;
};

size_t qHash(const ValueIdentity &identity, size_t seed = 0);
ValueIdentity valueIdentity(const QVariant &value);

} // namespace platform
