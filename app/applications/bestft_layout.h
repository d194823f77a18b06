// Where the BESTFT worksheet holds its choices, its observed values, the user-defined model and
// the fits: the cells its template lays out and its run, data files and tests read.
#pragma once

#include "applications/layout_table.h"
#include "worksheet/labelled_blocks.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app::bestft {

inline constexpr Cell kTitle{1, 1};
inline constexpr Cell kSex{3, 2};
inline constexpr Cell kPattern{4, 2};
// Asked for only by the pattern that needs them: the user-defined model's title, and the data
// type of a New family; each with its label in column 0.
inline constexpr Cell kUserModelTitle{5, 2};
inline constexpr Cell kUserModelTitleLabel{5, 0};
inline constexpr Cell kDataType{6, 2};
inline constexpr Cell kDataTypeLabel{6, 0};

// The age groups 0-1 ... 80-85, one a row: the observed values and the user-defined model,
// each under its heading.
inline constexpr Cell kObservedHeading{9, 1};
inline constexpr CellRange kObserved{11, 1, 28, 1};
inline constexpr CellRange kUserModelHeading{8, 2, 9, 2};
inline constexpr CellRange kUserModel{11, 2, 28, 2};

// What a run brings into view on an input error: the sex and pattern rows, the values under
// their headings, and those up to the age group 60-65.
inline constexpr CellRange kChoices{3, 0, 4, 3};
inline constexpr CellRange kValues{9, 0, 28, 2};
inline constexpr CellRange kValuesTo65{9, 0, 24, 2};

// The one-, two- and three-component fits beside the input, and their life tables below one
// another, 30 rows apart from the first table's heading on.
inline constexpr CellRange kFits{11, 4, 28, 6};
inline constexpr Cell kFirstFitTable{10, 8};
inline constexpr int kFitTableRows = 30;
inline constexpr CellRange kFitTables{11, 8, 96, 20};

// The user-defined model's title and values asked for, as the pattern choice and a data file
// with that pattern lay them out.
// clang-format off
inline constexpr layout::LayoutStep kUserModelAsked[] = {
    layout::Text(kUserModelTitleLabel, "TITLE, user-defined model:"),
    layout::InputCells(kUserModelTitle),
    layout::InputCells(kUserModel),
    layout::Border(kUserModelHeading, {1, 1, 1, 1, 0, 0}),
    layout::Text(kUserModelHeading.Row1, kUserModelHeading.Col1, "User defined"),
    layout::Text(kUserModelHeading.Row2, kUserModelHeading.Col1, "     model"),
};
// clang-format on

// The tables whose first column labels their rows: the age groups of column 0 label the
// observed values, the user-defined model and the fits beside them; each fitted life table has
// its ages in its first column under its heading row.
inline constexpr LabelledTable kLabelledTables[] = {
    {{7, 0, kObserved.Row2, kFits.Col2}, 4},
    {{kFirstFitTable.Row, kFirstFitTable.Col, kFirstFitTable.Row + 28, kFitTables.Col2}},
    {{kFirstFitTable.Row + kFitTableRows, kFirstFitTable.Col,
      kFirstFitTable.Row + kFitTableRows + 28, kFitTables.Col2}},
    {{kFirstFitTable.Row + 2 * kFitTableRows, kFirstFitTable.Col,
      kFirstFitTable.Row + 2 * kFitTableRows + 28, kFitTables.Col2}},
};

}  // namespace kalv::app::bestft
