/*
 * Wraps one element of a description tree and turns its attributes into typed values. Each wrapper
 * shares ownership of the whole tree and points at its own element, so a child wrapper can outlive
 * its parent. The typed readers follow one pattern: an absent attribute yields the caller's
 * default, a present one is parsed. Number and boolean parsing reads a leading part and ignores
 * the rest, while hex text without digits, a bad colour or an unknown transformer ends in fail,
 * which throws an error with file and line.
 */
#include "inspector/inspectorconfiguration.h"

#include "inspector/colorstring.h"
#include "inspector/descriptionerror.h"
#include "observation/transformers.h"
#include "platform/assertion.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

qsizetype skipSpace(const QString &text, qsizetype at)
{
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    return at;
}

qsizetype skipDigits(const QString &text, qsizetype at)
{
    while (at < text.size() && isDigit(text.at(at)))
        ++at;
    return at;
}

// Reads an optional sign and the digits after it and stops at the first other character: "-12px"
// gives magnitude 12 and returns the bits of -12. Text without digits gives 0, and a value out of
// range is clamped.
quint64 decimalBits(const QString &text)
{
    qsizetype at = skipSpace(text, 0);
    bool negative = false;
    if (at < text.size() && (text.at(at) == u'+' || text.at(at) == u'-')) {
        negative = text.at(at) == u'-';
        ++at;
    }
    // Accumulated as a magnitude; one past the largest positive value is the smallest negative.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    quint64 magnitude = 0;
    for (; at < text.size() && isDigit(text.at(at)); ++at) {
        const quint64 digit = quint64(text.at(at).unicode() - u'0');
        // Tested before multiplying, so that the product cannot wrap. With limit
        // 9223372036854775807 and magnitude 922337203685477580, a next digit 7 passes and lands on
        // the limit, while an 8 makes the bound 922337203685477579 and clamps.
        if (magnitude > (limit - digit) / 10) {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    // Unsigned subtraction wraps modulo 2^64, which gives the two's complement bits even for the
    // smallest negative value.
    return negative ? quint64(0) - magnitude : magnitude;
}

// Starts at 2 because the caller has already matched the "0x" prefix. No hex digit after it gives
// no value, unlike decimal text, which gives 0.
std::optional<quint64> hexadecimalBits(const QString &text)
{
    qsizetype at = 2;
    const qsizetype start = at;
    quint64 value = 0;
    bool overflow = false;
    for (; at < text.size() && isHexDigit(text.at(at)); ++at) {
        // The shift would lose a bit set among the top four. Sixteen F digits still fit; a
        // seventeenth digit sets the flag.
        if (value >> 60)
            overflow = true;
        value = (value << 4) | quint64(QString(text.at(at)).toUInt(nullptr, 16));
    }
    if (at == start)
        return std::nullopt;
    return overflow ? std::numeric_limits<quint64>::max() : value;
}

} // namespace

PZInspectorConfiguration PZInspectorConfiguration::fromFile(const QString &file, const QDir &bundle)
{
    std::shared_ptr<const PZDescriptionElement> tree = PZDescriptionElement::readFile(file);
    // Taken before the move, since argument evaluation order is not fixed and a moved-from pointer
    // would be null.
    const PZDescriptionElement *root = tree.get();
    return PZInspectorConfiguration(std::move(tree), root, bundle);
}

PZInspectorConfiguration::PZInspectorConfiguration(std::shared_ptr<const PZDescriptionElement> tree,
    const PZDescriptionElement *element, const QDir &bundle)
    : m_tree(std::move(tree))
    , m_element(element)
    , m_bundle(bundle)
{
    PZParameterAssert(m_element);
}

QList<PZInspectorConfiguration> PZInspectorConfiguration::configurations() const
{
    QList<PZInspectorConfiguration> children;
    for (const auto &child : m_element->children())
        children.append(PZInspectorConfiguration(m_tree, child.get(), m_bundle));
    return children;
}

QList<PZInspectorConfiguration> PZInspectorConfiguration::configurationsNamed(
    const QString &name) const
{
    QList<PZInspectorConfiguration> children;
    for (const auto &child : m_element->children())
        if (child->name() == name)
            children.append(PZInspectorConfiguration(m_tree, child.get(), m_bundle));
    return children;
}

bool PZInspectorConfiguration::hasValueNamed(const QString &name) const
{
    // Tells an absent attribute from an empty one: an empty number attribute reads as 0, not as
    // the default.
    return m_element->hasAttribute(name);
}

QString PZInspectorConfiguration::stringValueNamed(
    const QString &name, const QString &defaultValue) const
{
    return hasValueNamed(name) ? m_element->attribute(name) : defaultValue;
}

QString PZInspectorConfiguration::localizedStringValueNamed(
    const QString &name, const QString &defaultValue) const
{
    // The default is treated as a key too and goes through the same translation.
    return localizedStringForKey(stringValueNamed(name, defaultValue));
}

bool PZInspectorConfiguration::booleanValueNamed(const QString &name, bool defaultValue) const
{
    return hasValueNamed(name) ? booleanFromText(m_element->attribute(name)) : defaultValue;
}

qint64 PZInspectorConfiguration::integerValueNamed(const QString &name, qint64 defaultValue) const
{
    return hasValueNamed(name) ? qint64(integerBitsNamed(name)) : defaultValue;
}

quint64 PZInspectorConfiguration::unsignedIntegerValueNamed(
    const QString &name, quint64 defaultValue) const
{
    // A positive decimal stops at 9223372036854775807 even here, whereas hex text can fill all 64
    // bits and "-1" gives all of them set.
    return hasValueNamed(name) ? integerBitsNamed(name) : defaultValue;
}

double PZInspectorConfiguration::doubleValueNamed(const QString &name, double defaultValue) const
{
    return hasValueNamed(name) ? doubleFromText(m_element->attribute(name)) : defaultValue;
}

QString PZInspectorConfiguration::selectorValueNamed(
    const QString &name, const QString &defaultValue) const
{
    if (!hasValueNamed(name))
        return defaultValue;
    const QString text = m_element->attribute(name);
    // Keeps what precedes the first colon: "move:to:" gives "move".
    return text.section(u':', 0, 0);
}

platform::Color PZInspectorConfiguration::colorForValueNamed(
    const QString &name, const platform::Color &defaultValue) const
{
    if (!hasValueNamed(name))
        return defaultValue;
    // Turned into a description error, so that the failure names the element's file and line.
    try {
        return colorstring::colorFromString(m_element->attribute(name));
    } catch (const platform::InternalInconsistency &failure) {
        fail(failure.reason());
    }
}

PZInspectorConfiguration::Transformer PZInspectorConfiguration::valueTransformerForAttributeNamed(
    const QString &name, const Transformer &defaultValue) const
{
    if (!hasValueNamed(name))
        return defaultValue;
    PZRegisterValueTransformers();
    const QString text = m_element->attribute(name);
    Transformer transformer = platform::ValueTransformer::valueTransformer(text);
    if (!transformer)
        fail(QStringLiteral("Missing value transformer for name %1").arg(text));
    return transformer;
}

QString PZInspectorConfiguration::urlValueNamed(
    const QString &name, const QString &defaultValue) const
{
    // The default stands for an absent attribute only; a refused or missing resource gives an
    // empty string.
    if (!hasValueNamed(name))
        return defaultValue;
    const QString text = m_element->attribute(name);
    // A resource is a file directly in the bundle: no folders, no way up.
    if (text.isEmpty() || text == u'.' || text == QLatin1String("..") || text.contains(u'/')
        || text.contains(u'\\'))
        return {};
    const QFileInfo resource(m_bundle.filePath(text));
    if (!resource.isFile())
        return {};
    // A symbolic link resolves only to a file inside the bundle's folder.
    if (resource.isSymLink()) {
        const QString bundle = m_bundle.canonicalPath();
        const QString target = resource.canonicalFilePath();
        // The added slash keeps a sibling folder out: with the bundle at /app/res, a target in
        // /app/res2 would otherwise match.
        if (bundle.isEmpty() || !target.startsWith(bundle + u'/'))
            return {};
    }
    return resource.filePath();
}

void PZInspectorConfiguration::fail(const QString &message) const
{
    throw PZDescriptionError(message, file(), line());
}

QString PZInspectorConfiguration::localizedStringForKey(const QString &key)
{
    if (key.isEmpty())
        return key;
    return QCoreApplication::translate("Localizable", key.toUtf8().constData());
}

// Skips spaces, one sign and leading zeros, then lets the next character decide. "-010" is true by
// its 1, "no" is false, and "0x1" is false because an x follows the zero.
bool PZInspectorConfiguration::booleanFromText(const QString &text)
{
    qsizetype at = skipSpace(text, 0);
    if (at < text.size() && (text.at(at) == u'+' || text.at(at) == u'-'))
        ++at;
    while (at < text.size() && text.at(at) == u'0')
        ++at;
    if (at >= text.size())
        return false;
    const QChar c = text.at(at);
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

std::optional<quint64> PZInspectorConfiguration::integerBitsFromText(const QString &text)
{
    // The prefix counts only at the very start: " 0x10" is read as decimal and gives 0, since
    // reading stops at the x.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return hexadecimalBits(text);
    return decimalBits(text);
}

double PZInspectorConfiguration::doubleFromText(const QString &text)
{
    const qsizetype start = skipSpace(text, 0);
    qsizetype at = start;
    if (at < text.size() && (text.at(at) == u'+' || text.at(at) == u'-'))
        ++at;
    const qsizetype integerStart = at;
    at = skipDigits(text, at);
    qsizetype digits = at - integerStart;
    if (at < text.size() && text.at(at) == u'.') {
        const qsizetype fractionStart = at + 1;
        const qsizetype fractionEnd = skipDigits(text, fractionStart);
        digits += fractionEnd - fractionStart;
        if (digits > 0)
            at = fractionEnd;
    }
    // At least one digit is needed, so ".", a lone sign and words such as "inf" give 0.
    if (digits == 0)
        return 0;
    if (at < text.size() && (text.at(at) == u'e' || text.at(at) == u'E')) {
        qsizetype exponent = at + 1;
        if (exponent < text.size() && (text.at(exponent) == u'+' || text.at(exponent) == u'-'))
            ++exponent;
        const qsizetype exponentEnd = skipDigits(text, exponent);
        // An e without digits after it is left out: "3em" is converted from "3".
        if (exponentEnd > exponent)
            at = exponentEnd;
    }
    bool ok = false;
    const double value = text.mid(start, at - start).toDouble(&ok);
    // Beyond the double range the reading is infinite, as the C library's is.
    return ok || std::isinf(value) ? value : 0;
}

quint64 PZInspectorConfiguration::integerBitsNamed(const QString &name) const
{
    const QString text = m_element->attribute(name);
    const std::optional<quint64> bits = integerBitsFromText(text);
    // Reached by hex text without digits, such as "0x"; decimal text always yields a value.
    if (!bits)
        fail(QStringLiteral("Unabled to parse hex value: %1").arg(text));
    return *bits;
}
