/*
 * Reads the abridged input series of a life-table worksheet into a 101-element array and writes a
 * finished life table back to a worksheet. On input, ReadLifeTableInput fills QXMX and then calls
 * LifeTableOpenAge, OutputOpenAge and SurvivorsToProbabilities in that order, because the
 * conversion needs NFIN to know where the series ends. On output, WriteLifeTableBlock runs the
 * smaller writers in a fixed order. The clearing comes first, so that nothing written afterwards
 * is erased. The column formats come last.
 */
#include "run/life_table_block.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "applications/life_table_input.h"
#include "common/numbers.h"
#include "run/life_table_messages.h"
#include "run/run_frame.h"

namespace kalv::app {

// --- input ------------------------------------------------------------------------------------

std::int32_t LifeTableOpenAge(const RealArray& QXMX, std::int32_t dataType) {
    // A value at age 1 alone gives 3; the loop below overrides it as soon as any five-year age has
    // a value.
    std::int32_t NFIN = QXMX(2) != 0 ? 3 : 0;
    // k runs 96, 91, ..., 6, 1 (ages 95 down to 0), and the first non-zero from the top wins: a
    // last value at age 80 (k = 81) gives 85.
    for (int k = 96; k >= 1; k -= 5) {
        if (QXMX(k) != 0) {
            NFIN = k + 4;
            break;
        }
    }
    // l(x) is given at exact ages, so the five years added by the loop are taken back (85 becomes
    // 80). Element 101 (age 100) is outside the loop and is tested on its own.
    if (dataType == 3) {
        NFIN -= 5;
        if (QXMX(101) != 0) NFIN = 100;
    }
    return NFIN;
}

std::int32_t OutputOpenAge(std::int32_t oag, std::int32_t NFIN) {
    // 0 ("Same as input data") and -1 (no choice) both fall back to the input's own open age; any
    // other choice is used as it stands.
    return (oag == 0 || oag == -1) ? NFIN : oag;
}

bool SurvivorsToProbabilities(RealArray& QXMX, std::int32_t NFIN) {
    // Only positivity is tested: the library itself refuses what the conversion makes of l(x)
    // values that do not decrease.
    bool positive = QXMX(1) > 0 && QXMX(2) > 0;
    // For NFIN = 80, i runs 6, 11, ..., 76, so ages 5 to 75 are tested. The open age's value at
    // element 81 is not tested.
    for (int i = 6; i <= NFIN - 4; i += 5) positive = positive && QXMX(i) > 0;
    if (!positive) return false;
    // Each step divides by l values not yet converted; the open age keeps its l value.
    QXMX(1) = 1 - QXMX(2) / QXMX(1);
    QXMX(2) = 1 - QXMX(6) / QXMX(2);
    // The last step (i = NFIN - 4) divides the open age's l value by that of the age five years
    // before, and that l value stays as it is.
    for (int i = 6; i <= NFIN - 4; i += 5) QXMX(i) = 1 - QXMX(i + 5) / QXMX(i);
    return true;
}

bool ReadLifeTableInput(Worksheet& ws, LifeTableInput& input) {
    RealArray& QXMX = input.QXMX;
    const std::int32_t dataType = ws.ComboVariableDataType;
    input.DataType = dataType;

    // The series: ages 0 and 1, then 5, 10, ..., 95 (and 100 for l(x)) from the third row on.
    const CellRange& values = life_table_input::kValues;
    // w counts the value rows from 1, so the worksheet row of value w is before + w. Data type -1
    // (none) is at most 2 and reads the shorter series.
    const int before = values.Row1 - 1;  // the row before the first value
    const int last = (dataType <= 2 ? values.Row2 : life_table_input::kLastExactAge.Row) - before;
    for (int w = 1; w <= last; ++w)
        QXMX(LifeTableArrayRow(w)) = CellValue(ws, before + w, values.Col1);

    // NFIN must be found before NUMOUT, which falls back to it, and before the l(x) conversion,
    // which stops at it.
    input.NFIN = LifeTableOpenAge(QXMX, dataType);
    input.NUMOUT = OutputOpenAge(ws.ComboVariableOAG, input.NFIN);
    input.NTYPE = dataType;

    if (dataType == 3) {
        if (!SurvivorsToProbabilities(QXMX, input.NFIN)) {
            // The input block is brought into view before the message. NFIN and NUMOUT are already
            // set, but NTYPE still holds 3.
            DisplayCell(ws, life_table_input::kBlockWithExactAges);
            ShowRunMessage(LxInputMessage());
            return false;
        }
        // After the conversion the library is handed q(x,n), so it is told data type 1.
        input.NTYPE = 1;
    }
    return true;
}

// --- output -----------------------------------------------------------------------------------

void EmptyCells(Worksheet& ws, const CellRange& range) {
    // A reversed range, such as the layout's default {0, 0, -1, -1}, means that nothing is
    // cleared.
    if (range.Row2 < range.Row1 || range.Col2 < range.Col1) return;
    ws.SS.SetText(range.Row1, range.Col1, range.Row2, range.Col2, QString());
}

// The line spans the ten columns C to C + 9 that the headings fill.
void WriteLifeTableHeadingLine(Worksheet& ws, int H, int C) { DrawHeadingLine(ws, H, C, H, C + 9); }

void WriteLifeTableHeadings(Worksheet& ws, int H, int C) {
    static const std::array<QString, 10> headings = {
        QStringLiteral("       Age"),  QStringLiteral("     m(x,n)"), QStringLiteral("     q(x,n)"),
        QStringLiteral("       l(x)"), QStringLiteral("     d(x,n)"), QStringLiteral("     L(x,n)"),
        QStringLiteral("     S(x,n)"), QStringLiteral("       T(x)"), QStringLiteral("       e(x)"),
        QStringLiteral("     a(x,n)"),
    };
    // The headings take the order of the columns: the age in column C, then life-table columns 1
    // to 9 in C + 1 to C + 9.
    for (int j = 0; j < 10; ++j) ws.SS.SetText(H, C + j, headings[j]);
}

void WriteLifeTableAges(Worksheet& ws, int H, int C, int n) {
    // Row a + 1 of the life-table array holds age a.
    for (int k = 1; k <= n; ++k) ws.SS.SetNumber(H + k, C, LifeTableArrayRow(k) - 1);
}

void WriteLifeTableRows(Worksheet& ws, int H, int C, int n,
                        const std::function<double(int k, int j)>& value) {
    // Each age row is written in full: the age first, then value(k, j) for j = 1 to 9 in column C
    // + j.
    WriteLifeTableAges(ws, H, C, n);
    for (int k = 1; k <= n; ++k) {
        for (int j = 1; j <= 9; ++j) ws.SS.SetNumber(H + k, C + j, value(k, j));
    }
}

void WriteSurvivorshipNotes(Worksheet& ws, int H, int C, int n, int A) {
    // The notes start two rows below the last age row, leaving one row blank.
    ws.SS.SetText(H + n + 2, C + 1,
                  QStringLiteral("First entry of S(x,n) is for survivorship of 5 cohorts of birth "
                                 "to age group 0-4 = L(0,5) / 500000"));
    ws.SS.SetText(H + n + 3, C + 1,
                  QStringLiteral("Second entry of S(x,n) is for S(0,5) = L(5,5) / L(0,5)"));
    // Example: A = 85 gives "Last entry of S(x,n) is S(80+,5) = T(85) / T(80)".
    ws.SS.SetText(H + n + 4, C + 1,
                  QStringLiteral("Last entry of S(x,n) is S(") + Str(A - 5) +
                      QStringLiteral("+,5) = T(") + Str(A) + QStringLiteral(") / T(") + Str(A - 5) +
                      QStringLiteral(")"));
}

std::optional<double> RunSurvivorRatio(double lxn, double lx) { return Divide(lxn, lx); }

void WriteSummaryTable(Worksheet& ws, int H, int C, int n, const QString& notAvailable) {
    WriteSummaryHeadings(ws, H, C);
    // RunSurvivorRatio is the division that WriteSummaryValues uses for its l(x + n) / l(x)
    // values.
    WriteSummaryValues(ws, H, C, n, notAvailable, RunSurvivorRatio);
}

void EmptySummaryTable(Worksheet& ws, int H, int C) { EmptyCells(ws, {H, C + 11, H + 6, C + 12}); }

void SetLifeTableFormats(Worksheet& ws, int C) {
    static const std::array<QString, 9> formats = {
        QStringLiteral("0.00000"), QStringLiteral("0.00000"), QStringLiteral("0."),
        QStringLiteral("0."),      QStringLiteral("0."),      QStringLiteral("0.00000"),
        QStringLiteral("0."),      QStringLiteral("0.000"),   QStringLiteral("0.000"),
    };
    // Formats follow life-table columns 1 to 9: m and q with five decimals, l, d and L whole, S
    // with five decimals, T whole, e and a with three decimals. Column C + 12 holds the summary
    // values.
    for (int j = 1; j <= 9; ++j) ws.SS.SetColFormat(C + j, formats[j - 1]);
    ws.SS.SetColFormat(C + 12, QStringLiteral("0.00000"));
}

void WriteLifeTableBlock(Worksheet& ws, const RealArray& LT, const LifeTableLayout& layout) {
    const int H = layout.H;
    const int C = layout.C;
    // The emptied block and its headings.
    EmptyCells(ws, layout.Clear);
    WriteLifeTableHeadingLine(ws, H, C);
    WriteLifeTableHeadings(ws, H, C);
    // The rows of the table; those of ages 0 and 1 are written whatever the open age group.
    const int n = LifeTableRowCount(layout.A);
    WriteLifeTableRows(ws, H, C, std::max(n, 2),
                       [&LT](int k, int j) { return LT(LifeTableArrayRow(k), j); });
    // The open age group marked and the notes on survivorship.
    WriteOpenAgeMarks(ws, H, C, n);
    WriteSurvivorshipNotes(ws, H, C, n, layout.A);
    // The summary, or its cells emptied, and the column formats.
    if (layout.Summary)
        WriteSummaryTable(ws, H, C, n, layout.NotAvailable);
    else
        EmptySummaryTable(ws, H, C);
    SetLifeTableFormats(ws, C);
}

}  // namespace kalv::app
