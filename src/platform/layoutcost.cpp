#include "platform/layoutcost.h"

#include "platform/attributedstrings.h"
#include "platform/fontfaces.h"
#include "platform/value.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <bitset>
#include <cmath>

namespace platform::attributedstrings {

namespace {

using Run = AttributedString::Run;

// A line's height is never more than twice its font's size in pixels (a point is 4/3 of a pixel
// on the 96 dpi Qt lays documents out at): the tallest fonts here keep their ascent, descent and
// leading within 1.6 of it.
constexpr double lineHeightPerPoint = 2 * 4.0 / 3.0;

// What a shown value is brought down to where it costs too much: sizes, spacing and line
// heights with which the text view's 4,096 characters stay well within the height bound.
constexpr double clampedPointSize = 72;
constexpr double clampedSpacing = 64;
constexpr double clampedLineHeight = 192;
constexpr double clampedLineHeightMultiple = 2;
// The sizes a value of too many fonts is shown in: each size goes to the nearest.
constexpr double commonPointSizes[]
    = { 6, 8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 24, 28, 32, 36, 48, 64, 72 };

double nearestCommonSize(double size)
{
    return *std::min_element(std::begin(commonPointSizes), std::end(commonPointSizes),
        [&](double a, double b) { return std::abs(a - size) < std::abs(b - size); });
}

QString formatNumber(double number)
{
    return QString::number(number, 'g', 6);
}

double pointSizeOf(const QVariantMap &attributes, double defaultPointSize)
{
    const QVariant font = attributes.value(FontAttribute);
    if (font.metaType() != QMetaType::fromType<Font>())
        return defaultPointSize;
    const double size = font.value<Font>().size;
    // A size that is not a number is refused elsewhere; here it costs the most.
    if (std::isnan(size))
        return std::numeric_limits<double>::infinity();
    return size > 0 ? size : defaultPointSize;
}

ParagraphStyle styleOf(const QVariantMap &attributes)
{
    return attributes.value(ParagraphStyleAttribute).value<ParagraphStyle>();
}

// A number of a style as a length: what is not a positive length (refused elsewhere, or
// nothing) adds nothing, what is not finite everything.
double lengthOf(const ParagraphStyle &style, const ParagraphValue &value)
{
    const double number = paragraphValue(style, value);
    if (std::isnan(number))
        return std::numeric_limits<double>::infinity();
    return std::max(number, 0.0);
}

// The height of a line of the paragraph, its font's natural one as the style changes it.
double lineHeightOf(const ParagraphStyle &style, double pointSize)
{
    const double natural = pointSize * lineHeightPerPoint;
    const double multiple = lengthOf(style, LineHeightMultipleValue);
    const double spacing = lengthOf(style, LineSpacingValue);
    const double minimum = lengthOf(style, MinimumLineHeightValue);
    const double maximum = lengthOf(style, MaximumLineHeightValue);
    double height = natural;
    if (multiple > 0)
        height = std::max(height, natural * multiple);
    return std::max({ height + spacing, minimum, maximum });
}

// One paragraph as its layout costs it.
struct Paragraph
{
    qsizetype characters = 0;
    qsizetype tabs = 0;
    // The changes between left-to-right letters, right-to-left letters and numbers.
    qsizetype directionChanges = 0;
    int direction = -1;
    double pointSize = 0;
    // The style of its first character.
    ParagraphStyle style;
    bool started = false;
};

// Notes the character's direction, counting a change from the last one: left-to-right letters,
// right-to-left letters and numbers each begin a run of their own where they follow another.
void noteDirection(QChar character, int *direction, qsizetype *changes)
{
    int now = -1;
    switch (character.direction()) {
    case QChar::DirL:
        now = 0;
        break;
    case QChar::DirR:
    case QChar::DirAL:
        now = 1;
        break;
    case QChar::DirEN:
    case QChar::DirAN:
        now = 2;
        break;
    default:
        return;
    }
    if (*direction >= 0 && now != *direction)
        ++*changes;
    *direction = now;
}

double heightOf(const Paragraph &paragraph)
{
    const ParagraphStyle &style = paragraph.style;
    const double lines = double(std::max<qsizetype>(paragraph.characters, 1));
    return lines * lineHeightOf(style, paragraph.pointSize)
        + lengthOf(style, ParagraphSpacingBeforeValue) + lengthOf(style, ParagraphSpacingValue);
}

qint64 tabWorkOf(const Paragraph &paragraph)
{
    const qint64 stops = paragraph.style.tabStops.size();
    if (stops == 0)
        return 0;
    return (qint64(paragraph.tabs) + 1) * std::max<qint64>(paragraph.tabs, stops);
}

// The families of the font database, in lower case.
QSet<QString> installedFamilies()
{
    QSet<QString> families;
    for (const QString &family : QFontDatabase::families())
        families.insert(family.toCaseFolded());
    return families;
}

// The family a font name asks for: the name itself, or the part before its last hyphen where
// what follows is a face ("DejaVu Sans-Bold").
QString familyOf(const QString &name, const QSet<QString> &installed)
{
    const QString folded = name.toCaseFolded();
    const qsizetype hyphen = folded.lastIndexOf(u'-');
    if (installed.contains(folded) || hyphen <= 0 || !readFontFace(name.mid(hyphen + 1)))
        return folded;
    return folded.left(hyphen);
}

qsizetype distinctFontsOf(const AttributedString &string)
{
    QSet<std::pair<QString, double>> fonts;
    for (const Run &run : string.runs) {
        const QVariant font = run.attributes.value(FontAttribute);
        if (font.metaType() == QMetaType::fromType<Font>())
            fonts.insert({ font.value<Font>().name, font.value<Font>().size });
    }
    return fonts.size();
}

// The scripts that may need a font engine besides a font's own: those of neither Latin nor the
// characters all scripts share.
bool needsOwnEngine(QChar::Script script)
{
    return script != QChar::Script_Latin && script != QChar::Script_Common
        && script != QChar::Script_Inherited && script != QChar::Script_Unknown;
}

using Scripts = std::bitset<QChar::ScriptCount>;

void addScripts(QStringView text, Scripts *scripts)
{
    for (qsizetype index = 0; index < text.size(); ++index) {
        char32_t code = text.at(index).unicode();
        if (text.at(index).isHighSurrogate() && index + 1 < text.size()
            && text.at(index + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(index), text.at(index + 1));
            ++index;
        }
        const QChar::Script script = QChar::script(code);
        if (needsOwnEngine(script))
            scripts->set(script);
    }
}

// The writing systems the font database tells a family covers that hold the script; none for a
// script it has no writing system for.
QList<QFontDatabase::WritingSystem> writingSystemsOf(QChar::Script script)
{
    using W = QFontDatabase;
    switch (script) {
    case QChar::Script_Greek:
        return { W::Greek };
    case QChar::Script_Cyrillic:
        return { W::Cyrillic };
    case QChar::Script_Armenian:
        return { W::Armenian };
    case QChar::Script_Hebrew:
        return { W::Hebrew };
    case QChar::Script_Arabic:
        return { W::Arabic };
    case QChar::Script_Syriac:
        return { W::Syriac };
    case QChar::Script_Thaana:
        return { W::Thaana };
    case QChar::Script_Devanagari:
        return { W::Devanagari };
    case QChar::Script_Bengali:
        return { W::Bengali };
    case QChar::Script_Gurmukhi:
        return { W::Gurmukhi };
    case QChar::Script_Gujarati:
        return { W::Gujarati };
    case QChar::Script_Oriya:
        return { W::Oriya };
    case QChar::Script_Tamil:
        return { W::Tamil };
    case QChar::Script_Telugu:
        return { W::Telugu };
    case QChar::Script_Kannada:
        return { W::Kannada };
    case QChar::Script_Malayalam:
        return { W::Malayalam };
    case QChar::Script_Sinhala:
        return { W::Sinhala };
    case QChar::Script_Thai:
        return { W::Thai };
    case QChar::Script_Lao:
        return { W::Lao };
    case QChar::Script_Tibetan:
        return { W::Tibetan };
    case QChar::Script_Myanmar:
        return { W::Myanmar };
    case QChar::Script_Georgian:
        return { W::Georgian };
    case QChar::Script_Khmer:
        return { W::Khmer };
    case QChar::Script_Han:
        return { W::SimplifiedChinese, W::TraditionalChinese, W::Japanese, W::Korean };
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
        return { W::Japanese };
    case QChar::Script_Hangul:
        return { W::Korean };
    case QChar::Script_Ogham:
        return { W::Ogham };
    case QChar::Script_Runic:
        return { W::Runic };
    case QChar::Script_Nko:
        return { W::Nko };
    default:
        return {};
    }
}

// Which scripts each family draws itself, asked of the font database once per family.
class FamilyCoverage
{
public:
    bool covers(const QString &family, QChar::Script script)
    {
        auto found = m_systems.find(family);
        if (found == m_systems.end())
            found = m_systems.insert(family, QFontDatabase::writingSystems(family));
        const QList<QFontDatabase::WritingSystem> systems = writingSystemsOf(script);
        return std::any_of(systems.cbegin(), systems.cend(),
            [&](QFontDatabase::WritingSystem system) { return found->contains(system); });
    }

    // The scripts of the set the family does not draw itself.
    qsizetype lacked(const QString &family, const Scripts &scripts)
    {
        qsizetype count = 0;
        for (std::size_t script = 0; script < scripts.size(); ++script) {
            if (scripts.test(script) && !covers(family, QChar::Script(script)))
                ++count;
        }
        return count;
    }

private:
    QHash<QString, QList<QFontDatabase::WritingSystem>> m_systems;
};

// The family the application's text is drawn in where a run names none.
QString defaultFamily()
{
    return QFont().family();
}

qsizetype fontFallbacksOf(const AttributedString &string)
{
    QHash<std::pair<QString, double>, Scripts> scripts;
    const QString &text = string.string;
    qsizetype start = 0;
    for (const Run &run : string.runs) {
        const qsizetype end = std::min(start + std::max<qsizetype>(run.length, 0), text.size());
        const QVariant font = run.attributes.value(FontAttribute);
        // A run without a font is drawn in the default one, which a font of no name and no size
        // stands for.
        std::pair<QString, double> key;
        if (font.metaType() == QMetaType::fromType<Font>())
            key = { font.value<Font>().name, font.value<Font>().size };
        addScripts(QStringView(text).sliced(start, end - start), &scripts[key]);
        start = end;
    }
    if (start < text.size())
        addScripts(QStringView(text).sliced(start), &scripts[{}]);
    QSet<QString> installed;
    FamilyCoverage coverage;
    qsizetype total = 0;
    for (auto it = scripts.cbegin(); it != scripts.cend(); ++it) {
        if (it->none())
            continue;
        const QString &name = it.key().first;
        if (!name.isEmpty() && installed.isEmpty())
            installed = installedFamilies();
        total += coverage.lacked(name.isEmpty() ? defaultFamily() : familyOf(name, installed), *it);
    }
    return total;
}

QStringList missingFamiliesOf(const AttributedString &string)
{
    QSet<QString> names;
    for (const Run &run : string.runs) {
        const QVariant font = run.attributes.value(FontAttribute);
        if (font.metaType() == QMetaType::fromType<Font>() && !font.value<Font>().name.isEmpty())
            names.insert(font.value<Font>().name);
    }
    if (names.isEmpty())
        return {};
    const QSet<QString> installed = installedFamilies();
    QSet<QString> missing;
    for (const QString &name : std::as_const(names)) {
        const QString family = familyOf(name, installed);
        if (!installed.contains(family))
            missing.insert(family);
    }
    QStringList sorted(missing.cbegin(), missing.cend());
    sorted.sort();
    return sorted;
}

ParagraphStyle clampedStyle(ParagraphStyle style)
{
    const auto bringDown = [&](const ParagraphValue &value, double most) {
        const auto found = style.properties.find(QString(value.key));
        if (found == style.properties.end())
            return;
        const double number = doubleValue(*found);
        if (!(number <= most))
            *found = most;
    };
    bringDown(ParagraphSpacingValue, clampedSpacing);
    bringDown(ParagraphSpacingBeforeValue, clampedSpacing);
    bringDown(LineSpacingValue, clampedSpacing);
    bringDown(MinimumLineHeightValue, clampedLineHeight);
    bringDown(MaximumLineHeightValue, clampedLineHeight);
    bringDown(LineHeightMultipleValue, clampedLineHeightMultiple);
    style.tabStops.clear();
    return style;
}

// The attributes with their numbers brought down; with `installed`, a font whose family is
// not among them is drawn in the default one; with `fewSizes`, a size is rounded to a common
// one.
QVariantMap clampedAttributes(QVariantMap attributes, const QSet<QString> *installed, bool fewSizes)
{
    const QVariant font = attributes.value(FontAttribute);
    if (font.metaType() == QMetaType::fromType<Font>()) {
        Font clamped = font.value<Font>();
        if (!(clamped.size <= clampedPointSize))
            clamped.size = clampedPointSize;
        // A size of 0 is the default one.
        if (fewSizes && clamped.size > 0)
            clamped.size = nearestCommonSize(clamped.size);
        if (installed && !clamped.name.isEmpty()
            && !installed->contains(familyOf(clamped.name, *installed)))
            clamped.name.clear();
        attributes.insert(FontAttribute, QVariant::fromValue(clamped));
    }
    const QVariant style = attributes.value(ParagraphStyleAttribute);
    if (style.metaType() == QMetaType::fromType<ParagraphStyle>())
        attributes.insert(ParagraphStyleAttribute,
            QVariant::fromValue(clampedStyle(style.value<ParagraphStyle>())));
    return attributes;
}

} // namespace

LayoutCost layoutCost(const AttributedString &string, double defaultPointSize)
{
    // A font given in pixels has no point size: Qt's own default size stands in.
    if (!(defaultPointSize > 0))
        defaultPointSize = 12;
    LayoutCost cost;
    Paragraph paragraph;
    const auto endParagraph = [&] {
        cost.height += heightOf(paragraph);
        cost.tabWork += tabWorkOf(paragraph);
        cost.directionChanges = std::max(cost.directionChanges, paragraph.directionChanges);
        paragraph = {};
    };
    const QString &text = string.string;
    qsizetype start = 0;
    // Characters past the runs take no attributes.
    const QList<Run> runs = normalized(string).runs;
    const auto walk = [&](qsizetype end, const QVariantMap &attributes) {
        const double pointSize = pointSizeOf(attributes, defaultPointSize);
        const ParagraphStyle style = styleOf(attributes);
        for (qsizetype i = start; i < end; ++i) {
            if (!paragraph.started) {
                paragraph.started = true;
                paragraph.style = style;
            }
            paragraph.pointSize = std::max(paragraph.pointSize, pointSize);
            const QChar character = text.at(i);
            // Qt's text cursor makes a paragraph of a frame marker too.
            if (isParagraphTerminator(character) || isFrameMarker(character)) {
                // "\r\n" ends one paragraph.
                if (character == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                    continue;
                endParagraph();
                continue;
            }
            ++paragraph.characters;
            if (character == u'\t')
                ++paragraph.tabs;
            noteDirection(character, &paragraph.direction, &paragraph.directionChanges);
        }
        start = end;
    };
    for (const Run &run : runs)
        walk(std::min(start + run.length, text.size()), run.attributes);
    walk(text.size(), {});
    if (!paragraph.started)
        paragraph.pointSize = defaultPointSize;
    endParagraph();
    cost.missingFamilies = missingFamiliesOf(string);
    cost.distinctFonts = distinctFontsOf(string);
    cost.fontFallbacks = fontFallbacksOf(string);
    return cost;
}

qsizetype directionChanges(QStringView text)
{
    qsizetype most = 0;
    qsizetype changes = 0;
    int direction = -1;
    for (const QChar character : text) {
        if (isParagraphTerminator(character)) {
            changes = 0;
            direction = -1;
            continue;
        }
        noteDirection(character, &direction, &changes);
        most = std::max(most, changes);
    }
    return most;
}

qsizetype fontFallbacks(QStringView text)
{
    Scripts scripts;
    addScripts(text, &scripts);
    return scripts.none() ? 0 : FamilyCoverage().lacked(defaultFamily(), scripts);
}

QString layoutRefusal(const LayoutCost &cost)
{
    if (!(cost.height <= MaxLayoutHeight))
        return QStringLiteral("a document laid out %1 pixels high, more than %2")
            .arg(formatNumber(cost.height), formatNumber(MaxLayoutHeight));
    if (cost.tabWork > MaxTabWork)
        return QStringLiteral("tabs and tab stops worth %1 to lay out, more than %2")
            .arg(cost.tabWork)
            .arg(MaxTabWork);
    if (cost.formatChanges > MaxFormatChanges)
        return QStringLiteral("more than %1 format changes").arg(MaxFormatChanges);
    if (cost.missingFamilies.size() > MaxMissingFamilies)
        return QStringLiteral("%1 font families this machine lacks, more than %2")
            .arg(cost.missingFamilies.size())
            .arg(MaxMissingFamilies);
    if (cost.distinctFonts > MaxDistinctFonts)
        return QStringLiteral("%1 fonts of distinct families or sizes, more than %2")
            .arg(cost.distinctFonts)
            .arg(MaxDistinctFonts);
    if (cost.directionChanges > MaxDirectionChanges)
        return QStringLiteral("a paragraph of %1 changes of direction, more than %2")
            .arg(cost.directionChanges)
            .arg(MaxDirectionChanges);
    if (cost.fontFallbacks > MaxFontFallbacks)
        return QStringLiteral("fonts that lack %1 of the scripts they draw in all, each a fallback "
                              "font engine to find and load, more than %2")
            .arg(cost.fontFallbacks)
            .arg(MaxFontFallbacks);
    return {};
}

AttributedString clampedToLayoutBounds(const AttributedString &string, double defaultPointSize)
{
    return clampedToLayoutBounds(string, layoutCost(string, defaultPointSize));
}

AttributedString clampedToLayoutBounds(const AttributedString &string, const LayoutCost &cost)
{
    if (layoutRefusal(cost).isEmpty())
        return string;
    const QSet<QString> installed = installedFamilies();
    const bool tooManyFamilies = cost.missingFamilies.size() > MaxMissingFamilies;
    AttributedString clamped = string;
    const bool tooManyFonts = cost.distinctFonts > MaxDistinctFonts;
    // Each script then needs one engine besides the default font's.
    const bool tooManyScripts = cost.fontFallbacks > MaxFontFallbacks;
    for (Run &run : clamped.runs) {
        run.attributes = clampedAttributes(
            run.attributes, tooManyFamilies ? &installed : nullptr, tooManyFonts);
        if (tooManyScripts)
            run.attributes.remove(FontAttribute);
    }
    return clamped;
}

} // namespace platform::attributedstrings
