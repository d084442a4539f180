#include "companion/core/values/qtvalues.h"

#include "companion/core/base/peerlimits.h"
#include "companion/core/values/fontnames.h"
#include "companion/core/values/systemcolors.h"
#include "platform/valuetypes.h"

#include <QGuiApplication>
#include <QScreen>

#include <array>

namespace companion::qtvalues {

namespace {

// A tree read asks for the same few colours and fonts of thousands of widgets: the values made
// last are kept, and one asked for again is given as it was, sharing its storage, rather than
// made again. A few are kept, as a widget's colours of several roles come in turn.
template <typename Key, int Count> class RecentValues
{
public:
    template <typename Make> QVariant value(const Key &key, const Make &make)
    {
        for (const Kept &kept : m_kept) {
            if (kept.value.isValid() && kept.key == key)
                return kept.value;
        }
        Kept &slot = m_kept[m_next];
        m_next = (m_next + 1) % Count;
        slot = Kept { key, make() };
        return slot.value;
    }

private:
    struct Kept
    {
        Key key;
        QVariant value;
    };
    std::array<Kept, Count> m_kept {};
    int m_next = 0;
};

// What a font's value is made from: its name comes from the family, the face and the weight
// and slant, its size from the size in points or pixels and the screen's resolution.
struct FontKey
{
    QString family;
    QString styleName;
    int weight = 0;
    int style = 0;
    double pointSize = 0;
    int pixelSize = 0;
    double dotsPerInch = 0;

    bool operator==(const FontKey &) const = default;
};

// A widget's font sized in pixels (a style sheet's "px") is measured at the screen's
// resolution, as Qt draws it.
double screenDotsPerInch()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dotsPerInch = screen ? screen->logicalDotsPerInchY() : 0;
    return dotsPerInch > 0 ? dotsPerInch : documentDotsPerInch;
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
    thread_local RecentValues<QColor, 8> recent;
    return recent.value(
        color, [&color] { return QVariant::fromValue(platform::Color::fromQColor(color)); });
}

QVariant fontValue(const QFont &font)
{
    thread_local RecentValues<FontKey, 4> recent;
    const double dotsPerInch = screenDotsPerInch();
    return recent.value(FontKey { font.family(), font.styleName(), font.weight(), int(font.style()),
                            font.pointSizeF(), font.pixelSize(), dotsPerInch },
        [&] {
            return QVariant::fromValue(
                platform::Font { fontnames::name(font), pointSize(font, dotsPerInch) });
        });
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
