/*
 * Lays out a form that changes with two choices, using the position strings as a tree. A number in
 * brackets names a branch of the Chooser at the position before it, so "1.1[2]" begins the rows of
 * the third behaviour and "1.1[2].1[1]" those of its advanced edit mode. The edit mode's key goes
 * through ownerKey, unlike the behaviour's. Both format editors and both samples name the same
 * dateFormat key, so they work on one pattern.
 */
#include "layout/layouttables.h"

#include <QtGlobal>

// The date formatter's inspector: the behaviour chooses what follows; a custom format is edited
// in the basic or the advanced editor, as the owner's own edit mode says.
namespace {

using enum PZLayoutKind;

// With behaviour 2 and edit mode 1 the rows in play are "1.1[2].1[1].1", "1.1[2].1[1].2" and
// "1.1[2].2". The sample stands outside the inner brackets, so both modes share it, while Relative
// Date is inside them and has to be given once per mode. Behaviour 0 offers nothing further to
// edit, which its Nothing row states.
constexpr PZLayoutRow dateFormatterRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Behavior"), Chooser,
        "pzDateFormatterBehavior", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "OS X 10.0+"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "OS X 10.4+ Default"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "OS X 10.4+ Custom"), 2 },
          } } } },
    { "1.1[0]", {}, Nothing, {} },
    { "1.1[1].1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Date Style"), TextEnumeration,
        "dateStyle", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "No Date Style"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Short Style"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Medium"), 2 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Long"), 3 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Full"), 4 },
          } } } },
    { "1.1[1].1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Date Style"), Boolean,
        "doesRelativeDateFormatting", QT_TRANSLATE_NOOP("PZInspectorFactory", "Relative Date") },
    { "1.1[1].2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Time Style"), TextEnumeration,
        "timeStyle", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "No Time Style"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Short Style"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Medium"), 2 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Long"), 3 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Full"), 4 },
          } } } },
    { "1.1[1].3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Sample"), DateFormatSample,
        "dateFormat" },
    { "1.1[2].1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Edit Mode"), Chooser,
        ownerKey("pzExternalTigerEditMode"), nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Basic"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Advanced"), 1 },
          } } } },
    { "1.1[2].1[0].1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Date Style"), Boolean,
        "doesRelativeDateFormatting", QT_TRANSLATE_NOOP("PZInspectorFactory", "Relative Date") },
    { "1.1[2].1[0].2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Format"), BasicTenFourDateFormat,
        "dateFormat" },
    { "1.1[2].1[1].1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Date Style"), Boolean,
        "doesRelativeDateFormatting", QT_TRANSLATE_NOOP("PZInspectorFactory", "Relative Date") },
    { "1.1[2].1[1].2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Format"), AdvancedTenFourDateFormat,
        "dateFormat" },
    { "1.1[2].2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Sample"), DateFormatSample,
        "dateFormat" },
};

} // namespace

// Choosers and branches are tied only by these strings, which the compiler does not check: moving
// a chooser to another position means changing the prefix of each row beneath it.
constexpr PZInspectorTable PZDateFormatterInspectorTable { dateFormatterRows };
