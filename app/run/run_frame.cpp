/*
 * Gives every run procedure its worksheet helpers: numbers read from cells, borders drawn on
 * selected ranges, message boxes, division that raises the language's error codes, and scrolling
 * so a range is in view. Each border helper selects its range first and then calls CellBorder, so
 * the border goes on that selection. DrawHeadingLine alone parks the cursor afterwards.
 * DisplayCell comes in two forms: one takes a worksheet, and the other finds the main window's
 * active worksheet and passes it on.
 */
#include "run/run_frame.h"

#include "applications/layout_helpers.h"
#include "common/message_box.h"
#include "common/numbers.h"
#include "common/run_error.h"
#include "program/globals.h"
#include "program/program_window.h"
#include "worksheet/frm_ss.h"

namespace kalv::app {

namespace {}  // namespace

double CellValue(const Worksheet& ws, int row, int col) { return Val(ws.SS.Text(row, col)); }

void ParkCursor(Worksheet& ws) {
    ws.SS.SetRow(0);
    ws.SS.SetCol(1);
}

void DrawHeadingLine(Worksheet& ws, int row1, int col1, int row2, int col2) {
    ws.SS.Select(row1, col1, row2, col2);
    ws.SS.CellBorder(layout::kBlack, 0, 1, 0, 1, 0, 0);
    ParkCursor(ws);
}

void DrawBox(Worksheet& ws, int row1, int col1, int row2, int col2, int horizontalInner) {
    ws.SS.Select(row1, col1, row2, col2);
    ws.SS.CellBorder(layout::kBlack, 1, 1, 1, 1, 0, horizontalInner);
}

void DrawBorders(Worksheet& ws, int row1, int col1, int row2, int col2, int left, int top,
                 int right, int bottom, int vertical, int horizontal) {
    ws.SS.Select(row1, col1, row2, col2);
    ws.SS.CellBorder(layout::kBlack, left, top, right, bottom, vertical, horizontal);
}

void ShowRunMessage(const QString& text) { msgBox(text, Buttons::OK); }

double Divide(double a, double b) {
    // The check comes before the division, so a caller never gets an infinity or NaN back. 0 / 0
    // raises err::Overflow and any other a / 0 raises 11.
    if (b == 0) raiseError(a == 0 ? err::Overflow : 11);
    return a / b;
}

void DisplayCell(Worksheet& ws, int InRow, int InCol, int InRow2, int InCol2) {
    WorksheetModel& grid = ws.SS;
    const int maxRow = grid.Rows() - 1;
    const int maxCol = grid.Cols() - 1;

    // The scroll codes are noted before clamping changes the numbers.
    const bool topCode = InRow2 == 999;
    const bool leftCode = InCol2 == 999;
    const bool keepTop = InRow2 == 1000;
    const bool keepLeft = InCol2 == 1000;
    // These are read before ShowCell scrolls the grid, so that a code of 1000 can put the old
    // position back afterwards.
    const int savedTop = grid.TopRow();
    const int savedLeft = grid.LeftCol();

    // Row 0 holds no input, so it is never the target.
    if (InRow < 1) InRow = 1;
    // For example, on a grid of 500 rows, InRow 0 and InRow2 999 become 1 and 499. topCode was
    // already set from the 999, so the top row then becomes 1.
    if (InRow > maxRow) InRow = maxRow;
    if (InRow2 < InRow) InRow2 = InRow;
    if (InRow2 > maxRow) InRow2 = maxRow;
    if (InCol < 0) InCol = 0;
    if (InCol > maxCol) InCol = maxCol;
    if (InCol2 < InCol) InCol2 = InCol;
    if (InCol2 > maxCol) InCol2 = maxCol;

    // Last corner first, so that a range too large for the window keeps its first corner in
    // view.
    grid.ShowCell(InRow2, InCol2);
    grid.ShowCell(InRow, InCol);

    if (topCode) grid.SetTopRow(InRow);
    if (leftCode) grid.SetLeftCol(InCol);
    if (keepTop) grid.SetTopRow(savedTop);
    if (keepLeft) grid.SetLeftCol(savedLeft);
}

void DisplayCell(int InRow, int InCol, int InRow2, int InCol2) {
    ProgramWindow* main = globals().MainForm;
    // A missing main window gives a null pointer here instead of being dereferenced, and the check
    // below then raises err::ObjectNotSet.
    frmSS* ws = main ? main->activeChildAs<frmSS>() : nullptr;
    if (!ws) raiseError(err::ObjectNotSet);
    DisplayCell(*ws, InRow, InCol, InRow2, InCol2);
}

}  // namespace kalv::app
