#include "applications/projection_periods.h"

#include <algorithm>

#include "applications/projct_layout.h"

namespace kalv::app {

namespace {

// " " & Str(y) & "-" & LTrim(Str(y + 1)): the period that starts in year y.
QString periodLabel(std::int64_t y) {
    const QString start = y < 0 ? QString::number(y) : u' ' + QString::number(y);
    return u' ' + start + u'-' + QString::number(y + 1);
}

// A label, left out below the grid's last row.
void writeLabel(Worksheet& ws, std::int64_t row, const QString& text) {
    using namespace projct;
    if (row < ws.SS.Rows()) ws.SS.SetText(int(row), kPeriodLabelColumn, text);
}

}  // namespace

void WriteProjectionPeriodLabels(Worksheet& ws, std::int64_t base, std::int64_t end) {
    using namespace projct;
    // A projection spans 100 years at most.
    const std::int64_t span = std::min<std::int64_t>(end - base, 100);
    // The rows of the periods between and the two below them are emptied.
    for (int r = kFirstPeriodRow; r <= kLastPeriodRow + 2; ++r) writeLabel(ws, r, QString());
    // Each period's label goes in the row above its first row.
    writeLabel(ws, kInitialRow - 1, periodLabel(base));
    for (std::int64_t p = 1; p <= span - 2; ++p) {
        writeLabel(ws, kFirstPeriodRow - 1 + p, periodLabel(base + p));
    }
    writeLabel(ws, kFinalRow - 1, periodLabel(end - 1));
}

}  // namespace kalv::app
