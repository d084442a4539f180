#pragma once

#include "objectmodel/keyvaluechange.h"
#include "platform/indexset.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <deque>
#include <memory>
#include <vector>

// Key-value observing on any QObject. An observer registers for a key path of an object with
// options (New 1, Old 2, Initial 4, Prior 8; other bits are kept and ignored here) and a context,
// and is told of each change through observeValue() with a change dictionary
// (platform/keyvaluechange.h). The Initial option delivers once before addObserver returns.
//
// Who announces changes:
// - platform::Object's setters (setValueAndNotify, or willChangeValue/didChangeValue by hand),
//   and key-value coding writes for keys that notify automatically;
// - for other QObjects, the NOTIFY signal of the observed Q_PROPERTY (old value from a cache);
// - to-many changes with willChange/didChange and the kind and indexes.
// Key paths ("a.b.c") follow the chain: replacing a or b re-registers on the new objects; where
// a hop holds an array, the rest of the path is observed on each object element (re-hooked as
// the array changes), through "@distinctUnionOfObjects.<rest>" as well, so a change inside an
// element is a change of the path; an operator on an object that stands for a collection
// (Object::collectionKeyForOperators) follows that collection; a
// dictionary along the path is a value, so replacing it (or writing one of its entries through
// key-value coding) notifies the path's observers. Keys declared as affecting another one
// (Object::keyPathsForValuesAffectingKey) notify that key's observers too.
//
// An observed object destroyed first drops its registrations: its observers just stop hearing.
// An observer destroyed first removes its own registrations. Everything happens on the main
// thread.
//
//     class Watcher : public platform::KeyValueObserver {
//         void observeValue(const QString &keyPath, QObject *object, const QVariantMap &change,
//                           void *context) override { ... }
//     };
//     platform::addObserver(model, &watcher, QStringLiteral("selection.name"),
//                           platform::KeyValueObservingOptionNew, &kContext);
//     ...
//     platform::removeObserver(model, &watcher, QStringLiteral("selection.name"), &kContext);
namespace platform {

namespace kvo {
class Observance;
}

class KeyValueObserver;
void addObserver(QObject *object, KeyValueObserver *observer, const QString &keyPath,
    KeyValueObservingOptions options, void *context);

// The receiving end of key-value observing.
class KeyValueObserver
{
public:
    KeyValueObserver() = default;
    KeyValueObserver(const KeyValueObserver &) = delete;
    KeyValueObserver &operator=(const KeyValueObserver &) = delete;
    // Removes every registration this observer still has.
    virtual ~KeyValueObserver();

    virtual void observeValue(
        const QString &keyPath, QObject *object, const QVariantMap &change, void *context)
        = 0;

protected:
    // Removes every registration this observer has, at once.
    void removeAllObservations();

private:
    friend class kvo::Observance;
    friend void addObserver(
        QObject *, KeyValueObserver *, const QString &, KeyValueObservingOptions, void *);
    // One of this observer's registrations has ended: once half the list has, the list lets go
    // of them. An entry pins its registration's memory, which was made in one block with it.
    void observanceDetached();

    // A deque: an observer of every object of a large selection holds millions, and a vector
    // growing would move them all within one registration.
    std::deque<std::weak_ptr<kvo::Observance>> m_observances;
    size_t m_pruneAt = 16;
    size_t m_detachedCount = 0;
};

// Removes the latest matching registration (the same observer, key path and context); a
// registration that no longer exists (its object was destroyed) is ignored.
void removeObserver(
    QObject *object, KeyValueObserver *observer, const QString &keyPath, void *context);
// Where observing a key path goes on after the object's first key, as the observations above
// follow it: the path observed next and the objects it is observed on (the object the first
// key holds, or each object element of the array it holds, the rest of the path then taken past
// "@distinctUnionOfObjects" and empty after other operators). Nothing follows a single key, an
// operator as first key (the operator observes its collection itself), or a plain value.
struct KeyPathContinuation
{
    QString keyPath;
    QList<QObject *> objects;
};
KeyPathContinuation keyPathContinuation(QObject *object, const QString &keyPath);

// Whether anything observes the object at all; for tests and diagnostics.
bool hasObservers(const QObject *object);
// Whether anything observes a key path of the object that begins with the key.
bool hasObserversForKey(const QObject *object, const QString &key);

// Announcements of a change of one key of the object. Calls nest: observers hear once, when the
// outermost did-change ends.
void willChangeValue(QObject *object, const QString &key);
void didChangeValue(QObject *object, const QString &key);
void willChange(
    QObject *object, KeyValueChangeKind kind, const IndexSet &indexes, const QString &key);
void didChange(
    QObject *object, KeyValueChangeKind kind, const IndexSet &indexes, const QString &key);

} // namespace platform
