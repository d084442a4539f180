/*
 * Answers an item model's roles for a row's object by reading the column's key paths, and writes
 * check states back through key-value coding.
 */
#include "objectmodel/itemmodelcolumn.h"

#include "objectmodel/keyvaluecoding.h"
#include "platform/value.h"

namespace platform {
namespace {

QVariant shown(const QVariant &value)
{
    return isMarker(value) || isNullObject(value) ? QVariant() : value;
}

} // namespace

QVariant ItemModelColumn::data(const QVariant &object, int role) const
{
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && !keyPath.isEmpty())
        return shown(valueForKeyPath(object, keyPath));
    if (role == Qt::DecorationRole && !decorationKeyPath.isEmpty())
        return shown(valueForKeyPath(object, decorationKeyPath));
    if (role == Qt::CheckStateRole && isCheckable(object))
        return boolValue(valueForKeyPath(object, checkStateKeyPath)) ? Qt::Checked : Qt::Unchecked;
    return QVariant();
}

bool ItemModelColumn::isCheckable(const QVariant &object) const
{
    if (checkStateKeyPath.isEmpty())
        return false;
    return checkableKeyPath.isEmpty() || boolValue(valueForKeyPath(object, checkableKeyPath));
}

bool ItemModelColumn::setCheckState(const QVariant &object, Qt::CheckState state) const
{
    // Reading works on dictionaries too, but the write needs an object, so a dictionary row can
    // show a check state and still refuse a new one.
    QObject *target = objectValue(object);
    if (!target || !isCheckable(object))
        return false;
    // Qt::PartiallyChecked is stored as false.
    setValueForKeyPath(target, state == Qt::Checked, checkStateKeyPath);
    return true;
}

} // namespace platform
