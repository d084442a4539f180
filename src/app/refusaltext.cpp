#include "app/refusaltext.h"

#include "inspector/valuetext.h"
#include "platform/peertext.h"
#include "platform/value.h"
#include "platform/valuetypes.h"

#include <optional>

namespace {

// The most characters of a refused value the sentence repeats.
constexpr qsizetype maxValueLength = 60;

QString shownValue(const QVariant &value)
{
    return platform::shownLine(PZValueText::text(value), maxValueLength);
}

// Where a value lies on the line of its kind, for the kinds a range bounds: a number, or a date
// by its seconds.
struct Place
{
    enum Kind { Number, Date } kind;
    double at;
};

std::optional<Place> placeOf(const QVariant &value)
{
    if (platform::isNumber(value))
        return Place { Place::Number, value.toDouble() };
    if (value.metaType() == QMetaType::fromType<platform::Date>())
        return Place { Place::Date, value.value<platform::Date>().timeIntervalSinceReferenceDate };
    return std::nullopt;
}

// Whether a value lies outside the bounds: a number or a date outside two bounds of its kind.
bool isOutside(const QVariant &value, const PZShownKey &shown)
{
    const std::optional<Place> place = placeOf(value);
    const std::optional<Place> minimum = placeOf(shown.minimum);
    const std::optional<Place> maximum = placeOf(shown.maximum);
    return place && minimum && maximum && minimum->kind == place->kind
        && maximum->kind == place->kind && minimum->at <= maximum->at
        && (place->at < minimum->at || place->at > maximum->at);
}

template <typename T> std::optional<T> held(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return value.value<T>();
}

// Whether a size lies outside the bounds, a side at a time; either bound may be none.
bool sizeIsOutside(const QVariant &value, const PZShownKey &shown)
{
    const std::optional<platform::Size> size = held<platform::Size>(value);
    const std::optional<platform::Size> minimum = held<platform::Size>(shown.minimum);
    const std::optional<platform::Size> maximum = held<platform::Size>(shown.maximum);
    return size
        && ((minimum && (size->width < minimum->width || size->height < minimum->height))
            || (maximum && (size->width > maximum->width || size->height > maximum->height)));
}

// The parts of a control the target reports as components of their own, which it names by the
// control's class and a suffix ("QTableView.column"): named as a person knows them.
QString componentName(const QString &className)
{
    static const struct
    {
        QLatin1StringView suffix;
        const char *name;
    } parts[] = {
        { QLatin1StringView(".column"), QT_TRANSLATE_NOOP("PZRefusalText", "%1 column") },
        { QLatin1StringView(".tab"), QT_TRANSLATE_NOOP("PZRefusalText", "%1 tab") },
        { QLatin1StringView(".menu"), QT_TRANSLATE_NOOP("PZRefusalText", "%1 menu") },
        { QLatin1StringView(".item"), QT_TRANSLATE_NOOP("PZRefusalText", "%1 item") },
        { QLatin1StringView(".cell"), QT_TRANSLATE_NOOP("PZRefusalText", "%1") },
    };
    for (const auto &part : parts) {
        if (className.size() > part.suffix.size() && className.endsWith(part.suffix))
            return PZRefusalText::tr(part.name).arg(className.chopped(part.suffix.size()));
    }
    return className;
}

} // namespace

void PZShownKey::takeBounds(const QString &key, const QVariantMap &properties)
{
    // The keys whose values the component holds between two keys it reports beside them, and
    // refuses outside: a slider's, a stepper's and a progress bar's value, a date picker's date,
    // a window's content size (a bound of none reads as none).
    static const struct
    {
        QLatin1StringView key, minimum, maximum;
    } bounds[] = {
        { QLatin1StringView("doubleValue"), QLatin1StringView("minValue"),
            QLatin1StringView("maxValue") },
        { QLatin1StringView("objectValue"), QLatin1StringView("pzMinDate"),
            QLatin1StringView("pzMaxDate") },
        { QLatin1StringView("pzContentSize"), QLatin1StringView("pzContentMinSize"),
            QLatin1StringView("pzContentMaxSize") },
    };
    for (const auto &bound : bounds) {
        if (key != bound.key)
            continue;
        minimum = properties.value(bound.minimum);
        maximum = properties.value(bound.maximum);
    }
}

QString PZRefusalText::reason(const PZEditRefusal &refusal, const QVariant &value,
    const PZShownKey &shown, const QString &targetClassName)
{
    const QString &shownName = shown.name;
    // The value as its editor shows it: an option by its title.
    const QString valueText = shown.valueText.isEmpty()
        ? shownValue(value)
        : platform::shownLine(shown.valueText, maxValueLength);
    // The target names its own classes: the sentence holds the name on one line, cut, a part of
    // a control by the control's class and what the part is.
    const QString className
        = platform::shownLine(componentName(targetClassName), platform::ShownLineLimit);
    if (!refusal.kind)
        return platform::singleLineText(refusal.text);
    switch (*refusal.kind) {
    case wire::RefusalKind::ComponentGone:
        return tr("The component is no longer there");
    case wire::RefusalKind::NotListed:
        return tr("%1 has no key \u201c%2\u201d here").arg(className, shownName);
    case wire::RefusalKind::ReadOnly:
        return tr("\u201c%1\u201d of %2 cannot be set").arg(shownName, className);
    case wire::RefusalKind::BadValue:
        if (refusal.detail == wire::keptOwnValueDetail)
            return tr("the application kept its own \u201c%1\u201d of %2 rather than %3")
                .arg(shownName, className, valueText);
        if (!refusal.detail.isEmpty())
            return tr("\u201c%1\u201d of %2 cannot hold %3")
                .arg(shownName, className, refusal.detail);
        if (isOutside(value, shown) || sizeIsOutside(value, shown)) {
            // A size's bound may be none.
            if (platform::isNilOrNull(shown.maximum))
                return tr("%1 is not a value for \u201c%2\u201d of %3, which takes at least %4")
                    .arg(valueText, shownName, className, shownValue(shown.minimum));
            if (platform::isNilOrNull(shown.minimum))
                return tr("%1 is not a value for \u201c%2\u201d of %3, which takes at most %4")
                    .arg(valueText, shownName, className, shownValue(shown.maximum));
            return tr("%1 is not a value for \u201c%2\u201d of %3, which takes %4 to %5")
                .arg(valueText, shownName, className, shownValue(shown.minimum),
                    shownValue(shown.maximum));
        }
        return tr("%1 is not a value for \u201c%2\u201d of %3")
            .arg(valueText, shownName, className);
    case wire::RefusalKind::OutgrowsWindow:
        return tr("%1 for \u201c%2\u201d of %3 would make it or its window larger than a frame "
                  "may be")
            .arg(valueText, shownName, className);
    case wire::RefusalKind::TooManyLookups:
        return tr("Too many icon names to look up: at most %1 a second").arg(refusal.detail);
    case wire::RefusalKind::TooMuchText:
        return tr("Too much text to write: at most %1 characters a second").arg(refusal.detail);
    case wire::RefusalKind::TooMuchWork:
        return tr("The application is busy with Ocellan's requests: at most %1% of its time goes "
                  "to them")
            .arg(refusal.detail);
    }
    return platform::singleLineText(refusal.text);
}
