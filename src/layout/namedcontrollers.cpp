/*
 * Creates array controllers by name on demand and serves them as observable keys. Reading never
 * creates one; only addController does.
 */
#include "layout/namedcontrollers.h"

#include "platform/value.h"

PZNamedControllers::PZNamedControllers(QObject *parent)
    : platform::Object(parent)
{ }

PZNamedControllers::~PZNamedControllers() = default;

platform::ArrayController *PZNamedControllers::controller(const QString &name) const
{
    // A missing name yields an empty shared pointer, hence null.
    return m_controllers.value(name).get();
}

platform::ArrayController *PZNamedControllers::addController(const QString &name)
{
    if (platform::ArrayController *existing = controller(name))
        return existing;
    auto controller = std::make_shared<platform::ArrayController>();
    // The insertion stands between the two calls so that observers of the name see nil before and
    // the controller after.
    willChangeValue(name);
    m_controllers.insert(name, controller);
    didChangeValue(name);
    return controller.get();
}

bool PZNamedControllers::readKey(const QString &key, QVariant &value) const
{
    // A name without a controller reads as nil, as a dictionary's missing entry does.
    platform::ArrayController *found = controller(key);
    value = found ? platform::fromObject(found) : QVariant();
    return true;
}

bool PZNamedControllers::answersKey(const QString &) const
{
    // Every name is accepted, even before its controller exists.
    return true;
}
