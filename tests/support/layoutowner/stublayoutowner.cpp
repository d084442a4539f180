#include "stublayoutowner.h"

#include "layout/arrangemenuitems.h"
#include "platform/value.h"

#include <QAction>
#include <QSet>

PZStubComponent::PZStubComponent(const QStringList &types, const QStringList &categories,
    const QVariantMap &properties, QObject *parent)
    : platform::Object(parent)
    , m_types(types)
    , m_categories(categories)
    , m_properties(properties)
{ }

QVariant PZStubComponent::valueForUndefinedKey(const QString &key) const
{
    // A key that was never set gives an invalid QVariant.
    return m_properties.value(key);
}

void PZStubComponent::setValueForUndefinedKey(const QVariant &value, const QString &key)
{
    // The map must change between the two notifications, so that observers can tell the old value
    // from the new. A write of an equal value is logged and notified as well.
    willChangeValue(key);
    m_properties.insert(key, value);
    m_writes.append({ key, value });
    didChangeValue(key);
}

bool PZStubComponent::answersKey(const QString &) const
{
    return true;
}

PZStubLayoutOwner::PZStubLayoutOwner(QObject *parent)
    : PZLayoutOwner(parent)
    , m_componentsController(std::make_unique<platform::ArrayController>())
    , m_controllers(std::make_unique<PZNamedControllers>())
{
    for (QAction *item : PZArrangeMenu::createItems(this))
        m_arrangeMenuItems.append(platform::fromObject(item));
}

PZStubLayoutOwner::~PZStubLayoutOwner() = default;

QObject *PZStubLayoutOwner::componentsController() const
{
    return m_componentsController.get();
}

bool PZStubLayoutOwner::isAvailableForMacOSX1080AndLater() const
{
    QVariant answer;
    // A subclass's answer wins over the base class, even when it is false.
    if (readKey(QStringLiteral("availableForMacOSX1080AndLater"), answer))
        return answer.toBool();
    return PZLayoutOwner::isAvailableForMacOSX1080AndLater();
}

bool PZStubLayoutOwner::readKey(const QString &, QVariant &) const
{
    return false;
}

platform::ArrayController *PZStubLayoutOwner::controller(const QString &name) const
{
    return m_controllers->controller(name);
}

void PZStubLayoutOwner::inspect(const QList<PZStubComponent *> &components)
{
    inspectObjects(QList<QObject *>(components.cbegin(), components.cend()));
}

void PZStubLayoutOwner::inspectObjects(const QList<QObject *> &components)
{
    QVariantList all;
    QSet<QString> common;
    bool first = true;
    for (QObject *component : components) {
        all.append(platform::fromObject(component));
        const QStringList names = component->property("types").toStringList()
            + component->property("categories").toStringList();
        const QSet<QString> own(names.cbegin(), names.cend());
        // The first object's names start the set, since intersecting with an empty one would stay
        // empty. Names {A, B} and then {B, C} leave {B}.
        common = first ? own : common.intersect(own);
        first = false;
        for (const QString &name : names)
            m_controllers->addController(name);
    }
    // Runs over names from earlier calls too, so a controller whose name is no longer shared is
    // emptied rather than left with old objects.
    for (const QString &name : m_controllers->names()) {
        const QVariantList content = common.contains(name) ? all : QVariantList();
        m_controllers->controller(name)->setContent(content);
        m_controllers->controller(name)->setSelectedObjects(content);
    }
    // Set last, so the named controllers are already current when observers of this one react.
    m_componentsController->setContent(all);
}
