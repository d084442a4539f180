#include "app/refusaltext.h"

#include "inspector/valuetext.h"
#include "platform/peertext.h"
#include "platform/value.h"

#include <optional>

namespace {

// The most characters of a refused value the sentence repeats.
constexpr qsizetype maxValueLength = 60;

QString shownValue(const QVariant &value)
{
    return platform::shownLine(PZValueText::text(value), maxValueLength);
}

// The number a value holds, when it holds one.
std::optional<double> numberOf(const QVariant &value)
{
    if (!platform::isNumber(value))
        return std::nullopt;
    return value.toDouble();
}

// Whether the value is a number outside the bounds, both numbers.
bool isOutside(const QVariant &value, const PZShownKey &shown)
{
    const std::optional<double> number = numberOf(value);
    const std::optional<double> minimum = numberOf(shown.minimum);
    const std::optional<double> maximum = numberOf(shown.maximum);
    return number && minimum && maximum && *minimum <= *maximum
        && (*number < *minimum || *number > *maximum);
}

} // namespace

QString PZRefusalText::reason(const PZEditRefusal &refusal, const QVariant &value,
    const PZShownKey &shown, const QString &targetClassName)
{
    const QString &shownName = shown.name;
    // The value as its editor shows it: an option by its title.
    const QString valueText = shown.valueText.isEmpty()
        ? shownValue(value)
        : platform::shownLine(shown.valueText, maxValueLength);
    // The target names its own classes: the sentence holds the name on one line, cut.
    const QString className = platform::shownLine(targetClassName, platform::ShownLineLimit);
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
        if (isOutside(value, shown))
            return tr("%1 is not a value for \u201c%2\u201d of %3, which takes %4 to %5")
                .arg(valueText, shownName, className, shownValue(shown.minimum),
                    shownValue(shown.maximum));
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
