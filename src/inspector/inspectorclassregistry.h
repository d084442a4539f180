#pragma once

#include <QHash>
#include <QString>

#include <functional>

struct QMetaObject;
class QObject;

// The classes that inspector descriptions may name in "class" attributes (slices and custom
// property editors), by name. Each entry makes an instance for an owner; the reader checks the
// entry's kind before it makes one. The kit's own classes are there from the first use.
class PZInspectorClassRegistry
{
public:
    using Factory = std::function<QObject *(QObject *owner)>;

    struct Entry
    {
        const QMetaObject *metaObject = nullptr;
        Factory factory;
    };

    static PZInspectorClassRegistry &shared();

    // Registers the node class under the name; a name that is taken gets the new class.
    template <typename Node> void registerClass(const QString &name)
    {
        registerClass(
            name, &Node::staticMetaObject, [](QObject *owner) { return new Node(owner); });
    }
    void registerClass(const QString &name, const QMetaObject *metaObject, Factory factory);
    // The entry of the name; one without a meta-object when there is none.
    Entry entry(const QString &name) const;

private:
    PZInspectorClassRegistry();

    QHash<QString, Entry> m_entries;
};
