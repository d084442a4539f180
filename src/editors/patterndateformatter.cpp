/*
 * Hands the whole pattern to one ICU formatter, built once with an empty pattern and given a new
 * one by each setDateFormat. If ICU cannot build it, m_format stays null: setDateFormat then only
 * stores the string in the base class, and stringFromDate answers a null string.
 */
#include "editors/patterndateformatter.h"

#include <unicode/smpdtfmt.h>

namespace {

icu::UnicodeString icuString(const QString &string)
{
    // The size goes along with the pointer, so ICU takes exactly that many UTF-16 units.
    return icu::UnicodeString(
        reinterpret_cast<const UChar *>(string.utf16()), int32_t(string.size()));
}

} // namespace

PZPatternDateFormatter::PZPatternDateFormatter()
{
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(), status);
    if (U_SUCCESS(status))
        m_format = std::move(format);
}

PZPatternDateFormatter::~PZPatternDateFormatter() = default;

void PZPatternDateFormatter::setDateFormat(const QString &format)
{
    PZDateFormatter::setDateFormat(format);
    if (m_format)
        m_format->applyPattern(icuString(format));
}

QString PZPatternDateFormatter::stringFromDate(const platform::Date &date) const
{
    if (!m_format)
        return QString();
    icu::UnicodeString result;
    UErrorCode status = U_ZERO_ERROR;
    m_format->format(icuDate(date), result, nullptr, status);
    if (U_FAILURE(status))
        return QString();
    return QString(reinterpret_cast<const QChar *>(result.getBuffer()), result.length());
}
