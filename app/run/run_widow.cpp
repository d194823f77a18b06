// WIDOW run: adult survivorship from the proportions not widowed of the respondents, and the
// corresponding life expectancies and probabilities of dying of the nine model families. The
// respondents' sex decides whose mortality is estimated: male respondents report on their wives.
#include "applications/widow_layout.h"
#include "common/numbers.h"
#include "run/library_object.h"
#include "run/model_family_tables.h"
#include "run/run_command.h"
#include "run/run_error_table.h"
#include "run/run_frame.h"

namespace kalv::app {

void RunWIDOW(Worksheet& ws);

void RunWIDOW(Worksheet& ws) {
    // The inputs. The run checks nothing itself: every check is the library's, reported at the end.
    Kalvlib4Object lib = Kalvlib4Object::Create();
    com::BStr LABEL = TitleArgument(ws);
    std::int32_t MONTH = ws.ComboVariableMonth1;
    std::int32_t NYEAR = CLng(CellValue(ws, widow::kYear));
    std::int32_t NSEX = ws.ComboVariableSex;
    double SMAMM = CellValue(ws, widow::kMalesMeanAge);
    double SMAMF = CellValue(ws, widow::kFemalesMeanAge);
    RealArray PNW(8), SURV(8), AE0(8, 9), AE20(8, 9);
    IntegerArray IGLNUM(8, 9), IYR(8), IMNREF(8);
    const CellRange proportions = widow::kProportions;
    for (int i = 1; i <= 8; ++i) PNW(i) = CellValue(ws, proportions.Row1 + i - 1, proportions.Col1);
    const QString w = NSEX == 1   ? QStringLiteral("Female")
                      : NSEX == 2 ? QStringLiteral("Male")
                                  : QString();
    // Male respondents give no estimate for the group 20-25.
    const int f = NSEX == 2 ? 1 : 2;

    // The estimation and the family life tables. The family pass replaces the report with MATCH's,
    // so the estimation runs again to leave its own report; its error code is the one reported.
    std::int32_t IOPENF = 1, IERROR = 0;
    auto callWidow = [&] {
        CheckCall(lib->WIDOW(LABEL.slot(), &MONTH, &NYEAR, &NSEX, &SMAMM, &SMAMF, PNW.ref(),
                             SURV.ref(), AE0.ref(), AE20.ref(), IGLNUM.ref(), IYR.ref(),
                             IMNREF.ref(), &IOPENF, &IERROR));
    };
    callWidow();
    const FamilyProbabilities probabilities =
        MatchFamilyLifeTables(lib, LABEL, 3 - NSEX, 8, AE20, IGLNUM, ws);
    IERROR = 0;
    callWidow();

    // Where the family tables go.
    FamilyTableLayout layout;
    layout.n = 8;
    layout.f = f;
    layout.A = 9;
    layout.B = 22;
    layout.AgeBase = 15;
    layout.LifeTitleCol = 15;
    layout.LifeTitle = QStringLiteral("Corresponding ") + w + QStringLiteral(" Life Expectancies");
    layout.LifeUpperHeading = w + QStringLiteral(" Life Expectancy at Age Twenty");
    layout.LifeLowerHeading = w + QStringLiteral(" Life Expectancy at Birth");
    layout.ReferenceDateHeading = QStringLiteral("      Reference Date");
    layout.ProbTitleCol = 28;
    layout.ProbTitle =
        QStringLiteral("Corresponding ") + w + QStringLiteral(" Probability of Dying");
    layout.ProbUpperHeading = w + QStringLiteral(" Probability of Dying Between ages 15 and 60");
    layout.ProbLowerHeading = w + QStringLiteral(" Probability of Dying Between ages 15 and 50");
    layout.NoteRow = 27;
    // A reference date rests on the spouses' age; from about 75 on it cannot be trusted.
    // The rounded age is compared as a real, so no difference of ages can overflow.
    if (NSEX == 1 || NSEX == 2) {
        layout.MaskDates = [&](Worksheet& sheet, int C) {
            for (int i = f; i <= 8; ++i) {
                const double v =
                    NSEX == 1 ? 5 * i + 15 + SMAMF + 2.5 - SMAMM : 5 * i + 20 + SMAMM - 2.5 - SMAMF;
                if (roundHalfEven(v, 0) < 75) continue;
                for (const int r : {i + 7, i + 18}) {
                    sheet.SS.SetText(r, C + 1, QStringLiteral(" XXXX"));
                    sheet.SS.SetText(r, C + 2, QStringLiteral(" XXXX"));
                }
            }
        };
    }
    ws.SS.SetColFormat(7, QStringLiteral("0.0000"));
    SetFamilyTableFormats(ws, layout);

    // The survivorship block.
    ws.SS.Select(3, 6, 4, 7);
    ws.SS.CellBorder(0, 0, 1, 1, 1, 0, 0);
    ws.SS.Select(5, 6, 6, 7);
    ws.SS.CellBorder(0, 0, 1, 1, 1, 1, 0);
    ws.SS.SetText(3, 6, QStringLiteral("  Probability of an Adult ") + w);
    ws.SS.SetText(4, 6, QStringLiteral("Surviving From Age 20 to Age X"));
    ws.SS.SetText(6, 6, QStringLiteral("     Age X"));
    ws.SS.SetText(5, 7, QStringLiteral("   Hill-Trussell"));
    ws.SS.SetText(6, 7, QStringLiteral("      Equation"));
    const int row0 = widow::kFirstSurvivalRow - 1, col0 = widow::kSurvivalAgeColumn;
    for (int i = f; i <= 8; ++i) {
        ws.SS.SetNumber(row0 + i, col0, 25 + 5 * (i - f));
        ws.SS.SetNumber(row0 + i, col0 + 1, SURV(i));
    }

    // The family tables, with the dates masked where the spouses are too old.
    FamilyEstimates estimates{AE20, AE0, IGLNUM, IYR, IMNREF};
    for (int i = 1; i <= 8; ++i) {
        estimates.DecimalDate[std::size_t(i)] = IYR(i) + (IMNREF(i) - 0.5) / 12;
    }
    WriteFamilyResultTables(ws, layout, estimates, probabilities);

    // The input to fix into view, then the message.
    const RunErrorCase errors[] = {
        {1,
         {widow::kProportionsView},
         QStringLiteral(
             "Error: Input value(s) for proportion not widowed outside the range of 0 and 1 or "
             "values are missing within input series.")},
        {2,
         {widow::kMonthView},
         QStringLiteral("Error: Invalid or blank entry chosen for \"Month\".")},
        {3,
         {widow::kRespondentsView},
         QStringLiteral("Error: Invalid or blank entry chosen for \"Sex\".")},
        {4,
         {widow::kMeanAgesView},
         QStringLiteral(
             "Error: Differences in singulate mean age at marriage too large between males and "
             "females.")},
    };
    ReportRunError(ws, errors, IERROR);

    // The cursor parked and the library released.
    ParkCursor(ws);
    lib.Release();
}

KALV_RUN_PROCEDURE(WIDOW, RunWIDOW);

}  // namespace kalv::app
