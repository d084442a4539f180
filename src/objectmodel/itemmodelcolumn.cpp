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
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return shown(valueForKeyPath(object, keyPath));
    if (role == Qt::DecorationRole && !decorationKeyPath.isEmpty())
        return shown(valueForKeyPath(object, decorationKeyPath));
    return QVariant();
}

} // namespace platform
