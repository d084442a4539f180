#pragma once

#include <QLatin1StringView>

namespace platform {

// The keys array and tree controllers have in common; each controller publishes them with its
// own in its Key.
struct ControllerKeys
{
    static constexpr QLatin1StringView content { "content" };
    static constexpr QLatin1StringView contentArray { "contentArray" };
    static constexpr QLatin1StringView arrangedObjects { "arrangedObjects" };
    static constexpr QLatin1StringView selectedObjects { "selectedObjects" };
    static constexpr QLatin1StringView sortDescriptors { "sortDescriptors" };
};

} // namespace platform
