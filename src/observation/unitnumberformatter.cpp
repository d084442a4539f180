/*
 * Formats and parses numbers through ICU, keeping the unit out of ICU's sight: it is appended
 * after formatting and cut off before parsing. The formatters live in one holder that open()
 * replaces whenever the style or locale changes. The editing text is the base of the display text,
 * which in turn is the base of the attributed text. If no formatter could be opened, the
 * attributes read as 0 or false, the editing and display texts are null and non-empty input is
 * refused.
 */
#include "observation/unitnumberformatter.h"

#include "platform/attributedstrings.h"
#include "platform/value.h"

#include <QCoreApplication>
#include <QLocale>

#include <unicode/unum.h>

#include <cmath>
#include <limits>

// Owns both ICU handles and closes them when it is destroyed or replaced. Either may be null: the
// first when opening failed, the second until exponent notation is asked for.
struct PZUnitNumberFormatter::Icu
{
    UNumberFormat *format = nullptr;
    // Exponent notation, opened when first asked for.
    UNumberFormat *scientific = nullptr;
    ~Icu()
    {
        if (format)
            unum_close(format);
        if (scientific)
            unum_close(scientific);
    }
};

namespace {

// Infinity reads the same in every locale here (the POSIX locale writes "INF").
void setInfinitySymbol(UNumberFormat *format)
{
    UErrorCode status = U_ZERO_ERROR;
    const UChar infinity[] = { 0x221e };
    unum_setSymbol(format, UNUM_INFINITY_SYMBOL, infinity, 1, &status);
}

} // namespace

PZUnitNumberFormatter::PZUnitNumberFormatter(NumberStyle style, const QString &localeIdentifier)
    : m_icu(std::make_unique<Icu>())
    , m_style(style)
    , m_locale(localeIdentifier.isEmpty() ? QLocale::system().name() : localeIdentifier)
{
    // Needs the style and locale set above, as it reads both.
    open();
}

// Defined here because destroying the unique_ptr needs the complete Icu type, which the header
// only declares.
PZUnitNumberFormatter::~PZUnitNumberFormatter() = default;

// A fresh ICU formatter for the locale, set up for the style. A locale ICU does not know
// falls back to ICU's root locale.
void PZUnitNumberFormatter::open()
{
    UErrorCode status = U_ZERO_ERROR;
    UNumberFormat *format
        = unum_open(UNUM_DECIMAL, nullptr, 0, m_locale.toLatin1().constData(), nullptr, &status);
    if (U_FAILURE(status)) {
        // ICU functions do nothing when handed a status that already holds a failure, so it must
        // be reset before the second try.
        status = U_ZERO_ERROR;
        format = unum_open(UNUM_DECIMAL, nullptr, 0, "", nullptr, &status);
    }
    // Replacing the holder also closes the exponent formatter of the former locale, which is then
    // opened anew on demand.
    m_icu = std::make_unique<Icu>();
    m_icu->format = U_SUCCESS(status) ? format : nullptr;
    if (!m_icu->format)
        return;
    const bool decimal = m_style == DecimalStyle;
    // In en_US, 1234.5678 reads "1,234.568" in the decimal style and "1235" in the other.
    unum_setAttribute(m_icu->format, UNUM_GROUPING_USED, decimal);
    unum_setAttribute(m_icu->format, UNUM_MIN_FRACTION_DIGITS, 0);
    unum_setAttribute(m_icu->format, UNUM_MAX_FRACTION_DIGITS, decimal ? 3 : 0);
    setInfinitySymbol(m_icu->format);
}

void PZUnitNumberFormatter::setNumberStyle(NumberStyle style)
{
    // Set before open(), which takes the fraction digits and grouping from it.
    m_style = style;
    open();
}

void PZUnitNumberFormatter::setLocaleIdentifier(const QString &identifier)
{
    // Saved before open() puts the style's own settings in place. A decimal formatter whose
    // maximum was set to 5 keeps 5 after a change of locale, where open() alone would leave 3.
    const int minimum = minimumFractionDigits();
    const int maximum = maximumFractionDigits();
    const bool grouping = usesGroupingSeparator();
    m_locale = identifier;
    open();
    setMinimumFractionDigits(minimum);
    setMaximumFractionDigits(maximum);
    setUsesGroupingSeparator(grouping);
}

int PZUnitNumberFormatter::minimumFractionDigits() const
{
    return m_icu->format ? unum_getAttribute(m_icu->format, UNUM_MIN_FRACTION_DIGITS) : 0;
}

void PZUnitNumberFormatter::setMinimumFractionDigits(int digits)
{
    if (m_icu->format)
        unum_setAttribute(m_icu->format, UNUM_MIN_FRACTION_DIGITS, qMax(0, digits));
}

int PZUnitNumberFormatter::maximumFractionDigits() const
{
    return m_icu->format ? unum_getAttribute(m_icu->format, UNUM_MAX_FRACTION_DIGITS) : 0;
}

void PZUnitNumberFormatter::setMaximumFractionDigits(int digits)
{
    if (m_icu->format)
        unum_setAttribute(m_icu->format, UNUM_MAX_FRACTION_DIGITS, qMax(0, digits));
}

bool PZUnitNumberFormatter::usesGroupingSeparator() const
{
    return m_icu->format && unum_getAttribute(m_icu->format, UNUM_GROUPING_USED);
}

void PZUnitNumberFormatter::setUsesGroupingSeparator(bool uses)
{
    if (m_icu->format)
        unum_setAttribute(m_icu->format, UNUM_GROUPING_USED, uses);
}

QString PZUnitNumberFormatter::editingStringForObjectValue(const QVariant &value) const
{
    if (!m_icu->format || !platform::isNumber(value))
        return QString();
    // Every number type but double and float takes an integer path, since a double cannot hold
    // each 64-bit integer: 9007199254740993 would lose its last digit.
    const bool integral
        = value.metaType().id() != QMetaType::Double && value.metaType().id() != QMetaType::Float;
    double number = integral ? 0.0 : platform::doubleValue(value);
    // A NaN carries a sign that means nothing.
    if (std::isnan(number))
        number = std::numeric_limits<double>::quiet_NaN();
    // An unsigned number past the signed range goes to the formatter as its decimal digits.
    const bool unsignedKind = value.metaType().id() == QMetaType::ULongLong
        || value.metaType().id() == QMetaType::ULong;
    // Stays empty unless the number exceeds the signed maximum. Passed as a signed integer,
    // 18446744073709551615 would turn into -1.
    const QByteArray digits
        = unsignedKind && value.toULongLong() > quint64(std::numeric_limits<qint64>::max())
        ? QByteArray::number(value.toULongLong())
        : QByteArray();
    const auto format = [&](UChar *buffer, int32_t capacity, UErrorCode *status) {
        // Comes before the integral case, which is true for these numbers too.
        if (!digits.isEmpty())
            return unum_formatDecimal(m_icu->format, digits.constData(), int32_t(digits.size()),
                buffer, capacity, nullptr, status);
        if (integral)
            return unum_formatInt64(
                m_icu->format, platform::longLongValue(value), buffer, capacity, nullptr, status);
        return unum_formatDouble(m_icu->format, number, buffer, capacity, nullptr, status);
    };
    // A huge number has more digits than the usual buffer holds: the formatter says how many.
    QString text(64, Qt::Uninitialized);
    // The first attempt is enough for up to 64 characters. For 1e300 without grouping or fraction,
    // ICU reports an overflow and a length of 301; the text grows to that and the second attempt
    // fills it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const auto capacity = int32_t(text.size());
        const int32_t length = format(reinterpret_cast<UChar *>(text.data()), capacity, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && length > capacity) {
            text.resize(length);
            continue;
        }
        // A text that fills the buffer exactly gives only a warning about the missing terminator,
        // which is no failure. QString keeps its own terminator.
        if (U_FAILURE(status))
            return QString();
        // Cuts off the uninitialized rest of the buffer.
        text.truncate(length);
        return text;
    }
    return QString();
}

QString PZUnitNumberFormatter::scientificStringForObjectValue(
    const QVariant &value, int significantDigits) const
{
    if (!platform::isNumber(value))
        return QString();
    // Opened once and kept, even though the method is const, because the holder is reached through
    // a pointer. A failed opening is tried again at the next call.
    if (!m_icu->scientific) {
        // "1.5E308", "-2E-7": no sign nor leading zeros in the exponent.
        const UChar pattern[] = { u'0', u'E', u'0' };
        UErrorCode status = U_ZERO_ERROR;
        m_icu->scientific = unum_open(
            UNUM_PATTERN_DECIMAL, pattern, 3, m_locale.toLatin1().constData(), nullptr, &status);
        if (U_FAILURE(status) && m_icu->scientific) {
            unum_close(m_icu->scientific);
            m_icu->scientific = nullptr;
        }
        if (!m_icu->scientific)
            return QString();
        unum_setAttribute(m_icu->scientific, UNUM_SIGNIFICANT_DIGITS_USED, 1);
        unum_setAttribute(m_icu->scientific, UNUM_MIN_SIGNIFICANT_DIGITS, 1);
        setInfinitySymbol(m_icu->scientific);
    }
    // Set on each call, as the kept formatter still has the digit count of the call before. A
    // count of 0 or less becomes 1; with 3, 1234567 reads "1.23E6".
    unum_setAttribute(m_icu->scientific, UNUM_MAX_SIGNIFICANT_DIGITS, qMax(1, significantDigits));
    const bool unsignedKind = value.metaType().id() == QMetaType::ULongLong
        || value.metaType().id() == QMetaType::ULong;
    double number = unsignedKind ? double(value.toULongLong()) : platform::doubleValue(value);
    // A NaN carries a sign that means nothing.
    if (std::isnan(number))
        number = std::numeric_limits<double>::quiet_NaN();
    QString text(64, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = unum_formatDouble(m_icu->scientific, number,
        reinterpret_cast<UChar *>(text.data()), int32_t(text.size()), nullptr, &status);
    // There is no second attempt here: text that does not fit in 64 characters gives the null
    // text.
    if (U_FAILURE(status) || length > text.size())
        return QString();
    text.truncate(length);
    return text + m_unit;
}

QString PZUnitNumberFormatter::stringForObjectValue(const QVariant &value) const
{
    const QString number = editingStringForObjectValue(value);
    // The null text is passed on as it is, so that a unit never stands alone without a number.
    if (number.isNull())
        return number;
    return number + m_unit;
}

platform::AttributedString PZUnitNumberFormatter::attributedStringForObjectValue(
    const QVariant &value, const QVariantMap &defaultAttributes) const
{
    platform::AttributedString text;
    text.string = stringForObjectValue(value);
    if (text.string.isEmpty())
        return text;
    // With no unit to colour, the whole text is one run. The test of the ending also keeps the
    // length computed below from going negative.
    if (m_unit.isEmpty() || !text.string.endsWith(m_unit)) {
        text.runs.append({ text.string.size(), defaultAttributes });
        return text;
    }
    // A copy, so that the number's run keeps the default colour; the insertion replaces any colour
    // among the defaults.
    QVariantMap unitAttributes = defaultAttributes;
    unitAttributes.insert(platform::attributedstrings::ForegroundColorAttribute,
        QVariant::fromValue(platform::Color::named(
            QStringLiteral("System"), QStringLiteral("disabledControlTextColor"))));
    // With the unit " px", "3 px" has 4 characters: a run of 1 for the number and a run of 3 for
    // the unit.
    const qsizetype numberLength = text.string.size() - m_unit.size();
    if (numberLength > 0)
        text.runs.append({ numberLength, defaultAttributes });
    text.runs.append({ m_unit.size(), unitAttributes });
    return text;
}

bool PZUnitNumberFormatter::getObjectValue(
    QVariant *value, const QString &string, QString *errorDescription) const
{
    QString text = string;
    // Compared without its surrounding spaces, so a unit stored as " px" also matches "3px ". That
    // text is trimmed to "3px", loses "px" and leaves "3".
    const QString unit = m_unit.trimmed();
    if (!unit.isEmpty()) {
        text = text.trimmed();
        if (text.endsWith(unit))
            text = text.chopped(unit.size()).trimmed();
    }
    // The unit alone, such as "px", has become empty by now and counts as nil, not as an error.
    if (text.trimmed().isEmpty()) {
        if (value)
            *value = QVariant();
        return true;
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t position = 0;
    const double number = m_icu->format
        ? unum_parseDouble(m_icu->format, reinterpret_cast<const UChar *>(text.utf16()),
            int32_t(text.size()), &position, &status)
        : 0.0;
    // Not a number, an infinity, or a number past the range of a double ("1e400") is nothing a
    // target can take: it is refused as text that is no number is.
    if (!m_icu->format || U_FAILURE(status) || position != text.size() || !std::isfinite(number)) {
        if (errorDescription)
            *errorDescription
                = QCoreApplication::translate("PZUnitNumberFormatter", "Invalid number");
        return false;
    }
    if (value) {
        // Whole numbers are handed over as integers: "3.0" gives 3. The bound lies just below 2 to
        // the power 53, up to which a double holds every integer exactly; "1e16" stays a double.
        const bool integral = std::trunc(number) == number && std::fabs(number) < 9.0e15;
        *value = integral ? QVariant(qint64(number)) : QVariant(number);
    }
    return true;
}
