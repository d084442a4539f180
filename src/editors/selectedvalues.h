#pragma once

#include "observation/observations.h"

#include <QVariantList>

#include <functional>

class PZInspectorProperty;

// The values an editor folds, one per edited object: with a controller-selection key path each
// selected object's value at the stripped key, otherwise the one reflected value; transformed
// when the editor has a transformer, nil written as the null object.
QVariantList PZSelectedValues(const PZInspectorProperty *editor);

// Runs the handler at once on every change of the owner's value at the key path, for editors
// that read their values inside the observation (the geometry editors) rather than on the next
// pass; the observation lives under the context and ends with the editor. While the editor's
// view sits in a hidden container (a pane not selected) the handler waits: the editor's
// updateView runs when the view is shown. Nothing without a key path or an owner.
void PZObserveOwnerValue(PZInspectorProperty *editor, const QString &keyPath,
    PZObservationContext context, const std::function<void()> &handler);
