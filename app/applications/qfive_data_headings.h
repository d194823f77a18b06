// The headings of QFIVE's three data columns, which say what a data definition puts in each:
// written when the definition is chosen and when an earlier-version file gives it.
#pragma once

#include <cstdint>

#include "worksheet/worksheet.h"

namespace kalv::app {

// Rows 10 to 13 of the three data columns for a data definition. A code that names no
// definition writes only the part that depends on whether column 3 is used.
void WriteQfiveDataHeadings(Worksheet& ws, std::int32_t code);

}  // namespace kalv::app
