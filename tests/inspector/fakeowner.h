#pragma once

#include "objectmodel/arraycontroller.h"
#include "objectmodel/object.h"
#include "platform/value.h"

#include <QVariant>

// An edited object with a few keys of the kinds editors show.
class FakeItem : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QVariant state READ state WRITE setState)
    Q_PROPERTY(bool shown READ isShown WRITE setShown)

public:
    explicit FakeItem(const QVariant &state = {}, QObject *parent = nullptr)
        : platform::Object(parent)
        , m_state(state)
    { }

    QVariant state() const { return m_state; }
    void setState(const QVariant &state)
    {
        ++writes;
        setValueAndNotify(m_state, state, QStringLiteral("state"));
    }
    bool isShown() const { return m_shown; }
    void setShown(bool shown) { setValueAndNotify(m_shown, shown, QStringLiteral("shown")); }

    int writes = 0;

private:
    QVariant m_state;
    bool m_shown = true;
};

// The owner of a tree: an array controller of items, a plain value, and an action it counts.
class FakeOwner : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QObject *items READ items CONSTANT)
    Q_PROPERTY(QVariant flag READ flag WRITE setFlag)

public:
    explicit FakeOwner(QObject *parent = nullptr)
        : platform::Object(parent)
    { }

    QObject *items() { return &m_items; }
    platform::ArrayController &controller() { return m_items; }
    QVariant flag() const { return m_flag; }
    void setFlag(const QVariant &flag) { setValueAndNotify(m_flag, flag, QStringLiteral("flag")); }

    Q_INVOKABLE void didEdit() { ++actions; }

    // Makes the items the controller's content and selects the ones at the indexes.
    void setItems(const QList<FakeItem *> &items, const QList<int> &selected)
    {
        QVariantList content;
        for (FakeItem *item : items)
            content.append(platform::fromObject(item));
        m_items.setContent(content);
        QVariantList chosen;
        for (int index : selected)
            chosen.append(platform::fromObject(items[index]));
        m_items.setSelectedObjects(chosen);
    }

    int actions = 0;

private:
    platform::ArrayController m_items;
    QVariant m_flag;
};
