/*
 * Sets the C library's zone and ICU's separately held locale and zone, so formatted dates are
 * predictable.
 */
#include "usenglishutc.h"

#include <QByteArray>

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <ctime>

void useUnitedStatesEnglishOnUtc()
{
    qputenv("TZ", QByteArray("UTC"));
    tzset();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC"));
}
