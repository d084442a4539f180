#pragma once

#include "editors/dateformatter.h"

#include <unicode/uversion.h>

#include <memory>

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

// The pattern behaviour (Unicode patterns such as "MMM d, yyyy") through ICU's
// SimpleDateFormat.
class PZPatternDateFormatter : public PZDateFormatter
{
public:
    PZPatternDateFormatter();
    ~PZPatternDateFormatter() override;

    PZDateFormatBehavior behavior() const override { return PZDateFormatBehavior::Pattern; }
    void setDateFormat(const QString &format) override;
    QString stringFromDate(const platform::Date &date) const override;

private:
    std::unique_ptr<icu::SimpleDateFormat> m_format;
};
