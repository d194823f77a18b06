// FERTPF run: children ever born and the age pattern of fertility by age group of women at one
// enumeration or two in; for each enumeration the rates consistent with the children ever
// born, the patterns by age at the survey and at birth, their cumulations, the adjustment
// factors and the rates adjusted by the factor of three age groups out.
#include <cstdint>

#include "applications/fertpf_layout.h"
#include "common/numbers.h"
#include "run/library_object.h"
#include "run/run_command.h"
#include "run/run_dates.h"
#include "run/run_error_table.h"
#include "run/run_frame.h"
#include "program/globals.h"
#include "run/run_messages.h"

namespace kalv::app {

namespace {

// One enumeration's results under base row R: e is the enumeration, NTAB its tabulation code.
void writeBlock(Worksheet& ws, const RealArray& OUTDAT, int e, std::int32_t NTAB, int R) {
    DrawBorders(ws, R + 1, 3, R + 4, 5, 0, 1, 1, 1, 1, 0);
    DrawBorders(ws, R + 1, 6, R + 1, 7, 0, 1, 1, 1, 0, 0);
    DrawBorders(ws, R + 2, 6, R + 4, 7, 0, 0, 1, 1, 1, 0);
    DrawBorders(ws, R + 1, 8, R + 4, 8, 0, 1, 1, 1, 1, 0);
    DrawBorders(ws, R + 1, 9, R + 3, 11, 0, 1, 1, 1, 0, 0);
    DrawBorders(ws, R + 4, 9, R + 4, 11, 0, 0, 1, 1, 1, 0);

    auto set = [&ws](int row, int col, const char* text) {
        ws.SS.SetText(row, col, QString::fromLatin1(text));
    };
    set(R + 1, 3, "    Fertility");
    set(R + 2, 3, " Consistent");
    set(R + 3, 3, " with C.E.B.");
    set(R + 4, 3, "  (A.S.F.R.)");
    set(R + 1, 4, "    Fertility");
    set(R + 2, 4, "    Pattern");
    set(R + 3, 4, "  by Age at");
    set(R + 4, 4, "Survey Date");
    set(R + 1, 5, "    Fertility");
    set(R + 2, 5, "    Pattern");
    set(R + 3, 5, "  by Age at");
    set(R + 4, 5, "Birth of Child");
    set(R + 1, 6, "          Cumulation of");
    set(R + 2, 7, "    Fertility");
    set(R + 3, 6, "   A.S.F.R.");
    set(R + 3, 7, "  Pattern by");
    set(R + 4, 7, " Age at Birth");
    set(R + 2, 8, " Adjustment");
    set(R + 3, 8, "    Factors");
    set(R + 1, 9, "                Age Specific Fertility");
    set(R + 2, 9, "         Rates Based on Adjustment");
    set(R + 3, 9, "            Factor for the Age Group");
    set(R + 4, 9, "    20 - 25");
    set(R + 4, 10, "    25 - 30");
    set(R + 4, 11, "    30 - 35");

    // Quantities 2 to 10 in columns 3 to 11, beside the input's age groups.
    for (int i = 1; i <= 7; ++i)
        for (int j = 3; j <= 11; ++j) ws.SS.SetNumber(R + 6 + i, j, OUTDAT(i, j - 1, e));

    // A pattern recorded by age at birth has no pattern by age at the survey to show.
    if (NTAB == 1) {
        set(R + 6, 4, "");
        set(R + 6, 5, "  Recorded");
        for (int i = 1; i <= 7; ++i) set(R + 6 + i, 4, "     XXXXX");
    } else {
        set(R + 6, 4, "  Recorded");
        set(R + 6, 5, "  Calculated");
    }

    ws.SS.SetNumber(R + 15, 3, OUTDAT(8, 2, e));
    ws.SS.SetNumber(R + 16, 3, OUTDAT(9, 2, e));
    ws.SS.SetNumber(R + 15, 5, OUTDAT(8, 4, e));
    ws.SS.SetNumber(R + 16, 5, OUTDAT(9, 4, e));
    ws.SS.SetNumber(R + 16, 9, OUTDAT(9, 8, e));
    ws.SS.SetNumber(R + 16, 10, OUTDAT(9, 9, e));
    ws.SS.SetNumber(R + 16, 11, OUTDAT(9, 10, e));
    set(R + 15, 0, "Mean Age of Childbearing:");
    set(R + 16, 0, "Total Fertility Rate:");
}

}  // namespace

void RunFERTPF(Worksheet& ws) {
    using namespace fertpf;
    // The arrays the library fills.
    RealArray CEB1(7), ASFP1(7), CEB2(7), ASFP2(7), ASFR(7, 2), OUTDAT(9, 10, 2);
    std::int32_t NPAT = 1, IOPENF = 1, IERROR = 0;

    // The inputs; the library makes every check.
    com::BStr LABEL = TitleArgument(ws);
    std::int32_t MONTH1 = ws.ComboVariableMonth1;
    std::int32_t MONTH2 = ws.ComboVariableMonth2;
    std::int32_t IYEAR1 = CLng(CellValue(ws, kYear1.Row, kYear1.Col));
    std::int32_t IYEAR2 = CLng(CellValue(ws, kYear2.Row, kYear2.Col));
    std::int32_t NTAB1 = ws.ComboVariableFertilityType1;
    std::int32_t NTAB2 = ws.ComboVariableFertilityType2;
    for (int i = 1; i <= 7; ++i) {
        CEB1(i) = CellValue(ws, kEverBorn1.Row1 - 1 + i, kEverBorn1.Col1);
        CEB2(i) = CellValue(ws, kEverBorn2.Row1 - 1 + i, kEverBorn2.Col1);
        ASFP1(i) = CellValue(ws, kPattern1.Row1 - 1 + i, kPattern1.Col1);
        ASFP2(i) = CellValue(ws, kPattern2.Row1 - 1 + i, kPattern2.Col1);
    }
    const int enumerations = IYEAR2 != 0 ? 2 : 1;

    // The estimates.
    Kalvlib4Object lib = Kalvlib4Object::Create();
    CheckCall(lib->FERTIL(LABEL.slot(), &NPAT, &MONTH1, &IYEAR1, &NTAB1, &MONTH2, &IYEAR2, &NTAB2,
                          CEB1.ref(), ASFP1.ref(), CEB2.ref(), ASFP2.ref(), ASFR.ref(),
                          OUTDAT.ref(), &IOPENF, &IERROR));

    // The result area emptied: nothing of an earlier run stays, the second block's included.
    const CellRange& area = kResults;
    for (int c = area.Col1; c <= area.Col2; ++c) ws.SS.SetColFormat(c, QStringLiteral("0.0000"));
    ws.SS.Select(area.Row1, area.Col1, area.Row2, area.Col2);
    ws.SS.CellBorder(0, 0, 0, 0, 0, 0, 0);
    for (int r = area.Row1; r <= area.Row2; ++r)
        for (int c = area.Col1; c <= area.Col2; ++c) ws.SS.SetText(r, c, QString());
    // The second block's labels of the mean age and the total, and both blocks' dates.
    ws.SS.SetText(kResultBase2 + 15, 0, QString());
    ws.SS.SetText(kResultBase2 + 16, 0, QString());
    ws.SS.SetText(kRatesDate1, QString());
    ws.SS.SetText(kRatesDate2, QString());

    // The output whatever the code; after an error the values are the zeros passed in.
    writeBlock(ws, OUTDAT, 1, NTAB1, kResultBase1);
    if (enumerations == 2) writeBlock(ws, OUTDAT, 2, NTAB2, kResultBase2);

    // The dates and the title. Each enumeration's rates refer to the year after the first and
    // before the second.
    const QString first = MonthName(MONTH1);
    if (enumerations == 1) {
        ws.SS.SetText(kRatesDate1, first + YearText(IYEAR1));
        ws.SS.SetText(kMethod,
                      QStringLiteral("Arraiga's approach for estimation of ASFR for one point in "
                                     "time and the age pattern of fertility (Brass)"));
    } else {
        const QString second = MonthName(MONTH2);
        ws.SS.SetText(kRatesDate1, first + YearText(IYEAR1) + QStringLiteral(" to ") + first +
                                       YearText(std::int64_t{IYEAR1} + 1));
        ws.SS.SetText(kRatesDate2, second + YearText(std::int64_t{IYEAR2} - 1) +
                                       QStringLiteral(" to ") + second + YearText(IYEAR2));
        ws.SS.SetText(kMethod,
                      QStringLiteral("Arraiga's approach for estimation of ASFR for two points in "
                                     "time and the age patterns of fertility (Arriaga-Brass)"));
    }

    // The cursor parked.
    ParkCursor(ws);

    // The input to fix into view, then the message. For the values the view ends on the
    // first enumeration when its values are at fault, else on the second.
    bool firstValuesBad = false;
    for (int i = 1; i <= 7; ++i) {
        if (!(CEB1(i) > 0) || !(ASFP1(i) > 0) || ASFP1(i) >= 1) firstValuesBad = true;
    }
    const bool firstMonthBad = MONTH1 < 1 || MONTH1 > 12;
    std::vector<CellRange> monthView{kToMonth2};
    if (firstMonthBad) monthView.push_back(kToMonth1);
    std::vector<CellRange> valuesView{kValues2};
    if (firstValuesBad) valuesView.push_back(kValues1);
    const std::vector<RunMessage> messages = FertilMessages();
    const RunErrorCase errors[] = {
        {1, {kToYear2}, MessageOf(messages, 1)},
        {2, monthView, MessageOf(messages, 2)},
        {3, valuesView, MessageOf(messages, 3)},
        {4, {kToTabulation1}, MessageOf(messages, 4)},
        {5, {kToTabulation2}, MessageOf(messages, 5)},
        {6, valuesView, MessageOf(messages, 6)},
        {7, valuesView, MessageOf(messages, 7)},
        {8, valuesView, MessageOf(messages, 8)},
        {9, valuesView, MessageOf(messages, 9)},
    };
    ReportRunError(ws, errors, IERROR);

    // The library released.
    lib.Release();
}

KALV_RUN_PROCEDURE(FERTPF, RunFERTPF);

}  // namespace kalv::app
