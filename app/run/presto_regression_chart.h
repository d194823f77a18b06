// The regression chart of a PRESTO run: what the chart window is to draw after a run without
// error. The chart window does not exist yet, so the run hands the chart to a hook that the
// charts install; with no hook installed nothing is drawn.
#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace kalv::app {

struct PrestoRegressionPoint {
    double X = 0;   // independent variable, rounded to 5 decimals
    double Y = 0;   // dependent variable, rounded to 5 decimals
    QString Label;  // the point's exact age: "5", "10", ...
};

struct PrestoRegressionChart {
    QString WindowLabel;   // "Graph of regression points"
    QString Header;        // "Regression Points (PRESTO)", with no header prefix
    QString BottomTitle;   // "Independent Variable"
    QString LeftTitle;     // "Dependent Variable"
    QString SeriesTitle;   // "Series  1"
    double BottomMax = 0;  // 1.05 times the largest independent variable (at least 0)
    double LeftMax = 0;    // 1.05 times the largest dependent variable (at least 0)
    // Both axes start at 0 and show their values; the points show as their labels in the
    // series' default colour, no line joins them, and there is no legend.
    std::vector<PrestoRegressionPoint> Points;
};

using PrestoRegressionChartHook = std::function<void(const PrestoRegressionChart&)>;

// Installs the hook that draws the chart in the chart window and shows that window; returns the
// hook it replaced.
PrestoRegressionChartHook SetPrestoRegressionChartHook(PrestoRegressionChartHook hook);

// Hands the chart to the hook.
void DrawPrestoRegressionChart(const PrestoRegressionChart& chart);

}  // namespace kalv::app
