#include "objectmodel/itemaction.h"

#include <QObject>
#include <QVariant>

namespace platform {
namespace {

// The same property the main menu's commands carry their action in.
constexpr char actionProperty[] = "pzAction";

} // namespace

void setItemAction(QObject *item, const QString &action)
{
    if (item)
        item->setProperty(actionProperty, action);
}

QString itemAction(const QObject *item)
{
    return item ? item->property(actionProperty).toString() : QString();
}

} // namespace platform
