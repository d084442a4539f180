#pragma once

#include "objectmodel/keyvaluechange.h"
#include "platform/indexset.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <memory>

// Base class of the model objects that take part in key-value coding and observing with more
// than their Q_PROPERTYs: a key table of their own (readKey/writeKey), undefined-key hooks,
// manual or automatic notification per key, and keys that depend on other key paths. Setters
// announce their changes; NOTIFY signals of an Object are not listened to.
//
//     class Item : public platform::Object {
//         Q_OBJECT
//         Q_PROPERTY(QString title READ title WRITE setTitle)
//     public:
//         void setTitle(const QString &title) { setValueAndNotify(m_title, title, u"title"_s); }
//         QStringList keyPathsForValuesAffectingKey(const QString &key) const override
//         {
//             return key == u"displayName"_s ? QStringList{u"title"_s} : QStringList{};
//         }
//     };
namespace platform {

namespace kvo {
class ObservationInfo;
struct ObservationInfoSlot;
// Drops every registration on a model object that is being destroyed.
void releaseObservationInfo(std::shared_ptr<ObservationInfo> info);
} // namespace kvo

class Object : public QObject
{
    Q_OBJECT

public:
    explicit Object(QObject *parent = nullptr);
    ~Object() override;

    // The class's own key table: answer true when the key is one of its keys.
    virtual bool readKey(const QString &key, QVariant &value) const;
    virtual bool writeKey(const QString &key, const QVariant &value);

    // Keys that are neither in the table nor Q_PROPERTYs. By default nil, and a write is
    // dropped with a warning.
    virtual QVariant valueForUndefinedKey(const QString &key) const;
    virtual void setValueForUndefinedKey(const QVariant &value, const QString &key);

    // Whether key-value coding writes of the key announce the change themselves (the default);
    // a class that announces a key by hand answers false for it.
    virtual bool automaticallyNotifiesObserversForKey(const QString &key) const;

    // The key paths whose changes are also changes of the key.
    virtual QStringList keyPathsForValuesAffectingKey(const QString &key) const;

    // Told as an observer of a key path beginning with the key registers, before its
    // dependencies are followed; an object that announces changes on behalf of others starts
    // relaying the key here. Does nothing by default.
    virtual void observingBeganForKey(const QString &key);

    // Whether the object answers the key: a key of its table or a Q_PROPERTY by default; a
    // class whose undefined-key hooks answer keys of their own says so here.
    virtual bool answersKey(const QString &key) const;

    // For an object that stands for a collection (a controller's selection): the key of that
    // collection, to which collection operators ("@count", "@distinctUnionOfObjects") apply.
    // Empty by default.
    virtual QString collectionKeyForOperators() const;

    void willChangeValue(const QString &key);
    void didChangeValue(const QString &key);
    void willChange(KeyValueChangeKind kind, const IndexSet &indexes, const QString &key);
    void didChange(KeyValueChangeKind kind, const IndexSet &indexes, const QString &key);

protected:
    // Stores the value and announces the change when it differs from the one held; answers
    // whether it differed.
    template <typename T> bool setValueAndNotify(T &member, const T &value, const QString &key)
    {
        if (member == value)
            return false;
        willChangeValue(key);
        member = value;
        didChangeValue(key);
        return true;
    }

private:
    friend struct kvo::ObservationInfoSlot;
    // The record of this object's observers once anything observes it, held here rather than
    // among the associated values: observing a model object for the first time costs neither an
    // entry in that store nor a connection to its destroyed signal, and an announcement on an
    // object nobody ever observed ends at an empty pointer. The destructor drops the
    // registrations, so observers stop hearing before the object is gone.
    std::shared_ptr<kvo::ObservationInfo> m_observationInfo;
};

} // namespace platform
