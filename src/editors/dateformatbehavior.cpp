/*
 * Maps a property type name to its date-format behaviour by an exact, case-sensitive search of a
 * fixed table; an unlisted or empty name gives no value.
 */
#include "editors/dateformatbehavior.h"

#include <QLatin1StringView>

#include <array>
#include <utility>

std::optional<PZDateFormatBehavior> PZDateFormatBehaviorForPropertyType(const QString &type)
{
    using namespace Qt::StringLiterals;
    // The size is part of the array's type, so a seventh row does not compile until it is raised.
    static constexpr std::array<std::pair<QLatin1StringView, PZDateFormatBehavior>, 6> types { {
        { "basic-ten-four-date-format"_L1, PZDateFormatBehavior::Pattern },
        { "advanced-ten-four-date-format"_L1, PZDateFormatBehavior::Pattern },
        { "date-format-sample"_L1, PZDateFormatBehavior::Pattern },
        { "basic-pre-ten-four-date-format"_L1, PZDateFormatBehavior::Percent },
        { "advanced-pre-ten-four-date-format"_L1, PZDateFormatBehavior::Percent },
        { "pre-ten-four-date-format-sample"_L1, PZDateFormatBehavior::Percent },
    } };
    for (const auto &[name, behavior] : types) {
        if (type == name)
            return behavior;
    }
    return std::nullopt;
}
