#pragma once

#include <QString>

class QFont;
class QLabel;

// What a label shows as rich text (Qt::RichText, or automatic text Qt takes for it) or Markdown,
// judged by the document it makes: parsed without loading anything, walked for what it holds,
// and priced by the one rule of layout cost (platform/layoutcost.h). Used on the GUI thread.
namespace companion::labelcontent {

// Why the label should not take the text as its title. A title it shows plain: one of Qt's
// markers (U+FDD0, U+FDD1, U+FFFC) it adds. A document: the same markers however it spells them
// (a character reference), a cluster of more marks than a peer may give as the parsed document
// holds it, an image, a table, a frame or another object the label's own content does not hold,
// a resource its content does not already name (a style sheet, an image, a background, whatever
// the path or URL), or what laying the text out at the label's font would cost. Each judged
// against the label's own title: markers past those it holds, clusters where the two differ.
// Empty when it may.
QString titleRefusal(const QLabel &label, const QString &text);

// Why the label should not be given the font: what laying its rich content out at that font would
// cost. Empty when it may, and for a label that shows plain text.
QString fontRefusal(const QLabel &label, const QFont &font);

} // namespace companion::labelcontent
