// COMPAR run: an empirical mortality series by age compared with the model life tables of the
// nine families 1 to 9: for every age group and family the life expectancy at birth of the
// model table with the same value at that age, and per family the deviations from the median.
#include <algorithm>
#include <array>
#include <cmath>

#include "applications/compar_layout.h"
#include "applications/life_table_input.h"
#include "common/numbers.h"
#include "run/library_object.h"
#include "run/life_table_block.h"
#include "run/life_table_messages.h"
#include "run/run_command.h"
#include "run/run_error_table.h"
#include "run/run_frame.h"

namespace kalv::app {

namespace {

const QString kComparNotAvailable = QStringLiteral("     N.A.");

// A deviation or median difference; one with no values behind it (a family whose every group
// of the range went without a model table) comes back as not a number and reads "N.A.".
void setStatistic(Worksheet& ws, int row, int col, double value) {
    if (std::isnan(value))
        ws.SS.SetText(row, col, kComparNotAvailable);
    else
        ws.SS.SetNumber(row, col, value);
}

}  // namespace

void RunCOMPAR(Worksheet& ws) {
    using namespace compar;
    // The series by starting age: element a + 1 for age a; l(x) also has l(85).
    std::int32_t NSEX = ws.ComboVariableSex;
    com::BStr LABEL = TitleArgument(ws);
    RealArray QXMX(101), ARRAY(101, 9), GOF(3, 9), EXAB(18, 9), DIFMED(9);
    IntegerArray MSGNUM(18, 9);
    const CellRange& values = life_table_input::kComparisonValues;
    const int first = values.Row1, valueCol = values.Col1;  // age 0
    QXMX(1) = CellValue(ws, first, valueCol);
    QXMX(2) = CellValue(ws, first + 1, valueCol);
    const std::int32_t dataType = ws.ComboVariableDataType;
    const int lastAge = dataType == 3 ? 85 : 80;
    for (int a = 5; a <= lastAge; a += 5) QXMX(a + 1) = CellValue(ws, first + 1 + a / 5, valueCol);

    // The open age group: five years past the last value given up to age 80; l(x) is given
    // at exact ages, so there it is the age of the last value.
    std::int32_t NFIN = -1;
    for (int a = 80; a >= 0; a -= 5) {
        if (QXMX(a + 1) != 0) {
            NFIN = a + 5;
            break;
        }
    }
    if (NFIN < 0) NFIN = QXMX(2) != 0 ? 3 : 0;
    if (dataType == 3) {
        NFIN -= 5;
        if (QXMX(86) != 0) NFIN = 85;
    }

    // l(x) becomes q(x,n); an l(x) of 0 leaves its element 0 for the library to refuse.
    std::int32_t NTYPE = dataType;
    if (dataType == 3) {
        if (QXMX(1) != 0) QXMX(1) = 1 - QXMX(2) / QXMX(1);
        if (QXMX(2) != 0) QXMX(2) = 1 - QXMX(6) / QXMX(2);
        for (int a = 5; a <= NFIN - 5; a += 5) {
            if (QXMX(a + 1) != 0) QXMX(a + 1) = 1 - QXMX(a + 6) / QXMX(a + 1);
        }
        NTYPE = 1;
    }

    // The implied life expectancies.
    Kalvlib4Object lib = Kalvlib4Object::Create();
    std::int32_t IOPENF = 1, IERROR = 0;
    CheckCall(lib->COMPAR(LABEL.slot(), &NFIN, &NTYPE, &NSEX, QXMX.ref(), ARRAY.ref(), GOF.ref(),
                          MSGNUM.ref(), EXAB.ref(), DIFMED.ref(), &IOPENF, &IERROR));

    // The result area emptied, with thin borders: the two family groups open at the top and right,
    // the names boxed with lines between them.
    EmptyCells(ws, kResults);
    constexpr Colour kBlack = 0;
    // The right-hand group first: its open left edge would otherwise take away the line between
    // the two groups.
    ws.SS.Select(7, 7, 7, 10);
    ws.SS.CellBorder(kBlack, 0, 1, 1, 0, 0, 0);
    ws.SS.Select(7, 2, 7, 6);
    ws.SS.CellBorder(kBlack, 0, 1, 1, 0, 0, 0);
    ws.SS.Select(8, 2, 8, 10);
    ws.SS.CellBorder(kBlack, 0, 1, 1, 1, 1, 0);
    ParkCursor(ws);

    // Headings, the implied e(0) beside the input value of each age group, the deviations.
    ws.SS.SetText(6, 4, QStringLiteral("      Implied Life Expectancy at Birth"));
    ws.SS.SetText(7, 3, QStringLiteral("                Orvanta Models"));
    ws.SS.SetText(7, 8, QStringLiteral("    Coale-Demeny Models"));
    static const std::array<QString, 9> families = {
        QStringLiteral("   Latin Am."), QStringLiteral("   Chilean"), QStringLiteral("  So. Asian"),
        QStringLiteral("    Far East"), QStringLiteral("   General"), QStringLiteral("     West"),
        QStringLiteral("     North"),   QStringLiteral("     East"),  QStringLiteral("    South"),
    };
    for (int i = 1; i <= 9; ++i) ws.SS.SetText(8, 1 + i, families[std::size_t(i - 1)]);

    // The groups 0-1 up to the one before the open age group, at most 75-80.
    const int G = std::min(CLng(NFIN / 5.0 + 1), 17);
    for (int g = 1; g <= G; ++g) {
        const int row = kExpectancies.Row1 - 1 + g;
        for (int i = 1; i <= 9; ++i) {
            const int col = kExpectancies.Col1 - 1 + i;
            if (MSGNUM(g, i) == 1) {
                ws.SS.SetText(row, col, QStringLiteral(" e(0) < 20.0"));
            } else if (MSGNUM(g, i) == 2) {
                ws.SS.SetText(row, col, QStringLiteral(" e(0) > 80.0"));
            } else if (MSGNUM(g, i) == 3) {
                // The library found no model table of this family for the group.
                ws.SS.SetText(row, col, kComparNotAvailable);
            } else {
                ws.SS.SetNumber(row, col, EXAB(g, i));
            }
        }
    }
    const int deviations = kFirstDeviationRow, firstCol = kExpectancies.Col1;
    ws.SS.SetText(deviations - 1, 0, QStringLiteral("Average absolute deviation from the median"));
    ws.SS.SetText(deviations, 0, QStringLiteral("                 Ages 0 to 10"));
    ws.SS.SetText(deviations + 1, 0, QStringLiteral("         Ages 10 and over"));
    ws.SS.SetText(deviations + 2, 0, QStringLiteral("           Ages 0 and over"));
    for (int j = 1; j <= 3; ++j) {
        for (int i = 1; i <= 9; ++i)
            setStatistic(ws, deviations - 1 + j, firstCol - 1 + i, GOF(j, i));
    }
    ws.SS.SetText(kMedianDifferenceRow, 0, QStringLiteral("Medn(0-10)-Medn(10+)"));
    for (int i = 1; i <= 9; ++i)
        setStatistic(ws, kMedianDifferenceRow, firstCol - 1 + i, DIFMED(i));

    // One decimal in every result column.
    for (int c = 2; c <= 10; ++c) ws.SS.SetColFormat(c, QStringLiteral("0.0"));

    // The input to fix into view, then the message.
    const RunErrorCase errors[] = {
        {1, {kAgesFrom50}, OpenAgeGroupMessage(QStringLiteral("85+"))},
        {2, {kDataTypeRow}, DataTypeMessage()},
        {3, {kSexRow}, GenderMessage()},
        {4, {life_table_input::kComparisonBlock}, InputRangeMessage(dataType)},
    };
    ReportRunError(ws, errors, IERROR);

    lib.Release();
}

KALV_RUN_PROCEDURE(COMPAR, RunCOMPAR);

}  // namespace kalv::app
