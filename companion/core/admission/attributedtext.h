#pragma once

#include "companion/core/values/qtvalues.h"
#include "platform/valuetypes.h"

#include <QString>

class QTextDocument;

// A text view's document as an attributed string, and back. Each character reports its font
// (family and face as the document draws it), its foreground and background colours where it
// has them, and its paragraph's style as far as Qt's block formats hold one: alignment,
// indents, spacing, line height, writing direction, header level and tab stops. Writing a
// string changes only what differs from what reading gives: the text between the parts both
// share, then each attribute of each run that differs. Everything else the document holds
// (tables, lists, images, underlines, links) stays as it is.
namespace companion::attributedtext {

// The runs cover the text exactly; each position of the text is that position of the document.
platform::AttributedString read(const QTextDocument &document);

// Why the document cannot take a peer's string: the first attribute, or value of a paragraph style,
// that Qt's text formats have no place for (a value the document's own paragraphs have is
// always held), a value or a number of runs past the bounds the companion holds peers to, a
// carriage return before a line feed (the document would take the pair as one character), or a
// change of text across the edge of a table, a table cell or a frame, which the document cannot
// make in place. Empty when it can.
QString refusal(const platform::AttributedString &string, const QTextDocument &document);

// Why a peer's text may not hold its part from `from` to `to`: a cluster of more marks, joiners
// and format characters than Unicode's stream-safe form allows, which Qt would shape as one
// costly cluster (platform/attributedstrings.h). Empty when it keeps to it.
QString combiningRefusal(QStringView text, qsizetype from, qsizetype to);

// Why a peer's text may not add the characters: Qt's own markers (U+FDD0, U+FDD1, U+FFFC), which
// a document lays out as frames, paragraphs or objects, none of which the bounds count. Empty
// when it holds none.
QString markerRefusal(QStringView added);

// Why a peer's text drawn in the default font may not replace the one held: more changes of
// direction in a line, or more scripts the font lacks, than the bounds of layout cost
// (platform/layoutcost.h), and more than the held text has. Empty when it may.
QString scriptRefusal(QStringView held, QStringView text);

// Why the document should not take the string: what laying it out after the write would cost,
// and the format changes the write would make, past the bounds both ends hold documents to
// (platform/layoutcost.h). Empty when within them. For a peer's string: the application's own,
// given back, is not judged.
QString costRefusal(const platform::AttributedString &string, const QTextDocument &document);

// Why the document, as it stands, should not be laid out: what that would cost at its default
// font, past the same bounds. Empty when within them.
QString layoutRefusal(const QTextDocument &document);

// Makes the document read as the string, as one step of its own, changing only the characters
// that differ. The string has no refusal for this document; its fonts are held to a peer's
// bounds unless it is the application's own document given back.
void write(
    const platform::AttributedString &string, qtvalues::Whose whose, QTextDocument *document);

} // namespace companion::attributedtext
