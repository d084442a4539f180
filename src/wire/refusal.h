#pragma once

#include <QLatin1StringView>
#include <QVariant>

#include <optional>

// Why the companion did not make a write: it sends the kind, the key and a short detail, and
// Ocellan writes the sentence from the name and value it shows, in its own language.
namespace wire {

enum class RefusalKind {
    // The component has left the target.
    ComponentGone,
    // The component's types have no such key.
    NotListed,
    // The key cannot be set on this component.
    ReadOnly,
    // The value is of another kind or range than the component holds, or the component did
    // not take it; the detail names what it cannot hold, where the companion can tell.
    BadValue,
    // The value was taken but grew the view or its window past the bound, and was undone.
    OutgrowsWindow,
    // Too many icon names asked for at once; the detail is the number allowed a second.
    TooManyLookups,
    // Too much text written at once; the detail is the number of characters allowed a second.
    TooMuchText,
    // The application has spent its share of time on the work of Ocellan's requests, and takes
    // writes again a moment later; the detail is that share, in percent of its time.
    // The last kind: the table of names in refusal.cpp counts the kinds up to it.
    TooMuchWork,
};

// The detail of a bad value the component's setter took while the component kept the value it
// had (a title its model keeps, say): the application kept its own value.
inline constexpr QLatin1StringView keptOwnValueDetail("another value than its own");

// The kind's name on the wire ("bad-value").
QLatin1StringView refusalKindName(RefusalKind kind);
// Whether a refusal of the kind carries a detail.
bool refusalCarriesDetail(RefusalKind kind);

// The kind a "refusal" field names; nothing for a value of another shape or a name this end
// does not know (a newer companion's).
std::optional<RefusalKind> refusalKind(const QVariant &value);

} // namespace wire
