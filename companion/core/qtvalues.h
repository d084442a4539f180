#pragma once

#include <QColor>
#include <QFont>
#include <QVariant>

// Platform values from Qt ones, and Qt values from the platform values a peer sends, held to
// the bounds the companion holds every peer to. Property keys and attributed text share them.
namespace companion::qtvalues {

QVariant colorValue(const QColor &color);
// The font's name and its size in points. Used on the GUI thread (the font database).
QVariant fontValue(const QFont &font);

// A colour; a named colour only when the application has it (never the grey that stands in
// for one that cannot be drawn). Fails on a value of another kind.
bool toQt(const QVariant &value, QColor *color);
// The base font with the family, face and size the value names; a value without a name or a
// size keeps the base's. Fails on a value of another kind, or past a peer's bounds unless
// peerBounds is false (the application's own font given back).
bool toFont(const QVariant &value, const QFont &base, QFont *font, bool peerBounds = true);

} // namespace companion::qtvalues
