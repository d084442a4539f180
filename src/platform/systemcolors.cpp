/*
 * Keeps a fixed table of named colours, each with the value drawn for it and the palette group and
 * role that take its place, and finds an entry by its name. systemColors() builds the table at its
 * first call and hands out the same list from then on; systemColorNamed() walks that list and
 * returns a pointer into it. Callers therefore share one read-only list and own nothing they get
 * back.
 */
#include "platform/systemcolors.h"

namespace platform {

const QList<SystemColor> &systemColors()
{
    // A local static is built once, even when several threads make the first call together. The
    // names differ from one another, but the roles repeat: controlColor, headerColor and knobColor
    // are all the Active Button, so a group and role do not lead back to one name. Only
    // disabledControlTextColor (Disabled) and secondarySelectedControlColor (Inactive) lie outside
    // the Active group. Entries are positional: a new one gives name, value, group and role in the
    // order SystemColor declares them.
    static const QList<SystemColor> colors {
        { QStringLiteral("alternateSelectedControlColor"), Color::rgb(0.02, 0.33, 0.84),
            QPalette::Active, QPalette::Highlight },
        { QStringLiteral("alternateSelectedControlTextColor"), Color::white(1), QPalette::Active,
            QPalette::HighlightedText },
        { QStringLiteral("controlAlternatingRowColor"), Color::rgb(0.93, 0.95, 1.0),
            QPalette::Active, QPalette::AlternateBase },
        { QStringLiteral("controlBackgroundColor"), Color::white(1), QPalette::Active,
            QPalette::Base },
        { QStringLiteral("controlColor"), Color::white(0.93), QPalette::Active, QPalette::Button },
        { QStringLiteral("controlDarkShadowColor"), Color::white(0.0), QPalette::Active,
            QPalette::Shadow },
        { QStringLiteral("controlHighlightColor"), Color::white(0.98), QPalette::Active,
            QPalette::Midlight },
        { QStringLiteral("controlLightHighlightColor"), Color::white(0.99), QPalette::Active,
            QPalette::Light },
        { QStringLiteral("controlShadowColor"), Color::white(0.5), QPalette::Active,
            QPalette::Dark },
        { QStringLiteral("controlTextColor"), Color::white(0.01), QPalette::Active,
            QPalette::ButtonText },
        { QStringLiteral("disabledControlTextColor"), Color::white(0.55), QPalette::Disabled,
            QPalette::ButtonText },
        { QStringLiteral("gridColor"), Color::white(0.8), QPalette::Active, QPalette::Mid },
        { QStringLiteral("headerColor"), Color::white(0.97), QPalette::Active, QPalette::Button },
        { QStringLiteral("headerTextColor"), Color::white(0.02), QPalette::Active,
            QPalette::ButtonText },
        { QStringLiteral("highlightColor"), Color::white(0.995), QPalette::Active,
            QPalette::Light },
        { QStringLiteral("keyboardFocusIndicatorColor"), Color::rgb(0.23, 0.51, 0.84, 0.9),
            QPalette::Active, QPalette::Highlight },
        { QStringLiteral("knobColor"), Color::white(0.45), QPalette::Active, QPalette::Button },
        { QStringLiteral("scrollBarColor"), Color::white(0.89), QPalette::Active,
            QPalette::Window },
        { QStringLiteral("secondarySelectedControlColor"), Color::white(0.83), QPalette::Inactive,
            QPalette::Highlight },
        { QStringLiteral("selectedControlColor"), Color::rgb(0.71, 0.84, 1.0), QPalette::Active,
            QPalette::Highlight },
        { QStringLiteral("selectedControlTextColor"), Color::white(0.03), QPalette::Active,
            QPalette::HighlightedText },
        { QStringLiteral("selectedKnobColor"), Color::white(0.35), QPalette::Active,
            QPalette::Highlight },
        { QStringLiteral("selectedMenuItemColor"), Color::rgb(0.03, 0.36, 0.85), QPalette::Active,
            QPalette::Highlight },
        { QStringLiteral("selectedMenuItemTextColor"), Color::white(0.996), QPalette::Active,
            QPalette::HighlightedText },
        { QStringLiteral("selectedTextBackgroundColor"), Color::rgb(0.70, 0.83, 0.99),
            QPalette::Active, QPalette::Highlight },
        { QStringLiteral("selectedTextColor"), Color::white(0.04), QPalette::Active,
            QPalette::HighlightedText },
        { QStringLiteral("shadowColor"), Color::white(0.005), QPalette::Active, QPalette::Shadow },
        { QStringLiteral("textBackgroundColor"), Color::white(0.997), QPalette::Active,
            QPalette::Base },
        { QStringLiteral("textColor"), Color::white(0.015), QPalette::Active, QPalette::Text },
        { QStringLiteral("windowBackgroundColor"), Color::white(0.91), QPalette::Active,
            QPalette::Window },
        { QStringLiteral("windowFrameColor"), Color::white(0.67), QPalette::Active,
            QPalette::Dark },
        { QStringLiteral("windowFrameTextColor"), Color::white(0.025), QPalette::Active,
            QPalette::WindowText },
    };
    return colors;
}

// The pointer stays good after the call because the list is static and const, so its entries are
// neither moved nor replaced.
const SystemColor *systemColorNamed(const QString &name)
{
    // Taken by reference: with a copy as the loop variable, the address returned below would
    // dangle.
    for (const SystemColor &color : systemColors()) {
        // The match is exact, case included: "textColor" is found, while "TextColor" runs through
        // the whole list and gives null.
        if (color.name == name)
            return &color;
    }
    return nullptr;
}

} // namespace platform
