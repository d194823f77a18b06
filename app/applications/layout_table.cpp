/*
 * Carries out a template's layout steps one after another on a worksheet, each kind of step turned
 * into one grid call or a loop of them.
 */
#include "applications/layout_table.h"

#include <QString>

#include "applications/layout_helpers.h"

namespace kalv::app::layout {

namespace {

// A string_view need not end in a null, so the text is converted by its explicit length rather
// than as a C string.
QString textOf(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void applyStep(Worksheet& ws, const LayoutStep& step) {
    const CellRange& r = step.range;
    switch (step.kind) {
        case LayoutStep::Kind::Text:
            // A text step writes the same label into each cell of its range, row by row; a
            // single-cell step runs the loop once.
            for (int row = r.Row1; row <= r.Row2; ++row)
                for (int col = r.Col1; col <= r.Col2; ++col)
                    ws.SS.SetLabel(row, col, textOf(step.text));
            break;
        case LayoutStep::Kind::Input:
            MakeInput(ws, r.Row1, r.Col1, r.Row2, r.Col2);
            break;
        case LayoutStep::Kind::Protected:
            Shade(ws, r.Row1, r.Col1, r.Row2, r.Col2);
            break;
        case LayoutStep::Kind::Border: {
            const BorderWidths& w = step.widths;
            layout::Border(ws, r.Row1, r.Col1, r.Row2, r.Col2, w.left, w.top, w.right, w.bottom,
                           w.vertical, w.horizontal);
            break;
        }
        // Only the range's first column is used; the row that ColumnFormat puts in the range is
        // ignored here.
        case LayoutStep::Kind::ColumnFormat:
            ws.SS.SetColFormat(r.Col1, textOf(step.text));
            break;
    }
}

}  // namespace

// Steps run in array order, so a later step overwrites what an earlier one set in the same cells,
// and a Border step leaves its range selected for the steps after it.
void ApplyLayout(Worksheet& ws, std::span<const LayoutStep> steps) {
    for (const LayoutStep& step : steps) applyStep(ws, step);
}

}  // namespace kalv::app::layout
