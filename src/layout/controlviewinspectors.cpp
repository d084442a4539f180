#include "layout/controlstaterows.h"
#include "layout/layouttables.h"

#include <QtGlobal>

// The inspectors of every control and every view, shown below the inspectors of the particular
// kind. The control's line break and layout direction are keys that the companion adds to
// controls, distinct from the cell's own keys of those names.
namespace {

using enum PZLayoutKind;

// Expansion tool tips exist only on toolkits that have them.
constexpr std::array<PZLayoutRow, 1> lineBreakRows = { {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Line Break"), TextEnumeration,
        "pzLineBreakMode", nullptr, { .optionGroups = PZLineBreakModeOptions } },
} };

constexpr std::array<PZLayoutRow, 3> expansionAndDirectionRows = { {
    { "3.2", { nullptr, false, ownerKey("availableForMacOSX1080AndLater") }, Boolean,
        "allowsExpansionToolTips",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Allows Expansion Tooltips") },
    { "4.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Text Direction"), TextEnumeration,
        "baseWritingDirection", nullptr, { .optionGroups = PZWritingDirectionOptions } },
    { "4.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Layout"), TextEnumeration,
        "pzUserInterfaceLayoutDirection", nullptr, { .optionGroups = PZLayoutDirectionOptions } },
} };

constexpr auto controlRows = PZJoinedRows(lineBreakRows,
    PZLineBreakStateAndTagRows("pzTruncatesLastVisibleLine"), expansionAndDirectionRows);

// The constraints checkbox stands under the autoresizing one, without a label of its own. Alpha
// steps by a tenth between 0 and 1.
constexpr PZLayoutRow viewRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Focus Ring"), TextEnumeration,
        "focusRingType", nullptr,
        { .optionGroups = {
              { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Default"), 0 } },
              { { QT_TRANSLATE_NOOP("PZInspectorFactory", "None"), 1 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Exterior"), 2 } },
          } } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Drawing"), Boolean, "hidden",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Hidden") },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Drawing"), Boolean, "canDrawConcurrently",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Can Draw Concurrently") },
    { "1.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Autoresizing"), Boolean,
        "autoresizesSubviews", QT_TRANSLATE_NOOP("PZInspectorFactory", "Autoresizes Subviews") },
    { "1.4", QT_TRANSLATE_NOOP("PZInspectorFactory", ""), Boolean,
        "translatesAutoresizingMaskIntoConstraints",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Translates Mask Into Constraints") },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Alpha"), Number, "alphaValue", nullptr,
        { .minimum = 0.0, .maximum = 1.0, .increment = 0.1, .formatStyle = 1, .sliderType = 0 } },
};

} // namespace

constexpr PZInspectorTable PZControlInspectorTable { controlRows };
constexpr PZInspectorTable PZViewInspectorTable { viewRows };
