#pragma once

#include "uikit/viewcontroller.h"

#include <QLatin1StringView>
#include <QStringList>
#include <QVariantList>

// The view controller that owns the built-in layout: every key path of the layout is read and
// written on it by key-value coding, and these are its keys, declared once here. Whoever
// inspects the components (the components inspector, or a stub in tests) provides the
// controllers and the arrange items and announces a new table of controllers. The resource
// lists, which the inspecting side sets, and the plain state that only the layout's choosers
// write are kept here.
class PZLayoutOwner : public PZViewController
{
    Q_OBJECT
    Q_PROPERTY(QObject *componentsController READ componentsController CONSTANT)
    Q_PROPERTY(QObject *categorizedComponentControllers READ categorizedComponentControllers NOTIFY
            categorizedComponentControllersChanged)
    Q_PROPERTY(QStringList imageResources READ imageResources WRITE setImageResources NOTIFY
            imageResourcesChanged)
    Q_PROPERTY(QStringList soundResources READ soundResources WRITE setSoundResources NOTIFY
            soundResourcesChanged)
    Q_PROPERTY(QVariantList arrangeMenuItems READ arrangeMenuItems NOTIFY arrangeMenuItemsChanged)
    Q_PROPERTY(
        quint32 rectangleType READ rectangleType WRITE setRectangleType NOTIFY rectangleTypeChanged)
    Q_PROPERTY(bool availableForMacOSX1080AndLater READ isAvailableForMacOSX1080AndLater CONSTANT)
    Q_PROPERTY(bool pzExternalTigerEditMode READ pzExternalTigerEditMode WRITE
            setPzExternalTigerEditMode NOTIFY pzExternalTigerEditModeChanged)
    Q_PROPERTY(bool pzExternalPantherEditMode READ pzExternalPantherEditMode WRITE
            setPzExternalPantherEditMode NOTIFY pzExternalPantherEditModeChanged)

public:
    struct Key
    {
        static constexpr QLatin1StringView categorizedComponentControllers {
            "categorizedComponentControllers"
        };
        static constexpr QLatin1StringView imageResources { "imageResources" };
        static constexpr QLatin1StringView soundResources { "soundResources" };
    };

    explicit PZLayoutOwner(QObject *parent = nullptr);

    // The controller over all inspected components.
    virtual QObject *componentsController() const = 0;
    // One array controller per type or category name met so far; a new table is announced by
    // categorizedComponentControllersChanged.
    virtual QObject *categorizedComponentControllers() const = 0;
    // The arrange commands, as object values of QActions.
    virtual QVariantList arrangeMenuItems() const = 0;

    // The names of the target's images and sounds, offered by the resource editors.
    QStringList imageResources() const { return m_imageResources; }
    void setImageResources(const QStringList &names);
    QStringList soundResources() const { return m_soundResources; }
    void setSoundResources(const QStringList &names);

    // The rectangle the view size inspector shows: 0 frame, 1 layout rectangle.
    quint32 rectangleType() const { return m_rectangleType; }
    void setRectangleType(quint32 type);
    // Every toolkit version this program runs with has what these parts of the layout edit.
    virtual bool isAvailableForMacOSX1080AndLater() const { return true; }
    // The edit mode of date formats: NO basic, YES advanced; never sent to the target.
    bool pzExternalTigerEditMode() const { return m_tigerEditMode; }
    void setPzExternalTigerEditMode(bool advanced);
    bool pzExternalPantherEditMode() const { return m_pantherEditMode; }
    void setPzExternalPantherEditMode(bool advanced);

    // Whether values of the key can be written to the components of the type or category
    // name: an editor of a key that cannot is shown read-only. Here every key can.
    virtual bool writesKey(const QString &valuesName, const QString &key) const
    {
        Q_UNUSED(valuesName);
        Q_UNUSED(key);
        return true;
    }

    // The action of four editors after their edit (the combo box's font and the slider's style
    // among them): nothing here needs its bounds brought to a legal size, and every edit stays
    // as written. Virtual, so that an owner of its own may do more.
    Q_INVOKABLE virtual void constrainBoundsOfSelectionToNearestLegalSize() { }

signals:
    void categorizedComponentControllersChanged();
    void imageResourcesChanged();
    void soundResourcesChanged();
    void arrangeMenuItemsChanged();
    void rectangleTypeChanged();
    void pzExternalTigerEditModeChanged();
    void pzExternalPantherEditModeChanged();

private:
    QStringList m_imageResources;
    QStringList m_soundResources;
    quint32 m_rectangleType = 0;
    bool m_tigerEditMode = false;
    bool m_pantherEditMode = false;
};
