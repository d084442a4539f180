#pragma once

#include "platform/valuetypes.h"

#include <QString>
#include <QVariant>

#include <memory>

// A number formatter (ICU) that shows a unit behind the number: "3 px" for display, "3" for
// editing, and that reads "3 px", "3px " and "3" alike. The number editor puts one on its text
// field. With no unit (or an empty one) it behaves as a plain number formatter. Used on the
// main thread.
class PZUnitNumberFormatter
{
public:
    // Integer: no fraction digits, no grouping. Decimal: up to three fraction digits, grouped.
    enum NumberStyle { NoStyle = 0, DecimalStyle = 1 };

    explicit PZUnitNumberFormatter(NumberStyle style = NoStyle,
        const QString &localeIdentifier = QStringLiteral("en_US_POSIX"));
    ~PZUnitNumberFormatter();
    PZUnitNumberFormatter(const PZUnitNumberFormatter &) = delete;
    PZUnitNumberFormatter &operator=(const PZUnitNumberFormatter &) = delete;

    QString unit() const { return m_unit; }
    void setUnit(const QString &unit) { m_unit = unit; }

    NumberStyle numberStyle() const { return m_style; }
    // Resets the fraction digits and grouping to the style's own.
    void setNumberStyle(NumberStyle style);
    QString localeIdentifier() const { return m_locale; }
    void setLocaleIdentifier(const QString &identifier);
    int minimumFractionDigits() const;
    void setMinimumFractionDigits(int digits);
    int maximumFractionDigits() const;
    void setMaximumFractionDigits(int digits);
    bool usesGroupingSeparator() const;
    void setUsesGroupingSeparator(bool uses);

    // The number's text followed directly by the unit; the null text for anything but a number.
    QString stringForObjectValue(const QVariant &value) const;
    // The number's text alone.
    QString editingStringForObjectValue(const QVariant &value) const;
    // The number in exponent notation ("1.5E308"), with at most this many significant digits,
    // followed by the unit; the null text for anything but a number.
    QString scientificStringForObjectValue(const QVariant &value, int significantDigits) const;
    // The display text with the default attributes, the unit's characters in the disabled text
    // colour.
    platform::AttributedString attributedStringForObjectValue(
        const QVariant &value, const QVariantMap &defaultAttributes) const;
    // Reads the text without its unit. Empty text reads as nil; text that is no finite number
    // (in whole: not "NaN", an infinity or "1e400") fails with a description. The rule for
    // typed numbers: a field that takes them reads them here.
    bool getObjectValue(QVariant *value, const QString &string, QString *errorDescription) const;

private:
    struct Icu;
    void open();

    std::unique_ptr<Icu> m_icu;
    NumberStyle m_style;
    QString m_locale;
    QString m_unit;
};
