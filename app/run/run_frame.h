// The worksheet side of every run procedure: numbers read from cells, heading lines and boxes
// drawn on the grid, the messages that report a library error code, and DisplayCell, which
// brings the input to fix into view before such a message.
#pragma once

#include <QString>

#include "worksheet/worksheet.h"

namespace kalv::app {

// The numeric value of a cell: the number at the start of its text (blanks ignored, "." the
// decimal point); an empty cell or a text that does not begin with a number gives 0. Raises 6
// for a number beyond the range of a double.
double CellValue(const Worksheet& ws, int row, int col);
inline double CellValue(const Worksheet& ws, Cell cell) {
    return CellValue(ws, cell.Row, cell.Col);
}

// Parks the grid's cursor: current row 0, then current column 1. This also takes away the
// visible selection left by drawing lines.
void ParkCursor(Worksheet& ws);
// A heading line: selects the range, draws a 1-pixel black line above and below it (no side or
// inner lines) and parks the cursor.
void DrawHeadingLine(Worksheet& ws, int row1, int col1, int row2, int col2);
// Selects the range and draws a 1-pixel black line around it, with `horizontalInner` pixels
// between its rows (0 none). The selection stays.
void DrawBox(Worksheet& ws, int row1, int col1, int row2, int col2, int horizontalInner = 0);
// Selects the range and draws 1-pixel black lines along the edges given as 1 (0 leaves an edge
// as it is), between its columns when `vertical` is 1 and between its rows when `horizontal` is
// 1. The selection stays.
void DrawBorders(Worksheet& ws, int row1, int col1, int row2, int col2, int left, int top,
                 int right, int bottom, int vertical = 0, int horizontal = 0);

// A line break inside a run procedure's message.
inline constexpr char16_t kMessageBreak = u'\r';
// Shows a run procedure's message: an OK button and the program's default title.
void ShowRunMessage(const QString& text);

// a / b with the language's rules: b = 0 is error 11 (Division by zero), 0 / 0 error 6.
double Divide(double a, double b);

// Scrolls the worksheet's grid so that a range of cells is in view: its last corner first,
// then its first corner. Rows are kept within 1 and the last row, columns within 0 and the last
// column, and the last corner is never before the first. A last row (column) of 999 then makes
// the first row the top row (the first column the left column); 1000 leaves the vertical
// (horizontal) scroll position as it was.
void DisplayCell(Worksheet& ws, int InRow, int InCol, int InRow2, int InCol2);
inline void DisplayCell(Worksheet& ws, const CellRange& r) {
    DisplayCell(ws, r.Row1, r.Col1, r.Row2, r.Col2);
}
// The same on the active worksheet of the main window; error 91 when there is none.
void DisplayCell(int InRow, int InCol, int InRow2, int InCol2);

}  // namespace kalv::app
