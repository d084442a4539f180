#pragma once

#include <QLatin1StringView>

// The parts of the key paths by which editors reach the inspected objects through a controller
// of their owner: "<controller>.selection.<key>" for a value of the selection,
// "<controller>.selectedObjects" for the selected objects themselves.
struct PZSelectionKeyPath
{
    static constexpr QLatin1StringView selectionInfix { ".selection." };
    static constexpr QLatin1StringView selectedObjectsSuffix { ".selectedObjects" };
};
