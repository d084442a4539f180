/*
 * Turns a value into a placeholder and a formatted date; selection markers return early and leave
 * the formatter's last format in place.
 */
#include "editors/dateformatsample.h"

#include "platform/value.h"

PZDateFormatSample::PZDateFormatSample(PZDateFormatBehavior behavior)
    : m_formatter(PZDateFormatter::create(behavior))
{ }

PZDateFormatSample::~PZDateFormatSample() = default;

PZDateFormatSample::Display PZDateFormatSample::displayForValue(const QVariant &value)
{
    if (platform::isMarker(value, platform::MarkerKind::NoSelection))
        return { tr("No Selection"), QString() };
    if (platform::isMarker(value, platform::MarkerKind::MultipleValues))
        return { tr("Multiple Values"), QString() };
    // The formatter is reused, so an empty format is set explicitly to replace the previous one.
    const bool isString = value.metaType().id() == QMetaType::QString;
    m_formatter->setDateFormat(isString ? value.toString() : QString());
    return { m_placeholder, m_formatter->stringFromDate(m_date) };
}
