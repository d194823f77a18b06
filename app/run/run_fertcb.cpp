// FERTCB run: children ever born by age group of women at one enumeration or two in; the
// age-specific fertility rates consistent with them, their mean age and total out, with the
// dates each enumeration's rates refer to.
#include <cmath>
#include <cstdint>

#include "applications/fertcb_layout.h"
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

const QString kConsistent[4] = {
    QStringLiteral("    Fertility"),
    QStringLiteral(" Consistent"),
    QStringLiteral(" with C.E.B."),
    QStringLiteral("  (A.S.F.R.)"),
};

// The blanks that roughly centre a date label over its column: `base` less `perCharacter` for
// each character of the month's name, halves to even.
QString leadingBlanks(double base, double perCharacter, const QString& month) {
    const double n = roundHalfEven(base - perCharacter * month.size());
    return QString(static_cast<qsizetype>(n), u' ');
}

// The heading box and the four heading lines over a column of rates.
void writeRateHeading(Worksheet& ws, int col) {
    ws.SS.Select(fertcb::kRateHeadingRow, col, fertcb::kRateHeadingRow + 3, col);
    ws.SS.CellBorder(0, 0, 1, 1, 1, 0, 0);
    for (int k = 0; k < 4; ++k) ws.SS.SetText(fertcb::kRateHeadingRow + k, col, kConsistent[k]);
}

// The rates of an enumeration, 0-based `e`, from the library's output, with their mean age and
// total.
void writeRates(Worksheet& ws, const CellRange& rates, const RealArray& OUTDAT, int e) {
    for (int i = 1; i <= 7; ++i) ws.SS.SetNumber(rates.Row1 - 1 + i, rates.Col1, OUTDAT(i, 2, e));
    ws.SS.SetNumber(fertcb::kMeanAgeRow, rates.Col1, OUTDAT(8, 2, e));
    ws.SS.SetNumber(fertcb::kTotalFertilityRow, rates.Col1, OUTDAT(9, 2, e));
}

// The labels of the mean age and the total in the column of an enumeration's labels.
void writeRateLabels(Worksheet& ws, int col) {
    ws.SS.SetText(fertcb::kMeanAgeRow, col, QStringLiteral("Mean Age of Childbearing:"));
    ws.SS.SetText(fertcb::kTotalFertilityRow, col, QStringLiteral("Total Fertility Rate:"));
}

}  // namespace

void RunFERTCB(Worksheet& ws) {
    using namespace fertcb;
    // The arrays the library fills. It takes no fertility pattern from this application.
    RealArray CEB1(7), ASFP1(7), CEB2(7), ASFP2(7), ASFR(7, 2), OUTDAT(9, 10, 2);
    std::int32_t NPAT = 0, NTAB1 = 0, NTAB2 = 0, IOPENF = 1, IERROR = 0;

    // The inputs; the library makes every check.
    com::BStr LABEL = TitleArgument(ws);
    std::int32_t MONTH1 = ws.ComboVariableMonth1;
    std::int32_t MONTH2 = ws.ComboVariableMonth2;
    std::int32_t IYEAR1 = CLng(CellValue(ws, kYear1.Row, kYear1.Col));
    std::int32_t IYEAR2 = CLng(CellValue(ws, kYear2.Row, kYear2.Col));
    for (int i = 1; i <= 7; ++i) {
        CEB1(i) = CellValue(ws, kEverBorn1.Row1 - 1 + i, kEverBorn1.Col1);
        CEB2(i) = CellValue(ws, kEverBorn2.Row1 - 1 + i, kEverBorn2.Col1);
    }
    const bool twoEnumerations = IYEAR2 != 0;

    // The estimates.
    Kalvlib4Object lib = Kalvlib4Object::Create();
    CheckCall(lib->FERTIL(LABEL.slot(), &NPAT, &MONTH1, &IYEAR1, &NTAB1, &MONTH2, &IYEAR2, &NTAB2,
                          CEB1.ref(), ASFP1.ref(), CEB2.ref(), ASFP2.ref(), ASFR.ref(),
                          OUTDAT.ref(), &IOPENF, &IERROR));

    // The output whatever the code; after an error the rates are the zeros passed in.
    writeRateHeading(ws, kRates1.Col1);
    writeRateLabels(ws, kRatesDate1.Col);
    ws.SS.SetColFormat(kRates1.Col1, QStringLiteral("0.0000"));
    writeRates(ws, kRates1, OUTDAT, 1);
    ws.SS.SetText(kRatesDate1, QString());
    ws.SS.SetText(kRatesDate2, QString());

    if (twoEnumerations) {
        ws.SS.SetText(kMethod,
                      QStringLiteral("Arraiga's approach for estimation of ASFR for two points in "
                                     "time (Arriaga-Arretx)"));
        writeRateHeading(ws, kRates2.Col1);
        writeRateLabels(ws, kRatesDate2.Col);
        ws.SS.SetColFormat(kRates2.Col1, QStringLiteral("0.0000"));
        // Each enumeration's rates refer to the year after the first and before the second.
        const QString first = MonthName(MONTH1);
        const QString second = MonthName(MONTH2);
        ws.SS.SetText(kRatesDate1, leadingBlanks(19, 1.67, first) + first + YearText(IYEAR1) +
                                       QStringLiteral(" to ") + first +
                                       YearText(std::int64_t{IYEAR1} + 1));
        ws.SS.SetText(kRatesDate2, leadingBlanks(19, 1.67, second) + second +
                                       YearText(std::int64_t{IYEAR2} - 1) + QStringLiteral(" to ") +
                                       second + YearText(IYEAR2));
        writeRates(ws, kRates2, OUTDAT, 2);
    } else {
        ws.SS.SetText(kMethod,
                      QStringLiteral("Arraiga's approach for estimation of ASFR for one point in "
                                     "time (Mortara)"));
        const QString first = MonthName(MONTH1);
        ws.SS.SetText(kRatesDate1, leadingBlanks(27.5, 0.83, first) + first + YearText(IYEAR1));
        // Nothing of an earlier run with two enumerations stays.
        const int col = kRates2.Col1;
        ws.SS.Select(kRateHeadingRow, col, kRateHeadingRow + 3, col);
        ws.SS.CellBorder(0, 0, 0, 0, 0, 0, 0);
        for (int r = kRateHeadingRow; r <= kRateHeadingRow + 3; ++r)
            ws.SS.SetText(r, col, QString());
        for (int r = kRates2.Row1; r <= kRates2.Row2; ++r) ws.SS.SetText(r, col, QString());
        ws.SS.SetText(kMeanAgeRow, col, QString());
        ws.SS.SetText(kTotalFertilityRow, col, QString());
        ws.SS.SetText(kMeanAgeRow, kRatesDate2.Col, QString());
        ws.SS.SetText(kTotalFertilityRow, kRatesDate2.Col, QString());
    }

    // The cursor parked.
    ParkCursor(ws);

    // The input to fix into view, then the message.
    const std::vector<RunMessage> messages = FertilMessages();
    const RunErrorCase errors[] = {
        {1, {kEnumerationDates}, MessageOf(messages, 1)},
        {2, {kEnumerationDates}, MessageOf(messages, 2)},
        {3, {kEverBorn}, MessageOf(messages, 3)},
        {7, {kEverBorn}, MessageOf(messages, 7)},
        {8, {kEverBorn}, MessageOf(messages, 8)},
        {9, {kEverBorn}, MessageOf(messages, 9)},
    };
    ReportRunError(ws, errors, IERROR);

    // The library released.
    lib.Release();
}

KALV_RUN_PROCEDURE(FERTCB, RunFERTCB);

}  // namespace kalv::app
