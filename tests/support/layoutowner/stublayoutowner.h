#pragma once

#include "layout/layoutowner.h"
#include "layout/namedcontrollers.h"
#include "objectmodel/arraycontroller.h"

#include <QHash>
#include <QList>
#include <QPair>

#include <memory>

// An inspected component as the layout sees it: its types and categories, the four declared
// identity keys, and every other key read from and written to its properties, each write
// noted so that tests can tell what an edit sent.
class PZStubComponent : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(quint64 instance READ instance CONSTANT)
    Q_PROPERTY(QString className READ className CONSTANT)
    Q_PROPERTY(QString superclassNames READ superclassNames CONSTANT)
    Q_PROPERTY(QString bundlePath READ bundlePath CONSTANT)
    Q_PROPERTY(QStringList types READ types CONSTANT)
    Q_PROPERTY(QStringList categories READ categories CONSTANT)

public:
    // The first type is the class; the others are its superclasses.
    PZStubComponent(const QStringList &types, const QStringList &categories,
        const QVariantMap &properties = {}, QObject *parent = nullptr);

    quint64 instance() const { return m_instance; }
    void setInstance(quint64 instance) { m_instance = instance; }
    QString className() const { return m_types.value(0); }
    QString superclassNames() const { return m_types.mid(1).join(QStringLiteral(", ")); }
    QString bundlePath() const { return QStringLiteral("/usr/lib/libQt6Widgets.so.6"); }
    QStringList types() const { return m_types; }
    QStringList categories() const { return m_categories; }
    QVariantMap properties() const { return m_properties; }
    // What was written by key, in order.
    QList<QPair<QString, QVariant>> writes() const { return m_writes; }

    QVariant valueForUndefinedKey(const QString &key) const override;
    void setValueForUndefinedKey(const QVariant &value, const QString &key) override;
    bool answersKey(const QString &key) const override;

private:
    quint64 m_instance = 0;
    QStringList m_types;
    QStringList m_categories;
    QVariantMap m_properties;
    QList<QPair<QString, QVariant>> m_writes;
};

// The owner keys of the layout over stub components, kept as the components inspector keeps
// them: one controller over all inspected components, and one per type or category name met so
// far that selects every inspected component while the name is common to all of them.
class PZStubLayoutOwner : public PZLayoutOwner
{
    Q_OBJECT

public:
    explicit PZStubLayoutOwner(QObject *parent = nullptr);
    ~PZStubLayoutOwner() override;

    QObject *componentsController() const override;
    QObject *categorizedComponentControllers() const override { return m_controllers.get(); }
    // The real arrange items: they send their actions along the responder chain.
    QVariantList arrangeMenuItems() const override { return m_arrangeMenuItems; }
    // What readKey answers for the key, else YES.
    bool isAvailableForMacOSX1080AndLater() const override;

    // An owner key that a test's owner answers its own way (an owner on an older toolkit
    // answers "availableForMacOSX1080AndLater" with NO); none by default.
    virtual bool readKey(const QString &key, QVariant &value) const;

    // Inspects these components, in this order; an empty list inspects nothing.
    void inspect(const QList<PZStubComponent *> &components);
    // The same for any objects that answer "types" and "categories" as components do (the
    // interface server's own components among them).
    void inspectObjects(const QList<QObject *> &components);
    platform::ArrayController *controller(const QString &name) const;

    // Counts the editors' requests to bring the selection to a legal size.
    void constrainBoundsOfSelectionToNearestLegalSize() override { ++legalSizeRequests; }
    int legalSizeRequests = 0;

private:
    std::unique_ptr<platform::ArrayController> m_componentsController;
    std::unique_ptr<PZNamedControllers> m_controllers;
    QVariantList m_arrangeMenuItems;
};
