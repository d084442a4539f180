#include "platform/attributedstrings.h"

#include "platform/value.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace platform::attributedstrings {

namespace {

using Run = AttributedString::Run;

// The range cut to the text: a location past the end moves to the end.
void clip(const AttributedString &string, qsizetype *location, qsizetype *length)
{
    const qsizetype size = string.string.size();
    *location = std::clamp<qsizetype>(*location, 0, size);
    *length = std::clamp<qsizetype>(*length, 0, size - *location);
}

// Makes a run boundary at the index, which lies within the text; answers the index of the
// run that starts there (the run count at the end).
qsizetype splitAt(QList<Run> *runs, qsizetype index)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < runs->size(); ++i) {
        const qsizetype length = runs->at(i).length;
        if (index == start)
            return i;
        if (index < start + length) {
            Run tail { start + length - index, runs->at(i).attributes };
            (*runs)[i].length = index - start;
            runs->insert(i + 1, tail);
            return i + 1;
        }
        start += length;
    }
    return runs->size();
}

} // namespace

bool isParagraphTerminator(QChar character)
{
    return character == QLatin1Char('\n') || character == QLatin1Char('\r')
        || character == QChar::ParagraphSeparator;
}

bool isFrameMarker(QChar character)
{
    return character == BeginningOfFrame || character == EndOfFrame;
}

bool isDocumentMarker(QChar character)
{
    return isFrameMarker(character) || character == QChar::ObjectReplacementCharacter;
}

namespace {

// The code point at the index, a surrogate pair read whole, and where the next one begins.
char32_t codePointAt(QStringView text, qsizetype index, qsizetype *next)
{
    const QChar first = text.at(index);
    if (first.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate()) {
        *next = index + 2;
        return QChar::surrogateToUcs4(first, text.at(index + 1));
    }
    *next = index + 1;
    return first.unicode();
}

// The format characters Unicode's clusters join to the character after them (the Arabic number
// signs and their kin): the boundary finder reads them.
bool isPrependedMark(char32_t code)
{
    return (code >= 0x0600 && code <= 0x0605) || code == 0x06dd || code == 0x070f || code == 0x0890
        || code == 0x0891 || code == 0x08e2 || code == 0x110bd || code == 0x110cd;
}

// Characters Qt's shaper joins to the one before them, whatever that is: marks, the joiners and
// the other format characters (U+200C, U+200B and U+2060 among them: marks split by any of them
// took as long to shape as marks in one row).
bool joinsTheOneBefore(char32_t code)
{
    switch (QChar::category(code)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    case QChar::Other_Format:
        return !isPrependedMark(code);
    default:
        return false;
    }
}

// The characters of the cluster from `start` to `end` joined to its first.
qsizetype joinedIn(QStringView text, qsizetype start, qsizetype end)
{
    qsizetype codePoints = 0;
    for (qsizetype index = start; index < end; ++codePoints)
        (void)codePointAt(text, index, &index);
    return std::max<qsizetype>(codePoints - 1, 0);
}

} // namespace

qsizetype longestCombiningRun(QStringView text, qsizetype from, qsizetype to)
{
    if (text.isEmpty())
        return 0;
    from = std::clamp<qsizetype>(from, 0, text.size());
    to = std::clamp<qsizetype>(to, from, text.size());
    // An empty part (where characters were taken out) touches the cluster it lies within.
    const auto touches = [&](qsizetype start, qsizetype end) {
        return from < to ? start < to && end > from : start < from && end > from;
    };
    // Unicode's clusters as Qt's boundary finder reads them (a Hangul syllable's jamo, a row of
    // prepended signs), each run on through the characters the shaper joins besides.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype longest = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = finder.toNextBoundary();
        while (end > 0 && end < text.size()) {
            qsizetype next = 0;
            if (!joinsTheOneBefore(codePointAt(text, end, &next)))
                break;
            end = finder.toNextBoundary();
        }
        if (end < 0)
            end = text.size();
        if (touches(start, end))
            longest = std::max(longest, joinedIn(text, start, end));
        else if (start >= std::max(to, from + 1))
            break;
        start = end;
    }
    return longest;
}

bool breakLongClusters(QString *text)
{
    if (longestCombiningRun(*text) <= MaxCombiningRun)
        return false;
    const QStringView view(*text);
    QList<qsizetype> replaced;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, view.data(), view.size());
    qsizetype start = 0;
    while (start < view.size()) {
        qsizetype end = finder.toNextBoundary();
        while (end > 0 && end < view.size()) {
            qsizetype next = 0;
            if (!joinsTheOneBefore(codePointAt(view, end, &next)))
                break;
            end = finder.toNextBoundary();
        }
        if (end < 0)
            end = view.size();
        // The stand-in ends the cluster before it (which a prepended mark joins it to, one
        // more) and begins one of its own: the count starts again after it.
        qsizetype joined = 0;
        for (qsizetype index = start; index < end;) {
            qsizetype next = 0;
            (void)codePointAt(view, index, &next);
            if (index > start && ++joined >= MaxCombiningRun) {
                for (qsizetype unit = index; unit < next; ++unit)
                    replaced.append(unit);
                joined = 0;
            }
            index = next;
        }
        start = end;
    }
    for (const qsizetype unit : std::as_const(replaced))
        (*text)[unit] = QChar::ReplacementCharacter;
    return true;
}

bool sameCharacter(QChar a, QChar b)
{
    return a == b || (isParagraphTerminator(a) && isParagraphTerminator(b));
}

Qt::Alignment qtAlignment(qint64 alignment)
{
    switch (alignment) {
    case 0:
        return Qt::AlignLeft | Qt::AlignAbsolute;
    case 1:
        return Qt::AlignRight | Qt::AlignAbsolute;
    case 2:
        return Qt::AlignHCenter;
    case 3:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeading;
    }
}

qint64 alignmentNumber(Qt::Alignment alignment)
{
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter)
        return 2;
    if ((horizontal & Qt::AlignJustify) == Qt::AlignJustify)
        return 3;
    if (horizontal & Qt::AlignRight)
        return 1;
    return horizontal.testFlag(Qt::AlignLeft) && horizontal.testFlag(Qt::AlignAbsolute) ? 0 : 4;
}

bool runsCoverText(const AttributedString &string)
{
    if (string.runs.isEmpty())
        return true;
    qsizetype remaining = string.string.size();
    for (const Run &run : string.runs) {
        if (run.length < 0 || run.length > remaining)
            return false;
        remaining -= run.length;
    }
    return remaining == 0;
}

AttributedString normalized(const AttributedString &string)
{
    AttributedString result;
    result.string = string.string;
    const qsizetype size = string.string.size();
    qsizetype covered = 0;
    for (const Run &run : string.runs) {
        const qsizetype length = std::min(run.length, size - covered);
        if (length <= 0)
            continue;
        if (!result.runs.isEmpty() && isEqual(result.runs.last().attributes, run.attributes))
            result.runs.last().length += length;
        else
            result.runs.append(Run { length, run.attributes });
        covered += length;
    }
    if (covered < size) {
        if (!result.runs.isEmpty() && result.runs.last().attributes.isEmpty())
            result.runs.last().length += size - covered;
        else
            result.runs.append(Run { size - covered, {} });
    }
    return result;
}

bool sameContent(const AttributedString &a, const AttributedString &b)
{
    return normalized(a) == normalized(b);
}

QVariantMap attributesAt(const AttributedString &string, qsizetype index)
{
    if (index < 0 || index >= string.string.size())
        return {};
    qsizetype start = 0;
    for (const Run &run : string.runs) {
        if (run.length > 0 && index < start + run.length)
            return run.attributes;
        start += std::max<qsizetype>(run.length, 0);
    }
    return {};
}

void enumerateRuns(
    const AttributedString &string, qsizetype location, qsizetype length, const RunBlock &block)
{
    clip(string, &location, &length);
    const AttributedString text = normalized(string);
    const qsizetype end = location + length;
    qsizetype start = 0;
    for (const Run &run : text.runs) {
        const qsizetype runEnd = start + run.length;
        const qsizetype from = std::max(start, location);
        const qsizetype to = std::min(runEnd, end);
        if (from < to)
            block(from, to - from, run.attributes);
        start = runEnd;
        if (start >= end)
            break;
    }
}

void setAttribute(AttributedString *string, const QString &name, const QVariant &value,
    qsizetype location, qsizetype length)
{
    clip(*string, &location, &length);
    if (length == 0)
        return;
    *string = normalized(*string);
    const qsizetype first = splitAt(&string->runs, location);
    const qsizetype last = splitAt(&string->runs, location + length);
    for (qsizetype i = first; i < last; ++i) {
        if (value.isValid())
            string->runs[i].attributes.insert(name, value);
        else
            string->runs[i].attributes.remove(name);
    }
    *string = normalized(*string);
}

void replaceCharacters(AttributedString *string, qsizetype location, qsizetype length,
    const QString &text, const QVariantMap &attributes)
{
    clip(*string, &location, &length);
    *string = normalized(*string);
    const qsizetype first = splitAt(&string->runs, location);
    const qsizetype last = splitAt(&string->runs, location + length);
    string->runs.remove(first, last - first);
    if (!text.isEmpty())
        string->runs.insert(first, Run { text.size(), attributes });
    string->string.replace(location, length, text);
    *string = normalized(*string);
}

AttributedString withText(const AttributedString &string, const QString &text)
{
    const QString &old = string.string;
    if (old == text)
        return string;
    const auto [prefix, suffix] = sharedEnds(old, text, [](QChar a, QChar b) { return a == b; });
    AttributedString result = string;
    replaceCharacters(&result, prefix, old.size() - prefix - suffix,
        text.mid(prefix, text.size() - prefix - suffix),
        attributesAt(string, prefix > 0 ? prefix - 1 : 0));
    return result;
}

double paragraphValue(const ParagraphStyle &style, const ParagraphValue &value)
{
    const auto found = style.properties.constFind(QString(value.key));
    if (found == style.properties.cend() || !isNumber(*found))
        return value.initial;
    return doubleValue(*found);
}

TextRange paragraphRange(const QString &text, qsizetype location, qsizetype length)
{
    const qsizetype size = text.size();
    location = std::clamp<qsizetype>(location, 0, size);
    length = std::clamp<qsizetype>(length, 0, size - location);
    qsizetype start = location;
    while (start > 0 && !isParagraphTerminator(text.at(start - 1)))
        --start;
    // A "\r\n" pair ends one paragraph: a start between its two characters moves before both.
    if (start > 0 && start < size && text.at(start - 1) == QLatin1Char('\r')
        && text.at(start) == QLatin1Char('\n') && start == location) {
        --start;
        while (start > 0 && !isParagraphTerminator(text.at(start - 1)))
            --start;
    }
    // The end runs past the last character of the range to the terminator of its paragraph.
    qsizetype end = length > 0 ? location + length - 1 : location;
    while (end < size && !isParagraphTerminator(text.at(end)))
        ++end;
    if (end < size) {
        if (text.at(end) == QLatin1Char('\r') && end + 1 < size
            && text.at(end + 1) == QLatin1Char('\n'))
            ++end;
        ++end;
    }
    return { start, std::max(end, location + length) - start };
}

} // namespace platform::attributedstrings
