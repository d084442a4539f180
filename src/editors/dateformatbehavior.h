#pragma once

#include <QString>

#include <optional>

// The two date-formatter behaviours: percent conversions such as "%b %1d, %Y" (1000) and
// Unicode date patterns such as "MMM d, yyyy" (1040). The numbers are the formatter's own.
enum class PZDateFormatBehavior { Percent = 1000, Pattern = 1040 };

// The behaviour that an inspector-description property type of a date-format editor or sample
// edits or shows; nothing for any other type. Every percent type gets the percent behaviour,
// the sample included, so a sample of percent formats never goes through the pattern formatter.
std::optional<PZDateFormatBehavior> PZDateFormatBehaviorForPropertyType(const QString &type);
