/*
 * Describes a form as compile-time data; no control is built here. Each row joins a position
 * string, a label, an editor kind, the key it edits and, in a trailing braced part, its options.
 * Rows that repeat a position, such as the six at "1.3", stand together. QT_TRANSLATE_NOOP only
 * marks a literal for extraction, so the text has to be translated later under the same
 * PZInspectorFactory context.
 */
#include "layout/layouttables.h"

#include <QtGlobal>

// The byte-count formatter's inspector: the units it may use, its counting style and six
// switches. The unit pop-up matches and writes the whole allowedUnits value, so a formatter that
// allows some other combination of units shows no option until one is chosen.
namespace {

using enum PZLayoutKind;

// The unit values are bits: the single units from 1 to 128 add up to 255, 65280 is the upper eight
// of sixteen bits, and 255 + 65280 = 65535 gives all units. A formatter that allows kilobytes and
// megabytes holds 2 + 4 = 6, which equals no option here. Of the switches, only the actual byte
// count one depends on another key for being enabled.
constexpr PZLayoutRow byteCountFormatterRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Display Units"), TextEnumeration,
        "allowedUnits", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Default formatting"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Displays as Bytes"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Displays as Kilobytes"), 2 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Displays as Megabytes"), 4 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Displays as Gigabytes"), 8 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Displays as Terrabytes"), 16 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Displays as Petabytes"), 32 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Displays as Exabytes"), 64 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Displays as Zettabytes"), 128 },
              // Yottabytes and every larger unit; then every unit.
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Displays as Yottabytes"), 65280ull },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Displays all units"), 65535ull },
          } } } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Style"), TextEnumeration, "countStyle",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "System File Format"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "System Memory Format"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Decimal Format"), 2 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Binary Format"), 3 },
          } } } },
    { "1.3", {}, Boolean, "allowsNonnumericFormatting",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Allows non-numeric formatting") },
    { "1.3", {}, Boolean, "includesUnit",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Includes units") },
    { "1.3", {}, Boolean, "includesCount",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Includes count") },
    { "1.3", {}, Boolean, "includesActualByteCount",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Displays actual byte count"),
        { .enabledKeyPath = "pzShouldShowActualByteCount" } },
    { "1.3", {}, Boolean, "adaptive", QT_TRANSLATE_NOOP("PZInspectorFactory", "Adaptive display") },
    { "1.3", {}, Boolean, "zeroPadsFractionDigits",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Pads fractions with zeros") },
};

} // namespace

// A constexpr variable at namespace scope is private to its source file unless an earlier
// declaration makes it extern.
constexpr PZInspectorTable PZByteCountFormatterInspectorTable { byteCountFormatterRows };
