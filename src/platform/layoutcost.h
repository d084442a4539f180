#pragma once

#include "platform/valuetypes.h"

#include <QStringList>

// What an attributed string costs to lay out, and the bounds both ends hold a document to
// before Qt lays it out: Qt's text layout takes any number in a format, and a document whose
// numbers each look harmless can add up to a layout that never finishes. Both the companion
// (before it writes a peer's document or rich title) and Ocellan's Text editor (before it shows
// a target's value) judge a value by this one rule.
namespace platform::attributedstrings {

// The estimated height of a laid-out document, in pixels, past which it is refused: Qt's layout
// stops advancing once a document's positions reach about 2^23 pixels (1,024 paragraphs of
// 8,192 spacing never finish, 768 do in 40 ms), so the bound is half that. A document of 65,536
// characters at 24 points is within it even if every character took a line of its own.
inline constexpr double MaxLayoutHeight = 4'194'304;
// The tab work of a document (layoutCost()): a paragraph of 4,095 tabs with one stop held the
// host for a second, one of 256 tabs with 256 stops 13 ms.
inline constexpr qint64 MaxTabWork = 131'072;
// The format changes one write may make in a document: each block or character format changed
// costs about 10 microseconds and the memory of its format, so this is about 40 ms.
inline constexpr qsizetype MaxFormatChanges = 4'096;
// The distinct font families a document may ask for that this machine lacks: each sends the
// font database through every family it has for the nearest one.
inline constexpr qsizetype MaxMissingFamilies = 16;
// The distinct fonts (a family at a size) a document may ask for: Qt makes a font engine for
// each, and a paragraph of 1,024 runs each at a size of its own held the inspector's text view
// for over 100 ms.
inline constexpr qsizetype MaxDistinctFonts = 128;
// The fallback font engines a text may need: each font (a family at a size) it draws in, times
// the scripts it draws that the font's family lacks (by the writing systems the font database
// tells; Latin and the characters every script shares count for none). Qt looks each up through
// the fallback families of its script, making an engine of each family it tries at that size:
// 128 sizes over text in 16 scripts held the host for 8 s, four sizes over 8 scripts a quarter
// of a second, a label of 36 scripts in one font up to 2.8 s, each fallback some milliseconds.
inline constexpr qsizetype MaxFontFallbacks = 8;

// The changes of direction (between left-to-right letters, right-to-left letters and numbers)
// one paragraph may hold: each begins a run Qt's layout itemizes, reorders and shapes on its own,
// in time that grows faster than their number (a line of 4,096 characters alternating held the
// host up to a second, one of 1,024 some milliseconds).
inline constexpr qsizetype MaxDirectionChanges = 1'024;

struct LayoutCost
{
    // Never lower than the height the document takes laid out at any width: every character
    // may end up on a line of its own.
    double height = 0;
    // Per paragraph with tab stops: (its tabs + 1) x the larger of its tabs and its stops. Each
    // tab is placed against the stops, and past them against the tabs before it on its line,
    // and every line of the paragraph carries a copy of the stops.
    qint64 tabWork = 0;
    // Block and character formats a write changes; counted by the side that writes, which has
    // the document it replaces, and which may stop counting past the bound.
    qsizetype formatChanges = 0;
    // The font names whose family this machine lacks, each once.
    QStringList missingFamilies;
    // The distinct fonts, a name at a size, the runs ask for.
    qsizetype distinctFonts = 0;
    // The most changes of direction in one paragraph.
    qsizetype directionChanges = 0;
    // Per font the runs draw in (the default one for runs without a font), the scripts it draws
    // that its family lacks, added up.
    qsizetype fontFallbacks = 0;
};

// The most changes of direction one paragraph of the text holds (MaxDirectionChanges).
qsizetype directionChanges(QStringView text);
// The scripts a text drawn in the default font holds that its family lacks: the fallback font
// engines it needs (MaxFontFallbacks).
qsizetype fontFallbacks(QStringView text);

// The cost of laying the string out, its format changes left at 0. A run without a font, or
// with a font of no size, is drawn at the default size (in points).
LayoutCost layoutCost(const AttributedString &string, double defaultPointSize);

// Why a document of this cost is not laid out, naming the first bound it passes; empty when it
// is within them all.
QString layoutRefusal(const LayoutCost &cost);

// The string made cheap enough to show: where it is past a bound, font sizes, paragraph
// spacing and line heights are brought down, tab stops taken off, missing font families
// drawn in the default one, where it asks for too many fonts, sizes rounded to a few common
// ones, and where its fonts lack too many of the scripts they draw, the whole drawn in the
// default font. The text stays; a string within the bounds is returned as it is.
AttributedString clampedToLayoutBounds(const AttributedString &string, double defaultPointSize);
// The same, for a string whose cost is known already.
AttributedString clampedToLayoutBounds(const AttributedString &string, const LayoutCost &cost);

} // namespace platform::attributedstrings
