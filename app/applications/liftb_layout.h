// Where the LIFTB worksheet holds its choices and its life table: the cells its template lays
// out and its run, data files and tests read. The data block is the one LIFTB shares with
// STABLE (life_table_input.h).
#pragma once

#include "applications/life_table_input.h"
#include "applications/life_table_display.h"
#include "worksheet/labelled_blocks.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app::liftb {

inline constexpr Cell kTitle{1, 1};
inline constexpr Cell kSex{3, 2};
inline constexpr Cell kDataType{4, 2};
inline constexpr Cell kOpenAgeGroup{5, 2};

// The label and the choice of a row, brought into view when the choice is refused.
inline constexpr CellRange kSexRow{3, 1, 3, 2};
inline constexpr CellRange kDataTypeRow{4, 1, 4, 2};
// The age groups from 25-30 and from 40-45 up, with their values.
inline constexpr CellRange kAgesFrom25{15, 0, 29, 1};
inline constexpr CellRange kAgesFrom40{18, 0, 29, 1};

// The life table: its heading row and the column of its ages; its values and summary table
// follow to the right, all within the result block.
inline constexpr Cell kTableHeading{8, 3};
inline constexpr CellRange kResults{9, 3, 36, 12};

// The tables whose first column labels their rows: the age groups of column 0 label the data, the
// life table's own ages, down to the widest open age group 100+, label its values (a page of its
// values holds them, not the data's), and the summary table has its labels in its first column.
inline constexpr int kLastAgeRow = LifeTableAgeRow(kTableHeading.Row, 100);
inline constexpr LabelledTable kLabelledTables[] = {
    {life_table_input::kBlockWithExactAges},
    {{kTableHeading.Row, kTableHeading.Col, kLastAgeRow, kResults.Col2}},
    {{8, 14, 14, 15}},
};

}  // namespace kalv::app::liftb
