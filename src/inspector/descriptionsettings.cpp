/*
 * Converts attributes through the configuration's typed getters and collects the results as name
 * and value pairs. Every read ends in append() and returns the object, so the order of a chain of
 * calls is the order of the list. Nothing is merged: a name read twice is there twice. The
 * configuration is held by reference and must outlive the reads.
 */
#include "inspector/descriptionsettings.h"

PZDescriptionSettings &PZDescriptionSettings::text(QLatin1StringView name)
{
    // The attribute is known to be present here, so the empty fallback only satisfies the
    // signature.
    return has(name) ? text(name, QString()) : *this;
}

PZDescriptionSettings &PZDescriptionSettings::text(QLatin1StringView name, const QString &fallback)
{
    return append(name, m_configuration.stringValueNamed(name, fallback));
}

PZDescriptionSettings &PZDescriptionSettings::localizedText(QLatin1StringView name)
{
    return has(name) ? localizedText(name, QString()) : *this;
}

PZDescriptionSettings &PZDescriptionSettings::localizedText(
    QLatin1StringView name, const QString &fallback)
{
    return append(name, m_configuration.localizedStringValueNamed(name, fallback));
}

PZDescriptionSettings &PZDescriptionSettings::flag(QLatin1StringView name)
{
    return has(name) ? flag(name, false) : *this;
}

PZDescriptionSettings &PZDescriptionSettings::flag(QLatin1StringView name, bool fallback)
{
    return append(name, m_configuration.booleanValueNamed(name, fallback));
}

PZDescriptionSettings &PZDescriptionSettings::number(QLatin1StringView name, double fallback)
{
    return append(name, m_configuration.doubleValueNamed(name, fallback));
}

PZDescriptionSettings &PZDescriptionSettings::integer(QLatin1StringView name, qint64 fallback)
{
    // fromValue() keeps the getter's own integer type in the variant.
    return append(name, QVariant::fromValue(m_configuration.integerValueNamed(name, fallback)));
}

PZDescriptionSettings &PZDescriptionSettings::unsignedInteger(QLatin1StringView name)
{
    if (!has(name))
        return *this;
    // The 0 is never used for a missing attribute, which has already returned above.
    return append(name, QVariant::fromValue(m_configuration.unsignedIntegerValueNamed(name, 0)));
}

PZDescriptionSettings &PZDescriptionSettings::selector(QLatin1StringView name)
{
    return has(name) ? selector(name, QString()) : *this;
}

PZDescriptionSettings &PZDescriptionSettings::selector(
    QLatin1StringView name, const QString &fallback)
{
    return append(name, m_configuration.selectorValueNamed(name, fallback));
}

PZDescriptionSettings &PZDescriptionSettings::transformer(QLatin1StringView name, bool always)
{
    // With "always", a missing attribute gives an entry with an empty string; without it, the list
    // stays as it was.
    if (!has(name))
        return always ? append(name, QString()) : *this;
    // Checks the name, failing the element for one without a transformer.
    m_configuration.valueTransformerForAttributeNamed(name, nullptr);
    // The setting holds the transformer's name, not the transformer; the lookup above serves only
    // as the check.
    return append(name, m_configuration.stringValueNamed(name, QString()));
}

PZDescriptionSettings &PZDescriptionSettings::append(QLatin1StringView name, const QVariant &value)
{
    m_settings.append(PZEditorSetting { name, value });
    return *this;
}

PZDescriptionSettings &PZDescriptionSettings::append(const PZEditorSettings &settings)
{
    // Adds the other list's entries at the end in their own order.
    m_settings.append(settings);
    return *this;
}
