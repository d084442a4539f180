/*
 * Answers a named colour of the "System" catalog with a colour of the application's palette.
 * resolve() turns away other colours, then searches a constant table that pairs each name with a
 * palette group and role. The palette is read afresh on each match, so a change of palette shows
 * in the next answer. Several names share one role, so a palette colour cannot be traced back to a
 * single name.
 */
#include "companion/core/systemcolors.h"

#include <QApplication>
#include <QPalette>

#include <iterator>

namespace companion::systemcolors {

namespace {

struct SystemColor
{
    const char *name;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Keeps the rows short. Rows that need another group spell it out: secondarySelectedControlColor
// differs from selectedControlColor by its Inactive group alone.
constexpr QPalette::ColorGroup active = QPalette::Active;

// Each colour of the "System" list and the role of the palette that plays its part.
constexpr SystemColor systemColors[] = {
    { "alternateSelectedControlColor", active, QPalette::Highlight },
    { "alternateSelectedControlTextColor", active, QPalette::HighlightedText },
    { "controlAlternatingRowColor", active, QPalette::AlternateBase },
    { "controlBackgroundColor", active, QPalette::Base },
    { "controlColor", active, QPalette::Button },
    { "controlDarkShadowColor", active, QPalette::Shadow },
    { "controlHighlightColor", active, QPalette::Midlight },
    { "controlLightHighlightColor", active, QPalette::Light },
    { "controlShadowColor", active, QPalette::Dark },
    { "controlTextColor", active, QPalette::ButtonText },
    { "disabledControlTextColor", QPalette::Disabled, QPalette::ButtonText },
    { "gridColor", active, QPalette::Mid },
    { "headerColor", active, QPalette::Button },
    { "headerTextColor", active, QPalette::ButtonText },
    { "highlightColor", active, QPalette::Light },
    { "keyboardFocusIndicatorColor", active, QPalette::Highlight },
    { "knobColor", active, QPalette::Button },
    { "scrollBarColor", active, QPalette::Window },
    { "secondarySelectedControlColor", QPalette::Inactive, QPalette::Highlight },
    { "selectedControlColor", active, QPalette::Highlight },
    { "selectedControlTextColor", active, QPalette::HighlightedText },
    { "selectedKnobColor", active, QPalette::Highlight },
    { "selectedMenuItemColor", active, QPalette::Highlight },
    { "selectedMenuItemTextColor", active, QPalette::HighlightedText },
    { "selectedTextBackgroundColor", active, QPalette::Highlight },
    { "selectedTextColor", active, QPalette::HighlightedText },
    { "shadowColor", active, QPalette::Shadow },
    { "textBackgroundColor", active, QPalette::Base },
    { "textColor", active, QPalette::Text },
    { "windowBackgroundColor", active, QPalette::Window },
    { "windowFrameColor", active, QPalette::Dark },
    { "windowFrameTextColor", active, QPalette::WindowText },
};

} // namespace

std::optional<QColor> resolve(const platform::Color &named)
{
    // A colour of another catalog is refused even when its name is in the table.
    if (named.space != platform::Color::Named || named.catalogName != u"System")
        return std::nullopt;
    for (const SystemColor &color : systemColors) {
        // The match is exact and case-sensitive: "textColor" finds the active Text role,
        // "TextColor" finds nothing.
        if (named.colorName == QLatin1StringView(color.name))
            return QApplication::palette().color(color.group, color.role);
    }
    // An unknown name gives no value instead of a substitute colour, so the caller can tell the
    // two apart.
    return std::nullopt;
}

} // namespace companion::systemcolors
