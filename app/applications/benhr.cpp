// BENHR: completeness of adult death registration from two enumerations and the deaths
// registered between them. The open age group relabels the age rows; the months and years of
// the enumerations head the two population columns.
#include <cmath>

#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/population_input.h"
#include "applications/template_frame.h"

namespace kalv::app {

namespace {

using namespace layout;

constexpr int kFirstDataRow = 12;  // age group 0-5
constexpr int kLastDataRow = 29;   // the open group 85+ as laid out
const QString kTwoBlanks = QStringLiteral("  ");

void LayOutBENHR(Worksheet& ws) {
    ws.SS.SetColWidth(7, static_cast<int>(std::nearbyint(ws.SS.ColWidth(7) * 7.0 / 5.0)));
    for (int c = 1; c <= 3; ++c) ws.SS.SetColFormat(c, QStringLiteral("0"));
    MakeInput(ws, 1, 1);
    ws.SS.SetText(1, 0, QStringLiteral("TITLE:"));
    MakeInput(ws, 3, 2);
    ws.SS.SetText(3, 0, QStringLiteral("Final open age group:"));
    Border(ws, 5, 1, 6, 2, 1, 1, 1, 1, 1, 0);
    ws.SS.SetText(5, 1, QStringLiteral("     First"));
    ws.SS.SetText(5, 2, QStringLiteral("   Second"));
    ws.SS.SetText(6, 1, QStringLiteral("Enumeration"));
    ws.SS.SetText(6, 2, QStringLiteral("Enumeration"));
    ws.SS.SetText(7, 0, QStringLiteral("Month"));
    ws.SS.SetText(8, 0, QStringLiteral("Year"));
    Border(ws, 10, 1, 11, 2, 1, 1, 0, 1, 0, 0);
    Border(ws, 10, 3, 11, 3, 1, 1, 1, 1, 0, 0);
    ws.SS.SetText(10, 1, QStringLiteral("             Population"));
    ws.SS.SetText(11, 1, QString());
    ws.SS.SetText(11, 2, QString());
    ws.SS.SetText(10, 3, QStringLiteral(" Intercensal"));
    ws.SS.SetText(11, 3, QStringLiteral("    Deaths"));
    MakeInput(ws, 7, 1, 8, 2);
    MakeInput(ws, kFirstDataRow, 1, kLastDataRow, 3);
    for (int r = kFirstDataRow; r <= kLastDataRow; ++r) {
        ws.SS.SetText(r, 2, kTwoBlanks);
        ws.SS.SetText(r, 3, kTwoBlanks);
    }
    ws.SS.SetText(12, 0, QStringLiteral("     0-   5"));
    ws.SS.SetText(13, 0, QStringLiteral("     5 - 10"));
    for (int r = 14; r <= 28; ++r) {
        const int a = 5 * (r - 12);
        ws.SS.SetText(r, 0,
                      QStringLiteral("   ") + QString::number(a) + QStringLiteral(" - ") +
                          QString::number(a + 5));
    }
    ws.SS.SetText(29, 0, QStringLiteral("   85+"));
}

void chooseOpenAge(Worksheet& ws, std::int32_t code) {
    ws.ComboVariableOAG = code;
    WriteOpenAgeLabels(ws, 0, 24, 30, 60, QStringLiteral("  "), QStringLiteral("    "), code);
}

void RebuildBENHR(Worksheet& ws, int row, int col) {
    if (row == 3 && col == 2) chooseOpenAge(ws, ChosenComboCode(ws));
    if (row == 7 && col == 1) ws.ComboVariableMonth1 = ChosenComboCode(ws);
    if (row == 7 && col == 2) ws.ComboVariableMonth2 = ChosenComboCode(ws);
    // A month chosen or a year typed: both headings follow.
    if ((row == 7 || row == 8) && (col == 1 || col == 2)) WriteCensusDateHeadings(ws, 8, 11);
}

}  // namespace

KALV_APPLICATION_TEMPLATE(BENHR, 1, LayOutBENHR, RebuildBENHR);

}  // namespace kalv::app
