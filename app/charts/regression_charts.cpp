// The regression charts of the PRESTO and CENCT runs, drawn into the chart window as it stands:
// loaded or not, without rebuilding it.
#include "charts/chart_component.h"
#include "charts/chart_frame.h"
#include "charts/frm_tgraph_display.h"
#include "run/cenct_regression_graph.h"
#include "run/presto_regression_chart.h"

namespace kalv::app {

namespace {

struct RegressionChart {
    QString WindowLabel, Header, BottomTitle, LeftTitle, SeriesTitle;
    double BottomMax = 0, LeftMax = 0;
    struct Point {
        double X, Y;
        QString Label;
    };
    std::vector<Point> Points;
};

template <class Source>
RegressionChart fromRun(const Source& c) {
    RegressionChart r{c.WindowLabel, c.Header,    c.BottomTitle, c.LeftTitle,
                      c.SeriesTitle, c.BottomMax, c.LeftMax,     {}};
    for (const auto& p : c.Points) r.Points.push_back({p.X, p.Y, p.Label});
    return r;
}

void resetAxis(ChartAxis& axis) {
    // What an earlier chart command left on an axis (a logarithmic, inverted, hidden or
    // shortened axis) would distort the regression points.
    axis.logarithmic = false;
    axis.inverted = false;
    axis.visible = true;
    axis.startPosition = 0;
    axis.endPosition = 100;
}

void draw(const RegressionChart& c) {
    frmTGraphDisplay& w = ChartWindow();
    TChart& chart = *w.TChart1;
    chart.View3D = false;
    chart.RemoveAllSeries();
    w.Label1->setText(c.WindowLabel);
    // The header carries no prefix, so Edit Labels must not strip one.
    chartState().ChartHeaderPrefix.clear();
    chart.SetHeaderFirstLine(c.Header);
    chart.BottomAxis.title = c.BottomTitle;
    chart.LeftAxis.title = c.LeftTitle;
    chart.LegendVisible = false;
    resetAxis(chart.BottomAxis);
    resetAxis(chart.LeftAxis);
    chart.BottomAxis.labelsStyle = 1;  // values
    chart.BottomAxis.automatic = false;
    chart.LeftAxis.automatic = false;
    chart.BottomAxis.minimum = 0;
    chart.LeftAxis.minimum = 0;
    chart.BottomAxis.maximum = c.BottomMax;
    chart.LeftAxis.maximum = c.LeftMax;
    const int i = chart.AddSeries(SeriesKind::Line);
    ChartSeries& s = chart.Series(i);
    s.title = c.SeriesTitle;
    s.penVisible = false;
    s.marksVisible = true;
    s.marksArrowVisible = false;
    s.marksArrowLength = 0;
    s.marksFrameVisible = false;
    s.marksTransparent = true;
    for (const RegressionChart::Point& p : c.Points)
        chart.AddXY(i, p.X, p.Y, p.Label, kAutomaticColour);
    ShowChartWindow(w, ActiveEditTarget().worksheet);
}

struct InstallHooks {
    InstallHooks() {
        SetPrestoRegressionChartHook([](const PrestoRegressionChart& c) { draw(fromRun(c)); });
        SetCenctRegressionGraphHook([](const CenctRegressionGraph& c) { draw(fromRun(c)); });
    }
};
const InstallHooks installHooks;

}  // namespace

}  // namespace kalv::app
