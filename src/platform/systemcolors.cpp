#include "platform/systemcolors.h"

namespace platform {

const QList<QPair<QString, Color>> &systemColors()
{
    static const QList<QPair<QString, Color>> colors {
        { QStringLiteral("alternateSelectedControlColor"), Color::rgb(0.02, 0.33, 0.84) },
        { QStringLiteral("alternateSelectedControlTextColor"), Color::white(1) },
        { QStringLiteral("controlAlternatingRowColor"), Color::rgb(0.93, 0.95, 1.0) },
        { QStringLiteral("controlBackgroundColor"), Color::white(1) },
        { QStringLiteral("controlColor"), Color::white(0.93) },
        { QStringLiteral("controlDarkShadowColor"), Color::white(0.0) },
        { QStringLiteral("controlHighlightColor"), Color::white(0.98) },
        { QStringLiteral("controlLightHighlightColor"), Color::white(0.99) },
        { QStringLiteral("controlShadowColor"), Color::white(0.5) },
        { QStringLiteral("controlTextColor"), Color::white(0.01) },
        { QStringLiteral("disabledControlTextColor"), Color::white(0.55) },
        { QStringLiteral("gridColor"), Color::white(0.8) },
        { QStringLiteral("headerColor"), Color::white(0.97) },
        { QStringLiteral("headerTextColor"), Color::white(0.02) },
        { QStringLiteral("highlightColor"), Color::white(0.995) },
        { QStringLiteral("keyboardFocusIndicatorColor"), Color::rgb(0.23, 0.51, 0.84, 0.9) },
        { QStringLiteral("knobColor"), Color::white(0.45) },
        { QStringLiteral("scrollBarColor"), Color::white(0.89) },
        { QStringLiteral("secondarySelectedControlColor"), Color::white(0.83) },
        { QStringLiteral("selectedControlColor"), Color::rgb(0.71, 0.84, 1.0) },
        { QStringLiteral("selectedControlTextColor"), Color::white(0.03) },
        { QStringLiteral("selectedKnobColor"), Color::white(0.35) },
        { QStringLiteral("selectedMenuItemColor"), Color::rgb(0.03, 0.36, 0.85) },
        { QStringLiteral("selectedMenuItemTextColor"), Color::white(0.996) },
        { QStringLiteral("selectedTextBackgroundColor"), Color::rgb(0.70, 0.83, 0.99) },
        { QStringLiteral("selectedTextColor"), Color::white(0.04) },
        { QStringLiteral("shadowColor"), Color::white(0.005) },
        { QStringLiteral("textBackgroundColor"), Color::white(0.997) },
        { QStringLiteral("textColor"), Color::white(0.015) },
        { QStringLiteral("windowBackgroundColor"), Color::white(0.91) },
        { QStringLiteral("windowFrameColor"), Color::white(0.67) },
        { QStringLiteral("windowFrameTextColor"), Color::white(0.025) },
    };
    return colors;
}

} // namespace platform
