/*
 * Presents a group of selected objects as one object for key-value access. Reads fold the
 * elements' values into a single value or a marker, and writes spread one value over them; both
 * ask the controller for its current selection. Observers are reached through the dependency on
 * the selectedObjects path and through the will/did pair around a selection change.
 */
#include "platform/selectionproxy.h"

#include "platform/arraycontroller.h"
#include "platform/keyvaluecoding.h"
#include "platform/value.h"

#include <QMetaObject>

namespace platform {
namespace {

const QString SelectedObjectsKey = QStringLiteral("selectedObjects");

bool applies(const QVariant &element, const QString &key)
{
    // A map accepts every key, so a missing entry does not make the key inapplicable.
    if (element.metaType().id() == QMetaType::QVariantMap)
        return true;
    const QObject *object = objectValue(element);
    if (!object)
        return false;
    if (const auto *model = qobject_cast<const Object *>(object))
        return model->answersKey(key);
    // Finds declared properties only; dynamic ones are not in the meta-object.
    return object->metaObject()->indexOfProperty(key.toLatin1().constData()) >= 0;
}

} // namespace

SelectionProxy::SelectionProxy(ArrayController *controller)
    : m_controller(controller)
{ }

QVariant SelectionProxy::commonValue(const QString &key) const
{
    const QVariantList selected = m_controller ? m_controller->selectedObjects() : QVariantList();
    if (selected.isEmpty())
        return noSelectionMarker();
    QVariant common;
    for (qsizetype index = 0; index < selected.size(); ++index) {
        // Elements are judged in order and the first verdict stands: values 1 and 2 followed by an
        // object without the key answer multiple values, not inapplicable.
        if (!applies(selected.at(index), key))
            return notApplicableMarker();
        const QVariant value = valueForKey(selected.at(index), key);
        if (index == 0)
            common = value;
        else if (differ(common, value))
            return multipleValuesMarker();
    }
    return common;
}

bool SelectionProxy::readKey(const QString &key, QVariant &value) const
{
    if (key == SelectedObjectsKey)
        value = m_controller ? m_controller->selectedObjects() : QVariantList();
    else
        value = commonValue(key);
    return true;
}

bool SelectionProxy::writeKey(const QString &key, const QVariant &value)
{
    // A marker stands for a state of the selection, so writing it back would overwrite the
    // objects' real values. The key still counts as handled.
    if (key == SelectedObjectsKey || isMarker(value) || !m_controller)
        return true;
    for (const QVariant &element : m_controller->selectedObjects()) {
        if (QObject *object = objectValue(element))
            setValue(object, value, key);
    }
    return true;
}

bool SelectionProxy::answersKey(const QString &) const
{
    return true;
}

bool SelectionProxy::automaticallyNotifiesObserversForKey(const QString &) const
{
    // The selected objects announce their own changes, which reach the proxy's observers.
    return false;
}

QStringList SelectionProxy::keyPathsForValuesAffectingKey(const QString &key) const
{
    if (key == SelectedObjectsKey || key.startsWith(u'@'))
        return {};
    // For "name" this gives "selectedObjects.name"; keys starting with "@" are left out above.
    return { SelectedObjectsKey + u'.' + key };
}

QString SelectionProxy::collectionKeyForOperators() const
{
    return SelectedObjectsKey;
}

void SelectionProxy::willChangeSelection()
{
    willChangeValue(SelectedObjectsKey);
}

void SelectionProxy::didChangeSelection()
{
    didChangeValue(SelectedObjectsKey);
}

} // namespace platform
