/*
 * Looks a named colour up in the platform's table to get a palette group and role, then reads that
 * entry from the application's palette afresh on each call.
 */
#include "companion/core/values/systemcolors.h"

#include "platform/systemcolors.h"

#include <QApplication>
#include <QPalette>

namespace companion::systemcolors {

std::optional<QColor> resolve(const platform::Color &named)
{
    if (named.space != platform::Color::Named || named.catalogName != u"System")
        return std::nullopt;
    const platform::SystemColor *color = platform::systemColorNamed(named.colorName);
    if (!color)
        return std::nullopt;
    return QApplication::palette().color(color->group, color->role);
}

} // namespace companion::systemcolors
