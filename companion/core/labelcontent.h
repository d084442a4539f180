#pragma once

#include <QString>

class QFont;
class QLabel;

// What a label shows as rich text (Qt::RichText, or automatic text Qt takes for it) or Markdown,
// judged by the document it makes: parsed without loading anything, walked for what it holds,
// and priced by the one rule of layout cost (platform/layoutcost.h). Used on the GUI thread.
namespace companion::labelcontent {

// Why the label should not take the text as its title: an image, a table, a frame or another
// object the label's own content does not hold, a resource its content does not already name
// (a style sheet, an image, a background, whatever the path or URL), or what laying the text out
// at the label's font would cost. Empty when it may, and for a text the label shows plain.
QString titleRefusal(const QLabel &label, const QString &text);

// Why the label should not be given the font: what laying its rich content out at that font would
// cost. Empty when it may, and for a label that shows plain text.
QString fontRefusal(const QLabel &label, const QFont &font);

} // namespace companion::labelcontent
