// CEBCS run: infant and child mortality from the children ever born and surviving per woman by
// duration of marriage: proportions dead, probabilities of dying and the corresponding
// mortality indices of the nine model families with their reference dates, and an under-five
// mortality table of the run's own making.
#include "applications/cebcs_layout.h"
#include "common/numbers.h"
#include "run/cebcs_estimates.h"
#include "run/library_object.h"
#include "run/model_family_tables.h"
#include "run/run_command.h"
#include "run/run_dates.h"
#include "run/run_error_table.h"
#include "run/run_frame.h"
#include "run/run_messages.h"

namespace kalv::app {

namespace {

const char* const kGroupLabels[7] = {"      0 -   5", "      5 - 10", "    10 - 15", "    15 - 20",
                                     "    20 - 25",   "    25 - 30",  "    30 - 35"};

void allSides(Worksheet& ws, int row1, int col1, int row2, int col2) {
    DrawBorders(ws, row1, col1, row2, col2, 1, 1, 1, 1);
}
void topRightBottom(Worksheet& ws, int row1, int col1, int row2, int col2) {
    DrawBorders(ws, row1, col1, row2, col2, 0, 1, 1, 1);
}
void topRight(Worksheet& ws, int row1, int col1, int row2, int col2) {
    DrawBorders(ws, row1, col1, row2, col2, 0, 1, 1, 0);
}

// The Orvanta and Coale-Demeny model headings (rows 10 and 11, one column in) and the family
// names under them in row 12, from column `first` (the five Orvanta ones) and `firstCD` (the
// four Coale-Demeny ones).
void familyHeadings(Worksheet& ws, int first, int firstCD) {
    ws.SS.SetText(10, first + 1, QStringLiteral("             Orvanta Models"));
    ws.SS.SetText(11, first + 1, QStringLiteral("       (Palloni-Heligman Equations)"));
    ws.SS.SetText(10, firstCD + 1, QStringLiteral("     Coale-Demeny Model"));
    ws.SS.SetText(11, firstCD + 1, QStringLiteral("      (Trussell Equations)"));
    ws.SS.SetText(12, first, QStringLiteral("   Latin Am."));
    ws.SS.SetText(12, first + 1, QStringLiteral("   Chilean"));
    ws.SS.SetText(12, first + 2, QStringLiteral("  So. Asian"));
    ws.SS.SetText(12, first + 3, QStringLiteral("    Far East"));
    ws.SS.SetText(12, first + 4, QStringLiteral("   General"));
    ws.SS.SetText(12, firstCD, QStringLiteral("      West"));
    ws.SS.SetText(12, firstCD + 1, QStringLiteral("     North"));
    ws.SS.SetText(12, firstCD + 2, QStringLiteral("      East"));
    ws.SS.SetText(12, firstCD + 3, QStringLiteral("     South"));
}

// The column of family g in the index tables: the five Orvanta families, then the four
// Coale-Demeny ones.
int indexColumn(int g) {
    return g <= 5 ? cebcs::kFirstOrvantaCol - 1 + g : cebcs::kFirstCoaleDemenyCol - 6 + g;
}

// The run's arguments as read from the worksheet.
struct CebcsInput {
    com::BStr LABEL;
    std::int32_t MONTH = 0, NYEAR = 0, NOPT = 0;
    double AGE = 0;
    RealArray CEB{7}, CS{7};
};

// What the library returns: the proportions dead D, the probabilities of dying and the indices
// OUTARR(k, group, family), the flags of values beyond a family's range, and the reference dates'
// years and months.
struct CebcsEstimates {
    RealArray D{7}, OUTARR{4, 7, 9};
    IntegerArray LTGTOK{7, 9}, IYR{2, 7}, IMNVAL{2, 7};
    std::int32_t IOPENF = 1, IERROR = 0;
};

// The decimal reference dates of the two sets, DD[set][group], index 0 unused.
using DecimalDates = double[3][8];

// Reads the title, the date of the survey and the tabulation.
void readCebcsArguments(const Worksheet& ws, CebcsInput& in) {
    in.LABEL = TitleArgument(ws);
    in.MONTH = ws.ComboVariableMonth1;
    in.NYEAR = CLng(CellValue(ws, cebcs::kYear.Row, cebcs::kYear.Col));
    in.NOPT = ws.ComboVariableFertilityTabulation;
}

// Tabulation by age of mother belongs to QFIVE now: tells the user where to take the data.
void noticeAgeTabulation() { ShowRunMessage(CebcsAgeTabulationNotice()); }

// Reads the mean age at childbearing and the children ever born and surviving per group.
void readChildren(const Worksheet& ws, CebcsInput& in) {
    using namespace cebcs;
    in.AGE = CellValue(ws, kMeanAge.Row, kMeanAge.Col);
    for (int i = 1; i <= 7; ++i) {
        in.CEB(i) = CellValue(ws, kEverBorn.Row1 - 1 + i, kEverBorn.Col1);
        in.CS(i) = CellValue(ws, kSurviving.Row1 - 1 + i, kSurviving.Col1);
    }
}

// Calls the library's estimation.
void estimateCebcs(Kalvlib4Object& lib, CebcsInput& in, CebcsEstimates& out) {
    CheckCall(lib->CEBCS(in.LABEL.slot(), &in.MONTH, &in.NYEAR, &in.NOPT, &in.AGE, in.CEB.ref(),
                         in.CS.ref(), out.D.ref(), out.OUTARR.ref(), out.LTGTOK.ref(),
                         out.IYR.ref(), out.IMNVAL.ref(), &out.IOPENF, &out.IERROR));
}

// The decimal reference dates from the parity ratios; the month goes in as passed, -1 included.
void referenceDates(const CebcsInput& in, DecimalDates& DD) {
    const double R1 = in.CEB(1) / in.CEB(2);
    const double R2 = in.CEB(2) / in.CEB(3);
    for (int j = 1; j <= 2; ++j) {
        for (int i = 1; i <= 7; ++i) DD[j][i] = ReferenceDate(j - 1, i, R1, R2, in.NYEAR, in.MONTH);
    }
}

// The number formats of the output columns.
void setCebcsOutputFormats(Worksheet& ws) {
    ws.SS.SetColFormat(4, QStringLiteral("0.000"));
    for (const auto& [first, last] : {std::pair{6, 14}, {19, 23}, {26, 29}}) {
        for (int c = first; c <= last; ++c) ws.SS.SetColFormat(c, QStringLiteral("0.000"));
    }
}

// The proportions dead and the probabilities of dying before age x, under their headings.
void writeProbabilities(Worksheet& ws, const CebcsInput& in, const CebcsEstimates& out) {
    using namespace cebcs;
    topRightBottom(ws, 9, 4, 12, 4);
    topRightBottom(ws, 9, 5, 12, 14);
    topRight(ws, 10, 5, 10, 14);
    allSides(ws, 10, 6, 12, 10);
    allSides(ws, 12, 6, 12, 10);
    topRightBottom(ws, 12, 11, 12, 14);
    ws.SS.SetText(10, 4, QStringLiteral("  Proportion"));
    ws.SS.SetText(11, 4, QStringLiteral("      Dead"));
    ws.SS.SetText(9, 8, QStringLiteral("                 Probability  of  Dying  Before  Age  X"));
    ws.SS.SetText(11, 5, QStringLiteral("     Age X"));
    familyHeadings(ws, 6, 11);
    for (int i = 1; i <= 7; ++i) {
        const int r = kEverBorn.Row1 - 1 + i;
        ws.SS.SetNumber(r, kProportionDeadCol, out.D(i));
        ws.SS.SetNumber(r, kAgeXCol, ChildAgeX(i, in.NOPT == 2));
        for (int g = 1; g <= 9; ++g)
            ws.SS.SetNumber(r, kFirstProbabilityCol - 1 + g, out.OUTARR(1, i, g));
    }
}

// The headings, group labels and borders of the corresponding mortality indices: the infant
// mortality rate, the probability of dying between 1 and 5, the life expectancy at birth and the
// under-five mortality.
void writeIndexHeadings(Worksheet& ws) {
    allSides(ws, 9, 16, 12, 16);
    topRightBottom(ws, 9, 17, 12, 29);
    topRight(ws, 10, 17, 10, 29);
    topRightBottom(ws, 10, 19, 12, 23);
    allSides(ws, 12, 19, 12, 23);
    allSides(ws, 12, 26, 12, 29);
    familyHeadings(ws, 19, 26);
    ws.SS.SetText(9, 16, QStringLiteral("     Marital"));
    ws.SS.SetText(10, 16, QStringLiteral("    Duration"));
    ws.SS.SetText(11, 16, QStringLiteral("   Group of"));
    ws.SS.SetText(12, 16, QStringLiteral("    Woman"));
    ws.SS.SetText(9, 22, QStringLiteral("       Corresponding Mortality Indices"));
    ws.SS.SetText(11, 17, QStringLiteral("        Reference Date"));
    ws.SS.SetText(12, 17, QStringLiteral("   Mon/Year"));
    ws.SS.SetText(12, 24, QStringLiteral("   Mon/Year"));
    ws.SS.SetText(12, 18, QStringLiteral(" Decimal"));
    ws.SS.SetText(11, 24, QStringLiteral("       Reference Date"));
    ws.SS.SetText(12, 25, QStringLiteral("   Decimal"));
    ws.SS.SetText(
        13, 16,
        QStringLiteral("Infant mortality rate (probability of dying between ages 0 and 1)"));
    ws.SS.SetText(23, 16, QStringLiteral("Probability of dying between ages 1 and 5"));
    ws.SS.SetText(33, 16, QStringLiteral("Life expectancy at birth"));
    ws.SS.SetText(
        43, 16, QStringLiteral("Under five mortality (probability of dying between ages 0 and 5)"));
    ws.SS.SetText(51, 16,
                  QStringLiteral("Under five mortality only displayed here (i.e. not in "
                                 "document output page)"));
    for (int i = 1; i <= 7; ++i) {
        for (const int top : cebcs::kIndexTableTops) {
            ws.SS.SetText(top + i, cebcs::kIndexLabelCol, QString::fromLatin1(kGroupLabels[i - 1]));
        }
    }
}

// The reference dates of a row: month and year, then the decimal date, per set.
void writeDates(Worksheet& ws, int r, int i, const CebcsEstimates& out, const DecimalDates& DD) {
    for (int j = 1; j <= 2; ++j) {
        const int col = cebcs::kReferenceDateCols[j - 1];
        ws.SS.SetText(r, col,
                      QStringLiteral("   ") + MonthAbbreviation(out.IMNVAL(j, i)) + u' ' +
                          Str(out.IYR(j, i)));
        ws.SS.SetNumber(r, col + 1, roundHalfEven(DD[j][i], 2));
    }
}

// The infant mortality rate, the probability of dying between 1 and 5 and the life expectancy
// at birth, each row with its reference dates.
void writeIndices(Worksheet& ws, const CebcsEstimates& out, const DecimalDates& DD) {
    for (int k = 2; k <= 4; ++k) {
        const int decimals = k == 4 ? 1 : 3;
        for (int i = 1; i <= 7; ++i) {
            const int r = cebcs::kIndexTableTops[k - 2] + i;
            writeDates(ws, r, i, out, DD);
            for (int g = 1; g <= 9; ++g) {
                // Below the family's range a probability is smaller and a life expectancy
                // larger than the value shown.
                const std::int32_t flag = out.LTGTOK(i, g);
                QString sign;
                if (flag == 1) sign = k == 4 ? QStringLiteral("> ") : QStringLiteral("< ");
                if (flag == 2) sign = k == 4 ? QStringLiteral("< ") : QStringLiteral("> ");
                ws.SS.SetText(r, indexColumn(g),
                              sign + Str(roundHalfEven(out.OUTARR(k, i, g), decimals)));
            }
        }
    }
}

// Under-five mortality from the infant and the 1-to-5 probabilities, each row with its
// reference dates.
void writeUnderFive(Worksheet& ws, const CebcsEstimates& out, const DecimalDates& DD) {
    for (int i = 1; i <= 7; ++i) {
        const int r = cebcs::kIndexTableTops[3] + i;
        writeDates(ws, r, i, out, DD);
        for (int g = 1; g <= 9; ++g) {
            const double u = UnderFiveMortality(out.OUTARR(2, i, g), out.OUTARR(3, i, g));
            const std::int32_t flag = out.LTGTOK(i, g);
            const QString sign = flag == 2   ? QStringLiteral("> ")
                                 : flag == 1 ? QStringLiteral("< ")
                                             : QString();
            ws.SS.SetText(r, indexColumn(g), sign + Str(roundHalfEven(u, 3)));
        }
    }
}

// The whole output; the lower grid starts below the under-five table.
void writeCebcsResults(Worksheet& ws, const CebcsInput& in, const CebcsEstimates& out) {
    DecimalDates DD = {};
    referenceDates(in, DD);
    setCebcsOutputFormats(ws);
    writeProbabilities(ws, in, out);
    writeIndexHeadings(ws);
    writeIndices(ws, out, DD);
    ws.StartLowerGrid = cebcs::kBelowIndexTables;
    writeUnderFive(ws, out, DD);
}

// Brings the input to fix into view, then shows the message of the library's code.
void reportCebcsError(Worksheet& ws, std::int32_t IERROR) {
    using namespace cebcs;
    const std::vector<RunMessage> messages = CebcsMessages();
    const RunErrorCase errors[] = {
        {1, {kChildren}, MessageOf(messages, 1)},
        {2, {kTabulationRow}, MessageOf(messages, 2)},
        {3, {kMonthRow}, MessageOf(messages, 3)},
        {4, {kMeanAgeRows}, MessageOf(messages, 4)},
    };
    ReportRunError(ws, errors, IERROR);
}

}  // namespace

void RunCEBCS(Worksheet& ws);

// Reads the input, estimates, writes the results and reports the library's code.
void RunCEBCS(Worksheet& ws) {
    CebcsInput in;
    readCebcsArguments(ws, in);
    if (in.NOPT == 1) return noticeAgeTabulation();
    readChildren(ws, in);
    CebcsEstimates out;
    Kalvlib4Object lib = Kalvlib4Object::Create();
    estimateCebcs(lib, in, out);
    // The parity ratios need children ever born of the groups 5-10 and 10-15. The library has
    // refused input without them (code 1), so such a run writes nothing and goes straight to
    // the library's message.
    if (in.CEB(2) != 0 && in.CEB(3) != 0) writeCebcsResults(ws, in, out);
    reportCebcsError(ws, out.IERROR);
    ParkCursor(ws);
    lib.Release();
}

KALV_RUN_PROCEDURE(CEBCS, RunCEBCS);

}  // namespace kalv::app
