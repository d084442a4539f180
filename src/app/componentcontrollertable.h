#pragma once

#include "objectmodel/object.h"

#include <QHash>
#include <QStringList>

#include <memory>

namespace platform {
class ArrayController;
}

// The components inspector's array controllers by type or category name, as key-value coding
// reads them: "<name>" answers the controller, nil for a name without one. A table never
// changes: a name met for the first time makes a new table, written whole to the inspector's
// "categorizedComponentControllers", so that observers of key paths through it move to the new
// table and on to the controller of their name.
class PZComponentControllerTable : public platform::Object
{
    Q_OBJECT

public:
    using Controllers = QHash<QString, std::shared_ptr<platform::ArrayController>>;

    explicit PZComponentControllerTable(Controllers controllers, QObject *parent = nullptr);
    ~PZComponentControllerTable() override;

    const Controllers &controllers() const { return m_controllers; }
    platform::ArrayController *controller(const QString &name) const;

    bool readKey(const QString &key, QVariant &value) const override;
    bool answersKey(const QString &key) const override;

private:
    const Controllers m_controllers;
};
