/*
 * Expands a percent format in one pass from left to right: stringFromDate reads the date's
 * calendar fields once into a Fields record, then copies plain text and sends each recognised
 * sequence to conversion. That picks a locale symbol, a padded number or a whole ICU date format.
 * The ICU objects are made once in the constructor and shared by later calls. They are changed
 * while formatting, although the methods are const, so one formatter must serve one call at a
 * time. An ICU object that could not be made stays null and is checked where it is used.
 */
#include "editors/percentdateformatter.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/numfmt.h>
#include <unicode/timezone.h>

#include <algorithm>

namespace {

QString qString(const icu::UnicodeString &string)
{
    return QString(reinterpret_cast<const QChar *>(string.getBuffer()), string.length());
}

// One of a list of symbols, read by the getter that also gives the list's length.
template <typename Getter>
QString symbol(const icu::DateFormatSymbols *symbols, Getter getter, int32_t index)
{
    // Without symbols, or with an index outside ICU's list, the conversion adds nothing to the
    // output.
    if (!symbols)
        return QString();
    int32_t count = 0;
    const icu::UnicodeString *list = (symbols->*getter)(count);
    if (!list || index < 0 || index >= count)
        return QString();
    return qString(list[index]);
}

// The conversions that take a width, with their width when none is written.
int defaultWidth(QChar letter)
{
    // Zero means that the letter takes no width; stringFromDate relies on this to tell numeric
    // conversions from the others.
    switch (letter.unicode()) {
    case 'd':
    case 'H':
    case 'I':
    case 'm':
    case 'M':
    case 'S':
    case 'U':
    case 'W':
    case 'y':
        return 2;
    case 'j':
        return 3;
    default:
        return 0;
    }
}

bool isFixedConversion(QChar letter)
{
    // These conversions are recognised only without digits: "%Y" is converted, while "%3Y" stays
    // in the output as written.
    return QStringView(u"aAbBcfFpwxXYzZ").contains(letter);
}

} // namespace

struct PZPercentDateFormatter::Icu
{
    // Taken once, when the formatter is made; a later change of the default locale does not reach
    // an existing formatter.
    icu::Locale locale = icu::Locale::getDefault();
    std::unique_ptr<icu::DateFormatSymbols> symbols;
    std::unique_ptr<icu::Calendar> calendar;
    std::unique_ptr<icu::NumberFormat> numbers;
    std::unique_ptr<icu::DateFormat> date; // %x
    std::unique_ptr<icu::DateFormat> time; // %X
    std::unique_ptr<icu::DateFormat> dateAndTime; // %c
};

// The date broken down once per stringFromDate, so that all sequences of a format describe the
// same instant.
struct PZPercentDateFormatter::Fields
{
    int year = 0;
    int month = 0; // 1…12
    int day = 0;
    int dayOfYear = 0;
    int weekday = 0; // 0 Sunday … 6 Saturday
    int hour = 0; // 0…23
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int offsetMinutes = 0;
    bool daylight = false;
    double instant = 0.0;
};

PZPercentDateFormatter::PZPercentDateFormatter()
    : m_icu(std::make_unique<Icu>())
{
    UErrorCode status = U_ZERO_ERROR;
    auto symbols = std::make_unique<icu::DateFormatSymbols>(m_icu->locale, status);
    if (U_SUCCESS(status))
        m_icu->symbols = std::move(symbols);
    // ICU calls do nothing when the status passed in is already a failure, so it is reset before
    // each one; otherwise missing symbols would also cost the calendar and the number format.
    status = U_ZERO_ERROR;
    m_icu->calendar.reset(icu::Calendar::createInstance(m_icu->locale, status));
    if (U_FAILURE(status))
        m_icu->calendar.reset();
    status = U_ZERO_ERROR;
    m_icu->numbers.reset(icu::NumberFormat::createInstance(m_icu->locale, status));
    if (U_FAILURE(status))
        m_icu->numbers.reset();
    // Without this a year could come out with a separator, as "2,024".
    if (m_icu->numbers)
        m_icu->numbers->setGroupingUsed(false);
    m_icu->date.reset(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, m_icu->locale));
    m_icu->time.reset(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, m_icu->locale));
    m_icu->dateAndTime.reset(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kMedium, icu::DateFormat::kMedium, m_icu->locale));
}

PZPercentDateFormatter::~PZPercentDateFormatter() = default;

QString PZPercentDateFormatter::stringFromDate(const platform::Date &date) const
{
    icu::Calendar *calendar = m_icu->calendar.get();
    if (!calendar)
        return QString();
    Fields fields;
    fields.instant = icuDate(date);
    UErrorCode status = U_ZERO_ERROR;
    // The calendar keeps this time after the call; the getters below all read from it.
    calendar->setTime(fields.instant, status);
    fields.year = calendar->get(UCAL_EXTENDED_YEAR, status);
    // ICU counts months from 0, so January becomes 1 here and conversion takes the 1 off again to
    // index the month names.
    fields.month = calendar->get(UCAL_MONTH, status) + 1;
    fields.day = calendar->get(UCAL_DATE, status);
    fields.dayOfYear = calendar->get(UCAL_DAY_OF_YEAR, status);
    // ICU's Sunday is 1; subtracting it gives 0 for Sunday, which the week arithmetic in
    // conversion depends on.
    fields.weekday = calendar->get(UCAL_DAY_OF_WEEK, status) - UCAL_SUNDAY;
    fields.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    fields.minute = calendar->get(UCAL_MINUTE, status);
    fields.second = calendar->get(UCAL_SECOND, status);
    fields.millisecond = calendar->get(UCAL_MILLISECOND, status);
    const int32_t dstOffset = calendar->get(UCAL_DST_OFFSET, status);
    // Both offsets are in milliseconds: a zone at -18000000 with 3600000 of daylight time gives
    // -14400000 / 60000 = -240 minutes.
    fields.offsetMinutes = (calendar->get(UCAL_ZONE_OFFSET, status) + dstOffset) / 60000;
    fields.daylight = dstOffset != 0;
    // One check covers all the getters, since a failure stays in the status through the calls that
    // follow it.
    if (U_FAILURE(status))
        return QString();

    const QString format = dateFormat();
    QString result;
    qsizetype i = 0;
    while (i < format.size()) {
        if (format.at(i) != QLatin1Char('%')) {
            result += format.at(i++);
            continue;
        }
        // Remembers where the "%" stands, so that a sequence that turns out to be no conversion
        // can be copied whole.
        const qsizetype start = i++;
        int width = 0;
        bool hasWidth = false;
        // isDigit also accepts digits of other scripts; the limit of 128 keeps to ASCII, where
        // subtracting '0' gives the digit's value.
        while (i < format.size() && format.at(i).isDigit() && format.at(i).unicode() < 128) {
            // Capped at each step so that a long run of digits cannot overflow: "99999" goes 9,
            // 99, 999, 1000, 1000.
            width = std::min(width * 10 + (format.at(i).unicode() - '0'), 1000);
            hasWidth = true;
            ++i;
        }
        // The format ended inside a sequence: "100%" keeps its "%", and "%12" is copied as it
        // stands.
        if (i == format.size()) {
            result += QStringView(format).mid(start);
            break;
        }
        const QChar letter = format.at(i++);
        // "%%" gives one percent sign; with digits, as in "%5%", it falls through to the last
        // branch and is copied.
        if (letter == QLatin1Char('%') && !hasWidth) {
            result += letter;
        } else if (defaultWidth(letter) > 0) {
            // For day 5, "%d" gives "05" and "%1d" gives "5". "%0d" is raised to width 1, and
            // "%50d" is cut to 10 digits.
            const int digits
                = hasWidth ? std::clamp(width, 1, maximumFieldWidth) : defaultWidth(letter);
            result += conversion(letter, digits, fields);
        } else if (isFixedConversion(letter) && !hasWidth) {
            result += conversion(letter, 0, fields);
        } else {
            result += QStringView(format).mid(start, i - start);
        }
    }
    return result;
}

QString PZPercentDateFormatter::conversion(QChar letter, int width, const Fields &fields) const
{
    using Symbols = icu::DateFormatSymbols;
    using List = const icu::UnicodeString *(Symbols::*)(int32_t &) const;
    // The casts to List below choose the getters that take only a count, since ICU overloads some
    // of these names with context and width arguments.
    const Symbols *symbols = m_icu->symbols.get();
    switch (letter.unicode()) {
    case 'a':
        // ICU's weekday lists leave entry 0 unused and hold Sunday at 1, hence the added 1.
        return symbol(symbols, List(&Symbols::getShortWeekdays), fields.weekday + 1);
    case 'A':
        return symbol(symbols, List(&Symbols::getWeekdays), fields.weekday + 1);
    case 'b':
        return symbol(symbols, List(&Symbols::getShortMonths), fields.month - 1);
    case 'B':
        return symbol(symbols, List(&Symbols::getMonths), fields.month - 1);
    case 'p':
        return symbol(symbols, List(&Symbols::getAmPmStrings), fields.hour < 12 ? 0 : 1);
    case 'c':
    case 'x':
    case 'X':
        return composite(letter, fields.instant);
    case 'd':
        return number(fields.day, width);
    case 'f':
    case 'F':
        // Always three digits, so 7 milliseconds give "007".
        return number(fields.millisecond, 3);
    case 'H':
        return number(fields.hour, width);
    case 'I':
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        return number(fields.hour % 12 == 0 ? 12 : fields.hour % 12, width);
    case 'j':
        return number(fields.dayOfYear, width);
    case 'm':
        return number(fields.month, width);
    case 'M':
        return number(fields.minute, width);
    case 'S':
        return number(fields.second, width);
    case 'U':
        // Weeks start on Sunday, and days before the year's first Sunday are week 0. If January 1
        // is a Monday, it gives (0 + 7 - 1) / 7 = 0, and Sunday the 7th gives (6 + 7 - 0) / 7 = 1.
        return number((fields.dayOfYear - 1 + 7 - fields.weekday) / 7, width);
    case 'W':
        // The same count for weeks starting on Monday: (weekday + 6) % 7 renumbers Monday as 0 and
        // Sunday as 6. A January 1 on a Sunday gives (0 + 7 - 6) / 7 = 0, on a Monday 7 / 7 = 1.
        return number((fields.dayOfYear - 1 + 7 - (fields.weekday + 6) % 7) / 7, width);
    case 'w':
        return number(fields.weekday, 1);
    case 'y':
        // The extended year can be negative, and so can its remainder; adding 100 brings it back
        // into 0…99. 2024 gives 24, and -5 gives 95.
        return number(((fields.year % 100) + 100) % 100, width);
    case 'Y':
        return number(fields.year, 1);
    case 'z': {
        // The sign is written apart from the digits, so offsets under an hour keep it: -30 gives
        // "-0030", and -210 gives "-0330".
        const int offset = std::abs(fields.offsetMinutes);
        return QStringLiteral("%1%2%3")
            .arg(fields.offsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
            .arg(offset / 60, 2, 10, QLatin1Char('0'))
            .arg(offset % 60, 2, 10, QLatin1Char('0'));
    }
    case 'Z': {
        if (!m_icu->calendar)
            return QString();
        icu::UnicodeString name;
        // Asks the calendar that supplied the fields, so the zone name and the offset of "%z"
        // belong to the same zone.
        m_icu->calendar->getTimeZone().getDisplayName(
            fields.daylight, icu::TimeZone::SHORT, m_icu->locale, name);
        return qString(name);
    }
    default:
        return QString();
    }
}

QString PZPercentDateFormatter::number(qint64 value, int minimumDigits) const
{
    // Without ICU's number format the digits are plain ASCII, still padded with zeros to the
    // width.
    if (!m_icu->numbers)
        return QStringLiteral("%1").arg(value, minimumDigits, 10, QLatin1Char('0'));
    // Set on every call, because the number format is shared and would otherwise keep the previous
    // conversion's minimum.
    m_icu->numbers->setMinimumIntegerDigits(minimumDigits);
    icu::UnicodeString text;
    m_icu->numbers->format(int64_t(value), text);
    return qString(text);
}

QString PZPercentDateFormatter::composite(QChar letter, double instant) const
{
    // Any letter but "x" and "X" gets the combined format; conversion sends only "c" besides these
    // two.
    const icu::DateFormat *format = letter == QLatin1Char('x') ? m_icu->date.get()
        : letter == QLatin1Char('X')                           ? m_icu->time.get()
                                                               : m_icu->dateAndTime.get();
    if (!format)
        return QString();
    icu::UnicodeString text;
    format->format(instant, text);
    return qString(text);
}
