#pragma once

#include "objectmodel/object.h"

#include <QStringList>
#include <QVariantList>

// What the built-in layout reads and writes on its owner, by key-value coding. The controllers
// and resource lists belong to whoever inspects the components (the components inspector, or a
// stub in tests): they implement the accessors and announce changes of these keys. The plain
// state that only the layout's choosers write lives here.
class PZLayoutOwner : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QObject *componentsController READ componentsController)
    Q_PROPERTY(QObject *categorizedComponentControllers READ categorizedComponentControllers)
    Q_PROPERTY(QStringList imageResources READ imageResources)
    Q_PROPERTY(QStringList soundResources READ soundResources)
    Q_PROPERTY(QVariantList arrangeMenuItems READ arrangeMenuItems)
    Q_PROPERTY(quint32 rectangleType READ rectangleType WRITE setRectangleType)
    Q_PROPERTY(bool availableForMacOSX1080AndLater READ isAvailableForMacOSX1080AndLater CONSTANT)
    Q_PROPERTY(
        bool pzExternalTigerEditMode READ pzExternalTigerEditMode WRITE setPzExternalTigerEditMode)
    Q_PROPERTY(bool pzExternalPantherEditMode READ pzExternalPantherEditMode WRITE
            setPzExternalPantherEditMode)

public:
    struct Key
    {
        static constexpr QLatin1StringView categorizedComponentControllers {
            "categorizedComponentControllers"
        };
    };

    explicit PZLayoutOwner(QObject *parent = nullptr);

    // The controller over all inspected components.
    virtual QObject *componentsController() const = 0;
    // One array controller per type or category name met so far (a PZNamedControllers).
    virtual QObject *categorizedComponentControllers() const = 0;
    virtual QStringList imageResources() const = 0;
    virtual QStringList soundResources() const = 0;
    // The arrange commands, as object values of QActions.
    virtual QVariantList arrangeMenuItems() const = 0;

    // The rectangle the view size inspector shows: 0 frame, 1 layout rectangle.
    quint32 rectangleType() const { return m_rectangleType; }
    void setRectangleType(quint32 type);
    // Every toolkit version this program runs with has what these parts of the layout edit.
    bool isAvailableForMacOSX1080AndLater() const { return true; }
    // The edit mode of date formats: NO basic, YES advanced; never sent to the target.
    bool pzExternalTigerEditMode() const { return m_tigerEditMode; }
    void setPzExternalTigerEditMode(bool advanced);
    bool pzExternalPantherEditMode() const { return m_pantherEditMode; }
    void setPzExternalPantherEditMode(bool advanced);

    // The action of the combo box's font and the slider's style: the edit is already written,
    // and nothing needs its bounds brought to a legal size here, so it does nothing.
    Q_INVOKABLE void constrainBoundsOfSelectionToNearestLegalSize() { }

private:
    quint32 m_rectangleType = 0;
    bool m_tigerEditMode = false;
    bool m_pantherEditMode = false;
};
