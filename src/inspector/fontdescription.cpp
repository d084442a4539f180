/*
 * Converts a font description of family, face and size to and from platform::Font, whose name
 * joins family and face with a hyphen, to and from text a person reads or types, and to and from
 * QFont. The face "Regular" is the common default: the conversions fill it in when no face is
 * named and leave it out of names and texts. fromText relies on families() and faces() to tell
 * where the family ends and the face begins.
 */
#include "inspector/fontdescription.h"

#include "platform/fontfaces.h"
#include "platform/fontfamilies.h"

#include <QCollator>
#include <QFontDatabase>

#include <algorithm>
#include <optional>

namespace {

QStringList sortedCaseInsensitively(QStringList names)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(),
        [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    // Removes exact repeats only; names that differ in case both stay.
    names.removeDuplicates();
    return names;
}

} // namespace

QString FontDescription::regularFace()
{
    return QStringLiteral("Regular");
}

FontDescription FontDescription::fromFont(const platform::Font &font)
{
    FontDescription description { font.name, regularFace(), font.size };
    const qsizetype hyphen = font.name.lastIndexOf(QLatin1Char('-'));
    // "Noto Sans-Bold" splits at its last hyphen into "Noto Sans" and "Bold". An installed family
    // with a hyphen in its name stays whole, as does a name that starts or ends with its last
    // hyphen.
    if (hyphen > 0 && hyphen + 1 < font.name.size() && !platform::isInstalledFamily(font.name)) {
        description.family = font.name.left(hyphen);
        description.face = font.name.mid(hyphen + 1);
    }
    return description;
}

platform::Font FontDescription::toFont() const
{
    if (face.isEmpty() || face == regularFace())
        return { family, size };
    return { family + QLatin1Char('-') + face, size };
}

QString FontDescription::text() const
{
    QString text = family;
    if (face != regularFace())
        text += QLatin1Char(' ') + face;
    // The size is shown without decimals, so 12.4 reads as 12.
    return text + QString::asprintf(" %0.f", double(float(size)));
}

std::optional<FontDescription> FontDescription::fromText(const QString &text, double size)
{
    QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool isNumber = false;
    const double typedSize = words.isEmpty() ? 0 : words.last().toDouble(&isNumber);
    // A number at the end replaces the size passed in, which otherwise stands. A number alone
    // leaves no words and gives none.
    if (isNumber) {
        words.removeLast();
        size = typedSize;
    }
    // NaN fails the test as well.
    if (words.isEmpty() || !(size > 0 && size <= maximumSize))
        return std::nullopt;
    const QStringList installed = families();
    // Matches without regard to case but returns the installed spelling, so "dejavu sans" becomes
    // "DejaVu Sans".
    const auto installedFamily = [&](const QString &name) {
        const auto found = std::find_if(installed.cbegin(), installed.cend(),
            [&](const QString &family) { return family.compare(name, Qt::CaseInsensitive) == 0; });
        return found == installed.cend() ? QString() : *found;
    };
    // The longest family of this machine the words start with, whose face the rest names.
    for (qsizetype count = words.size(); count > 0; --count) {
        const QString family = installedFamily(words.first(count).join(QLatin1Char(' ')));
        if (family.isEmpty())
            continue;
        const QString rest = words.mid(count).join(QLatin1Char(' '));
        if (rest.isEmpty())
            return FontDescription { family, regularFace(), size };
        // With "DejaVu Sans Mono" installed, "dejavu sans mono bold" matches at three words and
        // leaves "bold" for the face. When no face fits the rest, the loop goes on to a shorter
        // family.
        for (const QString &face : faces(family)) {
            if (face.compare(rest, Qt::CaseInsensitive) == 0)
                return FontDescription { family, face, size };
        }
    }
    // Nothing matched, so all the words become the family; a font this machine lacks keeps its
    // typed name.
    return FontDescription { words.join(QLatin1Char(' ')), regularFace(), size };
}

QFont FontDescription::toQFont() const
{
    QFont font(family);
    if (!face.isEmpty() && face != regularFace()) {
        // The face by name where the family has it, else the nearest one of its weight and slant
        // (DejaVu Sans draws an "Italic" face as its "Oblique").
        font.setStyleName(face);
        if (const std::optional<platform::FontFace> parsed = platform::readFontFace(face)) {
            font.setWeight(QFont::Weight(parsed->weight));
            font.setStyle(parsed->style);
        }
    }
    // Any other size leaves the QFont at its default size.
    if (size > 0 && size < 10000)
        font.setPointSizeF(size);
    return font;
}

FontDescription FontDescription::fromQFont(const QFont &font)
{
    QString face = font.styleName();
    if (face.isEmpty())
        face = QFontDatabase::styleString(font);
    // Both cases must become "Regular", because toFont and text compare with that name to leave
    // the face out.
    if (face.isEmpty() || face == QLatin1String("Normal"))
        face = regularFace();
    // pointSizeF() is -1 for a font sized in pixels; its pixel size is then used.
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : double(font.pixelSize());
    return { font.family(), face, size };
}

QStringList FontDescription::families()
{
    return sortedCaseInsensitively(QFontDatabase::families());
}

QStringList FontDescription::faces(const QString &family)
{
    // An unknown family has no faces, so callers get an empty list. For a known one, the styles
    // are those of the family that drawingFamily returns.
    if (!platform::isInstalledFamily(family))
        return {};
    return sortedCaseInsensitively(QFontDatabase::styles(platform::drawingFamily(family)));
}
