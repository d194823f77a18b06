/*
 * Works out the age-row count and array rows of a displayed life table and writes its open-age
 * marks and its six-entry summary table. The summary values are read back from the l(x) column as
 * the worksheet shows it, so they follow whatever the run wrote there.
 */
#include "applications/life_table_display.h"

#include "common/numbers.h"

namespace kalv::app {

namespace {

// A cell's number as it stands: the number written there, else the number its text begins with.
double cellNumber(const Worksheet& ws, int row, int col) {
    // A cell holding text is parsed with Val, so the summary works whether the run stored numbers
    // or strings.
    return ws.SS.IsNumber(row, col) ? ws.SS.Value(row, col) : Val(ws.SS.Text(row, col));
}

}  // namespace

// For A = 85: 85 / 5 + 2 = 19 age rows, ages 0 and 1 taking two rows and then one row for every
// five years; A = 82 gives 18.4, rounded to 18.
int LifeTableRowCount(int A) { return static_cast<int>(roundHalfEven(A / 5.0 + 2)); }

// Rows 1 and 2 are ages 0 and 1; from k = 3 the age is 5(k - 2), so k = 3 gives array row 6, the
// row of age 5 when row 1 holds age 0.
int LifeTableArrayRow(int k) { return k <= 2 ? k : 5 * k - 9; }

void WriteOpenAgeMarks(Worksheet& ws, int H, int C, int n) {
    const QString mark = QStringLiteral("         ...");
    ws.SS.SetText(H + n, C + 2, mark);
    ws.SS.SetText(H + n, C + 6, mark);
}

void WriteSummaryHeadings(Worksheet& ws, int H, int C) {
    ws.SS.SetText(H, C + 11, QStringLiteral("        Summary table"));
    for (std::size_t i = 0; i < kSummaryProbabilities.size(); ++i) {
        ws.SS.SetText(H + 1 + int(i), C + 11, QString::fromLatin1(kSummaryProbabilities[i].label));
    }
}

void WriteSummaryValues(Worksheet& ws, int H, int C, int n, const QString& notAvailable,
                        const SurvivorRatio& ratio) {
    auto l = [&](int y) { return cellNumber(ws, LifeTableAgeRow(H, y), C + 3); };
    for (std::size_t i = 0; i < kSummaryProbabilities.size(); ++i) {
        const SummaryProbability& p = kSummaryProbabilities[i];
        const int row = H + 1 + int(i);
        // A table too short for the probability shows the caller's text; otherwise ratio decides,
        // and 1 - l(x+n)/l(x) is written: l(15) = 0.9 and l(35) = 0.85 give about 0.0556.
        if (!TableReaches(p, n)) {
            ws.SS.SetText(row, C + 12, notAvailable);
        } else if (const std::optional<double> r = ratio(l(p.xn), l(p.x))) {
            ws.SS.SetNumber(row, C + 12, 1 - *r);
        } else {
            ws.SS.SetText(row, C + 12, QString());
        }
    }
}

}  // namespace kalv::app
