// Where the STABLE worksheet holds its choices and shows its intrinsic rates and stable age
// distribution: the cells its template lays out and its run, data files and tests read. The
// data block is the life-table input's.
#pragma once

#include "worksheet/labelled_blocks.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app::stable {

inline constexpr Cell kTitle{1, 1};
inline constexpr Cell kSex{3, 2};
inline constexpr Cell kDataType{4, 2};
inline constexpr Cell kGrowthRate{5, 2};
inline constexpr Cell kOpenAgeGroup{6, 2};
// The label and the choice of a row, brought into view when the choice is refused.
inline constexpr CellRange kSexRow{3, 1, 3, 2};
inline constexpr CellRange kDataTypeRow{4, 1, 4, 2};
inline constexpr CellRange kGrowthRateRow{5, 0, 5, 2};
// The age groups from 30-35 and from 45-50 up to the exact age 100, with their values.
inline constexpr CellRange kAgesFrom30{16, 0, 30, 1};
inline constexpr CellRange kAgesFrom45{19, 0, 30, 1};

// The intrinsic birth and death rates.
inline constexpr Cell kBirthRate{4, 5};
inline constexpr Cell kDeathRate{5, 5};
// The stable distribution beside the life table: a row per age group from the first row on,
// the group's label in the first column, then its proportion, the age and the proportion under
// that age.
inline constexpr int kFirstDistributionRow = 9;
inline constexpr int kDistributionAgeColumn = 14;
// What a run writes below its headings: the life table and the distribution.
inline constexpr CellRange kResults{9, 3, 36, 17};

// The tables whose first column labels their rows: the age groups of column 0 label the data,
// the life table's ages its values down to the widest open age group (100+, the row of the exact
// age 100), and the distribution's age groups its proportions.
inline constexpr LabelledTable kLabelledTables[] = {
    {{8, 0, kAgesFrom30.Row2, 1}},
    {{8, 3, kAgesFrom30.Row2, 12}},
    {{6, kDistributionAgeColumn, kAgesFrom30.Row2, kResults.Col2}, 3},
};

}  // namespace kalv::app::stable
