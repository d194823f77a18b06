/*
 * Reads the whole numbers and enumeration dates the runs take from cells and combo choices, does
 * year arithmetic that raises Overflow rather than wrapping, and builds the month and year texts
 * of headings. The month texts index the program's shared list of month names by month code.
 */
#include "run/run_dates.h"

#include <limits>

#include "common/numbers.h"
#include "common/run_error.h"
#include "run/run_frame.h"
#include "program/globals.h"

namespace kalv::app {

std::int32_t WholeNumberCell(const Worksheet& ws, int row, int col) {
    return CLng(CellValue(ws, row, col));
}

EnumerationDates ReadEnumerationDates(const Worksheet& ws, int yearRow1, int yearCol1, int yearRow2,
                                      int yearCol2) {
    EnumerationDates dates;
    dates.MONTH1 = ws.ComboVariableMonth1;
    dates.MONTH2 = ws.ComboVariableMonth2;
    dates.IYEAR1 = WholeNumberCell(ws, yearRow1, yearCol1);
    dates.IYEAR2 = WholeNumberCell(ws, yearRow2, yearCol2);
    return dates;
}

std::int32_t AddToYear(std::int32_t year, std::int64_t years) {
    // The sum is taken in 64 bits so it cannot overflow itself: 2147483647 + 1 gives 2147483648,
    // above the 4-byte maximum, and raises Overflow.
    const std::int64_t sum = static_cast<std::int64_t>(year) + years;
    if (sum < std::numeric_limits<std::int32_t>::min() ||
        sum > std::numeric_limits<std::int32_t>::max()) {
        raiseError(err::Overflow);
    }
    return static_cast<std::int32_t>(sum);
}

QString MonthAbbreviation(std::int32_t month) {
    const auto& names = globals().MonthNames;
    // Any index outside the name list, such as -1 for no choice, gives an empty text instead of
    // reading past the list.
    if (month < 0 || month >= static_cast<std::int32_t>(names.size())) return {};
    return names[static_cast<std::size_t>(month)].left(3);
}

QString MonthName(std::int32_t month) {
    // Only codes 1 to 12 reach the list here; 0 and -1 give an empty text.
    if (month < 1 || month > 12) return QString();
    return globals().MonthNames[static_cast<std::size_t>(month)];
}

QString YearText(std::int64_t year) { return Str(static_cast<double>(year)); }

QString EnumerationHeading(std::int32_t month, std::int32_t year) {
    return QStringLiteral("  ") + MonthAbbreviation(month) + u' ' + Str(year);
}

}  // namespace kalv::app
