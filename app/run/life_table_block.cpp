#include "run/life_table_block.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/numbers.h"
#include "run/run_frame.h"

namespace kalv::app {

// --- input ------------------------------------------------------------------------------------

bool ReadLifeTableInput(Worksheet& ws, LifeTableInput& input) {
    RealArray& QXMX = input.QXMX;
    const std::int32_t dataType = ws.ComboVariableDataType;
    input.DataType = dataType;

    // The series: ages 0 and 1, then 5, 10, ..., 95 (and 100 for l(x)) in rows 11 onwards.
    QXMX(1) = CellValue(ws, 9, 1);
    QXMX(2) = CellValue(ws, 10, 1);
    const int last = dataType <= 2 ? 21 : 22;
    for (int w = 3; w <= last; ++w) QXMX(5 * w - 9) = CellValue(ws, w + 8, 1);

    // The open age group: five years past the last non-zero entry of ages 95, 90, ..., 5, 0.
    // A zero inside the series does not shorten it.
    bool found = false;
    for (int k = 96; k >= 1; k -= 5) {
        if (QXMX(k) != 0) {
            input.NFIN = k + 4;
            found = true;
            break;
        }
    }
    if (!found) input.NFIN = QXMX(2) != 0 ? 3 : 0;

    // l(x) is given at exact ages: its last non-zero entry is the open age group itself.
    if (dataType == 3) {
        input.NFIN -= 5;
        if (QXMX(101) != 0) input.NFIN = 100;
    }

    const std::int32_t oag = ws.ComboVariableOAG;
    input.NUMOUT = (oag == 0 || oag == -1) ? input.NFIN : oag;
    input.NTYPE = dataType;

    if (dataType == 3) {
        // Only positivity is tested: the library itself refuses what the conversion makes of
        // l(x) values that do not decrease.
        bool positive = QXMX(1) > 0 && QXMX(2) > 0;
        for (int i = 6; i <= input.NFIN - 4; i += 5) positive = positive && QXMX(i) > 0;
        if (!positive) {
            DisplayCell(ws, 8, 0, 30, 1);
            ShowRunMessage(QStringLiteral(
                "Error: Check that input l(x) values are withing the range of 0 and 100000, all "
                "values are decreasing and that no values are missing."));
            return false;
        }
        // Each step divides by l values not yet converted; the open age keeps its l value.
        QXMX(1) = 1 - QXMX(2) / QXMX(1);
        QXMX(2) = 1 - QXMX(6) / QXMX(2);
        for (int i = 6; i <= input.NFIN - 4; i += 5) QXMX(i) = 1 - QXMX(i + 5) / QXMX(i);
        input.NTYPE = 1;
    }
    return true;
}

// --- output -----------------------------------------------------------------------------------

namespace {

// The grid row of age y (0, 1 or a multiple of 5) in a table headed at row H.
int ageRow(int H, int y) {
    if (y == 0) return H + 1;
    if (y == 1) return H + 2;
    return H + 2 + y / 5;
}

// A cell's number as it stands: the number written there, else the number its text begins with.
double cellNumber(const Worksheet& ws, int row, int col) {
    return ws.SS.IsNumber(row, col) ? ws.SS.Value(row, col) : CellValue(ws, row, col);
}

}  // namespace

int LifeTableRowCount(int A) { return static_cast<int>(roundHalfEven(A / 5.0 + 2)); }

int LifeTableArrayRow(int k) { return k <= 2 ? k : 5 * k - 9; }

void EmptyCells(Worksheet& ws, const CellRange& range) {
    if (range.Row2 < range.Row1 || range.Col2 < range.Col1) return;
    ws.SS.SetText(range.Row1, range.Col1, range.Row2, range.Col2, QString());
}

void WriteLifeTableHeadingLine(Worksheet& ws, int H, int C) { DrawHeadingLine(ws, H, C, H, C + 9); }

void WriteLifeTableHeadings(Worksheet& ws, int H, int C) {
    static const std::array<QString, 10> headings = {
        QStringLiteral("       Age"),  QStringLiteral("     m(x,n)"), QStringLiteral("     q(x,n)"),
        QStringLiteral("       l(x)"), QStringLiteral("     d(x,n)"), QStringLiteral("     L(x,n)"),
        QStringLiteral("     S(x,n)"), QStringLiteral("       T(x)"), QStringLiteral("       e(x)"),
        QStringLiteral("     a(x,n)"),
    };
    for (int j = 0; j < 10; ++j) ws.SS.SetText(H, C + j, headings[j]);
}

void WriteLifeTableRows(Worksheet& ws, int H, int C, int n,
                        const std::function<double(int k, int j)>& value) {
    for (int k = 1; k <= n; ++k) {
        const int age = k == 1 ? 0 : k == 2 ? 1 : 5 * k - 10;
        ws.SS.SetNumber(H + k, C, age);
        for (int j = 1; j <= 9; ++j) ws.SS.SetNumber(H + k, C + j, value(k, j));
    }
}

void WriteOpenAgeMarks(Worksheet& ws, int H, int C, int n) {
    const QString mark = QStringLiteral("         ...");
    ws.SS.SetText(H + n, C + 2, mark);
    ws.SS.SetText(H + n, C + 6, mark);
}

void WriteSurvivorshipNotes(Worksheet& ws, int H, int C, int n, int A) {
    ws.SS.SetText(H + n + 2, C + 1,
                  QStringLiteral("First entry of S(x,n) is for survivorship of 5 cohorts of birth "
                                 "to age group 0-4 = L(0,5) / 500000"));
    ws.SS.SetText(H + n + 3, C + 1,
                  QStringLiteral("Second entry of S(x,n) is for S(0,5) = L(5,5) / L(0,5)"));
    ws.SS.SetText(H + n + 4, C + 1,
                  QStringLiteral("Last entry of S(x,n) is S(") + Str(A - 5) +
                      QStringLiteral("+,5) = T(") + Str(A) + QStringLiteral(") / T(") + Str(A - 5) +
                      QStringLiteral(")"));
}

void WriteSummaryTable(Worksheet& ws, int H, int C, int n, const QString& notAvailable) {
    ws.SS.SetText(H, C + 11, QStringLiteral("        Summary table"));
    static const std::array<QString, 6> labels = {
        QStringLiteral("q(0,5)="),   QStringLiteral("q(15,20)="), QStringLiteral("q(15,35)="),
        QStringLiteral("q(15,45)="), QStringLiteral("q(30,40)="), QStringLiteral("q(60,20)="),
    };
    for (int i = 0; i < 6; ++i) ws.SS.SetText(H + 1 + i, C + 11, labels[i]);

    auto l = [&](int y) { return cellNumber(ws, ageRow(H, y), C + 3); };
    // q(x,n) = 1 - l(x + n) / l(x); the last two need ages 70 and 80 in the table.
    struct Summary {
        int x, xn, rowsNeeded;
    };
    static constexpr std::array<Summary, 6> values = {{
        {0, 5, 0},
        {15, 35, 0},
        {15, 50, 0},
        {15, 60, 0},
        {30, 70, 16},
        {60, 80, 18},
    }};
    for (int i = 0; i < 6; ++i) {
        const Summary& s = values[i];
        if (n < s.rowsNeeded) {
            ws.SS.SetText(H + 1 + i, C + 12, notAvailable);
        } else {
            ws.SS.SetNumber(H + 1 + i, C + 12, 1 - Divide(l(s.xn), l(s.x)));
        }
    }
}

void EmptySummaryTable(Worksheet& ws, int H, int C) { EmptyCells(ws, {H, C + 11, H + 6, C + 12}); }

void SetLifeTableFormats(Worksheet& ws, int C) {
    static const std::array<QString, 9> formats = {
        QStringLiteral("0.00000"), QStringLiteral("0.00000"), QStringLiteral("0."),
        QStringLiteral("0."),      QStringLiteral("0."),      QStringLiteral("0.00000"),
        QStringLiteral("0."),      QStringLiteral("0.000"),   QStringLiteral("0.000"),
    };
    for (int j = 1; j <= 9; ++j) ws.SS.SetColFormat(C + j, formats[j - 1]);
    ws.SS.SetColFormat(C + 12, QStringLiteral("0.00000"));
}

void WriteLifeTableBlock(Worksheet& ws, const RealArray& LT, const LifeTableLayout& layout) {
    const int H = layout.H;
    const int C = layout.C;
    // 1 to 3.
    EmptyCells(ws, layout.Clear);
    WriteLifeTableHeadingLine(ws, H, C);
    WriteLifeTableHeadings(ws, H, C);
    // 4, 5. The rows of ages 0 and 1 are written whatever the open age group.
    const int n = LifeTableRowCount(layout.A);
    WriteLifeTableRows(ws, H, C, std::max(n, 2),
                       [&LT](int k, int j) { return LT(LifeTableArrayRow(k), j); });
    // 6, 7.
    WriteOpenAgeMarks(ws, H, C, n);
    WriteSurvivorshipNotes(ws, H, C, n, layout.A);
    // 8, 9.
    if (layout.Summary)
        WriteSummaryTable(ws, H, C, n, layout.NotAvailable);
    else
        EmptySummaryTable(ws, H, C);
    SetLifeTableFormats(ws, C);
}

}  // namespace kalv::app
