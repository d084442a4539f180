/*
 * Picks the concrete formatter for a behaviour and converts between the two time scales in use. A
 * platform::Date counts seconds from 2001, while ICU counts milliseconds from 1970. A behaviour
 * other than Pattern gets the percent formatter, both for a new formatter and for the shared one.
 */
#include "editors/dateformatter.h"

#include "editors/patterndateformatter.h"
#include "editors/percentdateformatter.h"

namespace {
// Seconds from 1970-01-01 to the wire's reference date, 2001-01-01 (UTC).
constexpr double referenceDateSince1970 = 978307200.0;
constexpr double sampleSecondsSince1970 = 466369542.0;
} // namespace

PZDateFormatter::~PZDateFormatter() = default;

std::unique_ptr<PZDateFormatter> PZDateFormatter::create(PZDateFormatBehavior behavior)
{
    if (behavior == PZDateFormatBehavior::Pattern)
        return std::make_unique<PZPatternDateFormatter>();
    return std::make_unique<PZPercentDateFormatter>();
}

PZDateFormatter &PZDateFormatter::sharedDisplayFormatter(PZDateFormatBehavior behavior)
{
    if (behavior == PZDateFormatBehavior::Pattern) {
        static PZPatternDateFormatter pattern;
        return pattern;
    }
    static PZPercentDateFormatter percent;
    return percent;
}

platform::Date PZDateFormatter::sampleDate()
{
    // Gives -511937658, negative because the sample lies before 2001; icuDate() turns that into
    // 466369542000.
    return platform::Date { sampleSecondsSince1970 - referenceDateSince1970 };
}

double PZDateFormatter::icuDate(const platform::Date &date)
{
    return (date.timeIntervalSinceReferenceDate + referenceDateSince1970) * 1000.0;
}
