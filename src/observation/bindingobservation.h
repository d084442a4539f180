#pragma once

#include "observation/cancellable.h"

#include <QPointer>
#include <QRecursiveMutex>
#include <QVariantMap>

#include <memory>

// Binding option: a true value asks that cancelling the binding also sets the bound property
// to nil.
inline constexpr QLatin1StringView PZNilOnCancelBindingOption("PZNilOnCancelBindingOption");

// One binding (platform/binding.h) held from creation until cancel(), so that an owner's
// bindings and observations are set up and torn down together. Holds neither the bound object
// nor the target.
//
//     auto binding = PZBindingObservation::bindingWithObject(
//         checkBox, QStringLiteral("checked"), controller, QStringLiteral("selection.enabled"),
//         {});
class PZBindingObservation : public PZCancellable
{
public:
    static std::shared_ptr<PZBindingObservation> bindingWithObject(QObject *object,
        const QString &bindingName, QObject *targetObject, const QString &keyPath,
        const QVariantMap &options);

    PZBindingObservation(QObject *object, const QString &bindingName, QObject *targetObject,
        const QString &keyPath, const QVariantMap &options);
    ~PZBindingObservation() override;

    void cancel() override;
    bool isCancelled() const override { return m_cancelled; }

    QObject *object() const { return m_object; }
    QString bindingName() const { return m_bindingName; }
    QObject *targetObject() const { return m_targetObject; }
    QString keyPath() const { return m_keyPath; }
    QVariantMap options() const { return m_options; }
    // "<PZBindingObservation: 0x…>{object=…, binding=… target=… keyPath=…}"
    QString description() const;

private:
    QPointer<QObject> m_object;
    QString m_bindingName;
    QPointer<QObject> m_targetObject;
    QString m_keyPath;
    QVariantMap m_options;
    bool m_cancelled = false;
    QRecursiveMutex m_lock;
};
