/*
 * Describes the editors of a number formatter as constant data. Shared titles and settings come
 * first, then the rows that use them, and last the table through which the layout builder reaches
 * the rows. The first row is a chooser that edits the behaviour, and the number in brackets in
 * each later row's place ties that row to one of the chooser's values: 1.1[1041].1 is the first
 * item under the choice whose value is 1041. A new behaviour therefore needs both an option in the
 * chooser and rows that carry its value.
 */
#include "layout/layouttables.h"

#include <QtGlobal>

// The number formatter's inspector: the behaviour chooses which of three sets of editors shows.
// The choices stand in the order the pop-up lists them, not in numeric order. Some keys are
// edited under several behaviours, each by an editor of its own on the same key.
namespace {

using enum PZLayoutKind;

// The macro only marks the literal for the translation tools and leaves it as it is; the builder
// translates it later, so the context here must stay equal to PZLayoutTextContext. This title
// serves both as the checkbox title of the lower limits and as the title of the minimum digit
// counts, so a new wording changes both.
constexpr const char *minimumTitle = QT_TRANSLATE_NOOP("PZInspectorFactory", "Minimum");
// Shared in the same way by the upper limits and the maximum digit counts.
constexpr const char *maximumTitle = QT_TRANSLATE_NOOP("PZInspectorFactory", "Maximum");
// Used by three rows, one under each behaviour, that all edit pzLocalizesFormat.
constexpr const char *localizeTitle = QT_TRANSLATE_NOOP("PZInspectorFactory", "Localize");
// Used under 1041 and 1040; the rows of 1000 have no editor for this key.
constexpr const char *lenientTitle = QT_TRANSLATE_NOOP("PZInspectorFactory", "Lenient");

// Every number of this inspector is a whole number in a field with a stepper.
constexpr PZLayoutSettings wholeNumber { .formatStyle = 0, .sliderType = 0 };

// A limit with its checkbox, which is on while the formatter has no such limit: turning it off
// gives each selected formatter its own default value, turning it on removes the limit.
constexpr PZLayoutSettings limit(const char *defaultValueKey, const char *title)
{
    // The default's key is a plain key, not an ownerKey, so it is looked up through the
    // inspector's value controller, as the limit itself is. The flag is No rather than left out
    // because Unset is a state of its own, and likewise the two zeros count as set. Option groups
    // must not be added here: an initializer_list does not own its elements, so a list written in
    // this function would be gone after the return.
    return { .nonNilValueKeyPath = defaultValueKey,
        .nonNilValueTitle = title,
        .nilValueControlIsOffWhenNil = PZLayoutFlag::No,
        .formatStyle = 0,
        .sliderType = 0 };
}
// Serves three rows: pzTenOhMinimum under 1000, and minimum under 1041 and 1040. Although the
// edited keys differ, all three take their default from pzMinimumDefaultValue.
constexpr PZLayoutSettings minimumLimit = limit("pzMinimumDefaultValue", minimumTitle);
// The counterpart for pzTenOhMaximum and the two maximum rows, again with one default key for all.
constexpr PZLayoutSettings maximumLimit = limit("pzMaximumDefaultValue", maximumTitle);

constexpr PZLayoutRow numberFormatterRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Behavior"), Chooser, "pzFormatterBehavior",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "OS X 10.0+"), 1000 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "OS X 10.4+ Default"), 1041 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "OS X 10.4+ Custom"), 1040 },
          } } } },

    // Formats of the older behaviour; its limits are keys of their own.
    { "1.1[1000].1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Positive"), String,
        "positiveFormat" },
    { "1.1[1000].2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Negative"), String,
        "negativeFormat" },
    { "1.1[1000].3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Zero"), String,
        "attributedStringForZero" },
    { "1.1[1000].4", {}, Number, "pzTenOhMinimum", nullptr, minimumLimit },
    { "1.1[1000].4", {}, Number, "pzTenOhMaximum", nullptr, maximumLimit },
    { "1.1[1000].5", QT_TRANSLATE_NOOP("PZInspectorFactory", "Separator"), String,
        "thousandSeparator" },
    { "1.1[1000].6", {}, Boolean, "pzShowsNegativeNumbersInRed",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Negative in Red") },
    { "1.1[1000].6", {}, Boolean, "hasThousandSeparators",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Add Thousands Separators") },
    { "1.1[1000].6", {}, Boolean, "pzLocalizesFormat", localizeTitle },

    // A style of the platform's.
    { "1.1[1041].1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Style"), TextEnumeration, "pzStyle",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "None"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Decimal"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Currency"), 2 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Percent"), 3 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Scientific"), 4 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Spell Out"), 5 },
          } } } },
    { "1.1[1041].1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Style"), Number, "minimum", nullptr,
        minimumLimit },
    { "1.1[1041].1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Style"), Number, "maximum", nullptr,
        maximumLimit },
    { "1.1[1041].1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Style"), Boolean, "pzLocalizesFormat",
        localizeTitle },
    { "1.1[1041].1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Style"), Boolean, "lenient",
        lenientTitle },

    // Every attribute of the formatter's own.
    { "1.1[1040].1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Format (+)"), String,
        "positiveFormat" },
    { "1.1[1040].2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Format (-)"), String,
        "negativeFormat" },
    { "1.1[1040].3", {}, Number, "minimum", nullptr, minimumLimit },
    { "1.1[1040].3", {}, Number, "maximum", nullptr, maximumLimit },
    { "1.1[1040].4", QT_TRANSLATE_NOOP("PZInspectorFactory", "Padding"), TextEnumeration,
        "paddingPosition", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Before Prefix"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "After Prefix"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Before Suffix"), 2 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "After Suffix"), 3 },
          } } } },
    { "1.1[1040].5", QT_TRANSLATE_NOOP("PZInspectorFactory", "Padding Width"), Number,
        "formatWidth", nullptr, wholeNumber },
    { "1.1[1040].6", QT_TRANSLATE_NOOP("PZInspectorFactory", "Padding Char"), String,
        "paddingCharacter" },
    { "1.1[1040].7", QT_TRANSLATE_NOOP("PZInspectorFactory", "Rounding"), TextEnumeration,
        "roundingMode", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Ceiling"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Floor"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Down"), 2 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Up"), 3 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Half Even"), 4 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Half Down"), 5 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Half Up"), 6 },
          } } } },
    { "1.1[1040].8", QT_TRANSLATE_NOOP("PZInspectorFactory", "Increment"), Number,
        "roundingIncrement", nullptr, wholeNumber },
    { "1.1[1040].9", QT_TRANSLATE_NOOP("PZInspectorFactory", "Multiplier"), Number, "multiplier",
        nullptr, wholeNumber },
    { "1.1[1040].10", QT_TRANSLATE_NOOP("PZInspectorFactory", "Grouping"), Number, "groupingSize",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Primary"), wholeNumber },
    { "1.1[1040].10", QT_TRANSLATE_NOOP("PZInspectorFactory", "Grouping"), Number,
        "secondaryGroupingSize", QT_TRANSLATE_NOOP("PZInspectorFactory", "Secondary"),
        wholeNumber },
    { "1.1[1040].11", {}, Boolean, "usesGroupingSeparator",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Grouping Separator") },
    { "1.1[1040].11", {}, Boolean, "allowsFloats",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Allows Floats") },
    { "1.1[1040].11", {}, Boolean, "generatesDecimalNumbers",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Generate Decimal Numbers") },
    { "1.1[1040].11", {}, Boolean, "alwaysShowsDecimalSeparator",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Always Shows Decimal") },
    { "1.1[1040].11", {}, Boolean, "pzLocalizesFormat", localizeTitle },
    { "1.1[1040].11", {}, Boolean, "lenient", lenientTitle },
    { "1.1[1040].12", QT_TRANSLATE_NOOP("PZInspectorFactory", "Integer Digits"), Number,
        "minimumIntegerDigits", minimumTitle, wholeNumber },
    { "1.1[1040].12", QT_TRANSLATE_NOOP("PZInspectorFactory", "Integer Digits"), Number,
        "maximumIntegerDigits", maximumTitle, wholeNumber },
    { "1.1[1040].13", QT_TRANSLATE_NOOP("PZInspectorFactory", "Fraction Digits"), Number,
        "minimumFractionDigits", minimumTitle, wholeNumber },
    { "1.1[1040].13", QT_TRANSLATE_NOOP("PZInspectorFactory", "Fraction Digits"), Number,
        "maximumFractionDigits", maximumTitle, wholeNumber },
    { "1.1[1040].14", QT_TRANSLATE_NOOP("PZInspectorFactory", "Symbols"), String,
        "decimalSeparator", QT_TRANSLATE_NOOP("PZInspectorFactory", "Decimal Separator") },
    { "1.1[1040].14", QT_TRANSLATE_NOOP("PZInspectorFactory", "Symbols"), String,
        "currencyDecimalSeparator",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Currency Decimal Separator") },
    { "1.1[1040].14", QT_TRANSLATE_NOOP("PZInspectorFactory", "Symbols"), String,
        "groupingSeparator", QT_TRANSLATE_NOOP("PZInspectorFactory", "Grouping Separator") },
    { "1.1[1040].14", QT_TRANSLATE_NOOP("PZInspectorFactory", "Symbols"), String, "currencyCode",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Currency Code") },
};

} // namespace

// The header declares this table extern, and that declaration gives it external linkage; without
// the include, a constexpr at namespace scope would be local to this source file. The span takes
// its length from the array, so added rows need no count to be updated. With no section conditions
// and no completion function, the section is always shown and the builder has nothing to call once
// the inspector is complete.
constexpr PZInspectorTable PZNumberFormatterInspectorTable { numberFormatterRows };
