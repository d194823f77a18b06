// The XY chart: the first selected column (or row) holds the X values and every further one is
// a line series of Y values drawn against them.
#include "charts/chart_component.h"
#include "charts/chart_frame.h"
#include "charts/frm_tgraph_display.h"
#include "common/numbers.h"
#include "program/commands.h"
#include "worksheet/worksheet.h"

namespace kalv::app {

void DrawXYChart(const EditTarget& target) {
    std::optional<ChartSelection> sel = BeginChartCommand(target);
    if (!sel) return;
    const ChartSelection& s = *sel;
    // The first line is only X, so at least one more is needed before there is any series; for
    // example, 3 selected columns give 2 series.
    if (s.lines() < 2) {
        RefuseSelection(
            s, s.byColumns ? QStringLiteral("XY graphs need at least 2 columns of numeric values.")
                           : QStringLiteral("XY graphs need at least 2 rows of numeric values."));
        return;
    }
    if (!LongEnough(s)) {
        RefuseSelection(s, TooSmallMessage(s.byColumns));
        return;
    }
    // Both checks come before the window is rebuilt, so a refused selection leaves the chart
    // window as it was.
    frmTGraphDisplay& w = RebuildChartWindow();
    TChart& chart = *w.TChart1;
    chart.PrintDetail = 75;
    chart.View3D = false;
    chart.RemoveAllSeries();
    // The legend rule gets the number of series, which is one less than the number of lines.
    ApplyLegendRule(chart, s.lines() - 1);
    w.Label1->setText(QStringLiteral("XY graph of selected cells"));
    chart.SetHeaderFirstLine(chartState().ChartHeaderPrefix + QStringLiteral("XY Graph"));
    chart.BottomAxis.title = QStringLiteral("Independent Variable");
    chart.LeftAxis.title = QStringLiteral("Dependent Variable");
    // Series k reads its Y values from line k+1; with columns B, C and D selected, series 1 uses C
    // and series 2 uses D, both against B.
    for (int k = 1; k <= s.lines() - 1; ++k) {
        const int i = chart.AddSeries(SeriesKind::Line);
        chart.Series(i).penWidth = 2;
        chart.Series(i).title = SeriesTitle(k);
        for (int j = 1; j <= s.values(); ++j) {
            const std::optional<double> x = CellNumber(*s.ws, s.rowOf(1, j), s.colOf(1, j));
            const std::optional<double> y = CellNumber(*s.ws, s.rowOf(k + 1, j), s.colOf(k + 1, j));
            // A point is plotted only when both the X cell and the Y cell at position j hold
            // numbers, so series can end up with different point counts.
            if (!x || !y) continue;
            chart.AddXY(i, roundHalfEven(*x, 5), roundHalfEven(*y, 5), QString(), kAutomaticColour);
        }
    }
    ShowChartWindow(w, s.ws);
}

// Binds the ShowXYChart command to drawing on the target that StartEditCommand returns.
KALV_BIND_COMMAND(ShowXYChart, [] { DrawXYChart(StartEditCommand()); });

}  // namespace kalv::app
