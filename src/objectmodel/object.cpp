/*
 * Supplies what a model class inherits when it overrides nothing: an empty key table, hooks that
 * log unknown keys, automatic notification and no dependent keys. The announcing members pass
 * straight to the free functions, so announcements made either way on one object nest together.
 */
#include "objectmodel/object.h"

#include "objectmodel/keyvalueobserving.h"
#include "objectmodel/objectmodellog.h"
#include "platform/log.h"
#include "platform/peertext.h"

#include <QDebug>

namespace platform {

Object::Object(QObject *parent)
    : QObject(parent)
{ }

Object::~Object()
{
    // Moving the pointer out empties the member before the release runs. Derived parts are already
    // destroyed here, so virtual calls would reach this class's defaults.
    if (m_observationInfo)
        kvo::releaseObservationInfo(std::move(m_observationInfo));
}

bool Object::readKey(const QString &, QVariant &) const
{
    return false;
}

bool Object::writeKey(const QString &, const QVariant &)
{
    return false;
}

QVariant Object::valueForUndefinedKey(const QString &key) const
{
    PZLog(objectmodelLog,
        QStringLiteral("%1 is not key value coding-compliant for the key %2")
            .arg(QString::fromLatin1(metaObject()->className()), platform::escapedText(key)));
    return QVariant();
}

void Object::setValueForUndefinedKey(const QVariant &, const QString &key)
{
    PZLog(objectmodelLog,
        QStringLiteral("%1 is not key value coding-compliant for the key %2")
            .arg(QString::fromLatin1(metaObject()->className()), platform::escapedText(key)));
}

bool Object::answersKey(const QString &key) const
{
    // The value read is discarded; the answer alone counts. Inherited properties are found too, so
    // "objectName" gives true.
    QVariant value;
    return readKey(key, value) || metaObject()->indexOfProperty(key.toLatin1().constData()) >= 0;
}

QString Object::collectionKeyForOperators() const
{
    return QString();
}

bool Object::automaticallyNotifiesObserversForKey(const QString &) const
{
    return true;
}

QStringList Object::keyPathsForValuesAffectingKey(const QString &) const
{
    return {};
}

void Object::observingBeganForKey(const QString &) { }

void Object::willChangeValue(const QString &key)
{
    // The qualifier is required: inside the class the bare name finds this one-argument member,
    // which hides the free function.
    platform::willChangeValue(this, key);
}

void Object::didChangeValue(const QString &key)
{
    platform::didChangeValue(this, key);
}

void Object::willChange(KeyValueChangeKind kind, const IndexSet &indexes, const QString &key)
{
    platform::willChange(this, kind, indexes, key);
}

void Object::didChange(KeyValueChangeKind kind, const IndexSet &indexes, const QString &key)
{
    platform::didChange(this, kind, indexes, key);
}

} // namespace platform
