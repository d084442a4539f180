#include "companion/core/admission/attributedtext.h"

#include "companion/core/base/diagnostic.h"
#include "companion/core/base/peerlimits.h"
#include "companion/core/values/qtvalues.h"
#include "platform/attributedstrings.h"
#include "platform/layoutcost.h"
#include "platform/value.h"

#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace companion::attributedtext {

namespace {

namespace strings = platform::attributedstrings;
using platform::AttributedString;
using platform::ParagraphStyle;

// Tab stops a paragraph may be given: each is laid out on every line of it.
constexpr qsizetype maxTabStops = 256;
// The largest line height multiple a paragraph may be given.
constexpr double maxLineHeightMultiple = 16;
// A peer's name as a refusal quotes it: cut short on a character boundary, escaped as every
// piece of peer text in a diagnostic is.
QString quoted(const QString &name)
{
    return describePeerValue(name);
}

// A document's characters as its plain text shows them: frame markers and paragraph and line
// separators as line feeds, a no-break space as a space. One character stays one character.
QString plainCharacters(QString text)
{
    for (QChar &character : text) {
        switch (character.unicode()) {
        case strings::BeginningOfFrame:
        case strings::EndOfFrame:
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            character = u'\n';
            break;
        case QChar::Nbsp:
            character = u' ';
            break;
        default:
            break;
        }
    }
    return text;
}

// Characters.

// The font's size in points, where it is given in pixels as Qt lays documents out.
double pointSizeOf(const QFont &font)
{
    return qtvalues::pointSize(font, qtvalues::documentDotsPerInch);
}

// The font the document draws the format in: what the format leaves open is the document's.
QFont drawnFont(const QTextCharFormat &format, const QTextDocument &document)
{
    return format.font().resolve(document.defaultFont());
}

bool hasBrush(const QTextCharFormat &format, QTextFormat::Property property)
{
    return format.hasProperty(property) && format.brushProperty(property).style() != Qt::NoBrush;
}

QVariantMap characterAttributes(const QTextCharFormat &format, const QTextDocument &document)
{
    QVariantMap attributes { { strings::FontAttribute,
        qtvalues::fontValue(drawnFont(format, document)) } };
    if (hasBrush(format, QTextFormat::ForegroundBrush))
        attributes.insert(
            strings::ForegroundColorAttribute, qtvalues::colorValue(format.foreground().color()));
    if (hasBrush(format, QTextFormat::BackgroundBrush))
        attributes.insert(
            strings::BackgroundColorAttribute, qtvalues::colorValue(format.background().color()));
    return attributes;
}

// The attributes of a document's character formats, each worked out once: a document has few
// formats, shared by many fragments.
class CharacterAttributes
{
public:
    explicit CharacterAttributes(const QTextDocument &document)
        : m_document(document)
    { }

    const QVariantMap &of(int formatIndex, const QTextCharFormat &format)
    {
        auto found = m_known.find(formatIndex);
        if (found == m_known.end())
            found = m_known.insert(formatIndex, characterAttributes(format, m_document));
        return *found;
    }

private:
    const QTextDocument &m_document;
    QHash<int, QVariantMap> m_known;
};

// The format's font properties that a font attribute stands for.
constexpr QTextFormat::Property fontProperties[] = { QTextFormat::FontFamilies,
    QTextFormat::FontStyleName, QTextFormat::FontPointSize, QTextFormat::FontPixelSize,
    QTextFormat::FontSizeAdjustment, QTextFormat::FontWeight, QTextFormat::FontItalic };

// The font the attribute names, drawn at the size it gives; without one, the document's.
void setFont(const QVariant &font, const QTextDocument &document, qtvalues::Whose whose,
    QTextCharFormat *format)
{
    QFont chosen;
    const bool named
        = font.isValid() && qtvalues::toFont(font, drawnFont(*format, document), whose, &chosen);
    for (const QTextFormat::Property property : fontProperties)
        format->clearProperty(property);
    if (named)
        format->setFont(chosen, QTextCharFormat::FontPropertiesSpecifiedOnly);
}

void setBrush(const QVariant &color, QTextFormat::Property property, QTextCharFormat *format)
{
    QColor chosen;
    if (color.isValid() && qtvalues::toQt(color, &chosen))
        format->setProperty(property, QBrush(chosen));
    else
        format->clearProperty(property);
}

// Gives the format each attribute of `want` that differs from what it has.
void changeCharacters(const QVariantMap &want, const QVariantMap &have,
    const QTextDocument &document, qtvalues::Whose whose, QTextCharFormat *format)
{
    const auto differs = [&](QLatin1StringView name) {
        return platform::differ(want.value(name), have.value(name));
    };
    if (differs(strings::FontAttribute))
        setFont(want.value(strings::FontAttribute), document, whose, format);
    if (differs(strings::ForegroundColorAttribute))
        setBrush(
            want.value(strings::ForegroundColorAttribute), QTextFormat::ForegroundBrush, format);
    if (differs(strings::BackgroundColorAttribute))
        setBrush(
            want.value(strings::BackgroundColorAttribute), QTextFormat::BackgroundBrush, format);
}

// Paragraphs: the style's numbers as a block format holds them.
struct Paragraph
{
    qint64 alignment = 4;
    double headIndent = 0;
    double firstLineHeadIndent = 0;
    double tailIndent = 0;
    double spacingBefore = 0;
    double spacing = 0;
    int lineHeightType = QTextBlockFormat::SingleHeight;
    double lineHeight = 0;
    qint64 writingDirection = -1;
    qint64 headerLevel = 0;
    QList<ParagraphStyle::TabStop> tabStops;
    bool operator==(const Paragraph &) const = default;
};

// Alignments as the platform numbers them: left 0, right 1, centre 2, justified 3, natural 4.
// Qt's left without "absolute" is the leading edge: the natural alignment.
qint64 alignmentNumber(const QTextBlockFormat &format)
{
    if (!format.hasProperty(QTextFormat::BlockAlignment))
        return 4;
    return strings::alignmentNumber(format.alignment());
}

// Tab stops as the platform aligns them: left 0, right 1, centre 2. A delimiter tab reads as
// a left one.
qint64 tabAlignment(QTextOption::TabType type)
{
    switch (type) {
    case QTextOption::RightTab:
        return 1;
    case QTextOption::CenterTab:
        return 2;
    default:
        return 0;
    }
}

QTextOption::TabType tabType(qint64 alignment)
{
    return alignment == 1 ? QTextOption::RightTab
        : alignment == 2  ? QTextOption::CenterTab
                          : QTextOption::LeftTab;
}

// The indent a block has by its indent level, in the document's units.
double levelIndent(const QTextBlockFormat &format, const QTextDocument &document)
{
    return format.indent() * document.indentWidth();
}

Paragraph paragraphOf(const QTextBlockFormat &format, const QTextDocument &document)
{
    Paragraph paragraph;
    paragraph.alignment = alignmentNumber(format);
    paragraph.headIndent = format.leftMargin() + levelIndent(format, document);
    paragraph.firstLineHeadIndent = paragraph.headIndent + format.textIndent();
    paragraph.tailIndent = format.rightMargin() > 0 ? -format.rightMargin() : 0.0;
    paragraph.spacingBefore = format.topMargin();
    paragraph.spacing = format.bottomMargin();
    paragraph.lineHeightType = format.lineHeightType();
    if (paragraph.lineHeightType != QTextBlockFormat::SingleHeight)
        paragraph.lineHeight = format.lineHeight();
    if (format.hasProperty(QTextFormat::LayoutDirection)
        && format.layoutDirection() != Qt::LayoutDirectionAuto)
        paragraph.writingDirection = format.layoutDirection() == Qt::RightToLeft ? 1 : 0;
    paragraph.headerLevel = format.headingLevel();
    for (const QTextOption::Tab &tab : format.tabPositions())
        paragraph.tabStops.append({ tab.position, tabAlignment(tab.type) });
    return paragraph;
}

// The style with the paragraph's numbers that are not the initial ones.
ParagraphStyle styleOf(const Paragraph &paragraph)
{
    ParagraphStyle style;
    const auto put = [&](const strings::ParagraphValue &value, const QVariant &number) {
        if (platform::doubleValue(number) != value.initial)
            style.properties.insert(QString(value.key), number);
    };
    put(strings::AlignmentValue, paragraph.alignment);
    put(strings::HeadIndentValue, paragraph.headIndent);
    put(strings::FirstLineHeadIndentValue, paragraph.firstLineHeadIndent);
    put(strings::TailIndentValue, paragraph.tailIndent);
    put(strings::ParagraphSpacingBeforeValue, paragraph.spacingBefore);
    put(strings::ParagraphSpacingValue, paragraph.spacing);
    switch (paragraph.lineHeightType) {
    case QTextBlockFormat::ProportionalHeight:
        put(strings::LineHeightMultipleValue, paragraph.lineHeight / 100);
        break;
    case QTextBlockFormat::FixedHeight:
        put(strings::MinimumLineHeightValue, paragraph.lineHeight);
        put(strings::MaximumLineHeightValue, paragraph.lineHeight);
        break;
    case QTextBlockFormat::MinimumHeight:
        put(strings::MinimumLineHeightValue, paragraph.lineHeight);
        break;
    case QTextBlockFormat::LineDistanceHeight:
        put(strings::LineSpacingValue, paragraph.lineHeight);
        break;
    default:
        break;
    }
    put(strings::WritingDirectionValue, paragraph.writingDirection);
    put(strings::HeaderLevelValue, paragraph.headerLevel);
    style.tabStops = paragraph.tabStops;
    return style;
}

// What a block format does with one number of a style.
enum class Holding {
    Length, // a length from 0 to the largest extent
    NegativeLength, // the same, from the trailing margin: 0 or less
    LineHeight, // one of the line height numbers, of which a block holds one
    Choice, // one of the numbers listed
    Initial, // nothing: only the initial value can be held
};

struct Rule
{
    strings::ParagraphValue value;
    Holding holding;
    QList<qint64> choices = {};
};

const QList<Rule> &rules()
{
    static const QList<Rule> table = {
        { strings::AlignmentValue, Holding::Choice, { 0, 1, 2, 3, 4 } },
        { strings::FirstLineHeadIndentValue, Holding::Length },
        { strings::HeadIndentValue, Holding::Length },
        { strings::TailIndentValue, Holding::NegativeLength },
        { strings::ParagraphSpacingBeforeValue, Holding::Length },
        { strings::ParagraphSpacingValue, Holding::Length },
        { strings::LineSpacingValue, Holding::LineHeight },
        { strings::LineHeightMultipleValue, Holding::LineHeight },
        { strings::MinimumLineHeightValue, Holding::LineHeight },
        { strings::MaximumLineHeightValue, Holding::LineHeight },
        { strings::WritingDirectionValue, Holding::Choice, { -1, 0, 1 } },
        { strings::HeaderLevelValue, Holding::Choice, { 0, 1, 2, 3, 4, 5, 6 } },
        // Qt keeps one tab interval for the whole document, wraps by the view, and neither
        // hyphenates nor truncates a paragraph.
        { strings::DefaultTabIntervalValue, Holding::Initial },
        { strings::LineBreakModeValue, Holding::Initial },
        { strings::HyphenationFactorValue, Holding::Initial },
        { strings::TighteningFactorValue, Holding::Initial },
    };
    return table;
}

bool holds(const Rule &rule, double number)
{
    if (!std::isfinite(number))
        return false;
    const double extent = double(limits::maxExtent);
    switch (rule.holding) {
    case Holding::Length:
    case Holding::LineHeight:
        return number >= 0 && number <= extent;
    case Holding::NegativeLength:
        return number <= 0 && number >= -extent;
    case Holding::Choice:
        return std::any_of(rule.choices.cbegin(), rule.choices.cend(),
            [&](qint64 choice) { return double(choice) == number; });
    case Holding::Initial:
        // The initial values travel as floats too (0.05 is not a float).
        return std::abs(number - rule.value.initial) < 1e-6;
    }
    return false;
}

QString formatNumber(double number)
{
    return QString::number(number, 'g', 6);
}

// The numbers the document's own paragraphs have, as reading gives them. A block holds each of
// them, whatever the rules say: what was read is always written back, and an edit is judged by
// the numbers it changes.
class OwnParagraphs
{
public:
    explicit OwnParagraphs(const QTextDocument &document)
    {
        QSet<int> formats;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            if (formats.contains(block.blockFormatIndex()))
                continue;
            formats.insert(block.blockFormatIndex());
            const ParagraphStyle style = styleOf(paragraphOf(block.blockFormat(), document));
            for (auto it = style.properties.cbegin(); it != style.properties.cend(); ++it)
                m_numbers.insert({ it.key(), platform::doubleValue(it.value()) });
            if (!m_tabStops.contains(style.tabStops))
                m_tabStops.append(style.tabStops);
        }
    }
    // Every number taken as it is: for a string judged before it is written.
    static OwnParagraphs any() { return OwnParagraphs(); }

    bool has(const QString &key, double number) const
    {
        return m_any || m_numbers.contains({ key, number });
    }
    bool hasTabStops(const QList<ParagraphStyle::TabStop> &tabStops) const
    {
        return m_any || m_tabStops.contains(tabStops);
    }

private:
    OwnParagraphs()
        : m_any(true)
    { }

    bool m_any = false;
    QSet<std::pair<QString, double>> m_numbers;
    QList<QList<ParagraphStyle::TabStop>> m_tabStops;
};

// The line height a block holds for the style: one of line spacing, a multiple, a minimum, or
// a minimum and a maximum that are equal (a fixed height).
QString lineHeightOf(const ParagraphStyle &style, const OwnParagraphs &own, Paragraph *paragraph)
{
    const double spacing = strings::paragraphValue(style, strings::LineSpacingValue);
    const double multiple = strings::paragraphValue(style, strings::LineHeightMultipleValue);
    const double minimum = strings::paragraphValue(style, strings::MinimumLineHeightValue);
    const double maximum = strings::paragraphValue(style, strings::MaximumLineHeightValue);
    const int given = int(spacing != 0) + int(multiple != 0) + int(minimum != 0 || maximum != 0);
    if (given > 1)
        return QStringLiteral("more than one of line spacing, a line height multiple and line "
                              "heights in a paragraph style");
    if (maximum != 0 && maximum != minimum)
        return QStringLiteral("a maximum line height of %1 other than its minimum of %2")
            .arg(formatNumber(maximum), formatNumber(minimum));
    if (multiple > maxLineHeightMultiple
        && !own.has(QString(strings::LineHeightMultipleValue.key), multiple))
        return QStringLiteral("a line height multiple of %1").arg(formatNumber(multiple));
    if (spacing != 0) {
        paragraph->lineHeightType = QTextBlockFormat::LineDistanceHeight;
        paragraph->lineHeight = spacing;
    } else if (multiple != 0) {
        paragraph->lineHeightType = QTextBlockFormat::ProportionalHeight;
        paragraph->lineHeight = multiple * 100;
    } else if (maximum != 0) {
        paragraph->lineHeightType = QTextBlockFormat::FixedHeight;
        paragraph->lineHeight = maximum;
    } else if (minimum != 0) {
        paragraph->lineHeightType = QTextBlockFormat::MinimumHeight;
        paragraph->lineHeight = minimum;
    }
    return {};
}

QString tabStopsOf(const ParagraphStyle &style, const OwnParagraphs &own, Paragraph *paragraph)
{
    paragraph->tabStops = style.tabStops;
    if (own.hasTabStops(style.tabStops))
        return {};
    if (style.tabStops.size() > maxTabStops)
        return QStringLiteral("%1 tab stops in a paragraph").arg(style.tabStops.size());
    const double extent = double(limits::maxExtent);
    for (const ParagraphStyle::TabStop &stop : style.tabStops) {
        if (!(stop.location >= 0 && stop.location <= extent))
            return QStringLiteral("a tab stop at %1").arg(formatNumber(stop.location));
        if (stop.alignment < 0 || stop.alignment > 2)
            return QStringLiteral("a tab stop of alignment %1").arg(stop.alignment);
    }
    return {};
}

// The paragraph a block holds for the style, or why no block can hold it.
QString heldParagraph(const ParagraphStyle &style, const OwnParagraphs &own, Paragraph *paragraph)
{
    for (auto it = style.properties.cbegin(); it != style.properties.cend(); ++it) {
        const auto rule = std::find_if(rules().cbegin(), rules().cend(),
            [&](const Rule &candidate) { return it.key() == candidate.value.key; });
        if (rule == rules().cend())
            return QStringLiteral("the paragraph value %1").arg(quoted(it.key()));
        const double number = strings::paragraphValue(style, rule->value);
        if (!holds(*rule, number) && !own.has(it.key(), number))
            return QStringLiteral("%1 of %2 in a paragraph style")
                .arg(quoted(it.key()), formatNumber(number));
    }
    if (const QString refused = lineHeightOf(style, own, paragraph); !refused.isEmpty())
        return refused;
    if (const QString refused = tabStopsOf(style, own, paragraph); !refused.isEmpty())
        return refused;
    paragraph->alignment = qint64(strings::paragraphValue(style, strings::AlignmentValue));
    paragraph->headIndent = strings::paragraphValue(style, strings::HeadIndentValue);
    paragraph->firstLineHeadIndent
        = strings::paragraphValue(style, strings::FirstLineHeadIndentValue);
    paragraph->tailIndent = strings::paragraphValue(style, strings::TailIndentValue);
    paragraph->spacingBefore = strings::paragraphValue(style, strings::ParagraphSpacingBeforeValue);
    paragraph->spacing = strings::paragraphValue(style, strings::ParagraphSpacingValue);
    paragraph->writingDirection
        = qint64(strings::paragraphValue(style, strings::WritingDirectionValue));
    paragraph->headerLevel = qint64(strings::paragraphValue(style, strings::HeaderLevelValue));
    return {};
}

// The paragraph the attributes give their text: the default one without a style.
Paragraph wantedParagraph(const QVariantMap &attributes)
{
    Paragraph paragraph;
    const QVariant style = attributes.value(strings::ParagraphStyleAttribute);
    if (style.metaType() == QMetaType::fromType<ParagraphStyle>())
        heldParagraph(style.value<ParagraphStyle>(), OwnParagraphs::any(), &paragraph);
    return paragraph;
}

// Gives the block format each number of `want` that differs from what it has.
void changeParagraph(const Paragraph &want, const Paragraph &have, const QTextDocument &document,
    QTextBlockFormat *format)
{
    if (want.alignment != have.alignment)
        format->setAlignment((format->alignment() & ~Qt::AlignHorizontal_Mask)
            | strings::qtAlignment(want.alignment));
    if (want.headIndent != have.headIndent
        || want.firstLineHeadIndent != have.firstLineHeadIndent) {
        // The indent level stays where the head indent still takes it in.
        if (want.headIndent < levelIndent(*format, document))
            format->setIndent(0);
        format->setLeftMargin(want.headIndent - levelIndent(*format, document));
        format->setTextIndent(want.firstLineHeadIndent - want.headIndent);
    }
    if (want.tailIndent != have.tailIndent)
        format->setRightMargin(-want.tailIndent);
    if (want.spacingBefore != have.spacingBefore)
        format->setTopMargin(want.spacingBefore);
    if (want.spacing != have.spacing)
        format->setBottomMargin(want.spacing);
    if (want.lineHeightType != have.lineHeightType || want.lineHeight != have.lineHeight)
        format->setLineHeight(want.lineHeight, want.lineHeightType);
    if (want.writingDirection != have.writingDirection) {
        if (want.writingDirection < 0)
            format->clearProperty(QTextFormat::LayoutDirection);
        else
            format->setLayoutDirection(
                want.writingDirection == 1 ? Qt::RightToLeft : Qt::LeftToRight);
    }
    if (want.headerLevel != have.headerLevel)
        format->setHeadingLevel(int(want.headerLevel));
    if (want.tabStops != have.tabStops) {
        QList<QTextOption::Tab> tabs;
        for (const ParagraphStyle::TabStop &stop : want.tabStops)
            tabs.append(QTextOption::Tab(stop.location, tabType(stop.alignment)));
        format->setTabPositions(tabs);
    }
}

QVariantMap paragraphAttributes(const QTextBlock &block, const QTextDocument &document)
{
    const ParagraphStyle style = styleOf(paragraphOf(block.blockFormat(), document));
    if (style.properties.isEmpty() && style.tabStops.isEmpty())
        return {};
    return { { strings::ParagraphStyleAttribute, QVariant::fromValue(style) } };
}

// The attributes of a string's characters asked for in increasing order, in one walk over its
// runs, which cover its text.
class RunWalk
{
public:
    explicit RunWalk(const AttributedString &string)
        : m_runs(string.runs)
    { }

    // The attributes at the index and where their run ends; an index past the runs has none.
    const QVariantMap &attributesAt(qsizetype index)
    {
        while (m_run < m_runs.size() && m_start + m_runs.at(m_run).length <= index)
            m_start += m_runs.at(m_run++).length;
        return m_run < m_runs.size() ? m_runs.at(m_run).attributes : m_none;
    }
    // The index of the run the last index asked for lies in.
    qsizetype run() const { return m_run; }
    qsizetype runEnd() const
    {
        return m_run < m_runs.size() ? m_start + m_runs.at(m_run).length : m_start;
    }

private:
    const QList<AttributedString::Run> &m_runs;
    const QVariantMap m_none;
    qsizetype m_run = 0;
    qsizetype m_start = 0;
};

QVariantMap withoutParagraphStyle(QVariantMap attributes)
{
    attributes.remove(strings::ParagraphStyleAttribute);
    return attributes;
}

// The part of the document's text that a new text replaces: what lies between the beginning
// and the end both share.
struct Replacement
{
    int from = 0;
    int to = 0;
    QString text;
    // Whether a frame, a table or one of its cells begins or ends between from and to.
    bool crossesEdge = false;
};

bool edgeWithin(const QString &raw, qsizetype from, qsizetype to)
{
    return std::any_of(raw.cbegin() + from, raw.cbegin() + to, &strings::isFrameMarker);
}

// Where the new text differs from the document's. An edge of a frame or a cell reads as a line
// feed, so where the same text allows it the change is moved back over characters that read the
// same, to where the document can make it in place and where it would be typed: an empty
// paragraph deleted at the end of a cell or before a table takes its own line feed, not the
// edge after it; empty paragraphs added just after the beginning of a table or a cell end what
// comes before it (as giving back such a deletion needs). Text added there with its paragraph
// breaks stays where it was typed, at the start of the cell.
Replacement replacementOf(const QString &text, const QTextDocument &document)
{
    const QString raw = document.toRawText();
    const QString old = plainCharacters(raw);
    const auto [prefix, suffix] = strings::sharedEnds(old, text, &strings::sameCharacter);
    Replacement replacement { int(prefix), int(old.size() - suffix),
        text.mid(prefix, text.size() - prefix - suffix) };
    if (replacement.from == replacement.to && replacement.from > 0
        && raw.at(replacement.from - 1) == strings::BeginningOfFrame && !replacement.text.isEmpty()
        && std::all_of(replacement.text.cbegin(), replacement.text.cend(),
            [](QChar character) { return strings::isParagraphTerminator(character); })) {
        --replacement.from;
        --replacement.to;
        replacement.text = u'\n' + replacement.text.chopped(1);
    }
    replacement.crossesEdge = edgeWithin(raw, replacement.from, replacement.to);
    if (!replacement.crossesEdge || !replacement.text.isEmpty())
        return replacement;
    for (qsizetype from = prefix, to = old.size() - suffix;
         from > 0 && old.at(from - 1) == old.at(to - 1);) {
        --from;
        --to;
        if (!edgeWithin(raw, from, to))
            return { int(from), int(to), {} };
    }
    return replacement;
}

// The innermost frame (a table is one) whose text, with its own edges, holds the position.
const QTextFrame *frameHolding(const QTextFrame *frame, int position)
{
    for (const QTextFrame *child : frame->childFrames()) {
        if (child->firstPosition() - 1 <= position && position <= child->lastPosition())
            return frameHolding(child, position);
    }
    return frame;
}

// Qt widens a selection that crosses the edge of a frame, a table or a cell to the whole of it,
// and would replace all that: such an edit is refused, with the edge of the outermost of them
// it crosses named.
QString edgeRefusal(const Replacement &replacement, const QTextDocument &document)
{
    if (!replacement.crossesEdge)
        return {};
    const QString raw = document.toRawText();
    for (int at = replacement.from; at < replacement.to; ++at) {
        if (!strings::isFrameMarker(raw.at(at)))
            continue;
        const QTextFrame *frame = frameHolding(document.rootFrame(), at);
        if (at == frame->firstPosition() - 1 || at == frame->lastPosition())
            return qobject_cast<const QTextTable *>(frame)
                ? QStringLiteral("an edit across the edge of a table")
                : QStringLiteral("an edit across the edge of a frame");
    }
    // Within a frame, only a table has edges of its own: those of its cells.
    return QStringLiteral("an edit across the edge of a table cell");
}

// The character format Qt's cursor gives text typed over the part the replacement takes: that
// of the character before its end (after it, at the beginning of a paragraph), never an object.
QTextCharFormat typedFormat(const Replacement &replacement, const QTextDocument &document)
{
    QTextCursor cursor(const_cast<QTextDocument *>(&document));
    cursor.setPosition(replacement.from);
    cursor.setPosition(replacement.to, QTextCursor::KeepAnchor);
    QTextCharFormat format = cursor.charFormat();
    format.clearProperty(QTextFormat::ObjectType);
    return format;
}

// Replaces the part of the document's text that differs from the string's. Without runs the new
// text takes the format typing would give it; with runs, each run's part of it that format
// changed to the run's attributes, so that the paragraphs it makes hold them too.
void replaceText(const AttributedString &string, qtvalues::Whose whose, QTextCursor *cursor)
{
    const QTextDocument &document = *cursor->document();
    const Replacement replacement = replacementOf(string.string, document);
    if (replacement.from == replacement.to && replacement.text.isEmpty())
        return;
    cursor->setPosition(replacement.from);
    cursor->setPosition(replacement.to, QTextCursor::KeepAnchor);
    if (string.runs.isEmpty() || replacement.text.isEmpty()) {
        cursor->insertText(replacement.text);
        return;
    }
    const QTextCharFormat typed = typedFormat(replacement, document);
    const QVariantMap have = characterAttributes(typed, document);
    cursor->removeSelectedText();
    // The replacement's text is the string's from its beginning on (replacementOf()).
    strings::enumerateRuns(string, replacement.from, replacement.text.size(),
        [&](qsizetype location, qsizetype length, const QVariantMap &attributes) {
            QTextCharFormat format = typed;
            changeCharacters(withoutParagraphStyle(attributes), have, document, whose, &format);
            cursor->insertText(replacement.text.mid(location - replacement.from, length), format);
        });
}

struct CharacterChange
{
    int from;
    int to;
    QTextCharFormat format;
    // The format of a paragraph without characters, which its line feed reads as.
    bool ofEmptyParagraph = false;
};

// What a run gives text of one format of the document's: the format changed to the run's
// attributes, or none where it has them.
std::optional<QTextCharFormat> changedCharacters(const QVariantMap &want, int formatIndex,
    const QTextFragment &fragment, CharacterAttributes *attributes, const QTextDocument &document,
    qtvalues::Whose whose)
{
    QTextCharFormat format = fragment.charFormat();
    const QVariantMap &have = attributes->of(formatIndex, format);
    if (platform::isEqual(want, have))
        return std::nullopt;
    changeCharacters(want, have, document, whose, &format);
    return format;
}

// Where the document's positions lie in the string: before `from` at the same index, from `to`
// on `shift` further; what lies between (the text a write replaces) is in neither. The empty
// splice maps every position to itself.
struct Splice
{
    qsizetype from = 0;
    qsizetype to = 0;
    qsizetype shift = 0;

    qsizetype indexOf(qsizetype position) const
    {
        return position < from ? position : position + shift;
    }
    // The end of the stretch from the position that maps as one: at `from`, or the end.
    qsizetype stretchEnd(qsizetype position, qsizetype end) const
    {
        return position < from ? std::min(end, from) : end;
    }
    bool replaced(qsizetype position) const { return position >= from && position < to; }
};

// No bound on the changes a walk finds.
constexpr qsizetype everyChange = std::numeric_limits<qsizetype>::max();

// Each stretch of a fragment whose attributes differ from those the string gives it, with the
// fragment's format changed to them; the walk stops once it has found more than `most`.
QList<CharacterChange> characterChanges(const AttributedString &string,
    const QTextDocument &document, qtvalues::Whose whose, const Splice &splice = {},
    qsizetype most = everyChange)
{
    QList<CharacterChange> changes;
    RunWalk runs(string);
    CharacterAttributes attributes(document);
    // What each run gives each format, worked out once: a long run covers many fragments of few
    // formats.
    QHash<std::pair<qsizetype, int>, std::optional<QTextCharFormat>> changed;
    qsizetype wantedRun = -1;
    QVariantMap want;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A paragraph without characters draws its line in its own character format.
        if (block.length() == 1 && !splice.replaced(block.position())) {
            const qsizetype index = splice.indexOf(block.position());
            const QVariantMap &given = runs.attributesAt(index);
            if (index >= runs.runEnd())
                continue;
            const QVariantMap &have = attributes.of(block.charFormatIndex(), block.charFormat());
            const QVariantMap wanted = withoutParagraphStyle(given);
            if (!platform::isEqual(wanted, have)) {
                QTextCharFormat format = block.charFormat();
                changeCharacters(wanted, have, document, whose, &format);
                changes.append({ block.position(), block.position(), format, true });
                if (changes.size() > most)
                    return changes;
            }
            continue;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int formatIndex = fragment.charFormatIndex();
            const qsizetype end = fragment.position() + fragment.length();
            for (qsizetype at = fragment.position(); at < end;) {
                if (splice.replaced(at)) {
                    at = std::min(end, splice.to);
                    continue;
                }
                const qsizetype index = splice.indexOf(at);
                const QVariantMap &given = runs.attributesAt(index);
                // Past the end of the runs, there is nothing more to give.
                const qsizetype to
                    = std::min(splice.stretchEnd(at, end), runs.runEnd() - index + at);
                if (to <= at)
                    break;
                if (runs.run() != wantedRun) {
                    wantedRun = runs.run();
                    want = withoutParagraphStyle(given);
                }
                auto known = changed.constFind({ wantedRun, formatIndex });
                if (known == changed.cend())
                    known = changed.insert({ wantedRun, formatIndex },
                        changedCharacters(
                            want, formatIndex, fragment, &attributes, document, whose));
                if (*known)
                    changes.append({ int(at), int(to), **known });
                if (changes.size() > most)
                    return changes;
                at = to;
            }
        }
    }
    return changes;
}

// What a paragraph gives a block of one format: the format changed to it, or none where it
// holds it.
std::optional<QTextBlockFormat> changedParagraph(
    const Paragraph &want, QTextBlockFormat format, const QTextDocument &document)
{
    const Paragraph have = paragraphOf(format, document);
    if (want == have)
        return std::nullopt;
    changeParagraph(want, have, document, &format);
    return format;
}

// Each block whose paragraph differs from the style of its first character, with its format
// changed to it. A last block without characters keeps its own. The walk stops once it has
// found more than `most`.
QList<std::pair<int, QTextBlockFormat>> paragraphChanges(const AttributedString &string,
    const QTextDocument &document, const Splice &splice = {}, qsizetype most = everyChange)
{
    QList<std::pair<int, QTextBlockFormat>> changes;
    RunWalk runs(string);
    // What each run gives each block format, worked out once: a run may cover many paragraphs
    // of few formats.
    QHash<std::pair<qsizetype, int>, std::optional<QTextBlockFormat>> changed;
    qsizetype wantedRun = -1;
    Paragraph want;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (splice.replaced(block.position()))
            continue;
        if (splice.indexOf(block.position()) >= string.string.size())
            break;
        const QVariantMap &given = runs.attributesAt(splice.indexOf(block.position()));
        if (runs.run() != wantedRun) {
            wantedRun = runs.run();
            want = wantedParagraph(given);
        }
        auto known = changed.constFind({ wantedRun, block.blockFormatIndex() });
        if (known == changed.cend())
            known = changed.insert({ wantedRun, block.blockFormatIndex() },
                changedParagraph(want, block.blockFormat(), document));
        if (*known)
            changes.append({ block.position(), **known });
        if (changes.size() > most)
            return changes;
    }
    return changes;
}

QString attributeRefusal(const QString &name, const QVariant &value, const OwnParagraphs &own)
{
    const auto ofKind = [&](QMetaType kind) { return value.metaType() == kind; };
    if (name == strings::FontAttribute) {
        QFont font;
        if (!ofKind(QMetaType::fromType<platform::Font>()))
            return QStringLiteral("a font that is none");
        const auto given = value.value<platform::Font>();
        if (!qtvalues::toFont(value, QFont(), qtvalues::Whose::Peer, &font))
            return QStringLiteral("the font %1 of %2 points")
                .arg(quoted(given.name), formatNumber(given.size));
        return {};
    }
    if (name == strings::ForegroundColorAttribute || name == strings::BackgroundColorAttribute) {
        QColor color;
        if (!ofKind(QMetaType::fromType<platform::Color>()))
            return QStringLiteral("a colour that is none under %1").arg(quoted(name));
        if (!qtvalues::toQt(value, &color))
            return QStringLiteral("the colour %1 under %2")
                .arg(quoted(value.value<platform::Color>().colorName), quoted(name));
        return {};
    }
    if (name == strings::ParagraphStyleAttribute) {
        if (!ofKind(QMetaType::fromType<ParagraphStyle>()))
            return QStringLiteral("a paragraph style that is none");
        Paragraph paragraph;
        return heldParagraph(value.value<ParagraphStyle>(), own, &paragraph);
    }
    return QStringLiteral("the attribute %1").arg(quoted(name));
}

// The format changes writing the string into the document makes, counted before the write up
// to more than `most`: in the text both share, as the write finds them; in the text it puts
// between, each run and each paragraph whose style is not the one the new text takes there
// counts as one.
qsizetype formatChanges(
    const AttributedString &string, const QTextDocument &document, qsizetype most)
{
    if (string.runs.isEmpty())
        return 0;
    const AttributedString runs = strings::normalized(string);
    const QString old = plainCharacters(document.toRawText());
    const auto [prefix, suffix] = strings::sharedEnds(old, runs.string, &strings::sameCharacter);
    const Splice splice { prefix, old.size() - suffix, runs.string.size() - old.size() };
    qsizetype changes
        = characterChanges(runs, document, qtvalues::Whose::Peer, splice, most).size();
    if (changes > most)
        return changes;
    changes += paragraphChanges(runs, document, splice, most - changes).size();
    const qsizetype insertedEnd = runs.string.size() - suffix;
    if (insertedEnd <= prefix)
        return changes;
    strings::enumerateRuns(runs, prefix, insertedEnd - prefix,
        [&](qsizetype, qsizetype, const QVariantMap &) { ++changes; });
    const Paragraph taken = paragraphOf(document.findBlock(int(prefix)).blockFormat(), document);
    RunWalk walk(runs);
    qsizetype judgedRun = -1;
    bool differs = false;
    for (qsizetype i = prefix; i < insertedEnd; ++i) {
        if (!strings::isParagraphTerminator(runs.string.at(i)) || i + 1 >= runs.string.size())
            continue;
        const QVariantMap &given = walk.attributesAt(i + 1);
        if (walk.run() != judgedRun) {
            judgedRun = walk.run();
            differs = !(wantedParagraph(given) == taken);
        }
        changes += differs ? 1 : 0;
    }
    return changes;
}

// The document as it will read once the text, without runs, is written into it: what both
// share keeps its attributes; the text between takes the character format typing gives it and
// the paragraph where it begins, which each paragraph it makes takes, and so does the paragraph
// it ends in.
AttributedString heldAfterWriting(const QString &text, const QTextDocument &document)
{
    AttributedString held = read(document);
    const Replacement replacement = replacementOf(text, document);
    if (replacement.from == replacement.to && replacement.text.isEmpty())
        return held;
    const QVariantMap paragraph
        = paragraphAttributes(document.findBlock(replacement.from), document);
    QVariantMap attributes = characterAttributes(typedFormat(replacement, document), document);
    attributes.insert(paragraph);
    strings::replaceCharacters(
        &held, replacement.from, replacement.to - replacement.from, replacement.text, attributes);
    const qsizetype end = replacement.from + replacement.text.size();
    const strings::TextRange last = strings::paragraphRange(held.string, end, 0);
    strings::setAttribute(&held, strings::ParagraphStyleAttribute,
        paragraph.value(strings::ParagraphStyleAttribute), end, last.location + last.length - end);
    return held;
}

} // namespace

QString markerRefusal(QStringView added)
{
    const auto found = std::find_if(added.cbegin(), added.cend(), &strings::isDocumentMarker);
    if (found == added.cend())
        return {};
    const QString code
        = QStringLiteral("U+%1").arg(found->unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return strings::isFrameMarker(*found)
        ? QStringLiteral("the character %1, which a text document keeps for the edge of a frame")
              .arg(code)
        : QStringLiteral("the character %1, which a text document keeps for an image or another "
                         "object")
              .arg(code);
}

QString scriptRefusal(QStringView held, QStringView text)
{
    const qsizetype changes = strings::directionChanges(text);
    if (changes > strings::MaxDirectionChanges && changes > strings::directionChanges(held))
        return QStringLiteral("a line of %1 changes of direction, more than %2")
            .arg(changes)
            .arg(strings::MaxDirectionChanges);
    const qsizetype fallbacks = strings::fontFallbacks(text);
    if (fallbacks <= strings::MaxFontFallbacks || fallbacks <= strings::fontFallbacks(held))
        return {};
    return QStringLiteral("text in %1 scripts its font lacks, each a fallback font engine to find "
                          "and load, more than %2")
        .arg(fallbacks)
        .arg(strings::MaxFontFallbacks);
}

QString combiningRefusal(QStringView text, qsizetype from, qsizetype to)
{
    const qsizetype run = strings::longestCombiningRun(text, from, to);
    if (run <= strings::MaxCombiningRun)
        return {};
    return QStringLiteral("%1 combining marks, joiners and format characters in one cluster, "
                          "more than %2")
        .arg(run)
        .arg(strings::MaxCombiningRun);
}

AttributedString read(const QTextDocument &document)
{
    AttributedString text;
    CharacterAttributes known(document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QVariantMap paragraph = paragraphAttributes(block, document);
        // A block without characters gives its line feed the format it would give them.
        QVariantMap attributes = known.of(block.charFormatIndex(), block.charFormat());
        attributes.insert(paragraph);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString characters = plainCharacters(fragment.text());
            if (characters.isEmpty())
                continue;
            attributes = known.of(fragment.charFormatIndex(), fragment.charFormat());
            attributes.insert(paragraph);
            text.string.append(characters);
            text.runs.append({ characters.size(), attributes });
        }
        // The line feed between two blocks belongs to the paragraph before it.
        if (block.next().isValid()) {
            text.string.append(u'\n');
            text.runs.append({ 1, attributes });
        }
    }
    return strings::normalized(text);
}

QString refusal(const AttributedString &string, const QTextDocument &document)
{
    // The document takes the pair as one paragraph break: every run after it would land one
    // character early.
    if (string.string.contains(QStringLiteral("\r\n")))
        return QStringLiteral("a carriage return before a line feed");
    if (string.runs.size() > limits::maxTextRuns)
        return QStringLiteral("%1 runs of attributes, more than %2")
            .arg(string.runs.size())
            .arg(limits::maxTextRuns);
    // Only a paragraph style is judged by the document's own paragraphs: the walk over the whole
    // document is made for a string that carries one.
    const bool styled = std::any_of(
        string.runs.cbegin(), string.runs.cend(), [](const AttributedString::Run &run) {
            return run.attributes.contains(strings::ParagraphStyleAttribute);
        });
    const OwnParagraphs own = styled ? OwnParagraphs(document) : OwnParagraphs::any();
    for (const AttributedString::Run &run : string.runs) {
        for (auto it = run.attributes.cbegin(); it != run.attributes.cend(); ++it) {
            if (const QString refused = attributeRefusal(it.key(), it.value(), own);
                !refused.isEmpty())
                return refused;
        }
    }
    const Replacement replacement = replacementOf(string.string, document);
    // What the document holds already is given back as it is; a peer adds none of Qt's markers.
    if (QString refused = markerRefusal(replacement.text); !refused.isEmpty())
        return refused;
    if (QString refused = combiningRefusal(
            string.string, replacement.from, replacement.from + replacement.text.size());
        !refused.isEmpty())
        return refused;
    return edgeRefusal(replacement, document);
}

QString costRefusal(const AttributedString &string, const QTextDocument &document)
{
    const double pointSize = pointSizeOf(document.defaultFont());
    strings::LayoutCost cost = strings::layoutCost(string, pointSize);
    // The document as it will be takes a walk over the whole of it: only a string within the
    // bounds by itself needs it.
    if (QString refused = strings::layoutRefusal(cost); !refused.isEmpty())
        return refused;
    // A text without runs takes the formats where it lands (a large font, line heights, tab
    // stops): the whole document is priced as it will be, apart from the font families it holds
    // already, which the text adds none to.
    if (string.runs.isEmpty()) {
        strings::LayoutCost held
            = strings::layoutCost(heldAfterWriting(string.string, document), pointSize);
        held.missingFamilies.clear();
        return strings::layoutRefusal(held);
    }
    cost.formatChanges = formatChanges(string, document, strings::MaxFormatChanges);
    return strings::layoutRefusal(cost);
}

QString layoutRefusal(const QTextDocument &document)
{
    return strings::layoutRefusal(
        strings::layoutCost(read(document), pointSizeOf(document.defaultFont())));
}

void write(const AttributedString &string, qtvalues::Whose whose, QTextDocument *document)
{
    // The document's own undo keeps no copy of what a peer wrote, as setting its text would not.
    const bool undoable = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    // A text without runs changes the characters alone.
    const AttributedString runs = string.runs.isEmpty() ? string : strings::normalized(string);
    replaceText(runs, whose, &cursor);
    if (!runs.runs.isEmpty()) {
        for (const CharacterChange &change : characterChanges(runs, *document, whose)) {
            cursor.setPosition(change.from);
            if (change.ofEmptyParagraph) {
                cursor.setBlockCharFormat(change.format);
                continue;
            }
            cursor.setPosition(change.to, QTextCursor::KeepAnchor);
            cursor.setCharFormat(change.format);
        }
        for (const auto &[position, format] : paragraphChanges(runs, *document)) {
            cursor.setPosition(position);
            cursor.setBlockFormat(format);
        }
    }
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undoable);
}

} // namespace companion::attributedtext
