// Where the UNABR worksheet holds its observed values and shows its fit: the cells its template
// lays out and its run, data files and tests read.
#pragma once

#include "worksheet/labelled_blocks.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app::unabr {

inline constexpr Cell kTitle{1, 1};
// The observed q(x,n) of the age groups 0-1, 1-5, 5-10, ... 80-85; the fitted values, their
// differences and ratios go in the same rows of the next three columns.
inline constexpr CellRange kObserved{6, 1, 23, 1};
// What a run brings into view for an error in the values: the observed values with their
// headings and age groups, or those from age group 50-55 on.
inline constexpr CellRange kObservedView{3, 0, kObserved.Row2, kObserved.Col1};
inline constexpr CellRange kObservedFrom50View{17, 0, kObserved.Row2, kObserved.Col1};
// The parameters' heading row; parameter i goes i rows below it.
inline constexpr int kParametersRow = 26;
// The unabridged table: a row per age from the first row on, the age in the first column and
// m(x,n), q(x,n), l(x) and e(x) in the columns after it.
inline constexpr int kFirstTableRow = 5;
inline constexpr int kTableAgeColumn = 6;

// The tables whose first column labels their rows: the age groups label the observed and
// fitted values, the parameters' letters their values, and the unabridged table's ages its
// values.
inline constexpr LabelledTable kLabelledTables[] = {
    {{3, 0, kObserved.Row2, kObserved.Col1 + 3}, 3},
    {{kParametersRow, 0, kParametersRow + 8, 1}},
    {{3, kTableAgeColumn, kFirstTableRow + 100, kTableAgeColumn + 4}, 2},
};

}  // namespace kalv::app::unabr
