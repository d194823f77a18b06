// The data block of the LIFTB, STABLE and COMPAR worksheets, laid out by the choice of data
// type: one input row per age group for q(x,n) and m(x,n), one more row for l(x) by exact age.
#pragma once

#include "worksheet/worksheet.h"

namespace kalv::app {

// LIFTB and STABLE: age groups 0-1 ... 95-100 in rows 9 to 29, exact ages 0 ... 100 in rows
// 9 to 30.
void ChooseLifeTableDataType(Worksheet& ws, std::int32_t code);
// COMPAR: age groups 0-1 ... 75-80 in rows 9 to 25, exact ages 0 ... 80 in rows 9 to 26.
void ChooseComparisonDataType(Worksheet& ws, std::int32_t code);

}  // namespace kalv::app
