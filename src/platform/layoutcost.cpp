#include "platform/layoutcost.h"

#include "platform/attributedstrings.h"
#include "platform/fontfaces.h"
#include "platform/value.h"

#include <QFontDatabase>
#include <QSet>

#include <algorithm>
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
    double pointSize = 0;
    // The style of its first character.
    ParagraphStyle style;
    bool started = false;
};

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
    return cost;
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
    for (Run &run : clamped.runs)
        run.attributes = clampedAttributes(
            run.attributes, tooManyFamilies ? &installed : nullptr, tooManyFonts);
    return clamped;
}

} // namespace platform::attributedstrings
