#pragma once

#include "inspector/declarativeinspectorgeneratordelegate.h"

// Builds the date-format editors and samples of inspector descriptions by their property types
// ("basic-ten-four-date-format", "date-format-sample", …) as the delegate of a description
// reader: the reader knows only the kit's own types and asks its delegate for every other one.
// A reader without this delegate refuses these types. Other types it leaves to the reader (none).
class PZDateFormatPropertyTypes : public PZDeclarativeInspectorGeneratorDelegate
{
public:
    // Registers the property editors with the editor registry.
    PZDateFormatPropertyTypes();

    std::unique_ptr<PZInspectorProperty> declarativeInspectorGeneratorCreateProperty(
        PZDeclarativeInspectorGenerator &generator,
        const PZInspectorConfiguration &configuration) override;
};
