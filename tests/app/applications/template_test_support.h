// What the template tests of the population and indirect-estimation worksheets share beyond
// applications_test_support.h: the cells that a step changed, a column of texts, the lines a
// user sees after a layout's border steps, and a rebuild driven with an item of a list of our
// own (for codes that no fixed list offers).
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <array>
#include <initializer_list>
#include <map>
#include <set>
#include <tuple>
#include <cstdint>
#include <vector>

#include "applications/worksheet_dump.h"
#include "applications_test_support.h"
#include "golden.h"
#include "worksheet/worksheet.h"

namespace kalv::app::test {

inline QStringList texts(const Worksheet& ws, int col, int firstRow, int lastRow) {
    QStringList out;
    for (int r = firstRow; r <= lastRow; ++r) out << ws.SS.Text(r, col);
    return out;
}

inline QString blanks(int n) { return QString(n, u' '); }

// A border step of a layout: the range and the widths of its left, top, right and bottom
// edges and of the lines between its columns and between its rows.
struct BorderStep {
    int row1, col1, row2, col2;
    int left, top, right, bottom, vertical, horizontal;
};

// The steps of a layout followed by more steps.
inline std::vector<BorderStep> then(std::vector<BorderStep> steps,
                                    std::initializer_list<BorderStep> more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// A line of the grid: 'V' the vertical line on the left side of cell (row, col), 'H' the
// horizontal line on its top side.
using GridLine = std::tuple<int, int, char>;

// The lines the grid draws, one on each boundary that has one.
inline std::set<GridLine> drawnLines(const Worksheet& ws) {
    std::set<GridLine> lines;
    for (int r = 0; r <= ws.SS.Rows(); ++r) {
        for (int c = 0; c <= ws.SS.Cols(); ++c) {
            if (r < ws.SS.Rows() && ws.SS.LineLeftOf(r, c).Width) lines.insert({r, c, 'V'});
            if (c < ws.SS.Cols() && ws.SS.LineAbove(r, c).Width) lines.insert({r, c, 'H'});
        }
    }
    return lines;
}

// The lines a user sees after the steps, in order: each step gives the cells of its range their
// own edges, and a line between two cells shows when either cell has it.
inline std::set<GridLine> expectedLines(const std::vector<BorderStep>& steps) {
    std::map<std::pair<int, int>, std::array<int, 4>> edges;  // left, top, right, bottom
    for (const BorderStep& s : steps) {
        for (int r = s.row1; r <= s.row2; ++r) {
            for (int c = s.col1; c <= s.col2; ++c) {
                edges[{r, c}] = {
                    c == s.col1 ? s.left : s.vertical, r == s.row1 ? s.top : s.horizontal,
                    c == s.col2 ? s.right : s.vertical, r == s.row2 ? s.bottom : s.horizontal};
            }
        }
    }
    std::set<GridLine> lines;
    for (const auto& [cell, e] : edges) {
        const auto [r, c] = cell;
        if (e[0]) lines.insert({r, c, 'V'});
        if (e[1]) lines.insert({r, c, 'H'});
        if (e[2]) lines.insert({r, c + 1, 'V'});
        if (e[3]) lines.insert({r + 1, c, 'H'});
    }
    return lines;
}

inline void expectLines(const Worksheet& ws, const std::vector<BorderStep>& steps) {
    const std::set<GridLine> want = expectedLines(steps);
    const std::set<GridLine> got = drawnLines(ws);
    for (const auto& [r, c, kind] : want) {
        EXPECT_TRUE(got.count({r, c, kind}))
            << "missing " << (kind == 'V' ? "line left of" : "line above") << " (" << r << "," << c
            << ")";
    }
    for (const auto& [r, c, kind] : got) {
        EXPECT_TRUE(want.count({r, c, kind}))
            << "extra " << (kind == 'V' ? "line left of" : "line above") << " (" << r << "," << c
            << ")";
    }
}

// Runs the worksheet's combo rebuild for a cell as if the grid reported item `index` of `list`
// as the choice: how a code reaches a rebuild that no fixed list offers.
inline void rebuildWithItem(Worksheet& ws, int row, int col, const QString& list, int index) {
    ws.SS.SetComboList(list);
    ws.SS.SetComboIndex(index);
    ws.SS_ComboCloseUp(row, col, false);
}
inline void rebuildWithItem(Worksheet& ws, Cell cell, const QString& list, int index) {
    rebuildWithItem(ws, cell.Row, cell.Col, list, index);
}

}  // namespace kalv::app::test
