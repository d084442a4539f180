#include "layout/layouttables.h"

#include <QtGlobal>

// The inspector of layout constraints.
namespace {

using enum PZLayoutKind;

// The relations are the platform's, the first one negative. Only the priority has limits and
// a slider: 1 to 1000.
constexpr PZLayoutRow constraintRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Relation"), TextEnumeration, "relation",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Less Than or Equal"), -1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Equal"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Greater Than or Equal"), 1 },
          } } } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Constant"), Number, "constant", nullptr,
        { .formatStyle = 1, .sliderType = 0 } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Multiplier"), Number, "multiplier", nullptr,
        { .formatStyle = 1, .sliderType = 0 } },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Priority"), Number, "priority", nullptr,
        { .minimum = 1, .maximum = 1000, .formatStyle = 1, .sliderType = 2 } },
};

} // namespace

constexpr PZInspectorTable PZConstraintInspectorTable { constraintRows };
