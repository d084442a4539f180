#pragma once

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

// The small value types that component properties carry besides strings, numbers, data,
// arrays and dictionaries. Each keeps what the target sent so that what goes back to it is
// what came from it: a colour its space and components (or its list and name), a font its
// name and size even where no such font exists here.
namespace platform {

struct Color
{
    // The colour spaces of the platform's colour archive, with their archived numbers.
    enum Space {
        CalibratedRGB = 1,
        DeviceRGB = 2,
        CalibratedWhite = 3,
        DeviceWhite = 4,
        DeviceCMYK = 5,
        Named = 6,
    };

    Space space = CalibratedRGB;
    QList<double> components; // RGB(A), white(+alpha) or CMYK(+alpha); empty for a named colour
    QString catalogName; // named colours only
    QString colorName;

    static Color rgb(
        double red, double green, double blue, double alpha = 1.0, Space space = CalibratedRGB);
    static Color white(double white, double alpha = 1.0, Space space = CalibratedWhite);
    static Color named(const QString &catalog, const QString &name);
    static Color fromQColor(const QColor &color);
    // An approximation for drawing; a named colour of the System list is its value
    // (platform/systemcolors.h), other named colours come out grey.
    QColor toQColor() const;

    // Components compare as numbers (QList's own comparison tells 0 from -0).
    bool operator==(const Color &other) const;
};

struct Font
{
    QString name;
    double size = 0.0;
    bool operator==(const Font &) const = default;
};

struct Point
{
    double x = 0.0;
    double y = 0.0;
    bool operator==(const Point &) const = default;
};

struct Size
{
    double width = 0.0;
    double height = 0.0;
    bool operator==(const Size &) const = default;
};

struct Rect
{
    Point origin;
    Size size;
    bool operator==(const Rect &) const = default;
};

struct Range
{
    quint64 location = 0;
    quint64 length = 0;
    bool operator==(const Range &) const = default;
};

// A moment in time as seconds since 2001-01-01 00:00:00 UTC, the reference date of the wire.
struct Date
{
    double timeIntervalSinceReferenceDate = 0.0;

    static Date fromDateTime(const QDateTime &dateTime);
    QDateTime toDateTime() const; // invalid for a time no QDateTime holds
    bool operator==(const Date &) const = default;
};

// Text with attribute runs. Each run covers `length` UTF-16 units and carries a dictionary
// of attributes (font, colours, paragraph style …) keyed by the platform's attribute names.
struct AttributedString
{
    struct Run
    {
        qsizetype length = 0;
        QVariantMap attributes;
        bool operator==(const Run &other) const;
    };

    QString string;
    QList<Run> runs;

    bool operator==(const AttributedString &) const = default;
};

// A paragraph style, as attributed strings carry it in their attributes: its numeric
// properties under the archive's own keys ("NSAlignment", "NSHeadIndent",
// "NSWritingDirection" …) and its tab stops, kept as the target sent them so that they go
// back unchanged.
struct ParagraphStyle
{
    struct TabStop
    {
        double location = 0.0;
        qint64 alignment = 0;
        bool operator==(const TabStop &) const = default;
    };

    QVariantMap properties;
    QList<TabStop> tabStops;

    // Properties compare numerically across number kinds.
    bool operator==(const ParagraphStyle &other) const;
};

// The textual forms the platform gives geometry: "{x, y}", "{w, h}", "{{x, y}, {w, h}}".
QString toString(const Point &point);
QString toString(const Size &size);
QString toString(const Rect &rect);
bool parse(const QString &text, Point *point);
bool parse(const QString &text, Size *size);
bool parse(const QString &text, Rect *rect);

QDebug operator<<(QDebug debug, const Color &color);
QDebug operator<<(QDebug debug, const Font &font);
QDebug operator<<(QDebug debug, const Point &point);
QDebug operator<<(QDebug debug, const Size &size);
QDebug operator<<(QDebug debug, const Rect &rect);
QDebug operator<<(QDebug debug, const Range &range);
QDebug operator<<(QDebug debug, const Date &date);
QDebug operator<<(QDebug debug, const AttributedString &string);
QDebug operator<<(QDebug debug, const ParagraphStyle &style);

} // namespace platform

Q_DECLARE_METATYPE(platform::Color)
Q_DECLARE_METATYPE(platform::Font)
Q_DECLARE_METATYPE(platform::Point)
Q_DECLARE_METATYPE(platform::Size)
Q_DECLARE_METATYPE(platform::Rect)
Q_DECLARE_METATYPE(platform::Range)
Q_DECLARE_METATYPE(platform::Date)
Q_DECLARE_METATYPE(platform::AttributedString)
Q_DECLARE_METATYPE(platform::ParagraphStyle)
