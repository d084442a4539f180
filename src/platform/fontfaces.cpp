/*
 * Turns a face name into a weight and a slant by matching its words, lowercased and split at
 * blanks, against fixed words. A prefix standing alone is first joined to the word after it; then
 * each word must be a slant or a known weight, and anything else rejects the whole name. What the
 * name leaves unsaid keeps FontFace's defaults, so "Italic" has the normal weight.
 */
#include "platform/fontfaces.h"

#include <QStringList>

#include <algorithm>
#include <iterator>
#include <utility>

namespace platform {

namespace {

struct WeightWord
{
    const char *word;
    int weight;
};

// The weight words of face names, lower case and without blanks.
constexpr WeightWord weightWords[] = { { "thin", 100 }, { "hairline", 100 }, { "extralight", 200 },
    { "ultralight", 200 }, { "light", 300 }, { "regular", 400 }, { "normal", 400 }, { "book", 400 },
    { "roman", 400 }, { "medium", 500 }, { "demibold", 600 }, { "semibold", 600 }, { "bold", 700 },
    { "extrabold", 800 }, { "ultrabold", 800 }, { "black", 900 }, { "heavy", 900 } };

} // namespace

std::optional<FontFace> readFontFace(const QString &face)
{
    // Checked before lowercasing and splitting, so an overlong name costs no work.
    constexpr qsizetype longestFace = 64;
    if (face.size() > longestFace)
        return std::nullopt;
    const QStringList words = face.toLower().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return std::nullopt;
    FontFace parsed;
    bool hasWeight = false;
    bool hasSlant = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        QString word = words.at(i);
        const bool prefix = word == QLatin1String("demi") || word == QLatin1String("semi")
            || word == QLatin1String("extra") || word == QLatin1String("ultra");
        // "Demi Bold" becomes "demibold", the table's spelling, and the increment skips the word
        // taken. A prefix that ends the name stays alone, matches nothing and rejects the face.
        if (prefix && i + 1 < words.size())
            word += words.at(++i);
        if (word == QLatin1String("italic") || word == QLatin1String("oblique")) {
            // The exchange returns the former value: the first slant passes, and a second one
            // rejects the face, even the same word again.
            if (std::exchange(hasSlant, true))
                return std::nullopt;
            parsed.style
                = word == QLatin1String("italic") ? QFont::StyleItalic : QFont::StyleOblique;
            continue;
        }
        const auto found = std::find_if(std::begin(weightWords), std::end(weightWords),
            [&](const WeightWord &known) { return word == QLatin1String(known.word); });
        // An unknown word or a second weight, as in "Light Bold", ends here.
        if (found == std::end(weightWords) || std::exchange(hasWeight, true))
            return std::nullopt;
        parsed.weight = found->weight;
    }
    return parsed;
}

} // namespace platform
