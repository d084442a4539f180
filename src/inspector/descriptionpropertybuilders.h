#pragma once

#include <QStringView>

#include <memory>

class PZDeclarativeInspectorGenerator;
class PZInspectorConfiguration;
class PZInspectorProperty;

// Builds a "property" element of one of the kit's own ten types (boolean, action, number, string,
// enumeration, color, date, font, resource, custom): picks the editor's class by the type and the
// attributes that choose it, turns the element's attributes into the editor's settings in the
// description's order with the reader's defaults, and makes the editor through the editor
// registry. Null for any other type; faults fail the element.
std::unique_ptr<PZInspectorProperty> PZCreateBuiltInDescribedProperty(
    PZDeclarativeInspectorGenerator &generator, const PZInspectorConfiguration &configuration,
    QStringView type);
