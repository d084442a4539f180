#pragma once

#include "platform/valuetypes.h"

#include <QVariantMap>

#include <algorithm>
#include <functional>

// Editing operations on attributed strings, the value type the target sends for rich text.
// They work on the runs as they are, so every attribute a caller does not touch (including
// ones this program does not know) stays as it came. Locations and lengths count UTF-16 units;
// ranges are clipped to the text, so no call reads or writes past its end.
namespace platform::attributedstrings {

// The archive's attribute names.
inline constexpr QLatin1StringView FontAttribute("NSFont");
inline constexpr QLatin1StringView ForegroundColorAttribute("NSColor");
inline constexpr QLatin1StringView BackgroundColorAttribute("NSBackgroundColor");
inline constexpr QLatin1StringView ParagraphStyleAttribute("NSParagraphStyle");

// The numbers of a paragraph style, each under the key the style's archive keeps it, with the
// platform's initial value, which a style that lacks the key has: natural alignment (4),
// wrapping at words (0), the natural writing direction (-1); a new style tightens by 0.05
// before truncating.
struct ParagraphValue
{
    QLatin1StringView key;
    double initial;
};
inline constexpr ParagraphValue AlignmentValue { QLatin1StringView("NSAlignment"), 4 };
inline constexpr ParagraphValue FirstLineHeadIndentValue {
    QLatin1StringView("NSFirstLineHeadIndent"), 0
};
inline constexpr ParagraphValue HeadIndentValue { QLatin1StringView("NSHeadIndent"), 0 };
inline constexpr ParagraphValue TailIndentValue { QLatin1StringView("NSTailIndent"), 0 };
inline constexpr ParagraphValue DefaultTabIntervalValue { QLatin1StringView("NSDefaultTabInterval"),
    0 };
inline constexpr ParagraphValue LineHeightMultipleValue { QLatin1StringView("NSLineHeightMultiple"),
    0 };
inline constexpr ParagraphValue MaximumLineHeightValue { QLatin1StringView("NSMaxLineHeight"), 0 };
inline constexpr ParagraphValue MinimumLineHeightValue { QLatin1StringView("NSMinLineHeight"), 0 };
inline constexpr ParagraphValue LineSpacingValue { QLatin1StringView("NSLineSpacing"), 0 };
inline constexpr ParagraphValue ParagraphSpacingValue { QLatin1StringView("NSParagraphSpacing"),
    0 };
inline constexpr ParagraphValue ParagraphSpacingBeforeValue {
    QLatin1StringView("NSParagraphSpacingBefore"), 0
};
inline constexpr ParagraphValue LineBreakModeValue { QLatin1StringView("NSLineBreakMode"), 0 };
inline constexpr ParagraphValue HyphenationFactorValue { QLatin1StringView("NSHyphenationFactor"),
    0 };
inline constexpr ParagraphValue TighteningFactorValue {
    QLatin1StringView("NSTighteningFactorForTruncation"), 0.05
};
inline constexpr ParagraphValue HeaderLevelValue { QLatin1StringView("NSHeaderLevel"), 0 };
inline constexpr ParagraphValue WritingDirectionValue { QLatin1StringView("NSWritingDirection"),
    -1 };

// The number under the value's key in the style, as a double; its initial value when the style
// lacks the key or holds something other than a number there.
double paragraphValue(const ParagraphStyle &style, const ParagraphValue &value);

// Whether the runs can travel with the text: no runs at all, or runs of no negative length
// that together cover it exactly, no more and no less. The archive's reader takes nothing
// else, so whoever writes attributed strings checks them with this first.
bool runsCoverText(const AttributedString &string);

// The same text with runs that cover it exactly: adjacent runs with equal attributes joined,
// empty runs dropped, a missing tail covered by a run without attributes, and runs past the
// end cut off.
AttributedString normalized(const AttributedString &string);

// Equal text and equal attributes at every character, however the runs are cut.
bool sameContent(const AttributedString &a, const AttributedString &b);

// The attributes of the character at the index; none outside the text.
QVariantMap attributesAt(const AttributedString &string, qsizetype index);

// Calls the block once per run that the range overlaps, with the overlap.
using RunBlock
    = std::function<void(qsizetype location, qsizetype length, const QVariantMap &attributes)>;
void enumerateRuns(
    const AttributedString &string, qsizetype location, qsizetype length, const RunBlock &block);

// Sets (or, with nil, removes) one attribute over the range; the other attributes stay.
void setAttribute(AttributedString *string, const QString &name, const QVariant &value,
    qsizetype location, qsizetype length);

// Replaces the range by the text, which takes the given attributes.
void replaceCharacters(AttributedString *string, qsizetype location, qsizetype length,
    const QString &text, const QVariantMap &attributes);

// The beginning and the end that two sequences share (texts in characters, lists in items),
// their elements compared by `same`; the two never overlap in either sequence. What lies
// between them is what changed.
struct SharedEnds
{
    qsizetype prefix = 0;
    qsizetype suffix = 0;
};
template <typename Sequence, typename Same>
SharedEnds sharedEnds(const Sequence &old, const Sequence &now, Same same)
{
    const qsizetype shorter = std::min(old.size(), now.size());
    SharedEnds ends;
    while (ends.prefix < shorter && same(old.at(ends.prefix), now.at(ends.prefix)))
        ++ends.prefix;
    while (ends.suffix < shorter - ends.prefix
        && same(old.at(old.size() - 1 - ends.suffix), now.at(now.size() - 1 - ends.suffix)))
        ++ends.suffix;
    return ends;
}

// The string with its text changed to the new text as typing would change it: the beginning
// and the end that both texts share keep their runs, and the text between them takes the
// attributes of the character before it (of the first character when the change starts the
// text). An unchanged text gives the string as it is.
AttributedString withText(const AttributedString &string, const QString &text);

// Whether the character ends a paragraph ("\n", "\r", U+2029), and whether two characters are
// the same or both end a paragraph: texts compared as a person reads them.
bool isParagraphTerminator(QChar character);
bool sameCharacter(QChar a, QChar b);

// Qt's own markers in a text document: the beginning and the end of a frame, each of which Qt's
// text cursor makes a paragraph of its own where a text holds it, and the object replacement
// character, which a document lays out as an image or another object. A document's text reads
// its frame markers as line feeds; a peer's text holding one is not laid out as it is.
inline constexpr char16_t BeginningOfFrame = 0xfdd0;
inline constexpr char16_t EndOfFrame = 0xfdd1;
bool isFrameMarker(QChar character);
bool isDocumentMarker(QChar character);

// The characters a cluster joins to its first (all but the first): Qt shapes a cluster as a whole,
// in time that grows faster than its length (a letter under 4,094 marks took half a second to lay
// out, the same marks 30 to a letter some milliseconds). A cluster is Unicode's, as Qt's boundary
// finder reads it, run on through every mark, joiner and format character after it: marks split by
// U+200C shape as one cluster too. Text that keeps to MaxCombiningRun in a cluster is Unicode's
// stream-safe form, which every script's own text does.
inline constexpr qsizetype MaxCombiningRun = 30;
// The most characters joined in one cluster among those the text's part from `from` to `to`
// touches; an empty part touches the cluster it lies within (two rows the part's removal
// joined), none at a cluster's edge.
qsizetype longestCombiningRun(QStringView text, qsizetype from, qsizetype to);
inline qsizetype longestCombiningRun(QStringView text)
{
    return longestCombiningRun(text, 0, text.size());
}

// Breaks each cluster of more joined characters than MaxCombiningRun into clusters within it, as a
// view shows a text it did not make: in such a cluster every MaxCombiningRun-th character
// becomes U+FFFD (a surrogate pair two of them), so that each character keeps its place.
// Answers whether any was replaced.
bool breakLongClusters(QString *text);

// The alignment of a paragraph style's number: left 0, right 1, centre 2, justified 3, and
// natural 4 (any other) as Qt's leading edge.
Qt::Alignment qtAlignment(qint64 alignment);
// The number of Qt's horizontal alignment, the other way: left without "absolute" is the leading
// edge, natural, as is no horizontal alignment at all.
qint64 alignmentNumber(Qt::Alignment alignment);

// The range widened to whole paragraphs, each with its terminator ("\n", "\r", "\r\n",
// U+2029). An empty text gives (0, 0).
struct TextRange
{
    qsizetype location = 0;
    qsizetype length = 0;
    bool operator==(const TextRange &) const = default;
};
TextRange paragraphRange(const QString &text, qsizetype location, qsizetype length);

} // namespace platform::attributedstrings
