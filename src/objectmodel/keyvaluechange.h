#pragma once

#include "platform/indexset.h"

#include <QLatin1StringView>
#include <QString>
#include <QVariantMap>

// A key-value change is a dictionary (QVariantMap) with the entries below, each present or
// absent as the observer's options and the kind of change ask:
//   kind                 always: a KeyValueChangeKind as a number
//   new                  with the New option (the null object stands for nil); for a to-many
//                        change the list of the inserted or replacing elements
//   old                  with the Old option (the null object for nil); for a to-many change
//                        the list of the removed or replaced elements
//   indexes              an IndexSet, for changes of ordered to-many properties
//   notificationIsPrior  true, only in the notification sent before the change (Prior option)
//
//     const auto kind = change.value(platform::KeyValueChangeKindKey).toInt();
//     if (kind == int(platform::KeyValueChangeKind::Setting)) ...
namespace platform {

enum class KeyValueChangeKind : int { Setting = 1, Insertion = 2, Removal = 3, Replacement = 4 };

using KeyValueObservingOptions = quint64;
inline constexpr KeyValueObservingOptions KeyValueObservingOptionNew = 0x01;
inline constexpr KeyValueObservingOptions KeyValueObservingOptionOld = 0x02;
inline constexpr KeyValueObservingOptions KeyValueObservingOptionInitial = 0x04;
inline constexpr KeyValueObservingOptions KeyValueObservingOptionPrior = 0x08;

inline constexpr QLatin1StringView KeyValueChangeKindKey("kind");
inline constexpr QLatin1StringView KeyValueChangeNewKey("new");
inline constexpr QLatin1StringView KeyValueChangeOldKey("old");
inline constexpr QLatin1StringView KeyValueChangeIndexesKey("indexes");
inline constexpr QLatin1StringView KeyValueChangeNotificationIsPriorKey("notificationIsPrior");

} // namespace platform
