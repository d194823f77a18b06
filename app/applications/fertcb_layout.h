// Where the FERTCB worksheet holds its two enumerations, side by side, and the rates consistent
// with them: the cells its template lays out and its run, data files and tests read.
#pragma once

#include "worksheet/labelled_blocks.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app::fertcb {

inline constexpr Cell kTitle{1, 1};

// Each enumeration: its labels in one column, its month, year and children ever born of the
// age groups 15-20 ... 45-50 in the next; the second is optional.
inline constexpr Cell kMonth1{6, 1};
inline constexpr Cell kYear1{7, 1};
inline constexpr CellRange kEverBorn1{17, 1, 23, 1};
inline constexpr Cell kMonth2{6, 6};
inline constexpr Cell kYear2{7, 6};
inline constexpr CellRange kEverBorn2{17, 6, 23, 6};

// What a run brings into view on an input error (999: to the last column).
inline constexpr CellRange kEnumerationDates{4, 0, 7, 999};
inline constexpr CellRange kEverBorn{12, 0, 23, 999};

// The rates consistent with each enumeration's children ever born, beside them, under a
// heading of four rows; their mean age and total below, the dates they refer to above, and
// the name of the method used in row 2.
inline constexpr CellRange kRates1{17, 2, 23, 2};
inline constexpr CellRange kRates2{17, 7, 23, 7};
inline constexpr int kRateHeadingRow = 11;
inline constexpr int kMeanAgeRow = 25;
inline constexpr int kTotalFertilityRow = 26;
inline constexpr Cell kRatesDate1{15, 0};
inline constexpr Cell kRatesDate2{15, 5};
inline constexpr Cell kMethod{2, 0};

// The texts above each enumeration's headings that name its table, which a page that goes on
// with the table repeats: the enumeration's name in rows 4 and 5, and the second one's
// "** Optional **" above it and above its headings.
inline constexpr int kEnumerationNameRow = 4;
inline constexpr int kOptionalRows[] = {3, 10};
inline constexpr ColumnsTitle kFirstTitles[] = {
    {{kEnumerationNameRow, kMonth1.Col}, kEverBorn1.Col1, kRates1.Col2},
    {{kEnumerationNameRow + 1, kMonth1.Col}, kEverBorn1.Col1, kRates1.Col2},
};
inline constexpr ColumnsTitle kSecondTitles[] = {
    {{kOptionalRows[0], kMonth2.Col}, kEverBorn2.Col1, kRates2.Col2},
    {{kEnumerationNameRow, kMonth2.Col}, kEverBorn2.Col1, kRates2.Col2},
    {{kEnumerationNameRow + 1, kMonth2.Col}, kEverBorn2.Col1, kRates2.Col2},
    {{kOptionalRows[1], kMonth2.Col}, kEverBorn2.Col1, kRates2.Col2},
};

// The tables whose first column labels their rows: each enumeration's age groups label its
// children ever born and rates, and its mean age and total below.
inline constexpr LabelledTable kLabelledTables[] = {
    {{kRateHeadingRow, 0, kTotalFertilityRow, kRates1.Col2}, 6, 1, kFirstTitles},
    {{kRateHeadingRow, kEverBorn2.Col1 - 1, kTotalFertilityRow, kRates2.Col2}, 6, 1, kSecondTitles},
};

}  // namespace kalv::app::fertcb
