#include "companion/core/values/qtvalues.h"

#include "companion/core/base/peerlimits.h"
#include "companion/core/values/fontnames.h"
#include "companion/core/values/systemcolors.h"
#include "platform/valuetypes.h"

#include <QGuiApplication>
#include <QScreen>

namespace companion::qtvalues {

namespace {

// A widget's font sized in pixels (a style sheet's "px") is measured at the screen's
// resolution, as Qt draws it.
double screenPointSize(const QFont &font)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dotsPerInch = screen ? screen->logicalDotsPerInchY() : 0;
    return pointSize(font, dotsPerInch > 0 ? dotsPerInch : documentDotsPerInch);
}

} // namespace

double pointSize(const QFont &font, double dotsPerInch)
{
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    return font.pixelSize() * 72.0 / dotsPerInch;
}

QVariant colorValue(const QColor &color)
{
    return QVariant::fromValue(platform::Color::fromQColor(color));
}

QVariant fontValue(const QFont &font)
{
    return QVariant::fromValue(platform::Font { fontnames::name(font), screenPointSize(font) });
}

bool toQt(const QVariant &value, QColor *color)
{
    if (value.typeId() != qMetaTypeId<platform::Color>())
        return false;
    const auto given = value.value<platform::Color>();
    // A named colour is the application's own or none: never the grey that stands in for one
    // that cannot be drawn.
    if (given.space == platform::Color::Named) {
        const std::optional<QColor> system = systemcolors::resolve(given);
        if (!system)
            return false;
        *color = *system;
        return true;
    }
    *color = given.toQColor();
    return color->isValid();
}

bool toFont(const QVariant &value, const QFont &base, Whose whose, QFont *font)
{
    if (value.typeId() != qMetaTypeId<platform::Font>())
        return false;
    const auto f = value.value<platform::Font>();
    if (f.name.size() > peerBound(limits::maxTextLength, whose)
        || !(f.size <= peerBound(limits::maxFontPointSize, whose)))
        return false;
    *font = base;
    if (!f.name.isEmpty())
        fontnames::apply(f.name, font);
    if (f.size > 0)
        font->setPointSizeF(f.size);
    return true;
}

} // namespace companion::qtvalues
