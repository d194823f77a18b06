// CEBCS run: infant and child mortality from the children ever born and surviving per woman by
// duration of marriage: proportions dead, probabilities of dying and the corresponding
// mortality indices of the nine model families with their reference dates, and an under-five
// mortality table of the run's own making.
#include "common/numbers.h"
#include "run/cebcs_estimates.h"
#include "run/library_object.h"
#include "run/model_family_tables.h"
#include "run/run_command.h"
#include "run/run_dates.h"
#include "run/run_error_table.h"
#include "run/run_frame.h"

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

// The family names under the Orvanta and Coale-Demeny headings, in row 12 from column `first`
// (the five Orvanta ones) and `firstCD` (the four Coale-Demeny ones).
void familyNames(Worksheet& ws, int first, int firstCD) {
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

// The column of family g in the index tables: 19 to 23 for the Orvanta families, 26 to 29 for
// the Coale-Demeny ones.
int indexColumn(int g) { return g <= 5 ? 18 + g : 20 + g; }

}  // namespace

void RunCEBCS(Worksheet& ws);

void RunCEBCS(Worksheet& ws) {
    // 1.
    com::BStr LABEL = TitleArgument(ws);
    std::int32_t MONTH = ws.ComboVariableMonth1;
    std::int32_t NYEAR = CLng(CellValue(ws, 6, 1));
    std::int32_t NOPT = ws.ComboVariableFertilityTabulation;

    // 2. Tabulation by age of mother belongs to QFIVE now.
    if (NOPT == 1) {
        ShowRunMessage(QStringLiteral(
            "Notice:  Input data by age group of mother is no longer supported by CEBCS because "
            "this was replaced by the QFIVE application.  Please copy all data from CEBCS to "
            "QFIVE and set data type to the average number of children born and children "
            "surviving.  As a default value, sex ratio at birth can be set to 1.05 and model can "
            "use both sexes combined.  Please use CEBCS for input data by duration of "
            "marriage."));
        return;
    }

    // 3.
    double AGE = CellValue(ws, 4, 1);
    RealArray CEB(7), CS(7), D(7), OUTARR(4, 7, 9);
    IntegerArray LTGTOK(7, 9), IYR(2, 7), IMNVAL(2, 7);
    for (int i = 1; i <= 7; ++i) {
        CEB(i) = CellValue(ws, 13 + i, 2);
        CS(i) = CellValue(ws, 13 + i, 3);
    }

    // 4.
    Kalvlib4Object lib = Kalvlib4Object::Create();
    std::int32_t IOPENF = 1, IERROR = 0;
    CheckCall(lib->CEBCS(LABEL.slot(), &MONTH, &NYEAR, &NOPT, &AGE, CEB.ref(), CS.ref(), D.ref(),
                         OUTARR.ref(), LTGTOK.ref(), IYR.ref(), IMNVAL.ref(), &IOPENF, &IERROR));

    // 5. The parity ratios need children ever born of the groups 5-10 and 10-15. The library
    // has refused input without them (code 1), so such a run writes nothing and goes straight
    // to the library's message.
    if (CEB(2) != 0 && CEB(3) != 0) {
        const double R1 = CEB(1) / CEB(2);
        const double R2 = CEB(2) / CEB(3);

        // 6, 7. The decimal reference dates; the month goes in as passed, -1 included.
        double DD[3][8] = {};
        for (int j = 1; j <= 2; ++j) {
            for (int i = 1; i <= 7; ++i) DD[j][i] = ReferenceDate(j - 1, i, R1, R2, NYEAR, MONTH);
        }

        // 8.
        ws.SS.SetColFormat(4, QStringLiteral("0.000"));
        for (const auto& [first, last] : {std::pair{6, 14}, {19, 23}, {26, 29}}) {
            for (int c = first; c <= last; ++c) ws.SS.SetColFormat(c, QStringLiteral("0.000"));
        }

        // 9. The proportions dead and the probabilities of dying before age x.
        topRightBottom(ws, 9, 4, 12, 4);
        topRightBottom(ws, 9, 5, 12, 14);
        topRight(ws, 10, 5, 10, 14);
        allSides(ws, 10, 6, 12, 10);
        allSides(ws, 12, 6, 12, 10);
        topRightBottom(ws, 12, 11, 12, 14);
        ws.SS.SetText(10, 4, QStringLiteral("  Proportion"));
        ws.SS.SetText(11, 4, QStringLiteral("      Dead"));
        ws.SS.SetText(9, 8,
                      QStringLiteral("                 Probability  of  Dying  Before  Age  X"));
        ws.SS.SetText(10, 7, QStringLiteral("             Orvanta Models"));
        ws.SS.SetText(11, 7, QStringLiteral("       (Palloni-Heligman Equations)"));
        ws.SS.SetText(11, 5, QStringLiteral("     Age X"));
        ws.SS.SetText(10, 12, QStringLiteral("     Coale-Demeny Model"));
        ws.SS.SetText(11, 12, QStringLiteral("      (Trussell Equations)"));
        familyNames(ws, 6, 11);
        for (int i = 1; i <= 7; ++i) {
            const int r = 13 + i;
            ws.SS.SetNumber(r, 4, D(i));
            ws.SS.SetNumber(r, 5, ChildAgeX(i, NOPT == 2));
            for (int g = 1; g <= 9; ++g) ws.SS.SetNumber(r, 5 + g, OUTARR(1, i, g));
        }

        // 10. The corresponding mortality indices: headings, group labels and borders, then
        // the infant mortality rate, the probability of dying between 1 and 5 and the life
        // expectancy at birth.
        allSides(ws, 9, 16, 12, 16);
        topRightBottom(ws, 9, 17, 12, 29);
        topRight(ws, 10, 17, 10, 29);
        topRightBottom(ws, 10, 19, 12, 23);
        allSides(ws, 12, 19, 12, 23);
        allSides(ws, 12, 26, 12, 29);
        ws.SS.SetText(10, 20, QStringLiteral("             Orvanta Models"));
        ws.SS.SetText(11, 20, QStringLiteral("       (Palloni-Heligman Equations)"));
        ws.SS.SetText(10, 27, QStringLiteral("     Coale-Demeny Model"));
        ws.SS.SetText(11, 27, QStringLiteral("      (Trussell Equations)"));
        familyNames(ws, 19, 26);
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
            43, 16,
            QStringLiteral("Under five mortality (probability of dying between ages 0 and 5)"));
        ws.SS.SetText(51, 16,
                      QStringLiteral("Under five mortality only displayed here (i.e. not in "
                                     "document output page)"));
        for (int i = 1; i <= 7; ++i) {
            for (const int top : {13, 23, 33, 43}) {
                ws.SS.SetText(top + i, 16, QString::fromLatin1(kGroupLabels[i - 1]));
            }
        }

        // The reference dates of a row: month and year, then the decimal date, per set.
        auto writeDates = [&](int r, int i) {
            for (int j = 1; j <= 2; ++j) {
                const int col = j == 1 ? 17 : 24;
                ws.SS.SetText(r, col,
                              QStringLiteral("   ") + MonthAbbreviation(IMNVAL(j, i)) + u' ' +
                                  Str(IYR(j, i)));
                ws.SS.SetNumber(r, col + 1, roundHalfEven(DD[j][i], 2));
            }
        };
        for (int k = 2; k <= 4; ++k) {
            const int decimals = k == 4 ? 1 : 3;
            for (int i = 1; i <= 7; ++i) {
                const int r = 13 + 10 * (k - 2) + i;
                writeDates(r, i);
                for (int g = 1; g <= 9; ++g) {
                    // Below the family's range a probability is smaller and a life expectancy
                    // larger than the value shown.
                    const std::int32_t flag = LTGTOK(i, g);
                    QString sign;
                    if (flag == 1) sign = k == 4 ? QStringLiteral("> ") : QStringLiteral("< ");
                    if (flag == 2) sign = k == 4 ? QStringLiteral("< ") : QStringLiteral("> ");
                    ws.SS.SetText(r, indexColumn(g),
                                  sign + Str(roundHalfEven(OUTARR(k, i, g), decimals)));
                }
            }
        }

        // 11.
        ws.StartLowerGrid = 52;

        // 12. Under-five mortality from the infant and the 1-to-5 probabilities.
        for (int i = 1; i <= 7; ++i) {
            const int r = 43 + i;
            writeDates(r, i);
            for (int g = 1; g <= 9; ++g) {
                const double u = UnderFiveMortality(OUTARR(2, i, g), OUTARR(3, i, g));
                const std::int32_t flag = LTGTOK(i, g);
                const QString sign = flag == 2   ? QStringLiteral("> ")
                                     : flag == 1 ? QStringLiteral("< ")
                                                 : QString();
                ws.SS.SetText(r, indexColumn(g), sign + Str(roundHalfEven(u, 3)));
            }
        }
    }

    // 13. The input to fix into view, then the message.
    const RunErrorCase errors[] = {
        {1,
         {{9, 0, 20, 3}},
         QStringLiteral(
             "Error: Input values for Children Ever Born and Children Surviving must be greater "
             "than 0 and less than 10 and Children Surviving cannot be greater than Children Ever "
             "Born.")},
        {2,
         {{7, 0, 7, 1}},
         QStringLiteral("Error: Invalid or blank entry chosen for \"Tabulation\".")},
        {3, {{5, 0, 5, 1}}, QStringLiteral("Error: Invalid or blank entry chosen for \"Month\".")},
        {4,
         {{3, 0, 4, 1}},
         QStringLiteral(
             "Error: Input value(s) for Mean Age at Childbearing outside the range of 15 and 50 or "
             "value is missing.")},
    };
    ReportRunError(ws, errors, IERROR);

    // 14.
    ParkCursor(ws);
    lib.Release();
}

KALV_RUN_PROCEDURE(CEBCS, RunCEBCS);

}  // namespace kalv::app
