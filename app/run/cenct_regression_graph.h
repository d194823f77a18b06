// The regression graph of a CENCT run: what the chart window is to draw after a run without
// error. The chart window does not exist yet, so the run hands the graph to a hook that the
// charts install; with no hook installed nothing is drawn.
#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace kalv::app {

struct RegressionGraphPoint {
    double X = 0;   // independent variable, rounded to 5 decimals
    double Y = 0;   // dependent variable, rounded to 5 decimals
    QString Label;  // the point's age: "5", "10", ...
};

struct CenctRegressionGraph {
    QString WindowLabel;   // "Graph of regression points"
    QString Header;        // "Regression Points (CENCT)", with no header prefix
    QString BottomTitle;   // "Independent Variable"
    QString LeftTitle;     // "Dependent Variable"
    QString SeriesTitle;   // "Series  1"
    double BottomMax = 0;  // 1.05 times the largest independent variable (at least 0)
    double LeftMax = 0;    // 1.05 times the largest dependent variable (at least 0)
    // Both axes start at 0; the points show as their labels, no line joins them.
    std::vector<RegressionGraphPoint> Points;
};

using CenctRegressionGraphHook = std::function<void(const CenctRegressionGraph&)>;

// Installs the hook that draws the graph in the chart window and shows that window; returns
// the hook it replaced.
CenctRegressionGraphHook SetCenctRegressionGraphHook(CenctRegressionGraphHook hook);

}  // namespace kalv::app
