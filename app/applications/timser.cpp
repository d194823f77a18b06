// TIMSER: one model life table per value of a series of one indicator at one age, showing one
// life-table column of each across a row of age columns. The number of data points sets the
// number of series rows (100 to 10,000).
#include <array>
#include <cmath>

#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/layout_table.h"
#include "applications/model_table_input.h"
#include "applications/template_frame.h"
#include "worksheet/combo_lists.h"
#include "worksheet/tab_order.h"
#include "applications/timser_layout.h"

namespace kalv::app {

namespace {

using namespace layout;

constexpr int kLastCol = 40;

// The note on extra data points and the label of the data-point cell.
void writeDataPointNotes(Worksheet& ws) {
    ws.SS.SetText(16, 0,
                  QStringLiteral("Extra data points can be added for calculation, but response "
                                 "time may be slower."));
    ws.SS.SetText(17, 0, QStringLiteral("      Number of data points:"));
}

// clang-format off
constexpr LayoutStep kTimserChoiceCells[] = {
    ColumnFormat(1, "0.00000"),
    Text(1, 0, "TITLE:"),
    InputCells(timser::kTitle),
    Text(3, 1, "           Sex:"),
    InputCells(timser::kSex),
    Text(4, 0, "    Model life table pattern:"),
    InputCells(timser::kFamily),
    Underline(7, 1, 2),
    Text(7, 1, "The desired model life table"),
    Text(9, 1, "for column:"),
    InputCells(timser::kIndicator),
    Text(timser::kAgeLabel, "at age:"),
    InputCells(timser::kAge),
    Text(12, 0, "     Display output column:"),
    InputCells(timser::kOutputColumn),
    Text(15, 0, "Only data points for sequence numbers 1 to 100 can be saved in the data file."),
};

// The series block's headings; the age headings of the results follow in code.
constexpr LayoutStep kTimserSeriesCells[] = {
    InputCells(timser::kDataPoints),
    InputCells(timser::kSeries),
    Border({3, 6, 4, 6}, {1, 1, 1, 1, 0, 0}),
    Border({3, 7, 4, 8}, {1, 1, 1, 1, 0, 0}),
    Border({4, 7, 4, 8}, {1, 1, 1, 1, 1, 0}),
    Border({4, 9, 4, 30}, {0, 1, 1, 1, 0, 0}),
    Text(3, 6, "  Sequence"),
    Text(4, 6, "    number"),
    Text(3, 7, "             Time series"),
    Text(4, 7, "    Labels"),
    Text(3, 8, ""),
    Text(4, 8, "     Values"),
    Text(4, 9, "              0 "),
    Text(4, 10, "              1 "),
    Text(4, 11, "             5 "),
};
// clang-format on

void LayOutTIMSER(Worksheet& ws) {
    ws.TimserDataPoints = 100;
    // The values' column is widened by 15 % of whatever width the worksheet gives it.
    WidenColumn(ws, 1, 1.15);
    ApplyLayout(ws, kTimserChoiceCells);
    writeDataPointNotes(ws);
    ApplyLayout(ws, kTimserSeriesCells);
    for (int a = 10; a <= 100; a += 5) {
        ws.SS.SetLabel(4, 10 + a / 5, QString(12, u' ') + StrOf(a) + QStringLiteral(" "));
    }
    for (int k = 1; k <= 100; ++k) {
        const int blanks = k <= 9 ? 12 : k <= 99 ? 10 : 8;
        ws.SS.SetText(timser::kFirstSeriesRow + k - 1, timser::kSequenceColumn,
                      QString(blanks, u' ') + StrOf(k) + QStringLiteral(". "));
    }
}

constexpr std::array<int, 9> kDataPoints{0, 100, 500, 1000, 1250, 1500, 2000, 5000, 10000};

// The series takes rows 5 to P+4; two shaded rows follow, then the lower grid of 13 rows.
void chooseDataPoints(Worksheet& ws, std::int32_t code) {
    ws.ComboVariableTimserRows = code;
    if (code >= 1 && code <= 8) ws.TimserDataPoints = kDataPoints[code];
    const int P = ws.TimserDataPoints;
    ws.SS.SetRows(P + 20);
    ws.StartLowerGrid = P + 7;
    if (P + 6 >= 105) Shade(ws, 105, 0, P + 6, kLastCol);
    MakeInput(ws, P + 7, 0, P + 19, kLastCol);
    const int first = timser::kFirstSeriesRow, sequence = timser::kSequenceColumn;
    MakeInput(ws, first, timser::kLabelColumn, first + P - 1, timser::kValueColumn);
    for (int k = 101; k <= P; ++k) {
        ws.FillerText = QString(k <= 999 ? 8 : 6, u' ');
        ws.SS.SetCellForeColor(first + k - 1, sequence, kMagenta);
        ws.SS.SetText(first + k - 1, sequence, ws.FillerText + StrOf(k) + QStringLiteral(". "));
    }
    ws.SS.SetText(first + P, sequence, P + 19, sequence, QString());
}

void RebuildTIMSER(Worksheet& ws, int row, int col) {
    const Cell changed{row, col};
    if (changed == timser::kSex) {
        ws.ComboVariableSex = ChosenComboCode(ws);
    } else if (changed == timser::kOutputColumn) {
        ws.ComboVariableOutputColumn = ChosenComboCode(ws);
    } else if (changed == timser::kIndicator) {
        ws.ComboVariableDataType = ChosenComboCode(ws);
        ApplyAgeCells(ws, NewFamilyInterval(ws));
    } else if (changed == timser::kFamily) {
        // The user-defined model's headings take column 0 of rows 16 and 17, as in MATCH (the
        // note and the label would run under them); the other families give them back.
        ChooseModelFamily(ws);
        if (ws.ComboVariableRegion == 0)
            ws.SS.SetText(16, 0, QString());
        else
            writeDataPointNotes(ws);
    } else if (changed == timser::kDataPoints) {
        chooseDataPoints(ws, ChosenComboCode(ws));
    }
}

}  // namespace

// The order in which Tab visits the input cells: MATCH's order over the same cells. It also
// passes MATCH's value cell (8,2), empty here, and table selector (3,7), here the series
// heading; the point count and the series are left to the mouse.
constexpr TabRun kTIMSERTabOrder[] = {
    TabCell(timser::kTitle),
    TabRows(timser::kSex, timser::kUserModelTitle),
    TabRows(match::kMatchedValue, timser::kAge),
    TabCell(timser::kInterval),
    TabCell(timser::kOutputColumn),
    TabColumn(timser::kUserModelValues),
    TabCell(match::kSelector),
};
KALV_APPLICATION_TAB_ORDER(TIMSER, 20, kTIMSERTabOrder, {});

// The cells that offer a list, and the lists.
constexpr ApplicationComboCell kTIMSERComboCells[] = {
    {timser::kSex, ComboListId::SexList},
    {timser::kFamily, ComboListId::FamilyListAll},
    {timser::kIndicator, ComboListId::IndicatorList},
    {timser::kOutputColumn, ComboListId::LifeTableColumnList},
    {timser::kDataPoints, ComboListId::DataPointsList},
};
KALV_APPLICATION_COMBO_CELLS(TIMSER, 20, kTIMSERComboCells);

KALV_APPLICATION_TEMPLATE(TIMSER, 20, LayOutTIMSER, RebuildTIMSER);
KALV_APPLICATION_LABELLED_TABLES(TIMSER, 20, timser::kLabelledTables);

}  // namespace kalv::app
