#pragma once

#include <QString>
#include <QVariantMap>

class PZInterfaceComponent;

// Told of every edit of a component's property, that is every write of a key that the
// component does not declare. The interface server that created the component implements it
// and sends the edit to the target. The component does not own its delegate.
class PZInterfaceComponentDelegate
{
public:
    virtual ~PZInterfaceComponentDelegate() = default;

    // The change holds exactly the old and the new value (platform::KeyValueChangeOldKey and
    // KeyValueChangeNewKey), the null object standing for no value.
    virtual void interfaceComponentDidChangeValueForKey(
        PZInterfaceComponent *component, const QString &key, const QVariantMap &change)
        = 0;
};
