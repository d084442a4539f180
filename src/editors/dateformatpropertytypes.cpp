/*
 * Turns a date-format property type from an inspector description into the matching editor or
 * sample property. The constructor registers the editors; after that, each request looks up the
 * type in a table, gathers the settings and has the generator create the class by name. A type
 * outside the table gives null.
 */
#include "editors/dateformatpropertytypes.h"

#include "editors/editorregistrations.h"
#include "inspector/declarativeinspectorgenerator.h"
#include "inspector/descriptionsettings.h"
#include "inspector/inspectorproperty.h"

namespace {

using namespace Qt::StringLiterals;

// The editor class of each type; a sample of percent formats must know its behaviour before its
// view is built, so that setting comes first.
struct DateFormatType
{
    QLatin1StringView type;
    QLatin1StringView className;
    // Used only for the sample class, and true only in the row for percent formats.
    bool preTenFourSample = false;
};

constexpr DateFormatType Types[] = {
    { "basic-ten-four-date-format"_L1, "PZInspectorBasicTenFourDateFormatProperty"_L1 },
    { "basic-pre-ten-four-date-format"_L1, "PZInspectorBasicPreTenFourDateFormatProperty"_L1 },
    { "advanced-ten-four-date-format"_L1, "PZInspectorAdvancedTenFourDateFormatProperty"_L1 },
    { "advanced-pre-ten-four-date-format"_L1,
        "PZInspectorAdvancedPreTenFourDateFormatProperty"_L1 },
    { "date-format-sample"_L1, "PZInspectorDateFormatSampleProperty"_L1 },
    { "pre-ten-four-date-format-sample"_L1, "PZInspectorDateFormatSampleProperty"_L1, true },
};

} // namespace

PZDateFormatPropertyTypes::PZDateFormatPropertyTypes()
{
    PZRegisterEditors();
}

std::unique_ptr<PZInspectorProperty>
PZDateFormatPropertyTypes::declarativeInspectorGeneratorCreateProperty(
    PZDeclarativeInspectorGenerator &generator, const PZInspectorConfiguration &configuration)
{
    const QString type = configuration.stringValueNamed(u"type"_s, QString());
    for (const DateFormatType &entry : Types) {
        // An empty type matches no row and so ends in null as well.
        if (type != entry.type)
            continue;
        PZDescriptionSettings settings(configuration);
        // Both sample types share one class, so this setting is what tells them apart; it is
        // passed when false too.
        if (entry.className == "PZInspectorDateFormatSampleProperty"_L1)
            settings.append("preTenFourFormat"_L1, entry.preTenFourSample);
        settings.append(generator.commonSettings(configuration));
        return generator.createProperty(configuration, QString(entry.className), settings);
    }
    return nullptr;
}
