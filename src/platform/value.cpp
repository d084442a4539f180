/*
 * Classifies, converts, compares and prints QVariants, and escapes or shortens text for display.
 * The type tests at the top steer the rest: a reference to a gone object and an invalid QVariant
 * are sorted out before the contents are looked at, and the numeric kinds are handled as one
 * family. isEqual() recurses through lists and maps by way of listsEqual() and mapsEqual().
 * describe() walks a value in a similar way, with one BoundedText handed down through the
 * recursion; once that text is cut, the functions return early. No state outlives a call.
 */
#include "platform/value.h"

#include "platform/peertext.h"

#include "platform/valuetypes.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

QVariant nullObject()
{
    return QVariant::fromValue(NullObject {});
}

// NullObject carries no data, so the type alone settles it.
bool isNullObject(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<NullObject>();
}

// Such a QVariant is still valid, so isValid() alone would not show that it reads as nil. A
// default-constructed reference, which never held an object, counts as gone too.
static bool isGoneObject(const QVariant &value)
{
    return isObjectReference(value) && !value.value<ObjectReference>().isAlive();
}

bool isNilOrNull(const QVariant &value)
{
    return !value.isValid() || isNullObject(value) || isGoneObject(value);
}

QVariant nilForNull(const QVariant &value)
{
    return isNullObject(value) || isGoneObject(value) ? QVariant() : value;
}

QVariant nullForNil(const QVariant &value)
{
    return value.isValid() ? value : nullObject();
}

QVariant noSelectionMarker()
{
    return QVariant::fromValue(SelectionMarker { MarkerKind::NoSelection });
}

QVariant multipleValuesMarker()
{
    return QVariant::fromValue(SelectionMarker { MarkerKind::MultipleValues });
}

QVariant notApplicableMarker()
{
    return QVariant::fromValue(SelectionMarker { MarkerKind::NotApplicable });
}

bool isMarker(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<SelectionMarker>();
}

bool isMarker(const QVariant &value, MarkerKind kind)
{
    // The type is tested first because value<SelectionMarker>() on another type gives a default
    // marker, whose kind is NoSelection: without the test, nil would pass as the no-selection
    // marker.
    return isMarker(value) && value.value<SelectionMarker>().kind == kind;
}

// Bool is in the family, which is what lets isEqual() find true equal to 1.
bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

static bool isFloatingPoint(const QVariant &value)
{
    const int id = value.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

// Bool is not listed and so is compared on the signed side, as 0 or 1.
static bool isUnsignedKind(const QVariant &value)
{
    const int id = value.metaType().id();
    return id == QMetaType::ULongLong || id == QMetaType::UInt || id == QMetaType::ULong
        || id == QMetaType::UShort || id == QMetaType::UChar;
}

bool boolValue(const QVariant &value)
{
    // Floating-point numbers are tested as doubles, so that 0.25 is true and not lost in an
    // integer conversion. A negative integer stays non-zero when read as unsigned, so -1 is true.
    if (isNumber(value))
        return isFloatingPoint(value) ? value.toDouble() != 0.0 : value.toULongLong() != 0;
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return false;
        // The letter is looked at after trimming, so "  yes" is true. Text with another first
        // letter is read as a number: "0.5" is true, while "no" does not parse, gives 0 and is
        // false.
        const QChar first = text.at(0);
        if (first == u'Y' || first == u'y' || first == u'T' || first == u't')
            return true;
        return text.toDouble() != 0.0;
    }
    return false;
}

double doubleValue(const QVariant &value)
{
    if (isNumber(value))
        return value.toDouble();
    if (value.metaType().id() == QMetaType::QString)
        return value.toString().trimmed().toDouble();
    return 0.0;
}

// The integer readings of a floating-point number (a peer may report 1e300, infinity or -1
// where a mask is expected): cut toward zero and held to the type's range; NaN reads as 0. A
// double converted to an integer type whose range cannot hold it is undefined behaviour, so the
// range is checked first. Both bounds are powers of two (or zero), exact as doubles.
template <typename Integer> static Integer integerFromDouble(double number)
{
    using Limits = std::numeric_limits<Integer>;
    // NaN fails both comparisons below and would reach the cast, so it has to leave here.
    if (std::isnan(number))
        return 0;
    if (number <= double(Limits::min()))
        return Limits::min();
    // For qint64, digits is 63 and the bound 2^63. The largest value, 2^63 - 1, has no exact
    // double, so the test is against the power of two, with >= because 2^63 itself no longer fits.
    if (number >= std::ldexp(1.0, Limits::digits))
        return Limits::max();
    return Integer(number);
}

qint64 longLongValue(const QVariant &value)
{
    // Must come before the isNumber() test, which accepts floating-point kinds too and would leave
    // the conversion to QVariant. Here 2.9 gives 2 and 1e300 the largest qint64.
    if (isFloatingPoint(value))
        return integerFromDouble<qint64>(value.toDouble());
    if (isNumber(value))
        return value.toLongLong();
    if (value.metaType().id() == QMetaType::QString)
        return value.toString().trimmed().toLongLong();
    return 0;
}

quint64 unsignedLongLongValue(const QVariant &value)
{
    // A double of -1 is held to 0 here, the lower end of the unsigned range.
    if (isFloatingPoint(value))
        return integerFromDouble<quint64>(value.toDouble());
    if (isNumber(value))
        return value.toULongLong();
    if (value.metaType().id() == QMetaType::QString)
        return value.toString().trimmed().toULongLong();
    return 0;
}

// Both values must be numbers; isEqual() checks that before it calls. One floating-point side is
// enough to compare both as doubles, so the integer 1 equals 1.0.
static bool numbersEqual(const QVariant &a, const QVariant &b)
{
    if (isFloatingPoint(a) || isFloatingPoint(b))
        return doubleValue(a) == doubleValue(b);
    // With the same signedness, both values fit the same 64-bit type and are compared in it.
    const bool aUnsigned = isUnsignedKind(a), bUnsigned = isUnsignedKind(b);
    if (aUnsigned == bUnsigned)
        return aUnsigned ? a.toULongLong() == b.toULongLong() : a.toLongLong() == b.toLongLong();
    const QVariant &u = aUnsigned ? a : b;
    const QVariant &s = aUnsigned ? b : a;
    // The sign is checked before the cast: a signed -1 turned into quint64 would be 2^64 - 1 and
    // match that unsigned value.
    return s.toLongLong() >= 0 && quint64(s.toLongLong()) == u.toULongLong();
}

static bool listsEqual(const QVariantList &a, const QVariantList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!isEqual(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

static bool mapsEqual(const QVariantMap &a, const QVariantMap &b)
{
    if (a.size() != b.size())
        return false;
    // QVariantMap iterates in key order, so two equal maps show the same keys in step and one pass
    // is enough. The sizes are equal at this point, so the second iterator cannot run past its
    // end.
    for (auto it = a.cbegin(), other = b.cbegin(); it != a.cend(); ++it, ++other) {
        if (it.key() != other.key() || !isEqual(it.value(), other.value()))
            return false;
    }
    return true;
}

// The order of the tests matters. Gone references come first because they are valid QVariants that
// read as nil; numbers come before the type check because 1 and 1.0 differ in type but are equal.
// After the type check both sides have the same type, so the type of one decides how both are
// read.
bool isEqual(const QVariant &a, const QVariant &b)
{
    if (isGoneObject(a) || isGoneObject(b)) {
        if (isObjectReference(a) && isObjectReference(b))
            return a.value<ObjectReference>() == b.value<ObjectReference>();
        // One side is a gone reference and the other is no reference, so the other must be nil for
        // them to be equal. The null object is a valid value and does not match.
        return !(isGoneObject(a) ? b : a).isValid();
    }
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    if (isNumber(a) || isNumber(b))
        return isNumber(a) && isNumber(b) && numbersEqual(a, b);
    if (a.metaType() != b.metaType())
        return false;
    switch (a.metaType().id()) {
    case QMetaType::QVariantList:
        return listsEqual(a.toList(), b.toList());
    case QMetaType::QVariantMap:
        return mapsEqual(a.toMap(), b.toMap());
    case QMetaType::QObjectStar:
        return a.value<QObject *>() == b.value<QObject *>();
    default:
        if (isObjectReference(a))
            return a.value<ObjectReference>() == b.value<ObjectReference>();
        // compare() gives no Equivalent for types that have no ordering, so operator== gets its
        // turn for types that define equality alone.
        return QVariant::compare(a, b) == QPartialOrdering::Equivalent || a == b;
    }
}

bool isObjectReference(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<ObjectReference>();
}

QObject *objectValue(const QVariant &value)
{
    // Read in place: a copy of the reference would count the weak reference up and down.
    if (isObjectReference(value))
        return static_cast<const ObjectReference *>(value.constData())->object();
    // The flag is set for pointers to QObject subclasses too, not just for QObject* itself. Unlike
    // a reference, a plain pointer does not notice that its object was destroyed, so the caller
    // must know that it lives.
    if (value.metaType().flags().testFlag(QMetaType::PointerToQObject))
        return value.value<QObject *>();
    return nullptr;
}

QVariant fromObject(QObject *object)
{
    return object ? QVariant::fromValue(ObjectReference(object)) : QVariant();
}

QVariant toQtValue(const QVariant &value)
{
    if (!isObjectReference(value))
        return value;
    QObject *object = objectValue(value);
    return object ? QVariant::fromValue(object) : QVariant();
}

// The tolerance grows with the numbers: it is four times the gap between the larger magnitude and
// the next double. Near 1 the gap is about 2.2e-16, so differences up to about 8.9e-16 pass. For
// two zeros the difference is 0, which passes too.
bool nearlyEqual(double a, double b)
{
    constexpr double unitsInTheLastPlace = 4;
    const double larger = std::max(std::abs(a), std::abs(b));
    return std::abs(a - b)
        <= unitsInTheLastPlace * (std::nextafter(larger, double(INFINITY)) - larger);
}

namespace {

// Text that stops growing at its limit; whoever builds it checks full() to stop early.
class BoundedText
{
public:
    explicit BoundedText(qsizetype limit)
        : m_limit(qMax<qsizetype>(limit, 0))
    { }

    // True once something was left out, not when the limit is merely reached: text that fills the
    // limit exactly is complete until more is appended.
    bool full() const { return m_cut; }
    // Ends the text here, as cut.
    void stop() { m_cut = true; }

    // Keeps the part that still fits and marks the text as cut; later calls then do nothing. With
    // a limit of 5, "abc" followed by "def" leaves "abcde".
    void append(QStringView text)
    {
        if (m_cut)
            return;
        const qsizetype room = m_limit - m_text.size();
        if (text.size() > room) {
            m_text.append(text.left(room));
            m_cut = true;
            return;
        }
        m_text.append(text);
    }
    void append(QChar c) { append(QStringView(&c, 1)); }

    // A string from anywhere, quoted, with everything that could act on a log or a
    // terminal written as an escape.
    void appendQuoted(QStringView text)
    {
        append(u'"');
        appendEscaped(text);
        append(u'"');
    }

    void appendEscaped(QStringView text)
    {
        // The loop stops at the cut, so a very long string costs no more than the limit.
        for (const QChar c : text) {
            if (m_cut)
                return;
            switch (c.unicode()) {
            case u'"':
                append(u"\\\"");
                continue;
            case u'\\':
                append(u"\\\\");
                continue;
            case u'\n':
                append(u"\\n");
                continue;
            case u'\r':
                append(u"\\r");
                continue;
            case u'\t':
                append(u"\\t");
                continue;
            default:
                break;
            }
            const ushort code = c.unicode();
            const bool control = code < 0x20 || (code >= 0x7f && code <= 0x9f) || code == 0x2028
                || code == 0x2029 || (code >= 0x202a && code <= 0x202e)
                || (code >= 0x2066 && code <= 0x2069);
            if (control)
                append(QStringLiteral("\\u%1").arg(code, 4, 16, QLatin1Char('0')));
            else
                append(c);
        }
    }

    // The ellipsis is added beyond the limit, so a cut text may be one character longer than it.
    // The text is moved out, so this has to be the last call on the object.
    QString take()
    {
        if (m_cut)
            m_text.append(QChar(0x2026));
        return std::move(m_text);
    }

private:
    QString m_text;
    qsizetype m_limit;
    bool m_cut = false;
};

// Nesting deeper than this is shown as an ellipsis.
constexpr int DescriptionDepth = 32;

void describeInto(BoundedText &out, const QVariant &value, int depth);

template <typename List> void describeList(BoundedText &out, const List &list, int depth)
{
    out.append(u'(');
    bool first = true;
    for (const auto &element : list) {
        // Leaves without the closing parenthesis: the ellipsis that take() adds ends the text
        // instead.
        if (out.full())
            return;
        if (!first)
            out.append(u", ");
        first = false;
        describeInto(out, QVariant(element), depth + 1);
    }
    out.append(u')');
}

// Keys are quoted and escaped like string values, as they may hold any text. A map of a to 1 and b
// to nil reads {"a" = 1; "b" = (nil)}.
void describeMap(BoundedText &out, const QVariantMap &map, int depth)
{
    out.append(u'{');
    bool first = true;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (out.full())
            return;
        if (!first)
            out.append(u"; ");
        first = false;
        out.appendQuoted(it.key());
        out.append(u" = ");
        describeInto(out, it.value(), depth + 1);
    }
    out.append(u'}');
}

// Two bytes 0x0a and 0xff read <2 bytes: 0aff>. The full size comes first, so it shows even when
// the bytes are cut.
void describeData(BoundedText &out, const QByteArray &data)
{
    out.append(QStringLiteral("<%1 bytes").arg(data.size()));
    if (!data.isEmpty())
        out.append(u": ");
    // The cast to uchar keeps bytes from 0x80 up from being taken as negative numbers where char
    // is signed.
    for (qsizetype i = 0; i < data.size() && !out.full(); ++i)
        out.append(QStringLiteral("%1").arg(uchar(data.at(i)), 2, 16, QLatin1Char('0')));
    out.append(u'>');
}

void describeInto(BoundedText &out, const QVariant &value, int depth)
{
    if (out.full())
        return;
    // The outermost value has depth 0. Going too deep ends the whole text, not just this branch,
    // so elements that would follow are left out as well.
    if (depth > DescriptionDepth) {
        out.stop();
        return;
    }
    // A gone reference has to be caught here: objectValue() gives nullptr for it, and it would
    // fall through to the debug form.
    if (!value.isValid() || isGoneObject(value)) {
        out.append(u"(nil)");
        return;
    }
    if (isNullObject(value)) {
        out.append(u"<null>");
        return;
    }
    if (isMarker(value)) {
        switch (value.value<SelectionMarker>().kind) {
        case MarkerKind::NoSelection:
            out.append(u"<no selection>");
            return;
        case MarkerKind::MultipleValues:
            out.append(u"<multiple values>");
            return;
        case MarkerKind::NotApplicable:
            out.append(u"<not applicable>");
            return;
        }
    }
    if (QObject *object = objectValue(value)) {
        out.append(QStringLiteral("<%1: 0x%2>")
                       .arg(QString::fromLatin1(object->metaObject()->className()))
                       .arg(quintptr(object), 0, 16));
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        out.append(value.toBool() ? u"true" : u"false");
        return;
    case QMetaType::QString:
        out.appendQuoted(value.toString());
        return;
    case QMetaType::QByteArray:
        describeData(out, value.toByteArray());
        return;
    case QMetaType::QVariantList:
        describeList(out, value.toList(), depth);
        return;
    case QMetaType::QStringList:
        describeList(out, value.toStringList(), depth);
        return;
    case QMetaType::QVariantMap:
        describeMap(out, value.toMap(), depth);
        return;
    default:
        break;
    }
    if (isNumber(value)) {
        out.append(value.toString());
        return;
    }
    // Other value types: their debug form, treated as untrusted text.
    QString text;
    QDebug(&text).nospace().noquote() << value;
    out.appendEscaped(text);
}

} // namespace

QString describe(const QVariant &value, qsizetype limit)
{
    BoundedText out(limit);
    describeInto(out, value, 0);
    return out.take();
}

QString escapedText(QStringView text, qsizetype limit)
{
    BoundedText out(limit);
    out.appendEscaped(text);
    return out.take();
}

QString boundedText(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    // A negative limit counts as 0 and leaves just the ellipsis.
    qsizetype end = std::max<qsizetype>(limit, 0);
    // Cutting after a high surrogate would leave half a character, so the cut moves one unit back:
    // with a limit of 5 and such a unit at index 4, four units are kept.
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end) + QChar(0x2026);
}

QString singleLineText(const QString &text)
{
    const auto breaks = [](char16_t code) {
        return code == u'\n' || code == u'\r' || code == u'\t' || code == 0x0b || code == 0x0c
            || code == 0x85 || code == 0x2028 || code == 0x2029;
    };
    const auto dropped = [](char16_t code) {
        return code < 0x20 || (code >= 0x7f && code <= 0x9f) || (code >= 0x202a && code <= 0x202e)
            || (code >= 0x2066 && code <= 0x2069);
    };
    const bool clean = std::none_of(text.cbegin(), text.cend(),
        [&](QChar c) { return breaks(c.unicode()) || dropped(c.unicode()); });
    // Returns the shared string without building a new one, when there is nothing to change.
    if (clean)
        return text;
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = text.at(i).unicode();
        // A CR LF pair is one break.
        if (code == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue;
        // Breaks are tested first because line feeds, tabs and others are also in the dropped
        // range and would vanish, joining the words around them. "a\r\nb" becomes "a b".
        if (breaks(code))
            line.append(u' ');
        else if (!dropped(code))
            line.append(QChar(code));
    }
    return line;
}

QString shownLine(const QString &text, qsizetype limit)
{
    // Cutting first keeps the cost of the second step tied to the limit. That step replaces or
    // removes characters but adds none, and it leaves the ellipsis alone.
    return singleLineText(boundedText(text, limit));
}

} // namespace platform
