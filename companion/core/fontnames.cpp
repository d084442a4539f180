#include "companion/core/fontnames.h"

#include "platform/fontfamilies.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace companion::fontnames {

namespace {

// A face as weight (in hundreds, as the weight words name them) and slant.
struct Face
{
    int weight = QFont::Normal;
    QFont::Style style = QFont::StyleNormal;
    bool operator==(const Face &) const = default;
};

struct WeightWord
{
    const char *word;
    int weight;
};

// The weight words of face names, lower case and without blanks; the first of each weight is
// the one a face is named with.
constexpr WeightWord weightWords[] = { { "thin", 100 }, { "hairline", 100 }, { "extralight", 200 },
    { "ultralight", 200 }, { "light", 300 }, { "regular", 400 }, { "normal", 400 }, { "book", 400 },
    { "roman", 400 }, { "medium", 500 }, { "demibold", 600 }, { "semibold", 600 }, { "bold", 700 },
    { "extrabold", 800 }, { "ultrabold", 800 }, { "black", 900 }, { "heavy", 900 } };

constexpr const char *faceWeightNames[]
    = { "Thin", "ExtraLight", "Light", "", "Medium", "DemiBold", "Bold", "ExtraBold", "Black" };

int roundedWeight(int weight)
{
    return std::clamp((weight + 50) / 100, 1, 9) * 100;
}

// The weight and slant a face's words tell ("Bold Italic", "Demi Bold", "Book"); false for a
// face with any other word ("Condensed"), with two weights or two slants, or longer than any
// face name (a peer may send anything).
bool parseFace(const QString &face, Face *result)
{
    constexpr qsizetype longestFace = 64;
    if (face.size() > longestFace)
        return false;
    const QStringList words = face.toLower().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return false;
    Face parsed;
    bool hasWeight = false;
    bool hasSlant = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        QString word = words.at(i);
        const bool prefix = word == QLatin1String("demi") || word == QLatin1String("semi")
            || word == QLatin1String("extra") || word == QLatin1String("ultra");
        if (prefix && i + 1 < words.size())
            word += words.at(++i);
        if (word == QLatin1String("italic") || word == QLatin1String("oblique")) {
            if (std::exchange(hasSlant, true))
                return false;
            parsed.style
                = word == QLatin1String("italic") ? QFont::StyleItalic : QFont::StyleOblique;
            continue;
        }
        const auto found = std::find_if(std::begin(weightWords), std::end(weightWords),
            [&](const WeightWord &known) { return word == QLatin1String(known.word); });
        if (found == std::end(weightWords) || std::exchange(hasWeight, true))
            return false;
        parsed.weight = found->weight;
    }
    *result = parsed;
    return true;
}

// "Bold", "Light Italic", "Oblique"; empty for the regular face.
QString composedFace(const Face &face)
{
    QStringList words;
    const QLatin1String weight(faceWeightNames[face.weight / 100 - 1]);
    if (!weight.isEmpty())
        words.append(weight);
    if (face.style == QFont::StyleItalic)
        words.append(QStringLiteral("Italic"));
    else if (face.style == QFont::StyleOblique)
        words.append(QStringLiteral("Oblique"));
    return words.join(u' ');
}

// The family's own name for the face where the font database has one, else the composed one.
// A family with an oblique face and no italic one (DejaVu Sans) draws the oblique face for an
// italic font, and the other way round: that face is the one named. Tree reads ask for the same
// few faces of thousands of widgets: the answers are kept.
QString faceName(const QString &family, const Face &face)
{
    static QHash<QString, QString> known;
    const QString key
        = family + u'\n' + QString::number(face.weight) + u'\n' + QString::number(int(face.style));
    const auto cached = known.constFind(key);
    if (cached != known.cend())
        return *cached;
    QString name = composedFace(face);
    QString sameSlant;
    for (const QString &style : QFontDatabase::styles(family)) {
        Face parsed;
        if (!parseFace(style, &parsed) || parsed.weight != face.weight)
            continue;
        if (parsed.style == face.style) {
            sameSlant.clear();
            name = style;
            break;
        }
        if ((parsed.style == QFont::StyleNormal) == (face.style == QFont::StyleNormal)
            && sameSlant.isEmpty())
            sameSlant = style;
    }
    if (!sameSlant.isEmpty())
        name = sameSlant;
    if (known.size() >= 512)
        known.clear();
    known.insert(key, name);
    return name;
}

bool isFamily(const QString &name)
{
    return QFontDatabase::families().contains(name, Qt::CaseInsensitive);
}

} // namespace

QString name(const QFont &font)
{
    const QString family = font.family();
    const QString chosen = font.styleName();
    Face face;
    if (!chosen.isEmpty()) {
        if (parseFace(chosen, &face) && face == Face {})
            return family;
        return family + u'-' + chosen;
    }
    face = Face { roundedWeight(font.weight()), font.style() };
    if (face == Face {})
        return family;
    return family + u'-' + faceName(family, face);
}

void apply(const QString &name, QFont *font)
{
    Face face;
    QString family = name;
    QString chosen;
    const qsizetype hyphen = name.lastIndexOf(u'-');
    if (hyphen > 0 && hyphen + 1 < name.size() && !isFamily(name)) {
        const QString part = name.mid(hyphen + 1);
        if (parseFace(part, &face)) {
            family = name.left(hyphen);
        } else if (QFontDatabase::styles(platform::drawingFamily(name.left(hyphen)))
                       .contains(part)) {
            family = name.left(hyphen);
            chosen = part;
        }
    }
    font->setFamily(family);
    font->setStyleName(chosen);
    if (!chosen.isEmpty()) {
        // Matched by its name (an alias's face by that of the family drawing it); the weight
        // and slant say the same for whoever reads them.
        const QFont named = QFontDatabase::font(platform::drawingFamily(family), chosen, 12);
        face = Face { named.weight(), named.style() };
    }
    font->setWeight(QFont::Weight(face.weight));
    font->setStyle(face.style);
}

} // namespace companion::fontnames
