// Where the QFIVE worksheet holds its choices and its data: the cells its template lays out and
// its run, data files and tests read.
#pragma once

#include "worksheet/labelled_blocks.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app::qfive {

inline constexpr Cell kTitle{1, 1};
inline constexpr Cell kMonth{3, 2};
inline constexpr Cell kYear{4, 2};
inline constexpr Cell kSex{5, 2};
inline constexpr Cell kSexRatioAtBirth{6, 2};
inline constexpr Cell kMeanAgeAtChildbearing{7, 2};
inline constexpr Cell kDataDefinition{8, 2};
// The three data columns' headings, which the data definition rewrites, and their data: a row
// per age group of women 15-20 to 45-50.
inline constexpr CellRange kDataHeadings{10, 1, 13, 3};
inline constexpr CellRange kData{15, 1, 21, 3};
// What a run brings into view for an error in the data: the headings and age labels with the
// first two data columns.
inline constexpr CellRange kDataView{kDataHeadings.Row1, 0, kData.Row2, 2};
// A refused choice is brought into view with its label.
inline constexpr CellRange kMonthRow{kMonth.Row, 0, kMonth.Row, kMonth.Col};
inline constexpr CellRange kSexRow{kSex.Row, 0, kSex.Row, kSex.Col};
inline constexpr CellRange kSexRatioAtBirthRow{kSexRatioAtBirth.Row, 0, kSexRatioAtBirth.Row,
                                               kSexRatioAtBirth.Col};
inline constexpr CellRange kMeanAgeAtChildbearingRow{
    kMeanAgeAtChildbearing.Row, 0, kMeanAgeAtChildbearing.Row, kMeanAgeAtChildbearing.Col};

// The tables whose first column labels their rows: the women's age groups label the data and
// the estimates beside them; each index table has its age groups in its label column, the first
// under the headings of all four.
// The titles over the estimates' columns: each kind of models over its families, each family
// over its two columns; first those beside the data, then those of the index table.
inline constexpr ColumnsTitle kEstimateTitles[] = {
    {{10, 12}, 8, 17},  {{11, 12}, 8, 17},  {{10, 21}, 18, 25}, {{11, 21}, 18, 25},
    {{12, 8}, 8, 9},    {{12, 10}, 10, 11}, {{12, 12}, 12, 13}, {{12, 14}, 14, 15},
    {{12, 16}, 16, 17}, {{12, 18}, 18, 19}, {{12, 20}, 20, 21}, {{12, 22}, 22, 23},
    {{12, 24}, 24, 25},
};
inline constexpr ColumnsTitle kIndexTitles[] = {
    {{10, 32}, 28, 37}, {{11, 32}, 28, 37}, {{10, 41}, 38, 45}, {{11, 41}, 38, 45},
    {{12, 28}, 28, 29}, {{12, 30}, 30, 31}, {{12, 32}, 32, 33}, {{12, 34}, 34, 35},
    {{12, 36}, 36, 37}, {{12, 38}, 38, 39}, {{12, 40}, 40, 41}, {{12, 42}, 42, 43},
    {{12, 44}, 44, 45},
};

inline constexpr LabelledTable kLabelledTables[] = {
    {{kDataHeadings.Row1, 0, kData.Row2, 25}, 4, 1, kEstimateTitles},
    {{kDataHeadings.Row1, 27, kData.Row2, 45}, 5, 1, kIndexTitles},
    {{24, 27, 31, 45}},
    {{34, 27, 41, 45}},
    {{44, 27, 51, 45}},
};

}  // namespace kalv::app::qfive
