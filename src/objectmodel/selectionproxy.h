#pragma once

#include "objectmodel/object.h"
#include "platform/timedpass.h"

#include <QHash>
#include <QPointer>

#include <memory>

namespace platform {

class ArrayController;

// The "selection" of an array controller: reading a key answers the selected objects' common
// value, the multiple-values marker when they differ, the no-selection marker when nothing is
// selected and the not-applicable marker when a selected object lacks the key; writing a key
// sets it on every selected object. Observers of a key hear every change of it in a selected
// object and every change of the selection: the proxy follows each observed key in the selected
// objects once, for all its observers, and announces their changes as its own. Owned by its
// controller.
//
// The common value of an observed key is kept once computed, so the many readers of one key
// after a change fold the selection once: it is dropped at every announced change of the key in
// a selected object and of the selection, and in any case at the next pass of the event loop,
// which bounds the life of a value that changed unannounced. In a large selection (followed in
// passes) it is kept until a change of the key or of the selection is heard.
//
// A large selection is followed in passes of a few milliseconds, one per turn of the event loop;
// once the last is done, every followed key is announced as changed. Until then those keys read
// as no selection.
class SelectionProxy : public Object
{
    Q_OBJECT

public:
    explicit SelectionProxy(ArrayController *controller);
    ~SelectionProxy() override;

    bool readKey(const QString &key, QVariant &value) const override;
    bool writeKey(const QString &key, const QVariant &value) override;
    bool answersKey(const QString &key) const override;
    bool automaticallyNotifiesObserversForKey(const QString &key) const override;
    QStringList keyPathsForValuesAffectingKey(const QString &key) const override;
    QString collectionKeyForOperators() const override;
    void observingBeganForKey(const QString &key) override;

    // Whether a large selection is still being followed in passes: its keys are announced as
    // changed once the last pass is done.
    bool isFollowingSelection() const;

    // Runs the passes the proxies' relays have queued, a few milliseconds' worth in all;
    // answers whether some are left.
    static bool runQueuedPasses(TimedPass &pass);

    // The controller announces changes of its selection through its proxy as well.
    void willChangeSelection();
    void didChangeSelection();

private:
    class KeyRelay;

    QVariant commonValue(const QString &key) const;
    // Kept until the key or the selection changes, or the event loop's next pass.
    void keepCommonValue(const QString &key, const QVariant &value) const;
    void forgetCommonValue(const QString &key);
    void forgetCommonValues();

    QPointer<ArrayController> m_controller;
    std::unique_ptr<KeyRelay> m_relay;
    mutable QHash<QString, QVariant> m_commonValues;
    mutable bool m_forgetScheduled = false;
};

} // namespace platform
