#include "wire/refusal.h"

#include <array>
#include <utility>

namespace wire {

namespace {

constexpr std::array<std::pair<RefusalKind, QLatin1StringView>, 7> kindNames { {
    { RefusalKind::ComponentGone, QLatin1StringView("component-gone") },
    { RefusalKind::NotListed, QLatin1StringView("not-listed") },
    { RefusalKind::ReadOnly, QLatin1StringView("read-only") },
    { RefusalKind::BadValue, QLatin1StringView("bad-value") },
    { RefusalKind::OutgrowsWindow, QLatin1StringView("outgrows-window") },
    { RefusalKind::TooManyLookups, QLatin1StringView("too-many-lookups") },
    { RefusalKind::TooMuchText, QLatin1StringView("too-much-text") },
} };

constexpr bool eachKindAtItsIndex()
{
    for (std::size_t i = 0; i < kindNames.size(); ++i) {
        if (kindNames[i].first != RefusalKind(i))
            return false;
    }
    return true;
}
static_assert(eachKindAtItsIndex(), "the names are listed in the order of the kinds");

} // namespace

QLatin1StringView refusalKindName(RefusalKind kind)
{
    return kindNames.at(std::size_t(kind)).second;
}

std::optional<RefusalKind> refusalKind(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString name = value.toString();
    for (const auto &[kind, known] : kindNames) {
        if (name == known)
            return kind;
    }
    return std::nullopt;
}

} // namespace wire
