// The data block of the LIFTB, STABLE and COMPAR worksheets, laid out by the choice of data
// type: one input row per age group for q(x,n) and m(x,n), one more row for l(x) by exact age.
#pragma once

#include "worksheet/worksheet.h"

namespace kalv::app {

namespace life_table_input {

// LIFTB and STABLE: the heading of the values, the age groups 0-1 ... 95-100 in column 0 and
// their values in column 1; l(x) by exact age 0 ... 100 takes one more row.
inline constexpr Cell kHeading{8, 1};
inline constexpr CellRange kValues{9, 1, 29, 1};
inline constexpr Cell kLastExactAge{30, 1};
// The values with the last exact age's row: every input cell of the block.
inline constexpr CellRange kValuesToLastExactAge{kValues.Row1, kValues.Col1, kLastExactAge.Row,
                                                 kLastExactAge.Col};
// The heading, ages and values together: the cells a run brings into view on an input error.
inline constexpr CellRange kBlock{8, 0, 29, 1};
inline constexpr CellRange kBlockWithExactAges{8, 0, 30, 1};

// COMPAR: the two heading rows of the empirical values, the age groups 0-1 ... 75-80 and their
// values; l(x) by exact age 0 ... 80 takes one more row.
inline constexpr Cell kComparisonHeading1{7, 1};
inline constexpr Cell kComparisonHeading2{8, 1};
inline constexpr CellRange kComparisonValues{9, 1, 25, 1};
inline constexpr Cell kComparisonLastExactAge{26, 1};
// The headings, ages and values together, the exact age 80 included.
inline constexpr CellRange kComparisonBlock{7, 0, 26, 1};

}  // namespace life_table_input

// LIFTB and STABLE: lays out the data block for the data type's code.
void ChooseLifeTableDataType(Worksheet& ws, std::int32_t code);
// COMPAR: the same for its shorter block.
void ChooseComparisonDataType(Worksheet& ws, std::int32_t code);

}  // namespace kalv::app
