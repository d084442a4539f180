/*
 * Answers key-value reads from a fixed hash of array controllers, taking the whole key as the name
 * to look up.
 */
#include "app/componentcontrollertable.h"

#include "objectmodel/arraycontroller.h"
#include "platform/value.h"

PZComponentControllerTable::PZComponentControllerTable(Controllers controllers, QObject *parent)
    : platform::Object(parent)
    , m_controllers(std::move(controllers))
{ }

PZComponentControllerTable::~PZComponentControllerTable() = default;

platform::ArrayController *PZComponentControllerTable::controller(const QString &name) const
{
    // The pointer does not own: the temporary shared_ptr ends here and the table's hash keeps the
    // controller alive.
    return m_controllers.value(name).get();
}

bool PZComponentControllerTable::readKey(const QString &key, QVariant &value) const
{
    platform::ArrayController *found = controller(key);
    value = found ? platform::fromObject(found) : QVariant();
    // True even for an unlisted name, which thus reads as an empty QVariant.
    return true;
}

bool PZComponentControllerTable::answersKey(const QString &) const
{
    return true;
}
