/*
 * Builds, converts, compares and prints the value types: colors, dates, geometry, fonts, ranges
 * and styled text. Colors and dates convert to and from their Qt counterparts, and geometry is
 * written as text in braces that the parse() overloads read back. Equality of attributes and
 * properties is left to isEqual(), so they follow the same rules as other values. The debug
 * operators at the end reuse the conversions and toString() above them. The one state kept between
 * calls is two constants made on first use, the reference date and the number pattern.
 */
#include "platform/valuetypes.h"

#include "platform/systemcolors.h"
#include "platform/value.h"

#include <QDateTime>
#include <QDebug>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace platform {

Color Color::rgb(double red, double green, double blue, double alpha, Space space)
{
    Color color;
    color.space = space;
    color.components = { red, green, blue, alpha };
    return color;
}

// Holds two components, with alpha at index 1 where an RGB color has it at index 3; toQColor()
// relies on these positions.
Color Color::white(double white, double alpha, Space space)
{
    Color color;
    color.space = space;
    color.components = { white, alpha };
    return color;
}

// A named color has no components; its value is looked up when toQColor() needs it.
Color Color::named(const QString &catalog, const QString &name)
{
    Color color;
    color.space = Named;
    color.catalogName = catalog;
    color.colorName = name;
    return color;
}

// The result is in DeviceRGB whatever model the QColor used, so an HSV or CMYK color does not keep
// its own components.
Color Color::fromQColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return Color::rgb(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF(), DeviceRGB);
}

QColor Color::toQColor() const
{
    // Components may be fewer than the space needs: missing color channels read as 0 and a missing
    // alpha as 1, which is opaque.
    auto component = [this](int i, double fallback) {
        return i < components.size() ? components.at(i) : fallback;
    };
    switch (space) {
    case CalibratedRGB:
    case DeviceRGB:
        return QColor::fromRgbF(component(0, 0), component(1, 0), component(2, 0), component(3, 1));
    case CalibratedWhite:
    case DeviceWhite: {
        const float white = component(0, 0);
        return QColor::fromRgbF(white, white, white, component(1, 1));
    }
    case DeviceCMYK:
        return QColor::fromCmykF(
            component(0, 0), component(1, 0), component(2, 0), component(3, 0), component(4, 1));
    case Named:
        // Names are looked up in the System catalog alone. An unknown name or another catalog ends
        // in the gray below, so the caller still gets a usable color.
        if (catalogName == QLatin1StringView("System")) {
            if (const SystemColor *color = systemColorNamed(colorName))
                return color->value.toQColor();
        }
        break;
    }
    return QColor(Qt::gray);
}

// Compares how the color is stated, not how it looks: the same components in CalibratedRGB and
// DeviceRGB are different, although toQColor() gives the same result for both. std::equal() is
// given both ends, so lists of different length are unequal and not read past their end.
bool Color::operator==(const Color &other) const
{
    return space == other.space && catalogName == other.catalogName && colorName == other.colorName
        && std::equal(components.cbegin(), components.cend(), other.components.cbegin(),
            other.components.cend());
}

// Fixed to UTC, so intervals do not depend on the local time zone.
static const QDateTime &referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

// Counts in milliseconds and keeps them as a fraction: one and a half seconds after the reference
// date gives 1.5, and earlier times are negative.
Date Date::fromDateTime(const QDateTime &dateTime)
{
    return Date { double(referenceDate().msecsTo(dateTime)) / 1000.0 };
}

// Times beyond 2^62 ms (146 million years) either side of the reference date, and NaN, would not
// fit the 64-bit milliseconds of a QDateTime: they become an invalid one. Seconds times a
// thousand can fall just short of the millisecond they were made from: it is rounded to the
// nearest.
QDateTime Date::toDateTime() const
{
    const double msecs = timeIntervalSinceReferenceDate * 1000.0;
    // Written as a negated <= so that NaN, for which comparisons are false, is turned away too; a
    // plain > would let it through to llround().
    if (!(std::abs(msecs) <= 0x1p62))
        return {};
    // 1.005 * 1000 gives 1004.9999999999999, which truncation would turn into 1004; rounding gives
    // 1005.
    return referenceDate().addMSecs(std::llround(msecs));
}

bool AttributedString::Run::operator==(const Run &other) const
{
    // Through isEqual(), an attribute of 1 equals one of 1.0.
    return length == other.length && isEqual(attributes, other.attributes);
}

bool ParagraphStyle::operator==(const ParagraphStyle &other) const
{
    return tabStops == other.tabStops && isEqual(properties, other.properties);
}

// The shortest text that reads back as the same double.
static QString number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString toString(const Point &point)
{
    return QStringLiteral("{%1, %2}").arg(number(point.x), number(point.y));
}

QString toString(const Size &size)
{
    return QStringLiteral("{%1, %2}").arg(number(size.width), number(size.height));
}

QString toString(const Rect &rect)
{
    // Nests the two texts, as in {{0, 10.5}, {1.5, 2}}, which parse() reads back as four numbers.
    return QStringLiteral("{%1, %2}").arg(toString(rect.origin), toString(rect.size));
}

// Reads the numbers of a geometry text in order, whatever braces and separators surround them.
static QList<double> numbersIn(const QString &text)
{
    // Accepts forms such as 3, 3., .5 and -1e-7. inf and nan are included because number() writes
    // them for such doubles.
    static const QRegularExpression numberPattern(
        QStringLiteral("[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?|[-+]?(?:inf|nan)"),
        QRegularExpression::CaseInsensitiveOption);
    QList<double> numbers;
    for (auto it = numberPattern.globalMatch(text); it.hasNext();)
        numbers.append(it.next().captured().toDouble());
    return numbers;
}

// Exactly two numbers are needed; otherwise the result is false and the target stays untouched.
// The target must not be null. Braces are not checked, so the same text parses as a Point or a
// Size, and the pointer type decides.
bool parse(const QString &text, Point *point)
{
    const QList<double> numbers = numbersIn(text);
    if (numbers.size() != 2)
        return false;
    *point = Point { numbers[0], numbers[1] };
    return true;
}

bool parse(const QString &text, Size *size)
{
    const QList<double> numbers = numbersIn(text);
    if (numbers.size() != 2)
        return false;
    *size = Size { numbers[0], numbers[1] };
    return true;
}

// Takes the numbers in the order in which toString() writes them: x, y, width, height.
bool parse(const QString &text, Rect *rect)
{
    const QList<double> numbers = numbersIn(text);
    if (numbers.size() != 4)
        return false;
    *rect = Rect { Point { numbers[0], numbers[1] }, Size { numbers[2], numbers[3] } };
    return true;
}

QDebug operator<<(QDebug debug, const Color &color)
{
    // Restores the stream's settings on return, so nospace() does not carry over into what the
    // caller prints next.
    QDebugStateSaver saver(debug);
    debug.nospace() << "Color(" << int(color.space);
    if (color.space == Color::Named)
        debug << ", " << color.catalogName << ", " << color.colorName;
    else
        debug << ", " << color.components;
    return debug << ')';
}

QDebug operator<<(QDebug debug, const Font &font)
{
    QDebugStateSaver saver(debug);
    return debug.nospace() << "Font(" << font.name << ", " << font.size << ')';
}

QDebug operator<<(QDebug debug, const Point &point)
{
    return debug << toString(point);
}
QDebug operator<<(QDebug debug, const Size &size)
{
    return debug << toString(size);
}
QDebug operator<<(QDebug debug, const Rect &rect)
{
    return debug << toString(rect);
}

QDebug operator<<(QDebug debug, const Range &range)
{
    QDebugStateSaver saver(debug);
    return debug.nospace() << "Range(" << range.location << ", " << range.length << ')';
}

// Prints UTC with milliseconds, such as 2001-01-01T00:00:01.500Z. A time that toDateTime() cannot
// represent prints as empty text.
QDebug operator<<(QDebug debug, const Date &date)
{
    return debug << date.toDateTime().toString(Qt::ISODateWithMs);
}

QDebug operator<<(QDebug debug, const ParagraphStyle &style)
{
    QDebugStateSaver saver(debug);
    return debug.nospace() << "ParagraphStyle(" << style.properties << ", " << style.tabStops.size()
                           << " tab stops)";
}

// Prints the text in full but just the number of runs, so their attributes do not show.
QDebug operator<<(QDebug debug, const AttributedString &string)
{
    QDebugStateSaver saver(debug);
    return debug.nospace() << "AttributedString(" << string.string << ", " << string.runs.size()
                           << " runs)";
}

} // namespace platform
