// A headless worksheet of 126 rows and 11 columns whose visible area shows about eleven rows
// and seven columns: enough to see where a scroll leaves the view.
#pragma once

#include "worksheet/worksheet.h"

namespace kalv::test {

struct HeadlessGrid : app::Worksheet {
    HeadlessGrid() {
        SS.SetRows(126);
        SS.SetCols(11);
        SS.SetClientSize(7300, 3000);
    }
    bool rowVisible(int row) const {
        return SS.RowPos(row) >= SS.RowPos(SS.TopRow()) &&
               SS.RowPos(row + 1) <= SS.RowPos(SS.TopRow()) + SS.ClientHeight();
    }
    bool colVisible(int col) const {
        return SS.ColPos(col) >= SS.ColPos(SS.LeftCol()) &&
               SS.ColPos(col + 1) <= SS.ColPos(SS.LeftCol()) + SS.ClientWidth();
    }
};

}  // namespace kalv::test
