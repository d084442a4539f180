#include "layout/layoutmanagedframes.h"
#include "layout/layouttables.h"

#include <QtGlobal>

// The Size pane's inspectors of controls, tab views, views and cells.
namespace {

using enum PZLayoutKind;

// The framework's control size of a control; the toolkit's own one of a cell or a tab view,
// whose inspectors share their rows.
constexpr PZLayoutRow controlSizeRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Size"), TextEnumeration, "pzControlSize",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Regular"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Small"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Mini"), 2 },
          } } } },
};

constexpr PZLayoutRow toolkitControlSizeRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Size"), TextEnumeration, "controlSize",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Regular"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Small"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Mini"), 2 },
          } } } },
};

// The owner's rectangle type chooses between the frame and the layout rectangle, and stays
// chosen from one selection to the next. The bounds editors name each edit after its field;
// all three geometry editors follow whether each view lies in a flipped view. The arrange
// commands are the owner's menu items.
constexpr PZLayoutRow viewSizeRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Show"), Chooser, ownerKey("rectangleType"),
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Frame Rectangle"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Layout Rectangle"), 1 },
          } } } },
    { "1.1[0].1", { nullptr, true }, Bounds, "frame", nullptr,
        { .actionName = QT_TRANSLATE_NOOP("PZInspectorFactory", "Change Frame Rectangle"),
            .formatStyle = 0,
            .flippedKeyPath = "pzInFlippedView" } },
    { "1.1[1].1", { nullptr, true }, Bounds, "pzAlignmentRect", nullptr,
        { .actionName = QT_TRANSLATE_NOOP("PZInspectorFactory", "Change Layout Rectangle"),
            .formatStyle = 0,
            .flippedKeyPath = "pzInFlippedView" } },
    { "2.1", { nullptr, true }, Autoresizing, "autoresizingMask", nullptr,
        { .actionName = QT_TRANSLATE_NOOP("PZInspectorFactory", "Change Autoresizing Mask"),
            .flippedKeyPath = "pzInFlippedView" } },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Arrange"), MenuAction, {},
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Position Graphic"),
        { .menuItemsKeyPath = ownerKey("arrangeMenuItems") } },
};

} // namespace

constexpr PZInspectorTable PZControlSizeInspectorTable { controlSizeRows };
constexpr PZInspectorTable PZViewSizeInspectorTable { viewSizeRows, {},
    &PZDisableFrameEditorsOfLayoutManagedViews };
constexpr PZInspectorTable PZTabViewSizeInspectorTable { toolkitControlSizeRows };
constexpr PZInspectorTable PZCellSizeInspectorTable { toolkitControlSizeRows };
