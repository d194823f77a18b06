// The table of the chart kinds that the Chart menu and the toolbar's chart button read, made
// from the rows of KALV_CHART_KINDS (commands.h), in their order. The number of a kind (as
// kept in globals().ChartKindForIcon for the toolbar's chart button) is its row, from 1.
#pragma once

#include <cstddef>
#include <iterator>

#include "program/commands.h"

namespace kalv::app {

struct ChartKind {
    // The kind's item under "Select Chart Type for Icon".
    const char* iconItemName;
    const char* iconItemCaption;
    // The kind's "Display/Update Chart" item of the Chart menu.
    const char* menuItemName;
    const char* menuItemCaption;
    // Draws the chart of the selected worksheet cells.
    Command command;
};

#define KALV_CHART_KIND_ROW(command, iconName, iconCaption, menuName, menuCaption) \
    {iconName, iconCaption, menuName, menuCaption, Command::command},

inline constexpr ChartKind kChartKinds[] = {KALV_CHART_KINDS(KALV_CHART_KIND_ROW)};

#undef KALV_CHART_KIND_ROW

// The kind with number k (from 1); nullptr for a number without a row.
inline const ChartKind* chartKind(int k) {
    if (k < 1 || std::size_t(k) > std::size(kChartKinds)) return nullptr;
    return &kChartKinds[k - 1];
}

}  // namespace kalv::app
