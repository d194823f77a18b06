// Where the COMBIN worksheet holds its choices, its two measures and its life table: the cells
// its template lays out and its run, data files and tests read.
#pragma once

#include "applications/life_table_display.h"
#include "worksheet/labelled_blocks.h"
#include "worksheet/worksheet.h"

namespace kalv::app::combin {

inline constexpr Cell kTitle{1, 1};
inline constexpr Cell kSex{3, 2};
inline constexpr Cell kPattern{4, 2};
// Which adult measure (e(20) or q(15,n)) and which early-age measure (survivors or
// probabilities of dying) the values below are.
inline constexpr Cell kAdultChoice{5, 2};
inline constexpr Cell kEarlyChoice{6, 2};
// The adult measure with its label, and the interval n of q(15,n) with its label.
inline constexpr Cell kAdultValue{8, 2};
inline constexpr Cell kAdultLabel{8, 0};
inline constexpr Cell kInterval{9, 2};
inline constexpr Cell kIntervalLabel{9, 0};
// The early-age measures to ages 1 and 5, under the heading rows that name them.
inline constexpr int kEarlyHeadingRow = 11;
inline constexpr Cell kEarly1{13, 2};
inline constexpr Cell kEarly5{14, 2};

// What a run brings into view on an input error (999: to the end of the worksheet).
inline constexpr CellRange kSexRow{3, 1, 3, 2};
inline constexpr CellRange kPatternRow{4, 0, 4, 2};
inline constexpr CellRange kAdultRows{7, 0, 10, 2};
inline constexpr CellRange kInputs{3, 0, 15, 2};
inline constexpr CellRange kInputsDown{3, 0, 999, 999};

// The life table: its heading row and the column of its ages, within the result block. Every
// table a run writes closes at age 100, in the 22nd age row (ages 0, 1, 5, ..., 100); the
// survivorship notes follow it.
inline constexpr Cell kTableHeading{7, 4};
inline constexpr CellRange kResults{8, 4, 35, 13};
inline constexpr int kOpenAge = 100;
inline constexpr int kOpenAgeRow = LifeTableAgeRow(kTableHeading.Row, kOpenAge);

// The labels that the two choices draw, which a data file's choices draw as well: those of the
// adult measure (e(20), else q(15,n) with its interval) and of the early-age measures
// (survivors, else probabilities of dying).
void WriteAdultLabels(Worksheet& ws, bool e20);
void WriteEarlyAgeLabels(Worksheet& ws, bool survivors);

// The tables whose first column labels their rows: the life table's ages label its values down
// to the open age group, and the summary table has its labels in its first column.
inline constexpr LabelledTable kLabelledTables[] = {
    {{kTableHeading.Row, kTableHeading.Col, kOpenAgeRow, kResults.Col2}},
    {{kTableHeading.Row, kResults.Col2 + 2, kTableHeading.Row + 6, kResults.Col2 + 3}},
};

}  // namespace kalv::app::combin
