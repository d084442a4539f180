#pragma once

#include "platform/valuetypes.h"

// Rich texts as large as real applications hold, for the tests and benchmarks that show them.
namespace testkit {

// One line of the given length with no place to break it, as a log view or a data view holds
// encoded data, in one run of one font.
platform::AttributedString oneLineText(qsizetype length);

// One character per run, run n taking the attribute set n modulo the count: each set a colour,
// a font size and a kerning of its own.
platform::AttributedString textOfRuns(qsizetype runs, int attributeSets);

// Texts each of whose numbers is within what a peer may send, which add up to a layout that
// would never finish, or take seconds.
// The paragraphs, "x" each, in one run of the paragraph style's value.
platform::AttributedString paragraphsWith(int paragraphs, const QString &styleKey, double number);
// The lines, "x" each, in runs of the font sizes given in turn, `linesPerRun` lines to a run.
platform::AttributedString linesAtSizes(
    int lines, const QList<double> &pointSizes, int linesPerRun = 1 << 30);
// The lines of `tabs` tabs each (between letters, with `letters`) in one run of a paragraph
// style with the tab stops.
platform::AttributedString linesOfTabs(int lines, int tabs, int stops, bool letters = false);
// One paragraph of runs of a word and a space each, at sizes from the smallest to the largest
// in even steps.
platform::AttributedString paragraphOfSizes(int runs, double smallest, double largest);
// Runs of "ab\n", each in a font family of its own that no machine has.
platform::AttributedString runsOfMissingFamilies(int runs);

// The most scripts besides Latin that scriptWords() writes in.
inline constexpr int scriptWordsScripts = 38;
// Words of three letters each, one per script besides Latin, in `scripts` of them (at most
// scriptWordsScripts), each followed by a space.
QString scriptWords(int scripts);
// Lines of scriptWords(scripts) (Latin words for none) repeated to `lengthPerRun` characters with
// their line feed, each a run at a font size of its own: a font engine per size and script.
platform::AttributedString sizesOverScripts(int runs, int scripts, qsizetype lengthPerRun);

} // namespace testkit
