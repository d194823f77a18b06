// The box-plot chart: one box per selected column (or row), drawn by the chart component from
// the cell numbers in worksheet order.
#include "charts/chart_component.h"
#include "charts/chart_frame.h"
#include "charts/frm_tgraph_display.h"
#include "program/commands.h"
#include "worksheet/worksheet.h"

namespace kalv::app {

void DrawBoxPlotChart(const EditTarget& target) {
    std::optional<ChartSelection> sel = BeginChartCommand(target);
    if (!sel) return;
    const ChartSelection& s = *sel;
    if (!LongEnough(s)) {
        RefuseSelection(s, TooSmallMessage(s.byColumns));
        return;
    }
    frmTGraphDisplay& w = RebuildChartWindow();
    TChart& chart = *w.TChart1;
    chart.PrintDetail = 75;
    chart.RemoveAllSeries();
    const int N = s.lines();
    ApplyLegendRule(chart, N);
    w.Label1->setText(QStringLiteral("Box plot of selected cells"));
    chart.SetHeaderFirstLine(chartState().ChartHeaderPrefix + QStringLiteral("Box Plot"));
    chart.BottomAxis.title = QStringLiteral("Sequence number");
    chart.LeftAxis.title = QStringLiteral("Data range");
    // The boxes stand at 1 to N, half a unit inside both ends of the bottom axis.
    chart.View3D = false;
    chart.BottomAxis.automatic = false;
    chart.BottomAxis.maximum = N + 0.5;
    chart.BottomAxis.minimum = 0.5;
    for (int k = 1; k <= N; ++k) {
        const int i = chart.AddSeries(SeriesKind::BoxPlot);
        ChartSeries& series = chart.Series(i);
        series.position = k;
        series.title = SeriesTitle(k);
        series.boxFill = series.colour;
        for (int j = 1; j <= s.values(); ++j) {
            const std::optional<double> v = CellNumber(*s.ws, s.rowOf(k, j), s.colOf(k, j));
            if (v) chart.Add(i, *v, QString(), kAutomaticColour);
        }
    }
    ShowChartWindow(w, s.ws);
}

KALV_BIND_COMMAND(ShowBoxPlotChart, [] { DrawBoxPlotChart(StartEditCommand()); });

}  // namespace kalv::app
