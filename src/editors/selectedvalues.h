#pragma once

#include <QVariantList>

class PZInspectorProperty;

// The values an editor folds, one per edited object: with a controller-selection key path each
// selected object's value at the stripped key, otherwise the one reflected value; transformed
// when the editor has a transformer, nil written as the null object.
QVariantList PZSelectedValues(const PZInspectorProperty *editor);
