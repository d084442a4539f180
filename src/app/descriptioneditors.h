#pragma once

#include "inspector/editorregistry.h"

#include <memory>

class PZInspectorConfiguration;
class PZInspectorProperty;
class QObject;
class QString;

// The application's own editors for inspector descriptions, beyond the reader's types: frame,
// size and autoresizing-mask editors, string and priority lists, and the date-format editors
// with their samples. Each is configured from the "property" element: first the settings every
// editor shares, in a fixed order, then those of its type.
namespace PZDescriptionEditors {

// The editor for the element's "type", made for the owner; none for a type outside the table
// (compared exactly). A missing type, a format style other than "integer" or "decimal" and an
// unknown transformer name fail the element, as any fault of a description does.
std::unique_ptr<PZInspectorProperty> createProperty(
    QObject *owner, const PZInspectorConfiguration &configuration);

// The editor class built for the type; empty for a type outside the table.
QString editorClassName(const QString &type);
// The settings of the type's editor read from the element, in the order they are applied: the
// shared ones (title, titleKeyPath, keyPath, valueTransformer, enabled, enabledKeyPath,
// enabledValueTransformer, actionSelector, actionName), then those of the type.
PZEditorSettings editorSettings(const QString &type, const PZInspectorConfiguration &configuration);

} // namespace PZDescriptionEditors
