#pragma once

#include "platform/valuetypes.h"

#include <QColor>

#include <optional>

// The system's named colours as the host application has them: Ocellan's colour menus offer
// the colours of the "System" list by name ("textColor", "controlColor" …), and each stands for
// a colour of the application's palette ("textColor" its text, "controlColor" its buttons).
namespace companion::systemcolors {

// The palette's colour for a named colour of the "System" list, as the palette holds it now;
// nothing for another list or a name without a counterpart.
std::optional<QColor> resolve(const platform::Color &named);

} // namespace companion::systemcolors
