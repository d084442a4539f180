#pragma once

#include <QColor>
#include <QFont>
#include <QVariant>

#include <limits>

// Platform values from Qt ones, and Qt values from the platform values a peer sends, held to
// the bounds the companion holds every peer to. Property keys and attributed text share them.
namespace companion::qtvalues {

// Held while a write a peer made is undone: the value given back is the application's own,
// which may lie past the bounds a peer's values are held to (a title or a document it made
// longer than a peer may write, a font larger): peerBound() lifts those bounds meanwhile. Used
// on the GUI thread, as every write is.
class OwnValueGivenBack
{
public:
    OwnValueGivenBack();
    ~OwnValueGivenBack();
    OwnValueGivenBack(const OwnValueGivenBack &) = delete;
    OwnValueGivenBack &operator=(const OwnValueGivenBack &) = delete;

private:
    bool m_before;
};

bool isOwnValueGivenBack();

// The bound a peer's value is held to; none for the application's own value given back.
template <typename T> T peerBound(T bound)
{
    return isOwnValueGivenBack() ? std::numeric_limits<T>::max() : bound;
}

QVariant colorValue(const QColor &color);
// The font's name and its size in points. Used on the GUI thread (the font database).
QVariant fontValue(const QFont &font);

// A colour; a named colour only when the application has it (never the grey that stands in
// for one that cannot be drawn). Fails on a value of another kind.
bool toQt(const QVariant &value, QColor *color);
// The base font with the family, face and size the value names; a value without a name or a
// size keeps the base's. Fails on a value of another kind, or past a peer's bounds.
bool toFont(const QVariant &value, const QFont &base, QFont *font);

} // namespace companion::qtvalues
