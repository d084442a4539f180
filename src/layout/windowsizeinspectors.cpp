#include "layout/layouttables.h"

#include <QtGlobal>

// The Size pane's inspectors of windows and toolbar items.
namespace {

using enum PZLayoutKind;
constexpr auto Yes = PZLayoutFlag::Yes;

// The content size is edited by the plain size editor, made like every editor from its class
// name; the two constraints carry a checkbox that switches between nil and the size the window
// offers at its default key. The three preset groups put a separator after "Custom" and "None".
// A border thickness that is nil shows an empty field and "Manual" off.
constexpr PZLayoutRow windowSizeRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Size"), Size, "pzContentSize", nullptr,
        { .actionName = QT_TRANSLATE_NOOP("PZInspectorFactory", "Change Size") } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Constraints"), Size, "pzContentMinSize",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Minimum Size"),
        { .nonNilValueKeyPath = "pzDefaultContentMinSize", .formatStyle = 0 } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Constraints"), Size, "pzContentMaxSize",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Maximum Size"),
        { .nonNilValueKeyPath = "pzDefaultContentMaxSize", .formatStyle = 0 } },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Content Border"), TextEnumeration,
        "pzContentBorderPreset", nullptr,
        { .optionGroups = {
              { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Custom"), -1 } },
              { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Autosize"), 0 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "None"), 1 } },
              { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Small Bottom Border"), 2 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Large Bottom Border"), 3 } },
          } } },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Content Border"), Number,
        "pzContentBorderThicknessMaxYEdge", QT_TRANSLATE_NOOP("PZInspectorFactory", "Top"),
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", ""),
            .minimum = 0.0,
            .nonNilValueKeyPath = "pzDefaultContentBorderThicknessMaxYEdge",
            .nonNilValueTitle = QT_TRANSLATE_NOOP("PZInspectorFactory", "Manual"),
            .nilValueControlIsOffWhenNil = Yes,
            .formatStyle = 0,
            .sliderType = 0 } },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Content Border"), Number,
        "pzContentBorderThicknessMinYEdge", QT_TRANSLATE_NOOP("PZInspectorFactory", "Bottom"),
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", ""),
            .minimum = 0.0,
            .nonNilValueKeyPath = "pzDefaultContentBorderThicknessMinYEdge",
            .nonNilValueTitle = QT_TRANSLATE_NOOP("PZInspectorFactory", "Manual"),
            .nilValueControlIsOffWhenNil = Yes,
            .formatStyle = 0,
            .sliderType = 0 } },
};

// Four plain numbers, not a size editor: none has a maximum or a nil checkbox.
constexpr PZLayoutRow toolbarItemSizeRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Minimum"), Number, "pzMinSizeWidth",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Width"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Minimum"), Number, "pzMinSizeHeight",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Height"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Maximum"), Number, "pzMaxSizeWidth",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Width"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Maximum"), Number, "pzMaxSizeHeight",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Height"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
};

} // namespace

constexpr PZInspectorTable PZWindowSizeInspectorTable { windowSizeRows };
constexpr PZInspectorTable PZToolbarItemSizeInspectorTable { toolbarItemSizeRows };
