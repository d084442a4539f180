#pragma once

#include "objectmodel/arraycontroller.h"
#include "objectmodel/object.h"

#include <QHash>

#include <memory>

// The owner's array controllers by type or category name, as one observable object: a key path
// "<name>.selectedObjects" through it follows the controller of the name from the moment it is
// added, and the controller's own changes after that. Owns its controllers; a name keeps its
// controller once added.
class PZNamedControllers : public platform::Object
{
    Q_OBJECT

public:
    explicit PZNamedControllers(QObject *parent = nullptr);
    ~PZNamedControllers() override;

    platform::ArrayController *controller(const QString &name) const;
    QStringList names() const { return m_controllers.keys(); }
    // Adds the controller under the name, announced to observers of that key; a name that has
    // one keeps it, and the existing one is answered.
    platform::ArrayController *addController(const QString &name);

    bool readKey(const QString &key, QVariant &value) const override;
    bool answersKey(const QString &key) const override;

private:
    QHash<QString, std::shared_ptr<platform::ArrayController>> m_controllers;
};
