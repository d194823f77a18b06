// The logarithmic chart: the line chart against a logarithmic vertical axis. A value that the
// axis cannot show (zero, negative, an empty cell or a word) is drawn at a tenth of the
// smallest positive value of the whole selection, and the header says so.
#include "charts/chart_component.h"
#include "charts/chart_frame.h"
#include "charts/frm_tgraph_display.h"
#include "program/commands.h"
#include "worksheet/worksheet.h"

namespace kalv::app {

namespace {

constexpr double kCeiling = 1000000000.0;

// A tenth of the smallest number of the rectangle above 0 and below 1,000,000,000; with none,
// 100,000,000.
double replacementValue(const ChartSelection& s) {
    double held = kCeiling;
    for (int r = s.firstRow; r <= s.lastRow; ++r) {
        for (int c = s.firstCol; c <= s.lastCol; ++c) {
            const std::optional<double> v = CellNumber(*s.ws, r, c);
            if (v && *v > 0 && *v < held) held = *v;
        }
    }
    return held / 10;
}

}  // namespace

void DrawLogChart(const EditTarget& target) {
    double replacement = kCeiling / 10;
    std::optional<ChartSelection> sel = BeginChartCommand(
        target, [&](const ChartSelection& s) { replacement = replacementValue(s); });
    if (!sel) return;
    const ChartSelection& s = *sel;
    if (!LongEnough(s)) {
        RefuseSelection(s, TooSmallMessage(s.byColumns));
        return;
    }
    frmTGraphDisplay& w = RebuildChartWindow();
    TChart& chart = *w.TChart1;
    chart.PrintDetail = 75;
    chart.View3D = false;
    chart.RemoveAllSeries();
    ApplyLegendRule(chart, s.lines());
    w.Label1->setText(QStringLiteral("Logarithm of selected cells"));
    const QString& prefix = chartState().ChartHeaderPrefix;
    chart.SetHeaderFirstLine(prefix + QStringLiteral("Line Graph on Log Scale"));
    chart.BottomAxis.title = QStringLiteral("Sequence number");
    chart.LeftAxis.title = QStringLiteral("Log scale");
    chart.LeftAxis.logarithmic = true;
    for (int k = 1; k <= s.lines(); ++k) {
        const int i = chart.AddSeries(SeriesKind::Line);
        chart.Series(i).penWidth = 2;
        chart.Series(i).title = SeriesTitle(k);
        for (int j = 1; j <= s.values(); ++j) {
            // A cell too large for a number is passed over: it has no point.
            const std::optional<double> v = CellNumber(*s.ws, s.rowOf(k, j), s.colOf(k, j));
            if (!v) continue;
            double y = *v;
            if (!(y > 0)) {
                y = replacement;
                chart.SetHeaderFirstLine(
                    prefix +
                    QStringLiteral("Line Graph on Log Scale (lowest data point(s) is invalid)"));
            }
            chart.AddXY(i, j, y, QString(), kAutomaticColour);
        }
    }
    ShowChartWindow(w, s.ws);
}

KALV_BIND_COMMAND(ShowLogChart, [] { DrawLogChart(StartEditCommand()); });

}  // namespace kalv::app
