#include "wire/refusal.h"

#include <iterator>

namespace wire {

namespace {

struct KindRow
{
    RefusalKind kind;
    QLatin1StringView name;
    bool carriesDetail;
};

constexpr KindRow kindRows[] {
    { RefusalKind::ComponentGone, QLatin1StringView("component-gone"), false },
    { RefusalKind::NotListed, QLatin1StringView("not-listed"), false },
    { RefusalKind::ReadOnly, QLatin1StringView("read-only"), false },
    { RefusalKind::BadValue, QLatin1StringView("bad-value"), true },
    { RefusalKind::OutgrowsWindow, QLatin1StringView("outgrows-window"), false },
    { RefusalKind::TooManyLookups, QLatin1StringView("too-many-lookups"), true },
    { RefusalKind::TooMuchText, QLatin1StringView("too-much-text"), true },
    { RefusalKind::TooMuchWork, QLatin1StringView("too-much-work"), true },
};

constexpr bool eachKindAtItsIndex()
{
    for (std::size_t i = 0; i < std::size(kindRows); ++i) {
        if (kindRows[i].kind != RefusalKind(i))
            return false;
    }
    return true;
}
static_assert(eachKindAtItsIndex(), "the kinds are listed in their order");
static_assert(
    std::size(kindRows) == std::size_t(RefusalKind::TooMuchWork) + 1, "every kind has its row");

} // namespace

QLatin1StringView refusalKindName(RefusalKind kind)
{
    return kindRows[std::size_t(kind)].name;
}

bool refusalCarriesDetail(RefusalKind kind)
{
    return kindRows[std::size_t(kind)].carriesDetail;
}

std::optional<RefusalKind> refusalKind(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString name = value.toString();
    for (const KindRow &row : kindRows) {
        if (name == row.name)
            return row.kind;
    }
    return std::nullopt;
}

} // namespace wire
