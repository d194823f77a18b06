// What the seven chart commands share: the selection rectangle of the active worksheet, the
// row-or-column question, the too-small-selection check, the legend and header rule and the
// reading of cell numbers along a series.
//
// Each command is written against an EditTarget so that tests hand it a worksheet directly;
// the Chart menu and the toolbar run it on the main window's active child window.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "edit/edit_command.h"

class QPushButton;

namespace kalv::app {

class frmTGraphDisplay;
class TChart;

// The row-or-column question: a small fixed dialog whose buttons set SeriesByColumns.
class DialogRowCol : public QDialog {
    Q_OBJECT
  public:
    explicit DialogRowCol(QWidget* owner = nullptr);
    QPushButton* RowButton = nullptr;
    QPushButton* ColumnButton = nullptr;
};

// Asks the row-or-column question and leaves the answer in chartState().SeriesByColumns. The
// program shows DialogRowCol; tests install their own answer (nullptr goes back to the dialog).
using RowColQuestion = std::function<void()>;
void SetRowColQuestion(RowColQuestion question);

// The selection of one chart command: the rectangle, first index smaller, and the orientation.
struct ChartSelection {
    Worksheet* ws = nullptr;
    int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    bool byColumns = true;

    int rows() const { return lastRow - firstRow + 1; }
    int cols() const { return lastCol - firstCol + 1; }
    // Lines of the chart (columns by columns, rows by rows) and values along each line.
    int lines() const { return byColumns ? cols() : rows(); }
    int values() const { return byColumns ? rows() : cols(); }
    // The grid cell of value j (from 1) on line k (from 1).
    int rowOf(int k, int j) const { return byColumns ? firstRow + j - 1 : firstRow + k - 1; }
    int colOf(int k, int j) const { return byColumns ? firstCol + k - 1 : firstCol + j - 1; }
    // The grid column (by columns) or row (by rows) of line k.
    int gridLine(int k) const { return byColumns ? firstCol + k - 1 : firstRow + k - 1; }
};

// The opening of every chart command, after the caller has closed the getting-started
// window: nothing when no worksheet is active; otherwise the rectangle, SeriesByColumns set
// to true and the question asked when the rectangle has at least as many columns as rows.
// `beforeQuestion` runs between the rectangle and the question.
std::optional<ChartSelection> BeginChartCommand(
    const EditTarget& target,
    const std::function<void(const ChartSelection&)>& beforeQuestion = {});

// The message of the too-small-selection check for the orientation.
QString TooSmallMessage(bool byColumns);
// True when every series has at least 2 values.
bool LongEnough(const ChartSelection& s);
// Shows the message, then puts the current cell and the selection back.
void RefuseSelection(const ChartSelection& s, const QString& message);

// The number of a cell: the leading number of its text, 0 for none; nothing when the number
// does not fit a double.
std::optional<double> CellNumber(const Worksheet& ws, int row, int col);

// "Series " followed by k with a blank for its sign: "Series  1".
QString SeriesTitle(int k);

// The legend rule: with more than one series the legend shows and the header prefix is 17
// blanks, else the legend is hidden and the prefix empty.
void ApplyLegendRule(TChart& chart, int seriesCount);

// Shows the chart window, modeless, owned by the main window, with the chart of a worksheet
// (nullptr for none), whose data file names the PDF that Print proposes.
void ShowChartWindow(frmTGraphDisplay& window, const Worksheet* charted);

// The drawing of each chart kind, on a given target. Each drawing file binds its own to the
// command of its kind (see program/chart_kinds.h).
void DrawLineChart(const EditTarget& target);
void DrawBarChart(const EditTarget& target);
void DrawLogChart(const EditTarget& target);
void DrawXYChart(const EditTarget& target);
void DrawXYScatterChart(const EditTarget& target);
void DrawBoxPlotChart(const EditTarget& target);
void DrawPyramidChart(const EditTarget& target);

}  // namespace kalv::app
