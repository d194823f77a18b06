/*
 * Holds the steps the chart commands share, plus the line and bar charts. BeginChartCommand takes
 * the ordered selection rectangle of the target worksheet, may ask the row-or-column question and
 * leaves the answer in chartState(). A drawing then checks LongEnough; a selection that is too
 * short goes to RefuseSelection, which shows the message and restores the selection. Otherwise
 * RebuildChartWindow supplies a fresh window, its TChart gets one series per line with points read
 * by CellNumber, and ShowChartWindow shows it modeless. SetRowColQuestion can replace the dialog
 * with an installed function.
 */
#include "charts/chart_frame.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "charts/chart_component.h"
#include "charts/frm_tgraph_display.h"
#include "common/message_box.h"
#include "common/numbers.h"
#include "common/run_error.h"
#include "common/twips.h"
#include "print/pdf_proposal.h"
#include "program/commands.h"
#include "program/globals.h"
#include "program/program_window.h"
#include "worksheet/worksheet.h"

namespace kalv::app {

namespace {

// A function-local static holds the installed question, so it exists before any other static code
// first calls it.
RowColQuestion& question() {
    static RowColQuestion q;
    return q;
}

// An installed question runs instead of the dialog. Either way, the answer must end up in
// chartState().SeriesByColumns.
void askRowCol() {
    if (question()) {
        question()();
        return;
    }
    DialogRowCol dialog(globals().MainForm);
    dialog.exec();
}

}  // namespace

DialogRowCol::DialogRowCol(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("DialogRowCol"));
    setWindowTitle(QStringLiteral("Data series"));
    // A missing or non-positive global conversion factor falls back to 15 twips per pixel. All
    // sizes and places below are design values in twips converted by px.
    const double tpp = globals().TwipsPerPixel > 0 ? globals().TwipsPerPixel : 15.0;
    auto px = [tpp](double twips) { return pixelsFromTwips(twips, tpp); };
    setFixedSize(px(5220), px(1620));
    move(px(2760), px(3750));
    auto* label =
        new QLabel(QStringLiteral("Is the data series arranged by rows or by columns?"), this);
    QFont f = label->font();
    f.setPointSizeF(9.75);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(px(120), px(120), px(4980), px(300));
    RowButton = new QPushButton(QStringLiteral("By Rows"), this);
    RowButton->setObjectName(QStringLiteral("RowButton"));
    RowButton->setGeometry(px(1680), px(540), px(1935), px(375));
    ColumnButton = new QPushButton(QStringLiteral("By Columns (default)"), this);
    ColumnButton->setObjectName(QStringLiteral("ColumnButton"));
    ColumnButton->setGeometry(px(1680), px(1020), px(1935), px(375));
    setTabOrder(RowButton, ColumnButton);
    RowButton->setFocus();
    // Each button writes its orientation before accepting. Closing the dialog any other way leaves
    // SeriesByColumns at the true set by BeginChartCommand.
    connect(ColumnButton, &QPushButton::clicked, this, [this] {
        chartState().SeriesByColumns = true;
        accept();
    });
    connect(RowButton, &QPushButton::clicked, this, [this] {
        chartState().SeriesByColumns = false;
        accept();
    });
}

void SetRowColQuestion(RowColQuestion q) { question() = std::move(q); }

std::optional<ChartSelection> BeginChartCommand(
    const EditTarget& target, const std::function<void(const ChartSelection&)>& beforeQuestion) {
    // A child window that is not a worksheet has no selection to chart: end as with none.
    if (!target.childOpen || !target.worksheet) return std::nullopt;
    ChartSelection s;
    s.ws = target.worksheet;
    const WorksheetModel& SS = s.ws->SS;
    // The current cell and the selection end may lie on either side, so min and max order the
    // rectangle whichever way it was dragged.
    s.firstRow = std::min(SS.Row(), SS.RowSel());
    s.lastRow = std::max(SS.Row(), SS.RowSel());
    s.firstCol = std::min(SS.Col(), SS.ColSel());
    s.lastCol = std::max(SS.Col(), SS.ColSel());
    // This runs before the question, so the logarithmic chart can scan the whole rectangle while
    // the worksheet is untouched.
    if (beforeQuestion) beforeQuestion(s);
    // Columns is the default whenever the question is not asked or is left without an answer.
    chartState().SeriesByColumns = true;
    // The question is asked when the row span is no larger than the column span. For example, rows
    // 1 to 3 and columns 1 to 5 give 2 <= 4, so it is asked. Rows 1 to 10 and columns 1 to 2 give
    // 9 <= 1, which is false, so by columns stands.
    if (s.lastRow - s.firstRow <= s.lastCol - s.firstCol) askRowCol();
    s.byColumns = chartState().SeriesByColumns;
    return s;
}

QString TooSmallMessage(bool byColumns) {
    return byColumns ? QStringLiteral(
                           "Charts must have at least 2 values selected for each selected "
                           "column.")
                     : QStringLiteral(
                           "Charts must have at least 2 values selected for each selected "
                           "row.");
}

// values() follows the orientation. A single-row selection by columns has 1 value per series and
// is refused.
bool LongEnough(const ChartSelection& s) { return s.values() >= 2; }

void RefuseSelection(const ChartSelection& s, const QString& message) {
    WorksheetModel& SS = s.ws->SS;
    // The current cell is noted before the message box, so it can be put back afterwards.
    const int row = SS.Row();
    const int col = SS.Col();
    msgBox(message);
    try {
        // A RunError at any step skips the remaining steps without reporting.
        SS.EditCell();
        SS.SetRow(row);
        SS.SetCol(col);
        SS.Select(s.firstRow, s.firstCol, s.lastRow, s.lastCol);
    } catch (const RunError&) {
        // Passed over, as every step of the chart commands.
    }
}

std::optional<double> CellNumber(const Worksheet& ws, int row, int col) {
    try {
        // A RunError from reading or converting the text yields no value, and callers draw no
        // point for that cell.
        return Val(ws.SS.Text(row, col));
    } catch (const RunError&) {
        return std::nullopt;
    }
}

QString SeriesTitle(int k) { return QStringLiteral("Series ") + Str(k); }

void ApplyLegendRule(TChart& chart, int seriesCount) {
    const bool legend = seriesCount > 1;
    chart.LegendVisible = legend;
    // The 17 blanks are the same count that frmTGraphDisplay::Command5_Click strips from the
    // header. A single series gives a hidden legend and an empty prefix.
    chartState().ChartHeaderPrefix = legend ? QString(17, u' ') : QString();
}

void ShowChartWindow(frmTGraphDisplay& window, const Worksheet* charted) {
    // PdfFile is set before showing, so Print proposes a file from the charted worksheet.
    window.PdfFile = ProposedPdf(charted, QStringLiteral("chart"));
    window.ShowModeless();
}

namespace {

// The line chart and the bar chart differ only in a few settings.
void drawSequenceChart(const EditTarget& target, bool bar) {
    std::optional<ChartSelection> sel = BeginChartCommand(target);
    if (!sel) return;
    const ChartSelection& s = *sel;
    // A selection too short to draw is refused.
    if (!LongEnough(s)) {
        RefuseSelection(s, TooSmallMessage(s.byColumns));
        return;
    }
    // A fresh chart window with no series, flat for lines and three-dimensional for bars.
    frmTGraphDisplay& w = RebuildChartWindow();
    TChart& chart = *w.TChart1;
    // Both kinds start from the same print detail.
    chart.PrintDetail = 75;
    if (bar) {
        chart.RemoveAllSeries();
        chart.View3D = true;
    } else {
        chart.View3D = false;
        chart.RemoveAllSeries();
    }
    // A legend only for more than one series.
    ApplyLegendRule(chart, s.lines());
    // The caption.
    if (bar)
        w.Label1->setText(QStringLiteral("Bar graph of selected cells"));
    else
        w.setWindowTitle(QStringLiteral("  Line graph of selected cells"));
    // The titles of the chart and its axes.
    chart.SetHeaderFirstLine(chartState().ChartHeaderPrefix +
                             (bar ? QStringLiteral("Bar Graph") : QStringLiteral("Line Graph")));
    chart.BottomAxis.title = bar ? QStringLiteral("Sequence number of data points")
                                 : QStringLiteral("Sequence number of data point");
    chart.LeftAxis.title = QStringLiteral("Y axis");
    // A series per line of the selection, its values at the sequence numbers 1, 2, ...
    for (int k = 1; k <= s.lines(); ++k) {
        // AddSeries returns the index that every later Series() and AddXY call uses.
        const int i = chart.AddSeries(bar ? SeriesKind::Bar : SeriesKind::Line);
        if (bar)
            chart.Series(i).marksVisible = false;
        else
            chart.Series(i).penWidth = 2;
        chart.Series(i).title = SeriesTitle(k);
        // The x value is the sequence number j. A cell with no number leaves a gap, and later
        // points keep their own x. For example, by columns with firstRow 3 and firstCol 2, line
        // k=2 and value j=4 read row 6, column 3.
        for (int j = 1; j <= s.values(); ++j) {
            const std::optional<double> y = CellNumber(*s.ws, s.rowOf(k, j), s.colOf(k, j));
            if (y) chart.AddXY(i, j, *y, QString(), kAutomaticColour);
        }
    }
    // The window, shown without waiting.
    ShowChartWindow(w, s.ws);
}

}  // namespace

void DrawLineChart(const EditTarget& target) { drawSequenceChart(target, false); }
void DrawBarChart(const EditTarget& target) { drawSequenceChart(target, true); }

// Each command draws on whatever target StartEditCommand returns.
KALV_BIND_COMMAND(ShowLineChart, [] { DrawLineChart(StartEditCommand()); });
KALV_BIND_COMMAND(ShowBarChart, [] { DrawBarChart(StartEditCommand()); });

}  // namespace kalv::app
