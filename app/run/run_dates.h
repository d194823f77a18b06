// Whole numbers and dates as the CENCT and PROJCT runs read and show them: a year, day or age
// cell read as a 4-byte whole number, year arithmetic that stays within that type, and the
// month-and-year texts of their headings.
#pragma once

#include <QString>
#include <cstdint>

#include "worksheet/worksheet.h"

namespace kalv::app {

// The number at the start of a cell's text rounded to a 4-byte whole number, halves to the
// even neighbour (an empty or non-numeric text gives 0). Raises 6 (Overflow) when the number
// does not fit.
std::int32_t WholeNumberCell(const Worksheet& ws, int row, int col);

// year + years as a 4-byte whole number; raises 6 (Overflow) when the sum does not fit, as the
// year arithmetic of the runs did, instead of wrapping round.
std::int32_t AddToYear(std::int32_t year, std::int64_t years);

// The first three letters of a month's name; "" for a code that names no month (none chosen).
QString MonthAbbreviation(std::int32_t month);

// "  " & the month's first three letters & " " & Str(year): "  Jul  1990". A month code that
// names no month shows no month ("    1990").
QString EnumerationHeading(std::int32_t month, std::int32_t year);

}  // namespace kalv::app
