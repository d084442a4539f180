#pragma once

#include "objectmodel/arraycontroller.h"
#include "objectmodel/object.h"
#include "objectmodel/undomanager.h"
#include "platform/value.h"

#include <QPointer>
#include <QVariant>

// An edited object: a value of any kind, a second value that stands as its default, whether its
// superview is flipped, and a count of writes. Each write of the value registers its undo with
// the item's undo manager, when it has one, as the model objects of the inspector do.
class EditedItem : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue)
    Q_PROPERTY(QVariant fallback READ fallback WRITE setFallback)
    Q_PROPERTY(QVariant inFlipped READ inFlipped WRITE setInFlipped)

public:
    explicit EditedItem(const QVariant &value = {}, QObject *parent = nullptr)
        : platform::Object(parent)
        , m_value(value)
    { }

    QVariant value() const { return m_value; }
    void setValue(const QVariant &value)
    {
        ++writes;
        if (undoManager) {
            const QVariant old = m_value;
            undoManager->registerUndo(this, [this, old] { setValue(old); });
        }
        setValueAndNotify(m_value, value, QStringLiteral("value"));
    }
    QVariant fallback() const { return m_fallback; }
    void setFallback(const QVariant &fallback)
    {
        setValueAndNotify(m_fallback, fallback, QStringLiteral("fallback"));
    }
    QVariant inFlipped() const { return m_inFlipped; }
    void setInFlipped(const QVariant &flipped)
    {
        setValueAndNotify(m_inFlipped, flipped, QStringLiteral("inFlipped"));
    }

    int writes = 0;
    QPointer<platform::UndoManager> undoManager;

private:
    QVariant m_value;
    QVariant m_fallback;
    QVariant m_inFlipped;
};

// The owner of the editors: an array controller of items (key paths "items.selection.value"),
// whose empty selection stays empty as the inspector's controllers' does; an enabled flag, a list
// of names, an undo manager (which the test's host offers to the responder chain) and an action
// it counts. Items are made by the owner from values, or given by the test.
class EditedOwner : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QObject *items READ items CONSTANT)
    Q_PROPERTY(QVariant flag READ flag WRITE setFlag)
    Q_PROPERTY(QVariant names READ names WRITE setNames)

public:
    // Items with the values, every one selected, each registering undo with the owner's manager.
    explicit EditedOwner(const QVariantList &values = {}, QObject *parent = nullptr)
        : platform::Object(parent)
    {
        m_items.setAvoidsEmptySelection(false);
        if (values.isEmpty())
            return;
        QList<int> all;
        for (int i = 0; i < values.size(); ++i)
            all.append(i);
        setValues(values, all, &m_undoManager);
    }

    QObject *items() { return &m_items; }
    platform::ArrayController &controller() { return m_items; }
    QVariant flag() const { return m_flag; }
    void setFlag(const QVariant &flag) { setValueAndNotify(m_flag, flag, QStringLiteral("flag")); }
    QVariant names() const { return m_names; }
    void setNames(const QVariant &names)
    {
        setValueAndNotify(m_names, names, QStringLiteral("names"));
    }
    platform::UndoManager &undo() { return m_undoManager; }

    Q_INVOKABLE void didEdit() { ++actions; }

    // Makes items with the values (each registering undo with the manager) and selects those
    // at the indexes.
    QList<EditedItem *> setValues(const QVariantList &values, const QList<int> &selected,
        platform::UndoManager *undoManager = nullptr)
    {
        qDeleteAll(m_made);
        m_made.clear();
        for (const QVariant &value : values) {
            auto *item = new EditedItem(value, this);
            item->undoManager = undoManager;
            m_made.append(item);
        }
        setItems(m_made, selected);
        return m_made;
    }
    // Makes the test's items the controller's content and selects those at the indexes.
    void setItems(const QList<EditedItem *> &items, const QList<int> &selected)
    {
        m_content = items;
        QVariantList content;
        for (EditedItem *item : items)
            content.append(platform::fromObject(item));
        m_items.setContent(content);
        select(selected);
    }
    void select(const QList<int> &selected)
    {
        QList<EditedItem *> chosen;
        for (int index : selected)
            chosen.append(m_content[index]);
        selectItems(chosen);
    }
    void selectItems(const QList<EditedItem *> &items)
    {
        QVariantList chosen;
        for (EditedItem *item : items)
            chosen.append(platform::fromObject(item));
        m_items.setSelectedObjects(chosen);
    }

    QList<EditedItem *> all() const { return m_content; }
    EditedItem *item(int index) const { return m_content.at(index); }
    QVariantList values() const
    {
        QVariantList values;
        for (EditedItem *item : m_content)
            values.append(item->value());
        return values;
    }

    int actions = 0;

private:
    platform::ArrayController m_items;
    platform::UndoManager m_undoManager;
    QList<EditedItem *> m_made;
    QList<EditedItem *> m_content;
    QVariant m_flag;
    QVariant m_names;
};
