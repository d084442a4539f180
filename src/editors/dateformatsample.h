#pragma once

#include "editors/dateformatter.h"

#include <QCoreApplication>
#include <QVariant>

#include <memory>

// What a date-format sample shows for the value found at its key path: the sample date
// formatted with that format by a formatter of its own, or, for a selection marker, nothing
// with the marker's placeholder. The behaviour is fixed when the sample is made.
class PZDateFormatSample
{
    Q_DECLARE_TR_FUNCTIONS(PZDateFormatSample)

public:
    struct Display
    {
        QString placeholder;
        QString text;
        bool operator==(const Display &) const = default;
    };

    explicit PZDateFormatSample(PZDateFormatBehavior behavior);
    ~PZDateFormatSample();
    PZDateFormatSample(const PZDateFormatSample &) = delete;
    PZDateFormatSample &operator=(const PZDateFormatSample &) = delete;

    PZDateFormatBehavior behavior() const { return m_formatter->behavior(); }
    // Shown while the value is a real value whose sample is empty.
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder) { m_placeholder = placeholder; }
    platform::Date date() const { return m_date; }
    void setDate(const platform::Date &date) { m_date = date; }

    // A value that is not a string (nil, the null object, a number from a confused peer)
    // formats as the empty format.
    Display displayForValue(const QVariant &value);

private:
    std::unique_ptr<PZDateFormatter> m_formatter;
    QString m_placeholder;
    platform::Date m_date = PZDateFormatter::sampleDate();
};
