// The chart kinds, one row each, in the order of the Chart menu. The number of a kind (as kept
// in globals().ChartKindForIcon for the toolbar's chart button) is its row, from 1. Adding a
// kind is a row here, its command, and its drawing file, which binds its routine to the
// command.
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

inline constexpr ChartKind kChartKinds[] = {
    {"mnuTSGraphLine", "Line Chart (default)", "mnuTDisplayChart", "Display/Update Chart - Line",
     Command::ShowLineChart},
    {"mnuTSGraphBar", "Bar Chart", "mnuTGraphBar", "Display/Update Chart - Bar",
     Command::ShowBarChart},
    {"mnuTSSGraphLogarithm", "Logarithm", "mnuTGraphLog", "Display/Update Chart - Logarithm",
     Command::ShowLogChart},
    {"mnuTSGraphXYGraph", "XY Graph", "mnuTGraphXY", "Display/Update Chart - XY Graph",
     Command::ShowXYChart},
    {"mnuTSGraphXYLine", "XY Scatter", "mnuTScatterXY", "Display/Update Chart - XY Scatter",
     Command::ShowXYScatterChart},
    {"mnuTSGraphBoxPlot", "Box Plot", "mnuTGraphBoxPlot", "Display/Update Chart - Box Plot",
     Command::ShowBoxPlotChart},
    {"mnuTSGraphPyramid", "Pyramid", "mnuTGraphPyramid", "Display/Update Chart - Pyramid",
     Command::ShowPyramidChart},
};

// The kind with number k (from 1); nullptr for a number without a row.
inline const ChartKind* chartKind(int k) {
    if (k < 1 || std::size_t(k) > std::size(kChartKinds)) return nullptr;
    return &kChartKinds[k - 1];
}

}  // namespace kalv::app
