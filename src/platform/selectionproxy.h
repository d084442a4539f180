#pragma once

#include "platform/object.h"

#include <QPointer>

namespace platform {

class ArrayController;

// The "selection" of an array controller: reading a key answers the selected objects' common
// value, the multiple-values marker when they differ, the no-selection marker when nothing is
// selected and the not-applicable marker when a selected object lacks the key; writing a key
// sets it on every selected object. Observers of a key hear every change of it in a selected
// object and every change of the selection. Owned by its controller.
class SelectionProxy : public Object
{
    Q_OBJECT

public:
    explicit SelectionProxy(ArrayController *controller);

    bool readKey(const QString &key, QVariant &value) const override;
    bool writeKey(const QString &key, const QVariant &value) override;
    bool answersKey(const QString &key) const override;
    bool automaticallyNotifiesObserversForKey(const QString &key) const override;
    QStringList keyPathsForValuesAffectingKey(const QString &key) const override;
    QString collectionKeyForOperators() const override;

    // The controller announces changes of its selection through its proxy as well.
    void willChangeSelection();
    void didChangeSelection();

private:
    QVariant commonValue(const QString &key) const;

    QPointer<ArrayController> m_controller;
};

} // namespace platform
