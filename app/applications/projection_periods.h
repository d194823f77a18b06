// The labels of PROJCT's projection periods in the column beside the assumed levels, from the
// base and end years: written by the template when either year changes, and by the data-file
// reader and the import of earlier versions after they placed the years.
#pragma once

#include <cstdint>

#include "worksheet/worksheet.h"

namespace kalv::app {

// Empties the labels of the periods between and labels the initial period, at most 98 periods
// between and the final period, for a projection from `base` to `end` (end > base). Rows
// beyond the grid are left out.
void WriteProjectionPeriodLabels(Worksheet& ws, std::int64_t base, std::int64_t end);

}  // namespace kalv::app
