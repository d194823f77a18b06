// Where the ICM worksheet holds its three probabilities of dying and the single-year table it
// fits: the cells its template lays out and its run, data files and tests read.
#pragma once

#include "worksheet/labelled_blocks.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app::icm {

inline constexpr Cell kTitle{1, 1};
// q(x,n) of the age groups 0-1, 1-5 and 5-10, and the same with their heading: what a run
// brings into view on an error.
inline constexpr CellRange kProbabilities{8, 1, 10, 1};
inline constexpr CellRange kInputs{5, 1, 10, 1};

// The fitted table beside the inputs: ages 0 to 5 one a row in the first column, then l(x),
// q(x,1) and the three interpolation parameters, under a heading that ends in the row above.
inline constexpr CellRange kTable{7, 3, 12, 6};

// The tables whose first column labels their rows: the age groups label the probabilities,
// and the fitted table's ages its values.
inline constexpr LabelledTable kLabelledTables[] = {
    {{5, 0, kProbabilities.Row2, kProbabilities.Col2}, 3},
    {{4, kTable.Col1, kTable.Row2, kTable.Col2}, 3},
};

}  // namespace kalv::app::icm
