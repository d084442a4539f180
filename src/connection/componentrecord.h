#pragma once

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <utility>

struct PZComponentChange;

// What one entry of the "components" dictionary of a "get-components" result tells of its
// component: each field read and checked as a component takes it, without the component, so
// that it is safe on any thread. A channel's decode queue reads the entries of a first tree so,
// in two halves beside each other; the tree reader then only makes the components and sets what
// was read, and reads the entries of any other tree the same way itself.
struct PZComponentRecord
{
    // The fields of an entry's dictionary.
    enum class Field : quint8 {
        index,
        parent,
        instance,
        className,
        superclasses,
        bundlePath,
        types,
        categories,
        properties,
        layoutManaged,
        components,
        image,
    };
    // Text lists made from the lists of one tree by where a list's entries are and how many:
    // equal lists of a tree are one list as decoded (the archive shares equal values), so their
    // components share one text list. Valid while that tree is held.
    using TextLists = QHash<std::pair<const void *, qsizetype>, QStringList>;

    // Reads the entry of the key; with the change of a dictionary read before, only the fields
    // that differ from it.
    static PZComponentRecord read(const QString &key, const QVariant &entry,
        const PZComponentChange *change, TextLists &textLists);
    // The name of the field in a dictionary.
    static const QString &nameOf(Field field);

    // Whether the field is to be set: it was read (a missing one reads as its empty value); a
    // field of another kind, or one that did not change, is not.
    bool has(Field field) const { return m_fields & (1u << unsigned(field)); }
    void note(Field field) { m_fields |= quint16(1u << unsigned(field)); }

    // What the entry is; when no component's dictionary, nothing else is read, and `unreadable`
    // holds what is not (the entry's value, or its dictionary's index).
    enum class Entry : quint8 { component, notADictionary, withoutIndex };
    QString key;
    Entry entry = Entry::component;
    QVariant unreadable;
    // The index the key gives, and the one the dictionary gives.
    quint64 keyIndex = 0;
    quint64 index = 0;
    quint64 instance = 0;
    QString className;
    QString superclassNames;
    QString bundlePath;
    QStringList types;
    QStringList categories;
    QVariantMap properties;
    // The target reported the properties (a missing dictionary is none).
    bool propertiesReported = false;
    // The keys whose values differ from those read before, when the change knows them.
    std::optional<QStringList> changedProperties;
    bool layoutManaged = false;
    // As sent, nil for null: the parent and the children name other components of the tree,
    // and the snapshot is checked against the component.
    QVariant parent;
    QVariant components;
    QVariant image;
    // Each field a title reads (class name, types, properties) was read or did not change.
    bool titleRead = true;
    // The folded title the fields read give, when the decode queue worked it out.
    std::optional<QString> foldedTitle;
    // The fields of another kind than a component takes, with their values.
    QList<std::pair<Field, QVariant>> malformed;

private:
    quint16 m_fields = 0;
};
