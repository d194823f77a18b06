// FERTCB run: children ever born by age group of women at one enumeration or two in; the
// age-specific fertility rates consistent with them, their mean age and total out, with the
// dates each enumeration's rates refer to.
#include <cmath>
#include <cstdint>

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
    ws.SS.Select(11, col, 14, col);
    ws.SS.CellBorder(0, 0, 1, 1, 1, 0, 0);
    for (int k = 0; k < 4; ++k) ws.SS.SetText(11 + k, col, kConsistent[k]);
}

}  // namespace

void RunFERTCB(Worksheet& ws) {
    // The arrays the library fills. It takes no fertility pattern from this application.
    RealArray CEB1(7), ASFP1(7), CEB2(7), ASFP2(7), ASFR(7, 2), OUTDAT(9, 10, 2);
    std::int32_t NPAT = 0, NTAB1 = 0, NTAB2 = 0, IOPENF = 1, IERROR = 0;

    // The inputs; the library makes every check.
    com::BStr LABEL = TitleArgument(ws);
    std::int32_t MONTH1 = ws.ComboVariableMonth1;
    std::int32_t MONTH2 = ws.ComboVariableMonth2;
    std::int32_t IYEAR1 = CLng(CellValue(ws, 7, 1));
    std::int32_t IYEAR2 = CLng(CellValue(ws, 7, 6));
    for (int i = 1; i <= 7; ++i) {
        CEB1(i) = CellValue(ws, 16 + i, 1);
        CEB2(i) = CellValue(ws, 16 + i, 6);
    }
    const bool twoEnumerations = IYEAR2 != 0;

    // The estimates.
    Kalvlib4Object lib = Kalvlib4Object::Create();
    CheckCall(lib->FERTIL(LABEL.slot(), &NPAT, &MONTH1, &IYEAR1, &NTAB1, &MONTH2, &IYEAR2, &NTAB2,
                          CEB1.ref(), ASFP1.ref(), CEB2.ref(), ASFP2.ref(), ASFR.ref(),
                          OUTDAT.ref(), &IOPENF, &IERROR));

    // The output whatever the code; after an error the rates are the zeros passed in.
    writeRateHeading(ws, 2);
    ws.SS.SetText(25, 0, QStringLiteral("Mean Age of Childbearing:"));
    ws.SS.SetText(26, 0, QStringLiteral("Total Fertility Rate:"));
    ws.SS.SetColFormat(2, QStringLiteral("0.0000"));
    for (int i = 1; i <= 7; ++i) ws.SS.SetNumber(16 + i, 2, OUTDAT(i, 2, 1));
    ws.SS.SetNumber(25, 2, OUTDAT(8, 2, 1));
    ws.SS.SetNumber(26, 2, OUTDAT(9, 2, 1));
    ws.SS.SetText(15, 0, QString());
    ws.SS.SetText(15, 5, QString());

    if (twoEnumerations) {
        ws.SS.SetText(2, 0,
                      QStringLiteral("Arraiga's approach for estimation of ASFR for two points in "
                                     "time (Arriaga-Arretx)"));
        writeRateHeading(ws, 7);
        ws.SS.SetText(25, 5, QStringLiteral("Mean Age of Childbearing:"));
        ws.SS.SetText(26, 5, QStringLiteral("Total Fertility Rate:"));
        ws.SS.SetColFormat(7, QStringLiteral("0.0000"));
        // Each enumeration's rates refer to the year after the first and before the second.
        const QString first = MonthName(MONTH1);
        const QString second = MonthName(MONTH2);
        ws.SS.SetText(15, 0,
                      leadingBlanks(19, 1.67, first) + first + YearText(IYEAR1) +
                          QStringLiteral(" to ") + first + YearText(std::int64_t{IYEAR1} + 1));
        ws.SS.SetText(15, 5,
                      leadingBlanks(19, 1.67, second) + second +
                          YearText(std::int64_t{IYEAR2} - 1) + QStringLiteral(" to ") + second +
                          YearText(IYEAR2));
        for (int i = 1; i <= 7; ++i) ws.SS.SetNumber(16 + i, 7, OUTDAT(i, 2, 2));
        ws.SS.SetNumber(25, 7, OUTDAT(8, 2, 2));
        ws.SS.SetNumber(26, 7, OUTDAT(9, 2, 2));
    } else {
        ws.SS.SetText(2, 0,
                      QStringLiteral("Arraiga's approach for estimation of ASFR for one point in "
                                     "time (Mortara)"));
        const QString first = MonthName(MONTH1);
        ws.SS.SetText(15, 0, leadingBlanks(27.5, 0.83, first) + first + YearText(IYEAR1));
        // Nothing of an earlier run with two enumerations stays.
        ws.SS.Select(11, 7, 14, 7);
        ws.SS.CellBorder(0, 0, 0, 0, 0, 0, 0);
        for (int r = 11; r <= 14; ++r) ws.SS.SetText(r, 7, QString());
        for (int r = 17; r <= 23; ++r) ws.SS.SetText(r, 7, QString());
        ws.SS.SetText(25, 7, QString());
        ws.SS.SetText(26, 7, QString());
        ws.SS.SetText(25, 5, QString());
        ws.SS.SetText(26, 5, QString());
    }

    // The cursor parked.
    ParkCursor(ws);

    // The input to fix into view, then the message.
    const std::vector<RunMessage> messages = FertilMessages();
    const RunErrorCase errors[] = {
        {1, {{4, 0, 7, 999}}, MessageOf(messages, 1)},
        {2, {{4, 0, 7, 999}}, MessageOf(messages, 2)},
        {3, {{12, 0, 23, 999}}, MessageOf(messages, 3)},
    };
    ReportRunError(ws, errors, IERROR);

    // The library released.
    lib.Release();
}

KALV_RUN_PROCEDURE(FERTCB, RunFERTCB);

}  // namespace kalv::app
