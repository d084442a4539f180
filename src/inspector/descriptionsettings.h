#pragma once

#include "inspector/editorregistry.h"
#include "inspector/inspectorconfiguration.h"

// Reads attributes of a description element into editor settings, in the order asked. A setting
// read with a fallback is always there (the reader's default when the element does not say);
// one read without is there only when the element has the attribute, so that an included node
// keeps what the including element does not say. Bad attribute text fails the element.
class PZDescriptionSettings
{
public:
    explicit PZDescriptionSettings(const PZInspectorConfiguration &configuration)
        : m_configuration(configuration)
    { }

    PZDescriptionSettings &text(QLatin1StringView name);
    PZDescriptionSettings &text(QLatin1StringView name, const QString &fallback);
    PZDescriptionSettings &localizedText(QLatin1StringView name);
    PZDescriptionSettings &localizedText(QLatin1StringView name, const QString &fallback);
    PZDescriptionSettings &flag(QLatin1StringView name);
    PZDescriptionSettings &flag(QLatin1StringView name, bool fallback);
    PZDescriptionSettings &number(QLatin1StringView name, double fallback);
    PZDescriptionSettings &integer(QLatin1StringView name, qint64 fallback);
    PZDescriptionSettings &unsignedInteger(QLatin1StringView name);
    PZDescriptionSettings &selector(QLatin1StringView name);
    PZDescriptionSettings &selector(QLatin1StringView name, const QString &fallback);
    // A transformer's name, checked; none when the element does not name one.
    PZDescriptionSettings &transformer(QLatin1StringView name, bool always = true);
    PZDescriptionSettings &append(QLatin1StringView name, const QVariant &value);
    PZDescriptionSettings &append(const PZEditorSettings &settings);

    const PZEditorSettings &settings() const { return m_settings; }
    operator const PZEditorSettings &() const { return m_settings; }

private:
    bool has(QLatin1StringView name) const { return m_configuration.hasValueNamed(name); }

    const PZInspectorConfiguration &m_configuration;
    PZEditorSettings m_settings;
};
