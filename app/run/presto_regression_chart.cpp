/*
 * Keeps the single chart hook in a function-local static; installing exchanges it and returns the
 * old one, and drawing without a hook does nothing.
 */
#include "run/presto_regression_chart.h"

#include <utility>

namespace kalv::app {

namespace {

PrestoRegressionChartHook& hook() {
    static PrestoRegressionChartHook h;
    return h;
}

}  // namespace

PrestoRegressionChartHook SetPrestoRegressionChartHook(PrestoRegressionChartHook h) {
    return std::exchange(hook(), std::move(h));
}

void DrawPrestoRegressionChart(const PrestoRegressionChart& chart) {
    if (hook()) hook()(chart);
}

}  // namespace kalv::app
