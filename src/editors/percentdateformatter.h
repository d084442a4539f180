#pragma once

#include "editors/dateformatter.h"

#include <memory>

// The percent behaviour ("%b %1d, %Y"): our own conversion of each "%" sequence, with month
// and weekday names, AM/PM symbols, digits and the composite date and time formats from ICU
// for the user's locale. Digits between "%" and a numeric conversion give its minimum width,
// clamped to 1…maximumFieldWidth, so no format can make the output grow without bound.
// "%f" and "%F" both give milliseconds. A sequence that is no conversion stays as written.
class PZPercentDateFormatter : public PZDateFormatter
{
public:
    static constexpr int maximumFieldWidth = 10;

    PZPercentDateFormatter();
    ~PZPercentDateFormatter() override;

    PZDateFormatBehavior behavior() const override { return PZDateFormatBehavior::Percent; }
    QString stringFromDate(const platform::Date &date) const override;

private:
    struct Icu;
    struct Fields;

    QString conversion(QChar letter, int width, const Fields &fields) const;
    QString number(qint64 value, int minimumDigits) const;
    QString composite(QChar letter, double instant) const;

    std::unique_ptr<Icu> m_icu;
};
