#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// One column of an item model over controller objects: key paths of the row's object shown in
// it, and its header title.
struct ItemModelColumn
{
    // Shown for Qt::DisplayRole and Qt::EditRole.
    QString keyPath;
    // Shown for Qt::DecorationRole when given.
    QString decorationKeyPath;
    QString title;

    // The column's data of an object for a role; markers and the null object show as nothing.
    QVariant data(const QVariant &object, int role) const;
};

} // namespace platform
