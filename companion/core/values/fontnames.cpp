#include "companion/core/values/fontnames.h"

#include "platform/fontfaces.h"
#include "platform/fontfamilies.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace companion::fontnames {

namespace {

using Face = platform::FontFace;

constexpr const char *faceWeightNames[]
    = { "Thin", "ExtraLight", "Light", "", "Medium", "DemiBold", "Bold", "ExtraBold", "Black" };

int roundedWeight(int weight)
{
    return std::clamp((weight + 50) / 100, 1, 9) * 100;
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
        const std::optional<Face> parsed = platform::readFontFace(style);
        if (!parsed || parsed->weight != face.weight)
            continue;
        if (parsed->style == face.style) {
            sameSlant.clear();
            name = style;
            break;
        }
        if ((parsed->style == QFont::StyleNormal) == (face.style == QFont::StyleNormal)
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

} // namespace

QString name(const QFont &font)
{
    const QString family = font.family();
    const QString chosen = font.styleName();
    if (!chosen.isEmpty()) {
        if (platform::readFontFace(chosen) == Face {})
            return family;
        return family + u'-' + chosen;
    }
    const Face face { roundedWeight(font.weight()), font.style() };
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
    if (hyphen > 0 && hyphen + 1 < name.size() && !platform::isInstalledFamily(name)) {
        const QString part = name.mid(hyphen + 1);
        if (const std::optional<Face> parsed = platform::readFontFace(part)) {
            face = *parsed;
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
