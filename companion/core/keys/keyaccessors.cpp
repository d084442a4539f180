#include "companion/core/keys/keyaccessors.h"

#include "companion/core/admission/iconlookups.h"
#include "companion/core/base/peerlimits.h"
#include "companion/core/values/themeiconfiles.h"
#include "platform/value.h"
#include "platform/valuetypes.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <climits>
#include <cmath>

namespace companion::properties {

namespace {

bool withinBounds(double number, double low, double high)
{
    return number >= low && number <= high; // false for NaN too
}

// Whether the image's header tells a size within the bounds (an SVG by the size it declares).
// A file that is not a plain file (a FIFO would block the reader) or whose size cannot be read
// is not.
bool imageWithinBounds(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    QImageReader reader(path);
    const QSize size = reader.size();
    return size.isValid() && qint64(size.width()) * size.height() <= limits::maxImagePixels;
}

} // namespace

QVariant rectValue(const QRect &rect)
{
    return QVariant::fromValue(platform::Rect {
        { double(rect.x()), double(rect.y()) }, { double(rect.width()), double(rect.height()) } });
}

QVariant sizeValue(const QSize &size)
{
    return QVariant::fromValue(platform::Size { double(size.width()), double(size.height()) });
}

QVariant dateValue(const QDateTime &dateTime)
{
    return QVariant::fromValue(platform::Date::fromDateTime(dateTime));
}

QVariant stringList(const QStringList &strings)
{
    QVariantList list;
    for (const QString &string : strings)
        list.append(string);
    return list;
}

QVariant indexList(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list.append(i);
    return list;
}

bool toQt(const QVariant &value, double *number)
{
    if (!platform::isNumber(value))
        return false;
    *number = platform::doubleValue(value);
    return std::isfinite(*number);
}

// A whole number only: a fraction is no value for an int, whatever it would round to.
bool toQt(const QVariant &value, int *number)
{
    double d = 0;
    if (!toQt(value, &d) || d < INT_MIN || d > INT_MAX || d != std::trunc(d))
        return false;
    *number = int(d);
    return true;
}

bool toQt(const QVariant &value, bool *flag)
{
    if (!platform::isNumber(value))
        return false;
    *flag = platform::boolValue(value);
    return true;
}

// A text of at most `maximum` characters; the null object is the empty text.
bool toText(const QVariant &value, qsizetype maximum, Whose whose, QString *string)
{
    if (platform::isNullObject(value)) {
        string->clear();
        return true;
    }
    if (value.typeId() != QMetaType::QString || value.toString().size() > peerBound(maximum, whose))
        return false;
    *string = value.toString();
    return true;
}

bool toQt(const QVariant &value, Whose whose, QString *string)
{
    return toText(value, limits::maxTextLength, whose, string);
}

bool toQt(const QVariant &value, Whose whose, QStringList *strings)
{
    if (value.typeId() != QMetaType::QVariantList)
        return false;
    for (const QVariant &item : value.toList()) {
        if (item.typeId() != QMetaType::QString
            || item.toString().size() > peerBound(limits::maxTextLength, whose))
            return false;
        strings->append(item.toString());
    }
    return true;
}

// Geometry from a peer stays within what a window system can show; anything else is
// refused before Qt sees it.
bool toQt(const QVariant &value, Whose whose, QRect *rect)
{
    if (value.typeId() != qMetaTypeId<platform::Rect>())
        return false;
    const auto r = value.value<platform::Rect>();
    const int coordinate = peerBound(limits::maxCoordinate, whose);
    const int extent = peerBound(limits::maxExtent, whose);
    if (!withinBounds(r.origin.x, -coordinate, coordinate)
        || !withinBounds(r.origin.y, -coordinate, coordinate)
        || !withinBounds(r.size.width, 0, extent) || !withinBounds(r.size.height, 0, extent))
        return false;
    *rect = QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height).toRect();
    return true;
}

bool toSize(const QVariant &value, int maximum, Whose whose, QSize *size)
{
    if (value.typeId() != qMetaTypeId<platform::Size>())
        return false;
    const auto s = value.value<platform::Size>();
    if (!withinBounds(s.width, 0, peerBound(maximum, whose))
        || !withinBounds(s.height, 0, peerBound(maximum, whose)))
        return false;
    *size = QSizeF(s.width, s.height).toSize();
    return true;
}

bool toQt(const QVariant &value, Whose whose, QSize *size)
{
    return toSize(value, limits::maxExtent, whose, size);
}

QString lengthRefusal(const QVariant &value, int minimum)
{
    double number = 0;
    if (!toQt(value, &number))
        return {};
    if (number > limits::maxExtent)
        return QStringLiteral("more than %1").arg(limits::maxExtent);
    if (number < minimum)
        return QStringLiteral("less than %1").arg(minimum);
    return {};
}

bool toQt(const QVariant &value, QDateTime *dateTime)
{
    if (value.typeId() != qMetaTypeId<platform::Date>())
        return false;
    *dateTime = value.value<platform::Date>().toDateTime();
    return dateTime->isValid();
}

// An icon by theme name or compiled-in resource (":/…"). A peer never names a file: opening
// one on the GUI thread could block it (a FIFO) or read what it should not. An icon is taken
// only when every picture the host may load for it is within the bounds, so that no name makes
// the host decode a huge picture when it paints the control.
bool iconNamed(const QString &name, QIcon *icon)
{
    if (name.isEmpty()) {
        *icon = QIcon();
        return true;
    }
    // A control character (a NUL among them) is in no file's name: looking such a name up
    // makes Qt warn of a broken file name for each folder it looks in.
    if (name.size() > limits::maxResourceNameLength
        || std::any_of(name.cbegin(), name.cend(),
            [](QChar c) { return c.category() == QChar::Other_Control; }))
        return false;
    if (name.startsWith(u":/")) {
        if (!imageWithinBounds(name))
            return false;
        *icon = QIcon(name);
        return true;
    }
    if (name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.')
        || name.startsWith(u'~') || name.startsWith(u':')
        || name.count(u'-') > limits::maxIconNameDashes)
        return false;
    if (themeicons::rememberedMissing(name, icon))
        return true;
    const QStringList files = themeicons::candidateFiles(name);
    if (!std::all_of(files.begin(), files.end(), imageWithinBounds))
        return false;
    *icon = QIcon::fromTheme(name);
    // Searched for in vain, it is not searched for again.
    if (files.isEmpty())
        themeicons::rememberMissing(name, *icon);
    return true;
}

QVariant colorRole(QWidget *widget, QPalette::ColorRole role)
{
    return widget ? colorValue(widget->palette().color(role)) : QVariant();
}

bool setColorRole(QWidget *widget, QPalette::ColorRole role, const QVariant &value)
{
    QColor color;
    if (!widget || !toQt(value, &color))
        return false;
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
    return true;
}

QString withoutMnemonics(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (text.at(index) == u'&' && ++index == text.size())
            break;
        shown += text.at(index);
    }
    return shown;
}

bool takesSize(const QWidget *widget, const QSize &size)
{
    return size.expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize()) == size;
}

} // namespace companion::properties
