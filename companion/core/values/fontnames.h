#pragma once

#include <QFont>
#include <QString>

// The name a Qt font goes by on the wire, and back. A font in its regular face is its family
// alone; any other face follows the family after a hyphen, "Family-Face", as Ocellan's font
// editor reads and writes names: "Sans Serif-Bold", "DejaVu Sans-Bold Oblique". The face is the
// one the font database gives the family for that weight and slant where it has one, so that
// Ocellan's list of the family's faces shows it, else it is told by the weight and slant
// ("Bold", "Light Italic"); a face chosen by name (QFont::styleName) goes as it is.
namespace companion::fontnames {

// The font's name. Used on the GUI thread (the font database).
QString name(const QFont &font);

// Gives the font the family and face the name stands for, keeping its size and everything
// else. A name the font database knows as a family is that family in its regular face; a name
// whose part after the last hyphen is no face (of the family here, or of weight and slant words)
// is a family as a whole.
void apply(const QString &name, QFont *font);

} // namespace companion::fontnames
