// The pyramid chart: one or two selected columns (or rows) as horizontal bars, the first
// growing to the left of a centre line and the second to the right, both on one scale.
#include "charts/chart_component.h"
#include "charts/chart_frame.h"
#include "charts/frm_tgraph_display.h"
#include "program/commands.h"
#include "worksheet/worksheet.h"

namespace kalv::app {

namespace {

// 1.1 times the largest number of the rectangle (from 0), or 1 when that is not above 0.
double pyramidScale(const ChartSelection& s) {
    double scale = 0;
    for (int k = 1; k <= s.lines(); ++k) {
        for (int j = 1; j <= s.values(); ++j) {
            const std::optional<double> v = CellNumber(*s.ws, s.rowOf(k, j), s.colOf(k, j));
            if (v && scale < *v) scale = *v;
        }
    }
    scale *= 1.1;
    return scale <= 0 ? 1 : scale;
}

}  // namespace

void DrawPyramidChart(const EditTarget& target) {
    std::optional<ChartSelection> sel = BeginChartCommand(target);
    if (!sel) return;
    const ChartSelection& s = *sel;
    const int S = s.lines();
    if (S != 1 && S != 2) {
        RefuseSelection(
            s, s.byColumns
                   ? QStringLiteral("Chart must have 1 or 2 columns of numeric values, the first "
                                    "column to display on the left and second column to display "
                                    "on the right.")
                   : QStringLiteral("Chart must have 1 or 2 rows of numeric values, the first "
                                    "row to display on the left and second row to display on the "
                                    "right."));
        return;
    }
    if (!LongEnough(s)) {
        RefuseSelection(s, TooSmallMessage(s.byColumns));
        return;
    }
    const double scale = pyramidScale(s);
    frmTGraphDisplay& w = RebuildChartWindow();
    TChart& chart = *w.TChart1;
    chart.PrintDetail = 75;
    chart.View3D = false;
    chart.RemoveAllSeries();
    w.Label1->setText(QStringLiteral("Pyramid (side-by-side bar chart)"));
    chart.SetHeaderFirstLine(QStringLiteral("Pyramid Chart"));
    chart.BottomAxis.title = QStringLiteral("Bottom axis label not available");
    chart.LeftAxis.title = QStringLiteral("Sequence number");
    chart.LegendVisible = false;
    chartState().ChartHeaderPrefix.clear();
    // The bottom axis covers the left half, 0 at the centre line and 1 at the left edge; the top
    // axis the right half; neither is drawn.
    chart.BottomAxis.inverted = true;
    chart.BottomAxis.endPosition = 50;
    chart.TopAxis.startPosition = 50;
    chart.TopAxis.automatic = false;
    chart.BottomAxis.automatic = false;
    chart.BottomAxis.minimum = 0;
    chart.TopAxis.minimum = 0;
    chart.BottomAxis.maximum = 1;
    chart.TopAxis.maximum = 1;
    chart.BottomAxis.visible = false;
    chart.TopAxis.visible = false;
    for (int k = 1; k <= S; ++k) {
        const int i = chart.AddSeries(SeriesKind::HorizontalBar);
        ChartSeries& series = chart.Series(i);
        if (k == 2) series.onTopAxis = true;
        series.barOffsetPercent = 0;
        series.barWidthPercent = 100;
        series.marksVisible = false;
        series.title = SeriesTitle(k);
        for (int n = 1; n <= s.values(); ++n) {
            const std::optional<double> v = CellNumber(*s.ws, s.rowOf(k, n), s.colOf(k, n));
            if (!v) continue;
            double length = *v / scale;
            if (length < 0) length = 0;
            chart.AddXY(i, length, n, QString(), kAutomaticColour);
        }
    }
    ShowChartWindow(w, s.ws);
}

KALV_BIND_COMMAND(ShowPyramidChart, [] { DrawPyramidChart(StartEditCommand()); });

}  // namespace kalv::app
