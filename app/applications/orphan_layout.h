// Where the ORPHAN worksheet holds its inputs and shows its survivorship: the cells its template
// lays out and its run, data files and tests read.
#pragma once

#include "worksheet/worksheet_model.h"

namespace kalv::app::orphan {

inline constexpr Cell kTitle{1, 1};
inline constexpr Cell kMonth{3, 2};
inline constexpr Cell kYear{4, 2};
inline constexpr Cell kMeanAgeAtChildbearing{5, 2};
// Average children ever born of women 15-20, 20-25 and 25-30.
inline constexpr CellRange kChildrenEverBorn{9, 1, 11, 1};
// The proportions with mother still alive of respondents 15-20 to 45-50.
inline constexpr CellRange kProportions{7, 5, 13, 5};

// The inputs a run brings into view when it refuses them: each block with its headings, each
// choice with its label.
inline constexpr CellRange kChildrenEverBornView{7, 0, kChildrenEverBorn.Row2,
                                                 kChildrenEverBorn.Col1};
inline constexpr CellRange kProportionsView{3, 4, kProportions.Row2, kProportions.Col1};
inline constexpr CellRange kMonthView{kMonth.Row, 1, kMonth.Row, kMonth.Col};
inline constexpr CellRange kMeanAgeAtChildbearingView{
    kMeanAgeAtChildbearing.Row, 0, kMeanAgeAtChildbearing.Row, kMeanAgeAtChildbearing.Col};

// The survivorship from age 20 to age X: a row per age X from the first row on, X in the first
// column and the six equations' values in the columns after it.
inline constexpr int kFirstSurvivalRow = 7;
inline constexpr int kSurvivalAgeColumn = 6;

}  // namespace kalv::app::orphan
