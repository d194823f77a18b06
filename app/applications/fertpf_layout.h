// Where the FERTPF worksheet holds its two enumerations, one below the other, and the results
// of each: the cells its template lays out and its run, data files and tests read.
#pragma once

#include "worksheet/labelled_blocks.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app::fertpf {

inline constexpr Cell kTitle{1, 1};

// Rows between the two enumerations' blocks; the second is optional.
inline constexpr int kSecondBlock = 26;

// Each enumeration: its month and year, how its fertility pattern is tabulated, and the
// children ever born and the pattern of the age groups 15-20 ... 45-50.
inline constexpr Cell kMonth1{6, 1};
inline constexpr Cell kYear1{7, 1};
inline constexpr Cell kTabulation1{9, 1};
inline constexpr CellRange kEverBorn1{17, 1, 23, 1};
inline constexpr CellRange kPattern1{17, 2, 23, 2};
inline constexpr Cell kMonth2{kMonth1.Row + kSecondBlock, kMonth1.Col};
inline constexpr Cell kYear2{kYear1.Row + kSecondBlock, kYear1.Col};
inline constexpr Cell kTabulation2{kTabulation1.Row + kSecondBlock, kTabulation1.Col};
inline constexpr CellRange kEverBorn2{kEverBorn1.Row1 + kSecondBlock, kEverBorn1.Col1,
                                      kEverBorn1.Row2 + kSecondBlock, kEverBorn1.Col2};
inline constexpr CellRange kPattern2{kPattern1.Row1 + kSecondBlock, kPattern1.Col1,
                                     kPattern1.Row2 + kSecondBlock, kPattern1.Col2};

// What a run brings into view on an input error: an enumeration's heading down to its month,
// its year or its tabulation, and its values with their headings.
inline constexpr CellRange kToMonth1{4, 0, 6, 1};
inline constexpr CellRange kToTabulation1{4, 0, 9, 1};
inline constexpr CellRange kValues1{12, 0, 23, 2};
inline constexpr CellRange kToMonth2{30, 0, 32, 1};
inline constexpr CellRange kToYear2{30, 0, 33, 1};
inline constexpr CellRange kToTabulation2{30, 0, 35, 1};
inline constexpr CellRange kValues2{38, 0, 49, 2};

// The results beside each enumeration's values, from the row above its block's headings on
// (the block's base row); the dates they refer to, the name of the method used, and the whole
// result area a run empties first.
inline constexpr int kResultBase1 = 10;
inline constexpr int kResultBase2 = kResultBase1 + kSecondBlock;
inline constexpr Cell kRatesDate1{15, 0};
inline constexpr Cell kRatesDate2{kRatesDate1.Row + kSecondBlock, 0};
inline constexpr Cell kMethod{2, 0};
inline constexpr CellRange kResults{3, 3, 53, 11};

// The texts above each enumeration's headings that name its table, which a page that goes on
// with the table repeats: the enumeration's name in two rows, and above the second one's the
// note that it is optional.
inline constexpr Cell kEnumerationName1{4, 1};
inline constexpr Cell kOptionalNote{kSecondBlock + 3, 0};
inline constexpr ColumnsTitle kFirstTitles[] = {
    {kEnumerationName1, kEverBorn1.Col1, kResults.Col2},
    {{kEnumerationName1.Row + 1, kEnumerationName1.Col}, kEverBorn1.Col1, kResults.Col2},
};
inline constexpr ColumnsTitle kSecondTitles[] = {
    {kOptionalNote, kEverBorn2.Col1, kResults.Col2},
    {{kEnumerationName1.Row + kSecondBlock, kEnumerationName1.Col}, kEverBorn2.Col1, kResults.Col2},
    {{kEnumerationName1.Row + kSecondBlock + 1, kEnumerationName1.Col},
     kEverBorn2.Col1,
     kResults.Col2},
};

// The tables whose first column labels their rows: each enumeration's age groups label its
// values and results, and its mean age and total below.
inline constexpr LabelledTable kLabelledTables[] = {
    {{11, 0, 26, kResults.Col2}, 6, 1, kFirstTitles},
    {{11 + kSecondBlock, 0, 26 + kSecondBlock, kResults.Col2}, 6, 1, kSecondTitles},
};

}  // namespace kalv::app::fertpf
