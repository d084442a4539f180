/*
 * Reads the values behind an editor straight from the selected objects, and lets an editor react
 * to a change of its owner's value without delay.
 */
#include "editors/selectedvalues.h"

#include <QPointer>

#include "inspector/inspectorproperty.h"
#include "objectmodel/keyvaluecoding.h"
#include "platform/value.h"

QVariantList PZSelectedValues(const PZInspectorProperty *editor)
{
    const QString keyPath = editor->keyPath();
    // Without the selection prefix the reflected value is used as it is; the transformer is
    // applied only in the loop below.
    if (!PZInspectorProperty::keyPathHasControllerSelectionPrefix(keyPath))
        return { platform::nullForNil(editor->reflectedValue()) };
    const QString key = PZInspectorProperty::keyPathByStripingControllerSelectionPrefix(keyPath);
    QVariantList values;
    for (const QVariant &object :
        editor->representedObjectsForControllerSelectionKeyPath(keyPath)) {
        QVariant value = platform::valueForKeyPath(object, key);
        if (editor->valueTransformer())
            value = editor->valueTransformer()->transformedValue(value);
        // An object without a value still adds an entry, so the list keeps one value per object,
        // in their order.
        values.append(platform::nullForNil(value));
    }
    return values;
}

void PZObserveOwnerValue(PZInspectorProperty *editor, const QString &keyPath,
    PZObservationContext context, const std::function<void()> &handler)
{
    if (keyPath.isEmpty() || !editor->owner())
        return;
    addObservationWithObject(
        editor, editor->owner(), keyPath, 0,
        [editor = QPointer(editor), handler](PZBlockObservation *, const QVariantMap &) {
            // Visibility is asked at each change, not when observing starts. The weak pointer
            // covers an editor destroyed before the call.
            if (editor && !editor->deferUpdateWhileHidden())
                handler();
        },
        context);
}
