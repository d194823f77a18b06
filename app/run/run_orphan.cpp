// ORPHAN run: adult female survivorship from the proportions of respondents whose mother is
// still alive, the corresponding life expectancies and probabilities of dying of the nine model
// families, and the reference dates of the age groups from the run's own regression equations.
#include "applications/orphan_layout.h"
#include "common/numbers.h"
#include "run/library_object.h"
#include "run/model_family_tables.h"
#include "run/run_command.h"
#include "run/run_error_table.h"
#include "run/run_frame.h"

namespace kalv::app {

namespace {

// Years between the survey and the reference date of the age groups 15-20 to 40-45:
// a + b A + c R1 + d R2 + e S + g S A, with A the mean age at childbearing, R1 and R2 the
// parity ratios and S the proportion with mother alive.
struct ReferencePeriodEquation {
    double a, b, c, d, e, g;
};
constexpr ReferencePeriodEquation kReferencePeriod[6] = {
    {-105.4, 4.49, 0.289, 3.068, 121.19, -4.81}, {-72.2, 3.28, 0.508, 3.417, 90.95, -3.65},
    {-46.9, 2.33, 0.746, 3.614, 68.99, -2.76},   {-18.3, 1.26, 0.52, 2.427, 44.33, -1.77},
    {14.3, 0.11, 0.658, 1.809, 3.93, -0.28},     {52.0, -1.22, 0.77, 0.541, -60.05, 1.98},
};

}  // namespace

void RunORPHAN(Worksheet& ws);

void RunORPHAN(Worksheet& ws) {
    // The inputs. The run checks nothing itself: every check is the library's, reported at the end.
    com::BStr LABEL = TitleArgument(ws);
    std::int32_t MONTH = ws.ComboVariableMonth1;
    std::int32_t NYEAR = CLng(CellValue(ws, orphan::kYear));
    double AGE = CellValue(ws, orphan::kMeanAgeAtChildbearing);
    RealArray SNOR(7), CEB(7), ADSURV(9, 7), AE0(7, 9), AE20(7, 9);
    IntegerArray IGLNUM(7, 9), IYR(7), IMNREF(7);
    const CellRange proportions = orphan::kProportions, born = orphan::kChildrenEverBorn;
    for (int i = 1; i <= 7; ++i)
        SNOR(i) = CellValue(ws, proportions.Row1 + i - 1, proportions.Col1);
    for (int i = 1; i <= 3; ++i) CEB(i) = CellValue(ws, born.Row1 + i - 1, born.Col1);
    Kalvlib4Object lib = Kalvlib4Object::Create();

    // The estimation and the family life tables. The family pass replaces the report with MATCH's,
    // so the estimation runs again to leave its own report; its error code is the one reported.
    std::int32_t IOPENF = 1, IERROR = 0;
    auto callOrphan = [&] {
        CheckCall(lib->ORPHAN(LABEL.slot(), &MONTH, &NYEAR, &AGE, SNOR.ref(), CEB.ref(),
                              ADSURV.ref(), AE0.ref(), AE20.ref(), IGLNUM.ref(), IYR.ref(),
                              IMNREF.ref(), &IOPENF, &IERROR));
    };
    callOrphan();
    const FamilyProbabilities probabilities =
        MatchFamilyLifeTables(lib, LABEL, 2, 7, AE20, IGLNUM, ws);
    IERROR = 0;
    callOrphan();

    // The parity ratios need children ever born of women 20-25 and 25-30. The library has
    // refused input without them (code 1), so such a run writes nothing and goes straight to
    // the library's message.
    const bool haveRatios = CEB(2) != 0 && CEB(3) != 0;
    if (haveRatios) {
        const double CEBRatio1 = CEB(1) / CEB(2);
        const double CEBRatio2 = CEB(2) / CEB(3);
        std::array<double, 9> DecimalReferenceDate{};
        for (int n = 1; n <= 6; ++n) {
            const ReferencePeriodEquation& q = kReferencePeriod[n - 1];
            const double A = AGE;
            const double S = SNOR(n);
            const double ReferencePeriodYears =
                q.a + q.b * A + q.c * CEBRatio1 + q.d * CEBRatio2 + q.e * S + q.g * S * A;
            DecimalReferenceDate[std::size_t(n)] =
                NYEAR + (MONTH - 0.5) / 12 - ReferencePeriodYears;
        }

        // Where the family tables go.
        FamilyTableLayout layout;
        layout.n = 7;
        layout.f = 1;
        layout.A = 14;
        layout.B = 27;
        layout.AgeBase = 10;
        layout.LifeTitleCol = 20;
        layout.LifeTitle = QStringLiteral("Corresponding Life Expectancies");
        layout.LifeUpperHeading = QStringLiteral("Life Expectancy at Age Twenty");
        layout.LifeLowerHeading = QStringLiteral("Life Expectancy at Birth");
        layout.ReferenceDateHeading = QStringLiteral("       Reference Date");
        layout.ProbTitleCol = 33;
        layout.ProbTitle = QStringLiteral("Corresponding Probability of Dying");
        layout.ProbUpperHeading = QStringLiteral("Probability of Dying Between Ages 15 and 60");
        layout.ProbLowerHeading = QStringLiteral("Probability of Dying Between Ages 15 and 50");
        layout.NoteRow = 26;
        // The equations give no reference date for the group 45-50.
        layout.MaskDates = [](Worksheet& sheet, int C) {
            for (const int r : {14, 25}) {
                sheet.SS.SetText(r, C + 1, QStringLiteral("     XXXX"));
                sheet.SS.SetText(r, C + 2, QStringLiteral("        XXXX"));
            }
        };
        for (int c = 7; c <= 12; ++c) ws.SS.SetColFormat(c, QStringLiteral("0.0000"));
        SetFamilyTableFormats(ws, layout);

        // The survivorship block.
        ws.SS.Select(3, 6, 6, 12);
        ws.SS.CellBorder(0, 0, 1, 1, 1, 0, 0);
        ws.SS.Select(4, 6, 4, 12);
        ws.SS.CellBorder(0, 0, 1, 1, 0, 0, 0);
        ws.SS.Select(4, 7, 6, 11);
        ws.SS.CellBorder(0, 1, 1, 1, 1, 0, 0);
        ws.SS.Select(6, 7, 6, 11);
        ws.SS.CellBorder(0, 1, 1, 1, 1, 0, 0);
        ws.SS.SetText(3, 8, QStringLiteral("  Probability of Surviving From Age 20 to Age X"));
        ws.SS.SetText(orphan::kSurvivalOrvantaTitle.Row, orphan::kSurvivalOrvantaTitle.Col,
                      QStringLiteral("             Orvanta Models"));
        ws.SS.SetText(orphan::kSurvivalEquationsTitle.Row, orphan::kSurvivalEquationsTitle.Col,
                      QStringLiteral("       (Palloni-Heligman Equations)"));
        ws.SS.SetText(5, 6, QStringLiteral("     Age X"));
        ws.SS.SetText(6, 7, QStringLiteral("   Latin Am."));
        ws.SS.SetText(6, 8, QStringLiteral("   Chilean"));
        ws.SS.SetText(6, 9, QStringLiteral("  So. Asian"));
        ws.SS.SetText(6, 10, QStringLiteral("    Far East"));
        ws.SS.SetText(6, 11, QStringLiteral("   General"));
        ws.SS.SetText(4, 12, QStringLiteral("Coale-Demeny Model"));
        ws.SS.SetText(5, 12, QStringLiteral("       (Hill-Trussell"));
        ws.SS.SetText(6, 12, QStringLiteral("          Equation)"));
        const int row0 = orphan::kFirstSurvivalRow - 1, col0 = orphan::kSurvivalAgeColumn;
        for (int i = 1; i <= 7; ++i) {
            ws.SS.SetNumber(row0 + i, col0, 40 + 5 * i);
            for (int k = 1; k <= 6; ++k) ws.SS.SetNumber(row0 + i, col0 + k, ADSURV(k, i));
        }

        // The family tables.
        FamilyEstimates estimates{AE20, AE0, IGLNUM, IYR, IMNREF, DecimalReferenceDate};
        WriteFamilyResultTables(ws, layout, estimates, probabilities);
    }

    // The input to fix into view, then the message.
    const RunErrorCase errors[] = {
        {1,
         {orphan::kChildrenEverBornView},
         QStringLiteral(
             "Error: Input value(s) for Children Ever Born outside the range of 0 and 10 or values "
             "are missing within input series.")},
        {2,
         {orphan::kProportionsView},
         QStringLiteral(
             "Error: Input value(s) for proportion not orphaned outside the range of 0 and 1 or "
             "values are missing within input series.")},
        {3,
         {orphan::kMonthView},
         QStringLiteral("Error: Invalid or blank entry chosen for \"Month\".")},
        {4,
         {orphan::kMeanAgeAtChildbearingView},
         QStringLiteral(
             "Error: Input value(s) for average age at childbearing outside the range of 15 and 50 "
             "or values are missing within input series.")},
    };
    ReportRunError(ws, errors, IERROR);

    // The cursor parked and the library released.
    ParkCursor(ws);
    lib.Release();
}

KALV_RUN_PROCEDURE(ORPHAN, RunORPHAN);

}  // namespace kalv::app
