#pragma once

#include "platform/keyedunarchiver.h"

#include <QtGlobal>

// The bounds the companion holds every peer to. It runs inside someone else's application:
// whatever a peer sends must neither stop nor swell that application.
namespace companion::limits {

// Window positions: window systems keep coordinates in 16 bits.
constexpr int maxCoordinate = 32'767;
// Widths and heights a peer may give a window or a view: larger than any screen, small
// enough that the window's back buffer stays within a quarter gigabyte.
constexpr int maxExtent = 8'192;
// The area a peer's write may grow a window to, a screen's of 1,920 x 1,200: painting a window
// of 8,192 x 8,192 held the host for over a second, one of a 4K screen's size close to a hundred
// milliseconds, one of this size a few tens. A window the application made larger keeps its
// size, and may be moved.
constexpr qint64 maxArea = qint64(1'920) * 1'200;
// The longer side of a snapshot, in units; larger components are scaled down to it. Its pixels
// stay within wire::maxSnapshotSide too.
constexpr int maxSnapshotExtent = 2'048;
// The pixels of an image a peer may name (an SVG counts the size it declares), and the longest
// name it may give one.
constexpr qint64 maxImagePixels = qint64(4096) * 4096;
constexpr qsizetype maxResourceNameLength = 1024;
// Dashes in the name of a theme icon: the host's icon loader looks a missing name up again
// without its last "-…" part, each time through every folder of its themes.
constexpr qsizetype maxIconNameDashes = 8;
// The longest text a peer may give a title, a label, a field or any other string of a control,
// and the longest line of a text view's document: Qt lays a line out in time that grows faster
// than its length, and a control widens with its text. A document may hold more lines.
constexpr qsizetype maxTextLength = 4'096;
constexpr qsizetype maxDocumentLength = 65'536;
// The items a peer may give a list (a combo box's), each a row of its model and of every view of
// it; together they hold no more characters than a document.
constexpr qsizetype maxListItems = 4'096;
// The runs of attributes a peer may give a text view's document: each run that differs from the
// document's formats is a change of its own, and with a document of the largest size 4,096 of
// them held the host for 70 ms, one per character for seconds.
constexpr qsizetype maxTextRuns = 1'024;
// The "&" a peer may give a menu's or a menu item's title: one marks its mnemonic, "&&" shows
// one "&".
constexpr qsizetype maxMnemonicMarks = 16;
// The largest font size a peer may give, in points.
constexpr double maxFontPointSize = 512;
// Tick marks a slider may be given: styles paint each one, so many more would stop the host.
constexpr qint64 maxTickMarks = 10'000;
// Bytes written to a peer but not yet taken by it; past this the peer is dropped.
constexpr qint64 maxQueuedOutput = 32 * 1024 * 1024;

// Ocellan's messages are small: its largest, "set-types", holds a few thousand values.
inline platform::ArchiveLimits incomingArchiveLimits()
{
    platform::ArchiveLimits archiveLimits;
    archiveLimits.maxObjects = 250'000;
    archiveLimits.maxDepth = 64;
    archiveLimits.maxValues = 500'000;
    return archiveLimits;
}

} // namespace companion::limits
