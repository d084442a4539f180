/*
 * Supplies fixed lists of date-format tokens and of whole formats, one of each for either
 * behaviour. Both functions test for the pattern behaviour and otherwise fall through to the
 * percent list, building a new list on each call. Tokens, formats and labels refer to string
 * literals, so they stay valid after the list is gone.
 */
#include "editors/dateformatpresets.h"

#include <QtGlobal>

using namespace Qt::StringLiterals;

QList<PZDateFormatTokenPreset> PZDateFormatTokenPresets(PZDateFormatBehavior behavior)
{
    // QT_TRANSLATE_NOOP only marks a label for extraction, so the code that displays it has to
    // look up the translation in the same context.
    if (behavior == PZDateFormatBehavior::Pattern) {
        return {
            { "d"_L1, QT_TRANSLATE_NOOP("PZDateFormatPreset", "Day of Month") },
            { "MMM"_L1, QT_TRANSLATE_NOOP("PZDateFormatPreset", "Month") },
            { "y"_L1, QT_TRANSLATE_NOOP("PZDateFormatPreset", "Year") },
            { "DDD"_L1, QT_TRANSLATE_NOOP("PZDateFormatPreset", "Day of Year") },
            { "w"_L1, QT_TRANSLATE_NOOP("PZDateFormatPreset", "Week of Year") },
            { "EEE"_L1, QT_TRANSLATE_NOOP("PZDateFormatPreset", "Weekday") },
            { "QQQ"_L1, QT_TRANSLATE_NOOP("PZDateFormatPreset", "Quarter") },
            { "G"_L1, QT_TRANSLATE_NOOP("PZDateFormatPreset", "Era") },
            { "h"_L1, QT_TRANSLATE_NOOP("PZDateFormatPreset", "Hour") },
            { "mm"_L1, QT_TRANSLATE_NOOP("PZDateFormatPreset", "Minute") },
            { "ss"_L1, QT_TRANSLATE_NOOP("PZDateFormatPreset", "Second") },
            { "a"_L1, QT_TRANSLATE_NOOP("PZDateFormatPreset", "Period") },
            { "z"_L1, QT_TRANSLATE_NOOP("PZDateFormatPreset", "Zone") },
        };
    }
    // Era and quarter are absent because the percent syntax has no conversion for them.
    return {
        { "%d"_L1, QT_TRANSLATE_NOOP("PZDateFormatPreset", "Day") },
        { "%b"_L1, QT_TRANSLATE_NOOP("PZDateFormatPreset", "Month") },
        { "%Y"_L1, QT_TRANSLATE_NOOP("PZDateFormatPreset", "Year") },
        { "%a"_L1, QT_TRANSLATE_NOOP("PZDateFormatPreset", "Weekday") },
        { "%j"_L1, QT_TRANSLATE_NOOP("PZDateFormatPreset", "Day Year") },
        { "%I"_L1, QT_TRANSLATE_NOOP("PZDateFormatPreset", "Hour") },
        { "%M"_L1, QT_TRANSLATE_NOOP("PZDateFormatPreset", "Minute") },
        { "%S"_L1, QT_TRANSLATE_NOOP("PZDateFormatPreset", "Second") },
        { "%p"_L1, QT_TRANSLATE_NOOP("PZDateFormatPreset", "Period") },
        { "%z"_L1, QT_TRANSLATE_NOOP("PZDateFormatPreset", "Time Zone") },
    };
}

QList<QLatin1StringView> PZDateFormatPresets(PZDateFormatBehavior behavior)
{
    // Four formats with the month before the day, then four with the day first; the percent list
    // below keeps the same order.
    if (behavior == PZDateFormatBehavior::Pattern) {
        return { "M/d/yy"_L1, "MMM d, yyyy"_L1, "MMMM d, yyyy"_L1, "EEEE, MMMM d, yyyy"_L1,
            "d/M/yy"_L1, "d MMM yyyy"_L1, "dd MMMM yyyy"_L1, "EEEE, dd MMMM yyyy"_L1 };
    }
    // The digit belongs to the conversion, so "%1d" is split off as one token, not as "%" and
    // text.
    return { "%1m/%1d/%y"_L1, "%b %1d, %Y"_L1, "%B %1d, %Y"_L1, "%A, %B %d, %Y"_L1, "%1d/%1m/%y"_L1,
        "%d %b %Y"_L1, "%d %B %Y"_L1, "%A, %d %B %Y"_L1 };
}
