#pragma once

#include "editors/dateformatbehavior.h"

#include "platform/valuetypes.h"

#include <QString>

#include <memory>

// A date formatter of one behaviour: formats a date with a format string, in the user's
// default locale, calendar and time zone as ICU knows them when the formatter is made.
// A format that means nothing to the behaviour gives whatever the behaviour makes of it
// (the empty string for a pattern ICU rejects); nothing is validated.
class PZDateFormatter
{
public:
    static std::unique_ptr<PZDateFormatter> create(PZDateFormatBehavior behavior);
    // The behaviour's display formatter, made on first use and shared by every token of the
    // process. Main thread only: each request sets its format before formatting.
    static PZDateFormatter &sharedDisplayFormatter(PZDateFormatBehavior behavior);

    // 1984-10-11 19:05:42 UTC (466369542 seconds after 1970), the date every sample shows.
    static platform::Date sampleDate();

    virtual ~PZDateFormatter();
    PZDateFormatter(const PZDateFormatter &) = delete;
    PZDateFormatter &operator=(const PZDateFormatter &) = delete;

    virtual PZDateFormatBehavior behavior() const = 0;
    QString dateFormat() const { return m_dateFormat; }
    virtual void setDateFormat(const QString &format) { m_dateFormat = format; }
    virtual QString stringFromDate(const platform::Date &date) const = 0;

protected:
    PZDateFormatter() = default;

    // Milliseconds since 1970, ICU's instant.
    static double icuDate(const platform::Date &date);

private:
    QString m_dateFormat;
};
