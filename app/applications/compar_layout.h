// Where the COMPAR worksheet holds its choices and the life expectancies it implies: the cells
// its template lays out and its run, data files and tests read. The data block is laid out by
// the data type (life_table_input.h).
#pragma once

#include "worksheet/labelled_blocks.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app::compar {

inline constexpr Cell kTitle{1, 1};
inline constexpr Cell kSex{3, 2};
inline constexpr Cell kDataType{4, 2};

// What a run brings into view on an input error: the age groups from 50-55 on with their
// values, and the label and choice of a row.
inline constexpr CellRange kAgesFrom50{20, 0, 26, 1};
inline constexpr CellRange kDataTypeRow{4, 1, 4, 2};
inline constexpr CellRange kSexRow{3, 1, 3, 2};

// The implied life expectancy at birth of each age group 0-1 ... 75-80 (rows) by family (the
// five Orvanta ones, then the four Coale-Demeny ones), beside the input values; the three
// average deviations from the median and the difference of the medians below; the whole
// result block emptied before a run writes it.
inline constexpr CellRange kExpectancies{9, 2, 25, 10};
inline constexpr int kFirstDeviationRow = 29;
inline constexpr int kMedianDifferenceRow = 33;
inline constexpr CellRange kResults{9, 2, 36, 10};

// The tables whose first column labels their rows: the age groups label the data and the
// expectancies beside them; the deviations' rows below, under their caption, name their ages
// in texts that run over the empty column after it.
// The titles over the expectancies' columns: of all nine families and of each kind of models.
inline constexpr int kFirstCoaleDemenyCol = kResults.Col1 + 5;
inline constexpr ColumnsTitle kExpectancyTitles[] = {
    {{6, 4}, kResults.Col1, kResults.Col2},
    {{7, 3}, kResults.Col1, kFirstCoaleDemenyCol - 1},
    {{7, 8}, kFirstCoaleDemenyCol, kResults.Col2},
};

inline constexpr LabelledTable kLabelledTables[] = {
    {{6, 0, kExpectancies.Row2, kResults.Col2}, 3, 1, kExpectancyTitles},
    {{kFirstDeviationRow - 1, 0, kMedianDifferenceRow, kResults.Col2}, 1, 2},
};

}  // namespace kalv::app::compar
