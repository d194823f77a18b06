// A template's cells as data: where its labels, input cells, lines and column formats stand,
// read in order by one routine. The named cells an application's run, selectors, data-file
// reader and writer, batch and tests share go in the application's own layout header (for
// example projct_layout.h) as `Cell` and `CellRange` constants, and its table is written from
// them, so a position is typed once.
//
//     inline constexpr LayoutStep kLIFTBCells[] = {
//         Text(1, 0, "TITLE:"), InputCells(liftb::kTitle), Border({8, 0, 8, 1}, {0, 1, 0, 1, 0,
//         0}),
//     };
//     ApplyLayout(ws, kLIFTBCells);
#pragma once

#include <span>
#include <string_view>

#include "worksheet/worksheet.h"

namespace kalv::app::layout {

// The widths of the black lines a border step draws: the range's left, top, right and bottom
// edges and the lines between its columns and between its rows.
struct BorderWidths {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int vertical = 0;
    int horizontal = 0;
};

// One step of a template's layout.
struct LayoutStep {
    enum class Kind {
        Text,          // the text in every cell of the range
        Input,         // the range takes the input colour
        Protected,     // the range takes the protected colour again
        Border,        // the range is selected and given lines; the selection stays
        ColumnFormat,  // the number format of the range's first column
    };
    Kind kind = Kind::Text;
    CellRange range;
    std::string_view text;  // UTF-8; the format of a column-format step
    BorderWidths widths;
};

constexpr LayoutStep Text(int row, int col, std::string_view text) {
    return {LayoutStep::Kind::Text, CellRange{row, col, row, col}, text, {}};
}
constexpr LayoutStep Text(Cell cell, std::string_view text) {
    return Text(cell.Row, cell.Col, text);
}
// The same text in every cell of the range.
constexpr LayoutStep Text(CellRange range, std::string_view text) {
    return {LayoutStep::Kind::Text, range, text, {}};
}
constexpr LayoutStep InputCells(CellRange range) {
    return {LayoutStep::Kind::Input, range, {}, {}};
}
constexpr LayoutStep InputCells(int row, int col) {
    return InputCells(CellRange{row, col, row, col});
}
constexpr LayoutStep ProtectedCells(CellRange range) {
    return {LayoutStep::Kind::Protected, range, {}, {}};
}
constexpr LayoutStep Border(CellRange range, BorderWidths widths) {
    return {LayoutStep::Kind::Border, range, {}, widths};
}
// A line under every cell of a range of one row.
constexpr LayoutStep Underline(int row, int firstCol, int lastCol) {
    return Border(CellRange{row, firstCol, row, lastCol}, {0, 0, 0, 1, 0, 0});
}
constexpr LayoutStep ColumnFormat(int col, std::string_view format) {
    return {LayoutStep::Kind::ColumnFormat, CellRange{0, col, 0, col}, format, {}};
}

// Carries out the steps in order on the worksheet.
void ApplyLayout(Worksheet& ws, std::span<const LayoutStep> steps);

}  // namespace kalv::app::layout
