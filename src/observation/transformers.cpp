/*
 * Turns values into other values for bindings: each transformer method hands its input to the
 * shared transformValue() with an empty answer, a test for the accepted kind and the conversion
 * itself. The helpers above it decide what counts as a list, a count or hexadecimal text.
 * Registration runs once, from a static object here or from an explicit call, whichever comes
 * first. The names are defined above that static object because objects in one source file are
 * initialized in order of definition.
 */
#include "observation/transformers.h"

#include "platform/assertion.h"
#include "platform/value.h"

#include <QAssociativeIterable>
#include <QSequentialIterable>

#include <limits>
#include <mutex>

const QLatin1StringView PZIsNotEmptyTransformerName("PZIsNotEmptyTransformerName");
const QLatin1StringView PZPercentValueTransformerName("PZPercentValueTransformerName");
const QLatin1StringView PZPointerToStringTransformerName("PZPointerToStringTransformerName");
const QLatin1StringView PZFirstInArrayTransformerName("PZFirstInArrayTransformerName");
const QLatin1StringView PZNilOrNoTransformerName("PZNilOrNoTransformerName");

namespace {

QString typeName(const QVariant &value)
{
    // An object is named by its run-time class from the meta-object, which tells more than the
    // pointer type the variant was declared with.
    if (QObject *object = platform::objectValue(value))
        return QString::fromLatin1(object->metaObject()->className());
    return QString::fromLatin1(value.typeName());
}

[[noreturn]] void cannotTransform(const QVariant &value)
{
    platform::raiseInternalInconsistency(
        QStringLiteral("Cannot transform value (%1).").arg(typeName(value)));
}

// Text and data iterate as sequences in Qt but are no collections here.
bool isText(const QVariant &value)
{
    const int type = value.metaType().id();
    return type == QMetaType::QString || type == QMetaType::QByteArray;
}

bool isList(const QVariant &value)
{
    return !isText(value) && value.canView<QSequentialIterable>();
}

// The count of a collection or of an object's "count" property; nullopt for anything else.
std::optional<qsizetype> countOf(const QVariant &value)
{
    // A list or dictionary is measured directly, and only then is an object's property tried. A
    // property that is no number leads to nullopt, so the input is refused.
    if (isList(value))
        return value.value<QSequentialIterable>().size();
    if (value.canView<QAssociativeIterable>())
        return value.value<QAssociativeIterable>().size();
    if (QObject *object = platform::objectValue(value)) {
        const QVariant count = object->property("count");
        if (platform::isNumber(count))
            return platform::longLongValue(count);
    }
    return std::nullopt;
}

// The value of a hexadecimal digit, or -1.
int hexadecimalDigit(QChar character)
{
    // Only the ASCII digits and letters match. The -1 for anything else is what ends the scanning
    // loops.
    const char16_t c = character.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The reading of a hexadecimal scanner: white space skipped, an optional 0x or 0X, then
// digits up to the first other character; too large a number saturates.
std::optional<quint64> scanHexadecimal(const QString &text)
{
    qsizetype index = 0;
    while (index < text.size() && text.at(index).isSpace())
        ++index;
    // Reading past the end gives -1 like a foreign character, so the code below needs no bounds
    // checks of its own.
    const auto digitAt
        = [&text](qsizetype at) { return at < text.size() ? hexadecimalDigit(text.at(at)) : -1; };
    // The prefix is skipped only when a digit follows it. "0x1F" reads as 31, while "0xg" keeps
    // its leading 0 as the number and reads as 0.
    if (text.mid(index, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0
        && digitAt(index + 2) >= 0)
        index += 2;
    if (digitAt(index) < 0)
        return std::nullopt;
    quint64 result = 0;
    bool overflow = false;
    for (; digitAt(index) >= 0; ++index) {
        const quint64 digit = quint64(digitAt(index));
        // Tested before the multiplication, since afterwards the wrapped value would hide the
        // overflow. Fifteen F digits followed by another F still fit, giving the maximum; a 1
        // followed by sixteen zeros trips the test at its last digit.
        if (result > (std::numeric_limits<quint64>::max() - digit) / 16)
            overflow = true;
        // After an overflow this wraps, which is defined for unsigned numbers, and the result is
        // dropped for the maximum.
        result = result * 16 + digit;
    }
    return overflow ? std::numeric_limits<quint64>::max() : result;
}

struct Registration
{
    Registration() { PZRegisterValueTransformers(); }
};
const Registration registration;

} // namespace

void PZRegisterValueTransformers()
{
    static std::once_flag once;
    // The static object and the application may both get here; the flag lets the second call
    // return without replacing the registered instances.
    std::call_once(once, [] {
        using platform::ValueTransformer;
        ValueTransformer::setValueTransformer(
            PZIsNotEmptyTransformerName, std::make_shared<PZIsNotEmptyTransformer>());
        ValueTransformer::setValueTransformer(
            PZPercentValueTransformerName, std::make_shared<PZPercentValueTransformer>());
        ValueTransformer::setValueTransformer(
            PZPointerToStringTransformerName, std::make_shared<PZPointerToStringTransformer>());
        ValueTransformer::setValueTransformer(
            PZFirstInArrayTransformerName, std::make_shared<PZFirstInArrayTransformer>());
        ValueTransformer::setValueTransformer(
            PZNilOrNoTransformerName, std::make_shared<PZNilOrNoTransformer>());
    });
}

namespace {

// The order every transformer follows: nil or the null object gives its empty answer, a
// selection marker passes unchanged, an input of another kind raises, anything else is
// transformed.
template <typename Accepts, typename Transform>
QVariant transformValue(
    const QVariant &value, const QVariant &empty, Accepts accepts, Transform transform)
{
    // Nil and markers are dealt with before the test of the kind, which could otherwise raise for
    // them.
    if (platform::isNilOrNull(value))
        return empty;
    if (platform::isMarker(value))
        return value;
    // cannotTransform() does not return, so the conversion sees accepted input only.
    if (!accepts(value))
        cannotTransform(value);
    return transform(value);
}

} // namespace

QVariant PZIsNotEmptyTransformer::transformedValue(const QVariant &value) const
{
    // The second function dereferences the count without a check because the first has just
    // established that there is one. The count is worked out twice, so an object's property is
    // read twice.
    return transformValue(
        value, false, [](const QVariant &v) { return countOf(v).has_value(); },
        [](const QVariant &v) { return *countOf(v) != 0; });
}

QVariant PZPercentValueTransformer::transformedValue(const QVariant &value) const
{
    // The answer is a double even for an integer input: 0.25 gives 25.0 and 1 gives 100.0.
    return transformValue(value, QVariant(), platform::isNumber,
        [](const QVariant &v) { return platform::doubleValue(v) * 100.0; });
}

QVariant PZPercentValueTransformer::reverseTransformedValue(const QVariant &value) const
{
    return transformValue(value, QVariant(), platform::isNumber,
        [](const QVariant &v) { return platform::doubleValue(v) / 100.0; });
}

QVariant PZPointerToStringTransformer::transformedValue(const QVariant &value) const
{
    return transformValue(value, QVariant(), platform::isNumber, [](const QVariant &v) {
        // The field width of 0 means no padding: 255 gives "0xff" and 0 gives "0x0".
        return QStringLiteral("0x%1").arg(platform::unsignedLongLongValue(v), 0, 16);
    });
}

QVariant PZPointerToStringTransformer::reverseTransformedValue(const QVariant &value) const
{
    const auto isString = [](const QVariant &v) { return v.metaType().id() == QMetaType::QString; };
    return transformValue(value, QVariant(), isString, [](const QVariant &v) {
        // "0xff" comes back as the unsigned number 255, and the prefix may be left out. Text with
        // no leading digit, such as "xyz", gives nil and does not raise.
        const std::optional<quint64> number = scanHexadecimal(v.toString());
        return number ? QVariant::fromValue(*number) : QVariant();
    });
}

QVariant PZFirstInArrayTransformer::transformedValue(const QVariant &value) const
{
    return transformValue(value, QVariant(), isList, [](const QVariant &v) {
        const QSequentialIterable list = v.value<QSequentialIterable>();
        // The size is checked first, as an empty list has no element 0 to read.
        return list.size() == 0 ? QVariant() : list.at(0);
    });
}

QVariant PZNilOrNoTransformer::transformedValue(const QVariant &value) const
{
    return transformValue(value, false, platform::isNumber, [](const QVariant &v) { return v; });
}
