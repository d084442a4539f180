#pragma once

#include "objectmodel/arraycontroller.h"
#include "objectmodel/object.h"
#include "objectmodel/undomanager.h"
#include "platform/value.h"

#include <QPointer>
#include <QVariant>

// An edited object: one value of any kind, whether its superview is flipped, the default a
// size checkbox writes, and the undo registrations a main window makes for its writes.
class GeometryItem : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue)
    Q_PROPERTY(QVariant inFlipped READ inFlipped WRITE setInFlipped)
    Q_PROPERTY(QVariant defaultValue READ defaultValue WRITE setDefaultValue)

public:
    explicit GeometryItem(const QVariant &value = {}, QObject *parent = nullptr)
        : platform::Object(parent)
        , m_value(value)
    { }

    QVariant value() const { return m_value; }
    void setValue(const QVariant &value)
    {
        ++writes;
        const QVariant old = m_value;
        if (undoManager)
            undoManager->registerUndo(this, [this, old] { setValue(old); });
        setValueAndNotify(m_value, value, QStringLiteral("value"));
    }
    QVariant inFlipped() const { return m_inFlipped; }
    void setInFlipped(const QVariant &flipped)
    {
        setValueAndNotify(m_inFlipped, flipped, QStringLiteral("inFlipped"));
    }
    QVariant defaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QVariant &value)
    {
        setValueAndNotify(m_defaultValue, value, QStringLiteral("defaultValue"));
    }

    int writes = 0;
    QPointer<platform::UndoManager> undoManager;

private:
    QVariant m_value;
    QVariant m_inFlipped;
    QVariant m_defaultValue;
};

// The owner of the edited objects: an array controller of items, with the first two selected
// unless told otherwise, and an undo manager that the responder chain finds through it as the
// window controller. Key paths: "items.selection.value" and so on.
class GeometryOwner : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QObject *items READ items CONSTANT)
    Q_PROPERTY(QObject *undoManager READ undoManager CONSTANT)

public:
    explicit GeometryOwner(const QVariantList &values, QObject *parent = nullptr)
        : platform::Object(parent)
    {
        QVariantList content;
        for (const QVariant &value : values) {
            auto *item = new GeometryItem(value, this);
            item->undoManager = &m_undoManager;
            m_items.append(item);
            content.append(platform::fromObject(item));
        }
        // An empty selection stays empty, as the inspector's controllers do.
        m_controller.setAvoidsEmptySelection(false);
        m_controller.setContent(content);
        select(m_items);
    }

    QObject *items() { return &m_controller; }
    QObject *undoManager() { return &m_undoManager; }
    platform::UndoManager &undo() { return m_undoManager; }
    QList<GeometryItem *> all() const { return m_items; }
    GeometryItem *item(int index) const { return m_items.at(index); }

    void select(const QList<GeometryItem *> &items)
    {
        QVariantList chosen;
        for (GeometryItem *item : items)
            chosen.append(platform::fromObject(item));
        m_controller.setSelectedObjects(chosen);
    }
    QVariantList values() const
    {
        QVariantList values;
        for (GeometryItem *item : m_items)
            values.append(item->value());
        return values;
    }

    Q_INVOKABLE void didEdit() { ++actions; }
    int actions = 0;

private:
    platform::ArrayController m_controller;
    platform::UndoManager m_undoManager;
    QList<GeometryItem *> m_items;
};
