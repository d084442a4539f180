/*
 * Wraps one binding in an object: the constructor establishes it and cancel() takes it down. The
 * destructor does not unbind but reports an observation that was dropped without cancel(), so an
 * owner must cancel before releasing it.
 */
#include "observation/bindingobservation.h"

#include "objectmodel/binding.h"
#include "objectmodel/keyvaluecoding.h"
#include "platform/assertion.h"
#include "platform/value.h"

std::shared_ptr<PZBindingObservation> PZBindingObservation::bindingWithObject(QObject *object,
    const QString &bindingName, QObject *targetObject, const QString &keyPath,
    const QVariantMap &options)
{
    return std::make_shared<PZBindingObservation>(
        object, bindingName, targetObject, keyPath, options);
}

PZBindingObservation::PZBindingObservation(QObject *object, const QString &bindingName,
    QObject *targetObject, const QString &keyPath, const QVariantMap &options)
    : m_object(object)
    , m_bindingName(bindingName)
    , m_targetObject(targetObject)
    , m_keyPath(keyPath)
    , m_options(options)
{
    // The arguments are checked before bind() is reached.
    PZParameterAssertText(object, "object");
    PZParameterAssertText(!bindingName.isEmpty(), "bindingName");
    PZParameterAssertText(targetObject, "targetObject");
    PZParameterAssertText(!keyPath.isEmpty(), "keyPath");
    platform::bind(object, bindingName, targetObject, keyPath, options);
}

PZBindingObservation::~PZBindingObservation()
{
    if (!m_cancelled)
        platform::reportCaughtFailure(
            QStringLiteral("Observation is not cancelled: %1").arg(description()));
}

void PZBindingObservation::cancel()
{
    // The lock is recursive, so a cancel() made on the same thread from code that the steps below
    // trigger does not deadlock.
    QMutexLocker locker(&m_lock);
    if (m_cancelled)
        return;
    // Set before unbinding, so that such a nested call returns at the check above instead of
    // unbinding twice.
    m_cancelled = true;
    platform::unbind(m_object, m_bindingName);
    // The nil is written after unbinding, when this binding no longer connects the property to the
    // target. Both steps need the object and the name, which is why the members are cleared last.
    if (platform::boolValue(m_options.value(PZNilOnCancelBindingOption)))
        platform::setValueForKeyPath(m_object, QVariant(), m_bindingName);
    m_object = nullptr;
    m_bindingName.clear();
    m_targetObject = nullptr;
    m_keyPath.clear();
    m_options.clear();
}

// After cancel() the object, binding, target and key path have been cleared, so only the address
// still tells observations apart.
QString PZBindingObservation::description() const
{
    return QStringLiteral(
        "<PZBindingObservation: 0x%1>{object=%2, binding=%3 target=%4 keyPath=%5}")
        .arg(quintptr(this), 0, 16)
        .arg(platform::describe(platform::fromObject(m_object)), m_bindingName,
            platform::describe(platform::fromObject(m_targetObject)), m_keyPath);
}
