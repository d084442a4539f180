#include "app/refusaltext.h"

#include "inspector/valuetext.h"
#include "platform/peertext.h"

namespace {

// The most characters of a refused value the sentence repeats.
constexpr qsizetype maxValueLength = 60;

QString shownValue(const QVariant &value)
{
    return platform::shownLine(PZValueText::text(value), maxValueLength);
}

} // namespace

QString PZRefusalText::reason(const PZEditRefusal &refusal, const QVariant &value,
    const QString &shownName, const QString &targetClassName)
{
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
        if (!refusal.detail.isEmpty())
            return tr("\u201c%1\u201d of %2 cannot hold %3")
                .arg(shownName, className, refusal.detail);
        return tr("%1 is not a value for \u201c%2\u201d of %3")
            .arg(shownValue(value), shownName, className);
    case wire::RefusalKind::OutgrowsWindow:
        return tr("%1 for \u201c%2\u201d of %3 would make it or its window larger than a frame "
                  "may be")
            .arg(shownValue(value), shownName, className);
    case wire::RefusalKind::TooManyLookups:
        return tr("Too many icon names to look up: at most %1 a second").arg(refusal.detail);
    case wire::RefusalKind::TooMuchText:
        return tr("Too much text to write: at most %1 characters a second").arg(refusal.detail);
    }
    return platform::singleLineText(refusal.text);
}
