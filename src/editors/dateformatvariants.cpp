/*
 * Holds the menus of variants as two flat tables, one for each behaviour, and picks the rows for a
 * symbol type on request. The small constexpr helpers build the rows, so a row's kind and the
 * fields it fills always agree. The rows hold patterns and untranslated titles; the token delegate
 * formats the samples and translates the titles when it builds a menu. To change a menu, edit its
 * rows: their order within a type is the order shown.
 */
#include "editors/dateformatvariants.h"

#include <QtGlobal>

namespace {

using Kind = PZDateFormatVariant::Kind;
using Type = PZDateSymbolType;
using namespace Qt::StringLiterals;

// Pairs a menu entry with the symbol type it is offered for. Rows of one type make up that type's
// menu.
struct Entry
{
    Type type;
    PZDateFormatVariant variant;
};

// Leaves the title null, because the text shown is the sample date formatted with the pattern and
// so depends on the user's locale.
constexpr PZDateFormatVariant sample(QLatin1StringView pattern)
{
    return { Kind::Sample, pattern, nullptr };
}

// The sample date falls in October, so in the Gregorian calendar "M" and "MM" both show "10". The
// suffix that this kind adds is what tells two such items apart.
constexpr PZDateFormatVariant padded(QLatin1StringView pattern)
{
    return { Kind::PaddedSample, pattern, nullptr };
}

// Keeps just the pointer to the title, so pass a string literal, and wrap it in QT_TRANSLATE_NOOP
// where the row is written so that the translation tools find it.
constexpr PZDateFormatVariant titled(const char *title, QLatin1StringView pattern)
{
    return { Kind::Titled, pattern, title };
}

// The empty pattern becomes an empty item value, which the token delegate refuses to insert.
constexpr PZDateFormatVariant header(const char *title)
{
    return { Kind::Header, {}, title };
}

constexpr PZDateFormatVariant separator()
{
    return { Kind::Separator, {}, nullptr };
}

// Literal, Period and DateAndTime have no rows here, so they give an empty list. An item is
// checked when its pattern equals the token's value exactly: a Year token written "yyyy" would
// find neither "yy" nor "y" checked.
const Entry patternVariants[] = {
    { Type::Era, sample("G"_L1) },
    { Type::Era, sample("GGGG"_L1) },
    { Type::Year, sample("yy"_L1) },
    { Type::Year, sample("y"_L1) },
    { Type::Quarter, sample("Q"_L1) },
    { Type::Quarter, sample("QQ"_L1) },
    { Type::Quarter, sample("QQQ"_L1) },
    { Type::Quarter, sample("QQQQ"_L1) },
    { Type::Month, sample("M"_L1) },
    { Type::Month, padded("MM"_L1) },
    { Type::Month, sample("MMM"_L1) },
    { Type::Month, sample("MMMM"_L1) },
    { Type::Month, sample("MMMMM"_L1) },
    { Type::Week, sample("w"_L1) },
    { Type::Week, padded("ww"_L1) },
    { Type::Day, sample("d"_L1) },
    { Type::Day, padded("dd"_L1) },
    { Type::Day, separator() },
    { Type::Day,
        titled(QT_TRANSLATE_NOOP("PZDateFormatVariant", "Day of Week in Month"), "FF"_L1) },
    { Type::Day, titled(QT_TRANSLATE_NOOP("PZDateFormatVariant", "Modified Julian Day"), "g"_L1) },
    { Type::DayOfYear, sample("D"_L1) },
    { Type::DayOfYear, padded("DDD"_L1) },
    { Type::Weekday, sample("EEE"_L1) },
    { Type::Weekday, sample("EEEE"_L1) },
    { Type::Weekday, sample("EEEEE"_L1) },
    { Type::Hour, sample("h"_L1) },
    { Type::Hour, padded("hh"_L1) },
    { Type::Hour, separator() },
    { Type::Hour, header(QT_TRANSLATE_NOOP("PZDateFormatVariant", "24-Hour Style")) },
    { Type::Hour, sample("H"_L1) },
    { Type::Hour, padded("HH"_L1) },
    { Type::Minute, sample("m"_L1) },
    { Type::Minute, padded("mm"_L1) },
    { Type::Second, header(QT_TRANSLATE_NOOP("PZDateFormatVariant", "Second")) },
    { Type::Second, sample("s"_L1) },
    { Type::Second, padded("ss"_L1) },
    { Type::Second, separator() },
    { Type::Second, titled(QT_TRANSLATE_NOOP("PZDateFormatVariant", "Fractional Second"), "S"_L1) },
    { Type::Second,
        titled(QT_TRANSLATE_NOOP("PZDateFormatVariant", "Millisecond in a Day"), "A"_L1) },
    { Type::TimeZone, sample("z"_L1) },
    { Type::TimeZone, sample("zzzz"_L1) },
    { Type::TimeZone, separator() },
    { Type::TimeZone, sample("Z"_L1) },
    { Type::TimeZone, sample("v"_L1) },
    { Type::TimeZone, sample("vvvv"_L1) },
};

// "%F" is the percent formatter's milliseconds conversion ("%f" means the same).
const Entry percentVariants[] = {
    { Type::Year, sample("%1y"_L1) },
    { Type::Year, sample("%y"_L1) },
    { Type::Year, sample("%Y"_L1) },
    { Type::Month, sample("%1m"_L1) },
    { Type::Month, padded("%m"_L1) },
    { Type::Month, separator() },
    { Type::Month, sample("%b"_L1) },
    { Type::Month, sample("%B"_L1) },
    { Type::Week, sample("%U"_L1) },
    { Type::Week, sample("%W"_L1) },
    { Type::Day, sample("%1d"_L1) },
    { Type::Day, padded("%d"_L1) },
    { Type::DayOfYear, sample("%1j"_L1) },
    { Type::DayOfYear, padded("%j"_L1) },
    { Type::Weekday, sample("%a"_L1) },
    { Type::Weekday, sample("%A"_L1) },
    { Type::Weekday, sample("%w"_L1) },
    { Type::Hour, sample("%1I"_L1) },
    { Type::Hour, padded("%I"_L1) },
    { Type::Hour, separator() },
    { Type::Hour, header(QT_TRANSLATE_NOOP("PZDateFormatVariant", "24-Hour Style")) },
    { Type::Hour, sample("%1H"_L1) },
    { Type::Hour, padded("%H"_L1) },
    { Type::Minute, sample("%1M"_L1) },
    { Type::Minute, padded("%M"_L1) },
    { Type::Second, sample("%1S"_L1) },
    { Type::Second, padded("%S"_L1) },
    { Type::Second, separator() },
    { Type::Second, titled(QT_TRANSLATE_NOOP("PZDateFormatVariant", "Milliseconds"), "%F"_L1) },
    { Type::TimeZone, sample("%z"_L1) },
    { Type::TimeZone, sample("%Z"_L1) },
    { Type::DateAndTime, sample("%c"_L1) },
    { Type::DateAndTime, sample("%x"_L1) },
    { Type::DateAndTime, sample("%X"_L1) },
};

// N is deduced from the array, so rows can be added without keeping a count. The scan runs from
// the first row to the last and keeps their order; for Minute in the pattern table it gives "m"
// and then the padded "mm". A type without rows gives an empty list.
template <qsizetype N> QList<PZDateFormatVariant> variantsOfType(const Entry (&table)[N], Type type)
{
    QList<PZDateFormatVariant> variants;
    for (const Entry &entry : table) {
        if (entry.type == type)
            variants.append(entry.variant);
    }
    return variants;
}

} // namespace

QList<PZDateFormatVariant> PZDateFormatVariants(
    PZDateFormatBehavior behavior, PZDateSymbolType type)
{
    // The same type can have quite different variants in the two tables: Week gives "w" and a
    // padded "ww" for Pattern, but "%U" and "%W" otherwise.
    return behavior == PZDateFormatBehavior::Pattern ? variantsOfType(patternVariants, type)
                                                     : variantsOfType(percentVariants, type);
}
