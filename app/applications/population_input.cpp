/*
 * Turns typed years and chosen months into census date headings, and writes age-group labels
 * ending in an open group. WriteCensusDateHeadings reads each year through WholeNumberInCell and
 * builds each heading with CensusDateHeading.
 */
#include "applications/population_input.h"

#include <cmath>
#include <limits>

#include "applications/layout_helpers.h"
#include "common/numbers.h"
#include "common/run_error.h"
#include "program/globals.h"

namespace kalv::app {

using namespace layout;

std::int64_t WholeNumberInCell(const Worksheet& ws, int row, int col) {
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    double v = 0;
    try {
        v = Val(ws.SS.Text(row, col));
    } catch (const RunError&) {
        // A number too large for a double: the highest year there is.
        v = kHigh;
    }
    // NaN gives 0, and nearbyint in the default rounding mode sends 2.5 to 2. The clamp then holds
    // the value in the 32-bit range, so 3e9 becomes 2147483647.
    if (std::isnan(v)) return 0;
    v = std::nearbyint(v);
    if (v < kLow) v = kLow;
    if (v > kHigh) v = kHigh;
    return static_cast<std::int64_t>(v);
}

QString CensusDateHeading(std::int32_t month, std::int64_t year) {
    // A month of -1 is looked up as entry 0, and only the first three letters are kept.
    const QString name = LabelOrEmpty(globals().MonthNames, month == -1 ? 0 : month).left(3);
    const QString yearText = year == 0 ? QString() : StrOf(static_cast<int>(year));
    return QStringLiteral("  ") + name + u' ' + yearText;
}

void WriteCensusDateHeadings(Worksheet& ws, int yearRow, int headingRow) {
    const QString first =
        CensusDateHeading(ws.ComboVariableMonth1, WholeNumberInCell(ws, yearRow, 1));
    const QString second =
        CensusDateHeading(ws.ComboVariableMonth2, WholeNumberInCell(ws, yearRow, 2));
    ws.SS.SetText(headingRow, 1, first);
    ws.SS.SetText(headingRow, 2, second);
}

void WriteOpenAgeLabels(Worksheet& ws, int col, int firstRow, int lastRow, int firstAge,
                        const QString& closedIndent, const QString& openIndent, std::int32_t code) {
    ws.SS.SetText(firstRow, col, lastRow, col, QString());
    int row = firstRow;
    // The loop stops at the open age or at lastRow. For example, firstAge 0 and code 10 write 0-5,
    // 5-10 and 10-15, and the next step replaces the 10-15 label with "10+".
    for (int a = firstAge; a <= code && row <= lastRow; a += 5, ++row) {
        ws.SS.SetText(row, col, closedIndent + StrOf(a) + QStringLiteral(" -") + StrOf(a + 5));
    }
    // With code 0 only closed labels remain; with firstAge 0 that is the single 0-5 row.
    if (code == 0) return;
    ws.SS.SetText(row - 1, col, openIndent + StrOf(code) + QStringLiteral("+"));
}

}  // namespace kalv::app
