#pragma once

#include "objectmodel/object.h"

#include <QPointer>
#include <QVariant>
#include <QVariantList>

// A small observable model for the observation kit's tests: a value, a to-many list of items
// and a child, each announcing its changes.
class KvoTestNode : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue)
    Q_PROPERTY(QVariantList items READ items WRITE setItems)
    Q_PROPERTY(KvoTestNode *child READ child WRITE setChild)

public:
    using Object::Object;

    QVariant value() const { return m_value; }
    // Announces every write, equal or not, as a platform setter does.
    void setValue(const QVariant &value)
    {
        willChangeValue(QStringLiteral("value"));
        m_value = value;
        didChangeValue(QStringLiteral("value"));
    }

    QVariantList items() const { return m_items; }
    void setItems(const QVariantList &items)
    {
        willChangeValue(QStringLiteral("items"));
        m_items = items;
        didChangeValue(QStringLiteral("items"));
    }
    void insertItem(qsizetype index, const QVariant &item)
    {
        const platform::IndexSet indexes(index);
        willChange(platform::KeyValueChangeKind::Insertion, indexes, QStringLiteral("items"));
        m_items.insert(index, item);
        didChange(platform::KeyValueChangeKind::Insertion, indexes, QStringLiteral("items"));
    }

    KvoTestNode *child() const { return m_child; }
    void setChild(KvoTestNode *child)
    {
        willChangeValue(QStringLiteral("child"));
        m_child = child;
        didChangeValue(QStringLiteral("child"));
    }

private:
    QVariant m_value;
    QVariantList m_items;
    QPointer<KvoTestNode> m_child;
};
