#pragma once

#include <QColor>
#include <QFont>
#include <QVariant>

#include <limits>

// Platform values from Qt ones, and Qt values from the platform values a peer sends, held to
// the bounds the companion holds every peer to. Property keys and attributed text share them.
namespace companion::qtvalues {

// Whose value a write gives the object: a peer's, held to the bounds the companion holds every
// peer to, or the application's own, given back when a peer's write is undone, which may lie past
// them (a title or a document it made longer than a peer may write, a font larger). Passed down
// the write path with the value.
enum class Whose { Peer, Application };

// The bound a value is held to: none for the application's own.
template <typename T> T peerBound(T bound, Whose whose)
{
    return whose == Whose::Application ? std::numeric_limits<T>::max() : bound;
}

// The resolution at which Qt lays documents out, and of a screen that tells none.
inline constexpr double documentDotsPerInch = 96.0;

// A font's size in points; one sized in pixels is measured at the resolution given (a screen's
// for a widget, documentDotsPerInch for a document's CSS): its pixels are not points.
double pointSize(const QFont &font, double dotsPerInch);

QVariant colorValue(const QColor &color);
// The font's name and its size in points. Used on the GUI thread (the font database).
QVariant fontValue(const QFont &font);

// A colour; a named colour only when the application has it (never the grey that stands in
// for one that cannot be drawn). Fails on a value of another kind.
bool toQt(const QVariant &value, QColor *color);
// The base font with the family, face and size the value names; a value without a name or a
// size keeps the base's. Fails on a value of another kind, or a peer's past its bounds.
bool toFont(const QVariant &value, const QFont &base, Whose whose, QFont *font);

} // namespace companion::qtvalues
