// Whole numbers and dates as the runs read and show them: a year, day or age cell read as a
// 4-byte whole number, the dates of two enumerations (BENHR, PRESTO, CENCT), year arithmetic
// that stays within that type, and the month-and-year texts of the headings.
#pragma once

#include <QString>
#include <cstdint>

#include "worksheet/worksheet.h"

namespace kalv::app {

// The number at the start of a cell's text rounded to a 4-byte whole number, halves to the
// even neighbour (an empty or non-numeric text gives 0). Raises 6 (Overflow) when the number
// does not fit.
std::int32_t WholeNumberCell(const Worksheet& ws, int row, int col);

// The months and years of the two enumerations as the library takes them.
struct EnumerationDates {
    std::int32_t MONTH1 = 0;
    std::int32_t IYEAR1 = 0;
    std::int32_t MONTH2 = 0;
    std::int32_t IYEAR2 = 0;
};

// The months from the worksheet's two month choices (-1 for no choice), the years from two
// cells as WholeNumberCell reads them.
EnumerationDates ReadEnumerationDates(const Worksheet& ws, int yearRow1, int yearCol1, int yearRow2,
                                      int yearCol2);

// year + years as a 4-byte whole number; raises 6 (Overflow) when the sum does not fit, as the
// year arithmetic of the runs did, instead of wrapping round.
std::int32_t AddToYear(std::int32_t year, std::int64_t years);

// The first three letters of a month's name ("Jan"); "" for a code that names no month (none
// chosen, or the month 0 of a date not computed).
QString MonthAbbreviation(std::int32_t month);

// The month's full name for a date label. No month chosen (-1) has no name; neither has a code
// outside 1 to 12, so that the library's message on the month is what the user sees.
QString MonthName(std::int32_t month);

// A year as decimal text after one blank (a minus sign for a negative one). The year after or
// before is reckoned beyond the 4-byte range, so the label of an extreme year is still written.
QString YearText(std::int64_t year);

// "  " & the month's first three letters & " " & Str(year): "  Jul  1990". A month code that
// names no month shows no month ("    1990").
QString EnumerationHeading(std::int32_t month, std::int32_t year);

}  // namespace kalv::app
