#pragma once

#include "layout/layouttable.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>

// What the control's inspector and the cell's inspector share. Their rows differ only in keys:
// the companion adds its own line break, truncation and layout direction keys to controls,
// apart from the cell's keys of those names.

// The line break modes, grouped as clipping, wrapping and truncating, so the menu does not
// follow their numbers.
inline constexpr std::initializer_list<PZLayoutOptionGroup> PZLineBreakModeOptions = {
    { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Clip"), 2 } },
    { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Character Wrap"), 1 },
        { QT_TRANSLATE_NOOP("PZInspectorFactory", "Word Wrap"), 0 } },
    { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Truncate Head"), 3 },
        { QT_TRANSLATE_NOOP("PZInspectorFactory", "Truncate Middle"), 5 },
        { QT_TRANSLATE_NOOP("PZInspectorFactory", "Truncate Tail"), 4 } },
};

// The writing directions: Natural (-1) stands apart from the two directions.
inline constexpr std::initializer_list<PZLayoutOptionGroup> PZWritingDirectionOptions = {
    { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Natural"), -1 } },
    { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Left To Right"), 0 },
        { QT_TRANSLATE_NOOP("PZInspectorFactory", "Right To Left"), 1 } },
};

// The directions of a layout, one group.
inline constexpr std::initializer_list<PZLayoutOptionGroup> PZLayoutDirectionOptions = {
    { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Left To Right"), 0 },
        { QT_TRANSLATE_NOOP("PZInspectorFactory", "Right To Left"), 1 } },
};

// The rows after the line break menu: truncation of the last visible line in the Line Break
// sliver (under the key given), the State checkboxes and the Tag.
constexpr std::array<PZLayoutRow, 5> PZLineBreakStateAndTagRows(
    const char *truncatesLastVisibleLineKey)
{
    using enum PZLayoutKind;
    return { {
        { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Line Break"), Boolean,
            truncatesLastVisibleLineKey,
            QT_TRANSLATE_NOOP("PZInspectorFactory", "Truncates Last Visible Line") },
        { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "State"), Boolean, "enabled",
            QT_TRANSLATE_NOOP("PZInspectorFactory", "Enabled") },
        { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "State"), Boolean, "continuous",
            QT_TRANSLATE_NOOP("PZInspectorFactory", "Continuous") },
        { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "State"), Boolean, "refusesFirstResponder",
            QT_TRANSLATE_NOOP("PZInspectorFactory", "Refuses First Responder") },
        { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Tag"), Number, "tag", nullptr,
            { .increment = 1, .formatStyle = 0, .sliderType = 0 } },
    } };
}

// The rows of the groups given, one after another, as one table's rows.
template <std::size_t... Counts>
constexpr std::array<PZLayoutRow, (Counts + ...)> PZJoinedRows(
    const std::array<PZLayoutRow, Counts> &...groups)
{
    std::array<PZLayoutRow, (Counts + ...)> rows {};
    std::size_t at = 0;
    ((std::copy(groups.cbegin(), groups.cend(), rows.begin() + at), at += Counts), ...);
    return rows;
}
