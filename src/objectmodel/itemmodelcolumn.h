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
    // Shown for Qt::CheckStateRole when given (a truth value), and written back when the user
    // checks the item; only rows whose value at checkableKeyPath is true have a check state,
    // when that is given.
    QString checkStateKeyPath = {};
    QString checkableKeyPath = {};

    // The column's data of an object for a role; markers and the null object show as nothing.
    QVariant data(const QVariant &object, int role) const;
    // Whether the object's row has a check state in this column.
    bool isCheckable(const QVariant &object) const;
    // Writes a check state; false when the row has none.
    bool setCheckState(const QVariant &object, Qt::CheckState state) const;
};

} // namespace platform
