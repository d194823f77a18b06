// TIMSER: one model life table per value of a series of one indicator at one age, showing one
// life-table column of each across a row of age columns. The number of data points sets the
// number of series rows (100 to 10,000).
#include <array>
#include <cmath>

#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/model_table_input.h"
#include "applications/template_frame.h"

namespace kalv::app {

namespace {

using namespace layout;

constexpr int kLastCol = 40;
constexpr int kFirstSeriesRow = 5;  // data point k stands in row k + 4

// The note on extra data points and the label of the data-point cell.
void writeDataPointNotes(Worksheet& ws) {
    ws.SS.SetText(16, 0,
                  QStringLiteral("Extra data points can be added for calculation, but response "
                                 "time may be slower."));
    ws.SS.SetText(17, 0, QStringLiteral("      Number of data points:"));
}

void LayOutTIMSER(Worksheet& ws) {
    ws.TimserDataPoints = 100;
    ws.SS.SetColFormat(1, QStringLiteral("0.00000"));
    ws.SS.SetColWidth(1, static_cast<int>(std::nearbyint(ws.SS.ColWidth(1) * 1.15)));
    ws.SS.SetText(1, 0, QStringLiteral("TITLE:"));
    MakeInput(ws, 1, 1);
    ws.SS.SetText(3, 1, QStringLiteral("           Sex:"));
    MakeInput(ws, 3, 2);
    ws.SS.SetText(4, 0, QStringLiteral("    Model life table pattern:"));
    MakeInput(ws, 4, 2);
    Underline(ws, 7, 1, 2);
    ws.SS.SetText(7, 1, QStringLiteral("The desired model life table"));
    ws.SS.SetText(9, 1, QStringLiteral("for column:"));
    MakeInput(ws, 9, 2);
    ws.SS.SetText(10, 1, QStringLiteral("at age:"));
    MakeInput(ws, 10, 2);
    ws.SS.SetText(12, 0, QStringLiteral("     Display output column:"));
    MakeInput(ws, 12, 2);
    ws.SS.SetText(15, 0,
                  QStringLiteral("Only data points for sequence numbers 1 to 100 can be saved in "
                                 "the data file."));
    writeDataPointNotes(ws);
    MakeInput(ws, 17, 2);
    MakeInput(ws, kFirstSeriesRow, 7, 104, 8);
    Border(ws, 3, 6, 4, 6, 1, 1, 1, 1, 0, 0);
    Border(ws, 3, 7, 4, 8, 1, 1, 1, 1, 0, 0);
    Border(ws, 4, 7, 4, 8, 1, 1, 1, 1, 1, 0);
    Border(ws, 4, 9, 4, 30, 0, 1, 1, 1, 0, 0);
    ws.SS.SetText(3, 6, QStringLiteral("  Sequence"));
    ws.SS.SetText(4, 6, QStringLiteral("    number"));
    ws.SS.SetText(3, 7, QStringLiteral("             Time series"));
    ws.SS.SetText(4, 7, QStringLiteral("    Labels"));
    ws.SS.SetText(3, 8, QString());
    ws.SS.SetText(4, 8, QStringLiteral("     Values"));
    ws.SS.SetText(4, 9, QStringLiteral("              0 "));
    ws.SS.SetText(4, 10, QStringLiteral("              1 "));
    ws.SS.SetText(4, 11, QStringLiteral("             5 "));
    for (int a = 10; a <= 100; a += 5) {
        ws.SS.SetText(4, 10 + a / 5, QString(12, u' ') + StrOf(a) + QStringLiteral(" "));
    }
    for (int k = 1; k <= 100; ++k) {
        const int blanks = k <= 9 ? 12 : k <= 99 ? 10 : 8;
        ws.SS.SetText(k + 4, 6, QString(blanks, u' ') + StrOf(k) + QStringLiteral(". "));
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
    MakeInput(ws, kFirstSeriesRow, 7, P + 4, 8);
    for (int k = 101; k <= P; ++k) {
        ws.FillerText = QString(k <= 999 ? 8 : 6, u' ');
        ws.SS.SetCellForeColor(k + 4, 6, kMagenta);
        ws.SS.SetText(k + 4, 6, ws.FillerText + StrOf(k) + QStringLiteral(". "));
    }
    ws.SS.SetText(P + 5, 6, P + 19, 6, QString());
}

void RebuildTIMSER(Worksheet& ws, int row, int col) {
    if (row == 3 && col == 2) {
        ws.ComboVariableSex = ChosenComboCode(ws);
    } else if (row == 12 && col == 2) {
        ws.ComboVariableOutputColumn = ChosenComboCode(ws);
    } else if (row == 9 && col == 2) {
        ws.ComboVariableDataType = ChosenComboCode(ws);
        ApplyAgeCells(ws, NewFamilyInterval(ws));
    } else if (row == 4 && col == 2) {
        // The user-defined model's headings take column 0 of rows 16 and 17, as in MATCH (the
        // note and the label would run under them); the other families give them back.
        ChooseModelFamily(ws);
        if (ws.ComboVariableRegion == 0)
            ws.SS.SetText(16, 0, QString());
        else
            writeDataPointNotes(ws);
    } else if (row == 17 && col == 2) {
        chooseDataPoints(ws, ChosenComboCode(ws));
    }
}

}  // namespace

KALV_APPLICATION_TEMPLATE(TIMSER, 20, LayOutTIMSER, RebuildTIMSER);

}  // namespace kalv::app
