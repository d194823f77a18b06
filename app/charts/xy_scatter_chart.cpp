// The XY scatter chart: one to seven point series sharing the X values of the first selected
// column (or row), each point a marker whose style follows the series' grid line.
#include "charts/chart_component.h"
#include "charts/chart_frame.h"
#include "charts/frm_tgraph_display.h"
#include "common/numbers.h"
#include "program/commands.h"
#include "worksheet/worksheet.h"

namespace kalv::app {

namespace {

// Marker style by grid line 1 to 10; lines above 10 keep the component's default.
constexpr MarkerStyle kMarkerByLine[] = {
    MarkerStyle::Star,      MarkerStyle::Circle,   MarkerStyle::Diamond, MarkerStyle::Triangle,
    MarkerStyle::Rectangle, MarkerStyle::Circle,   MarkerStyle::Star,    MarkerStyle::DiagonalCross,
    MarkerStyle::Diamond,   MarkerStyle::Triangle,
};

}  // namespace

void DrawXYScatterChart(const EditTarget& target) {
    std::optional<ChartSelection> sel = BeginChartCommand(target);
    if (!sel) return;
    const ChartSelection& s = *sel;
    const int L = s.lines();
    // One X line plus one to seven Y lines, as the refusal messages list them; a single line, or
    // nine or more, is refused before the window is touched.
    if (L < 2 || L > 8) {
        RefuseSelection(s, s.byColumns
                               ? QStringLiteral("XY scatter graphs can have from 2 to 8 columns "
                                                "of numeric values, corresponding to X, Y1, Y2, "
                                                "Y3, Y4, Y5, Y6 and Y7.")
                               : QStringLiteral("XY scatter graphs can have from 2 to 8 rows of "
                                                "numeric values, corresponding to X, Y1, Y2, Y3, "
                                                "Y4, Y5, Y6 and Y7."));
        return;
    }
    if (!LongEnough(s)) {
        RefuseSelection(s, TooSmallMessage(s.byColumns));
        return;
    }
    frmTGraphDisplay& w = RebuildChartWindow();
    TChart& chart = *w.TChart1;
    chart.PrintDetail = 75;
    chart.View3D = false;
    chart.RemoveAllSeries();
    // The legend rule gets the number of Y series, L - 1.
    ApplyLegendRule(chart, L - 1);
    w.Label1->setText(QStringLiteral("XY scatter graph of selected cells"));
    chart.SetHeaderFirstLine(chartState().ChartHeaderPrefix +
                             QStringLiteral("Data Points of XY Graph"));
    chart.BottomAxis.title = QStringLiteral("Independent Variable");
    chart.LeftAxis.title = QStringLiteral("Dependent Variable");
    for (int k = 1; k <= L - 1; ++k) {
        const int i = chart.AddSeries(SeriesKind::Point);
        ChartSeries& series = chart.Series(i);
        series.pointerHorizSize = 3;
        series.pointerVertSize = 3;
        const int line = s.gridLine(k + 1);
        if (line >= 1 && line <= 10) series.pointerStyle = kMarkerByLine[line - 1];
        series.penWidth = 2;
        series.title = SeriesTitle(k);
        for (int j = 1; j <= s.values(); ++j) {
            const std::optional<double> x = CellNumber(*s.ws, s.rowOf(1, j), s.colOf(1, j));
            const std::optional<double> y = CellNumber(*s.ws, s.rowOf(k + 1, j), s.colOf(k + 1, j));
            // A blank or non-numeric cell on either side drops only that point, so the series may
            // differ in length.
            if (!x || !y) continue;
            // Both coordinates pass through roundHalfEven with 5, the same as in the XY line
            // chart.
            chart.AddXY(i, roundHalfEven(*x, 5), roundHalfEven(*y, 5), QString(), kAutomaticColour);
        }
    }
    ShowChartWindow(w, s.ws);
}

// Binds the ShowXYScatterChart command to drawing on the target that StartEditCommand returns.
KALV_BIND_COMMAND(ShowXYScatterChart, [] { DrawXYScatterChart(StartEditCommand()); });

}  // namespace kalv::app
