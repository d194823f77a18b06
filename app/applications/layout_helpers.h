// Small steps the application templates and their combo rebuilds share: the two cell colours,
// shading and unshading ranges, borders drawn on a selected range, labels built from numbers,
// and label tables read without running off their ends.
#pragma once

#include <QString>
#include <array>
#include <cstddef>

#include "common/numbers.h"
#include "common/twips.h"
#include "program/globals.h"
#include "worksheet/worksheet.h"

namespace kalv::app::layout {

inline constexpr Colour kBlack = 0;
inline constexpr Colour kMagenta = 0xFF00FF;  // red 255, green 0, blue 255

inline Colour Protected() { return globals().ProtectedCellColor; }
inline Colour Input() { return globals().InputCellColor; }

inline void Shade(Worksheet& ws, int r1, int c1, int r2, int c2) {
    ws.SS.SetCellBackColor(r1, c1, r2, c2, Protected());
}
inline void MakeInput(Worksheet& ws, int r1, int c1, int r2, int c2) {
    ws.SS.SetCellBackColor(r1, c1, r2, c2, Input());
}
inline void MakeInput(Worksheet& ws, int r, int c) { MakeInput(ws, r, c, r, c); }
inline void Shade(Worksheet& ws, int r, int c) { Shade(ws, r, c, r, c); }
inline void MakeInput(Worksheet& ws, const CellRange& r) {
    MakeInput(ws, r.Row1, r.Col1, r.Row2, r.Col2);
}
inline void Shade(Worksheet& ws, const CellRange& r) { Shade(ws, r.Row1, r.Col1, r.Row2, r.Col2); }

// Makes the column `factor` times as wide, to the nearest twip.
inline void WidenColumn(Worksheet& ws, int col, double factor) {
    ws.SS.SetColWidth(col, scaledTwips(ws.SS.ColWidth(col), factor));
}

// Selects the range and gives it black lines of these widths: its left, top, right and bottom
// edges and the lines between its columns and between its rows. The selection stays.
inline void Border(Worksheet& ws, int r1, int c1, int r2, int c2, int left, int top, int right,
                   int bottom, int vertical, int horizontal) {
    ws.SS.Select(r1, c1, r2, c2);
    ws.SS.CellBorder(kBlack, left, top, right, bottom, vertical, horizontal);
}
// A line under every cell of a range of one row.
inline void Underline(Worksheet& ws, int row, int c1, int c2) {
    Border(ws, row, c1, row, c2, 0, 0, 0, 1, 0, 0);
}

// Str of a whole number: one blank before a number that is not negative.
inline QString StrOf(int n) {
    return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}

// An entry of a label table, "" for an index outside it: a code read from a cell or a file
// that names no entry shows as an empty label instead of stopping the handler.
template <std::size_t N>
QString LabelOrEmpty(const std::array<QString, N>& table, long long index) {
    if (index < 0 || index >= static_cast<long long>(N)) return {};
    return table[static_cast<std::size_t>(index)];
}

}  // namespace kalv::app::layout
