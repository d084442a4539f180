#pragma once

#include <QFont>
#include <QString>

#include <optional>

namespace platform {

// A font face as weight (in hundreds, as the weight words name them) and slant.
struct FontFace
{
    int weight = QFont::Normal;
    QFont::Style style = QFont::StyleNormal;
    bool operator==(const FontFace &) const = default;
};

// The weight and slant a face's words tell ("Bold Italic", "Demi Bold", "Book"); nothing for a
// face with any other word ("Condensed"), with two weights or two slants, or longer than any
// face name (a peer may send anything). Both ends read face names with it, so a face a family
// lacks by name ("Italic" of a family with only "Oblique") is drawn by its weight and slant.
std::optional<FontFace> readFontFace(const QString &face);

} // namespace platform
