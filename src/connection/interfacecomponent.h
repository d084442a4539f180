#pragma once

#include "platform/object.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class PZInterface;
class PZInterfaceComponent;
class PZInterfaceComponentDelegate;

using PZInterfaceComponentPtr = std::shared_ptr<PZInterfaceComponent>;

// One object of the inspected application (a window, view, menu item, cell, constraint …), as
// the interface server keeps it from one refresh to the next by the index the target gave it.
// Its property values live in one dictionary that key-value coding reaches for every key the
// class does not declare: reading such a key reads the dictionary, and writing one is an edit
// that the component stores and reports to its delegate, which sends it to the target.
//
// Created and filled only by the interface server, whose table holds every component of the
// last refresh; tree nodes and the shell's selections share them. A component refers to its
// children, its model and its delegate weakly: the table keeps the children alive, so a target
// that reports a cycle cannot make components keep themselves alive.
class PZInterfaceComponent : public platform::Object,
                             public std::enable_shared_from_this<PZInterfaceComponent>
{
    Q_OBJECT

public:
    PZInterfaceComponent();
    ~PZInterfaceComponent() override;

    quint64 index() const { return m_index; }
    void setIndex(quint64 index);
    // The object's address in the target.
    quint64 instance() const { return m_instance; }
    void setInstance(quint64 instance);
    // The target object's class name.
    QString className() const { return m_className; }
    void setClassName(const QString &className);
    QString superclassNames() const { return m_superclassNames; }
    void setSuperclassNames(const QString &names);
    QString bundlePath() const { return m_bundlePath; }
    void setBundlePath(const QString &path);
    // The types-table classes of which the object is a kind ("NSButton", "NSControl" …).
    QStringList types() const { return m_types; }
    void setTypes(const QStringList &types);
    QStringList categories() const { return m_categories; }
    void setCategories(const QStringList &categories);

    // Property key to value, the null object standing for no value. Replacing it tells the
    // observers of each key whose value changed, and those of "properties".
    QVariantMap properties() const { return m_properties; }
    void setProperties(const QVariantMap &properties);

    // The children still alive, in the target's order.
    QList<PZInterfaceComponentPtr> components() const;
    void setComponents(const QList<PZInterfaceComponentPtr> &components);
    // Whether the child list is the given one, the same objects in the same order.
    bool hasComponents(const QList<PZInterfaceComponentPtr> &components) const;

    PZInterface *interface() const;
    void setInterface(PZInterface *interface);
    PZInterfaceComponentDelegate *delegate() const;
    // A delegate that is a QObject is forgotten when it is destroyed.
    void setDelegate(PZInterfaceComponentDelegate *delegate);

    // The last snapshot as the target sent it (encoded, PNG or the like); empty when it sent
    // none. Setting it always notifies "componentImage". Components may share one.
    QByteArray componentImageData() const { return m_componentImageData; }
    void setComponentImageData(const QByteArray &data);
    // The snapshot decoded, each time it is asked for, scaled down to fit within
    // maxComponentImageSide on each side; null when there is none, it does not decode, or its
    // full size is more than Qt's image readers may allocate.
    QImage componentImage() const;
    static constexpr int maxComponentImageSide = 4096;

    // The outline's title: the class name and the object's own title, or the kind and constant
    // of a layout constraint.
    QString componentTitle() const;
    // A 16×16-point icon for the object's kind.
    QImage componentIcon() const;
    bool componentCanHide() const;
    bool isComponentHidden() const;
    // An edit of the property that holds the object's hidden state; nothing when it cannot hide.
    void setComponentHidden(bool hidden);
    // The component itself when it is a cell, a control's first cell child, else null.
    PZInterfaceComponent *pzCell() const;

    // "<PZInterfaceComponent: 0x…>{index=…, title=…, instance=0x…}"
    QString description() const;

    // The icon image of the given name ("PZWindow", "PZConstraintLeft" …), 16×16 points,
    // made once and shared; a null image for an unknown name.
    static QImage iconNamed(const QString &name);
    // The components as key-value coding answers lists of objects.
    static QVariantList objectList(const QList<PZInterfaceComponentPtr> &components);

    bool readKey(const QString &key, QVariant &value) const override;
    bool writeKey(const QString &key, const QVariant &value) override;
    QVariant valueForUndefinedKey(const QString &key) const override;
    void setValueForUndefinedKey(const QVariant &value, const QString &key) override;
    bool automaticallyNotifiesObserversForKey(const QString &key) const override;
    QStringList keyPathsForValuesAffectingKey(const QString &key) const override;

private:
    QVariant property(const QString &key) const { return m_properties.value(key); }
    void editProperties(const QVariant &value);
    QString constraintTitle() const;

    quint64 m_index = 0;
    quint64 m_instance = 0;
    QString m_className;
    QString m_superclassNames;
    QString m_bundlePath;
    QStringList m_types;
    QStringList m_categories;
    QVariantMap m_properties;
    QList<std::weak_ptr<PZInterfaceComponent>> m_components;
    QPointer<PZInterface> m_interface;
    PZInterfaceComponentDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    QByteArray m_componentImageData;
};
