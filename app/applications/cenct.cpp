// CENCT: completeness of one census relative to a second, with the intercensal mortality from
// a model life table or from the intercensal deaths. The open age group relabels the age rows,
// the months and years head the population columns, and the user-defined model pattern's
// block is shown only while that pattern is chosen (its texts kept while it is hidden).
#include <cmath>

#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/population_input.h"
#include "applications/template_frame.h"

namespace kalv::app {

namespace {

using namespace layout;

constexpr int kFirstDataRow = 20;    // age group 0-5, and the model's group 0-1
constexpr int kLastDataRow = 37;     // the open group 85+ as laid out, and the model's 80-85
constexpr int kModelTitleIndex = 0;  // SavedCellTexts entry of the model's title (9,6)
const QString kTwoBlanks = QStringLiteral("  ");

int scaled(int twips, double factor) { return static_cast<int>(std::nearbyint(twips * factor)); }

void LayOutCENCT(Worksheet& ws) {
    ws.SS.SetColFormat(6, QStringLiteral("0.00000"));
    ws.SS.SetColWidth(4, scaled(ws.SS.ColWidth(5), 1.15));
    ws.SS.SetColWidth(5, scaled(ws.SS.ColWidth(6), 1.05));
    ws.SS.SetColWidth(22, scaled(ws.SS.ColWidth(22), 1.15));
    ws.SS.SetColWidth(24, scaled(ws.SS.ColWidth(24), 1.35));
    ws.SS.SetColWidth(26, scaled(ws.SS.ColWidth(26), 1.35));

    MakeInput(ws, 1, 1);
    ws.SS.SetText(1, 0, QStringLiteral("TITLE:"));
    ws.SS.SetText(3, 0,
                  QStringLiteral("Mortality can be estimated from a model life table or "
                                 "calculated from intercensal deaths."));
    ws.SS.SetText(
        5, 0, QStringLiteral("Choose which will be used as input (the other may be left blank):"));
    MakeInput(ws, 5, 5);
    ws.SS.SetText(8, 1, QStringLiteral("         Sex:"));
    MakeInput(ws, 8, 2);
    MakeInput(ws, 9, 2);
    ws.SS.SetText(9, 0, QStringLiteral("    Final open age group:"));

    Border(ws, 12, 1, 13, 2, 1, 1, 1, 1, 1, 0);
    ws.SS.SetText(12, 1, QStringLiteral("     First"));
    ws.SS.SetText(12, 2, QStringLiteral("   Second"));
    ws.SS.SetText(13, 1, QStringLiteral("Enumeration"));
    ws.SS.SetText(13, 2, QStringLiteral("Enumeration"));
    ws.SS.SetText(14, 0, QStringLiteral("Month"));
    ws.SS.SetText(15, 0, QStringLiteral("Year"));
    MakeInput(ws, 14, 1, 15, 2);

    Border(ws, 18, 0, 19, 0, 1, 1, 0, 1, 0, 0);
    ws.SS.SetText(18, 0, QStringLiteral("       Age"));
    ws.SS.SetText(19, 0, QStringLiteral("     Group"));
    Border(ws, 18, 1, 19, 2, 1, 1, 0, 1, 0, 0);
    Border(ws, 18, 3, 19, 3, 1, 1, 1, 1, 0, 0);
    ws.SS.SetText(18, 1, QStringLiteral("             Population"));
    ws.SS.SetText(19, 1, QString());
    ws.SS.SetText(19, 2, QString());
    ws.SS.SetText(18, 3, QStringLiteral(" Intercensal"));
    ws.SS.SetText(19, 3, QStringLiteral("    Deaths"));

    MakeInput(ws, kFirstDataRow, 1, kLastDataRow, 3);
    for (int r = kFirstDataRow; r <= kLastDataRow; ++r) {
        ws.SS.SetText(r, 2, kTwoBlanks);
        ws.SS.SetText(r, 3, kTwoBlanks);
    }
    ws.SS.SetText(20, 0, QStringLiteral("      0-   5"));
    ws.SS.SetText(21, 0, QStringLiteral("      5 - 10"));
    for (int r = 22; r <= 36; ++r) {
        const int a = 5 * (r - 20);
        ws.SS.SetText(r, 0,
                      QStringLiteral("    ") + QString::number(a) + QStringLiteral(" - ") +
                          QString::number(a + 5));
    }
    ws.SS.SetText(37, 0, QStringLiteral("        85+"));

    ws.SS.SetText(8, 4, QStringLiteral("Model life table pattern:"));
    MakeInput(ws, 8, 6);
    Underline(ws, 12, 4, 5);
    ws.SS.SetText(12, 4, QStringLiteral("The desired model life table"));
    ws.SS.SetText(13, 4, QStringLiteral("has a value of:"));
    MakeInput(ws, 13, 5);
    ws.SS.SetText(14, 4, QStringLiteral("for column:"));
    MakeInput(ws, 14, 5);
    ws.SS.SetText(15, 4, QStringLiteral("at age:"));
    MakeInput(ws, 15, 5);
}

void chooseOpenAge(Worksheet& ws, std::int32_t code) {
    ws.ComboVariableOAG = code;
    WriteOpenAgeLabels(ws, 0, 32, kLastDataRow, 60, QStringLiteral("   "), QStringLiteral("     "),
                       code);
}

bool modelCellsEmpty(const Worksheet& ws) {
    if (!ws.SS.Text(9, 6).isEmpty()) return false;
    for (int r = kFirstDataRow; r <= kLastDataRow; ++r) {
        if (!ws.SS.Text(r, 6).isEmpty()) return false;
    }
    return true;
}

void showUserModel(Worksheet& ws) {
    ws.SS.SetText(9, 4, QStringLiteral("TITLE, user-defined model:"));
    MakeInput(ws, 9, 6);
    MakeInput(ws, kFirstDataRow, 6, kLastDataRow, 6);
    Border(ws, 18, 5, 19, 6, 1, 1, 1, 1, 1, 0);
    ws.SS.SetText(18, 5, QStringLiteral("       Age"));
    ws.SS.SetText(19, 5, QStringLiteral("     Group"));
    ws.SS.SetText(18, 6, QStringLiteral("User defined"));
    ws.SS.SetText(19, 6, QStringLiteral("     model"));
    // Texts hidden earlier come back only into empty cells.
    if (modelCellsEmpty(ws)) {
        ws.SS.SetText(9, 6, ws.SavedCellTexts[kModelTitleIndex]);
        for (int h = 1; h <= 18; ++h) ws.SS.SetText(19 + h, 6, ws.SavedCellTexts[h]);
    }
    ws.SS.SetText(20, 5, QStringLiteral("      0 -   1"));
    ws.SS.SetText(21, 5, QStringLiteral("      1 -   5"));
    ws.SS.SetText(22, 5, QStringLiteral("      5 - 10"));
    for (int x = 10; x <= 80; x += 5) {
        ws.SS.SetText(23 + (x - 10) / 5, 5,
                      QStringLiteral("   ") + StrOf(x) + QStringLiteral(" -") + StrOf(x + 5));
    }
}

void hideUserModel(Worksheet& ws) {
    ws.SS.SetText(9, 4, QString());
    Shade(ws, 9, 6);
    Shade(ws, kFirstDataRow, 6, kLastDataRow, 6);
    Border(ws, 18, 5, 19, 6, 0, 0, 0, 0, 0, 0);
    ws.SS.SetText(18, 5, QString());
    ws.SS.SetText(19, 5, QString());
    ws.SS.SetText(18, 6, QString());
    ws.SS.SetText(19, 6, QString());
    // The nineteen texts are kept together, and only when there is something to keep.
    if (!modelCellsEmpty(ws)) {
        ws.SavedCellTexts[kModelTitleIndex] = ws.SS.Text(9, 6);
        ws.SS.SetText(9, 6, QString());
        for (int h = 1; h <= 18; ++h) {
            ws.SavedCellTexts[h] = ws.SS.Text(19 + h, 6);
            ws.SS.SetText(19 + h, 6, QString());
        }
    }
    ws.SS.SetText(18, 5, kLastDataRow, 5, QString());
}

void chooseModelPattern(Worksheet& ws) {
    ws.ComboVariableRegion = ChosenComboData(ws).isEmpty() ? -1 : ChosenComboCode(ws);
    if (ws.ComboVariableRegion == 0)
        showUserModel(ws);
    else
        hideUserModel(ws);
    ws.SS.Select(8, 6);
}

void RebuildCENCT(Worksheet& ws, int row, int col) {
    if (row == 9 && col == 2) chooseOpenAge(ws, ChosenComboCode(ws));
    if (row == 14 && col == 1) ws.ComboVariableMonth1 = ChosenComboCode(ws);
    if (row == 14 && col == 2) ws.ComboVariableMonth2 = ChosenComboCode(ws);
    if (row == 8 && col == 2) ws.ComboVariableSex = ChosenComboCode(ws);
    if (row == 14 && col == 5) ws.ComboVariableDataType = ChosenComboCode(ws);
    // Which mortality input the run uses; both stay open for input.
    if (row == 5 && col == 5) ws.ComboVariableDataChoice = ChosenComboCode(ws);
    if (row == 8 && col == 6) chooseModelPattern(ws);
    // A month chosen or a year typed: both headings follow.
    if ((row == 14 || row == 15) && (col == 1 || col == 2)) WriteCensusDateHeadings(ws, 15, 19);
}

}  // namespace

KALV_APPLICATION_TEMPLATE(CENCT, 4, LayOutCENCT, RebuildCENCT);

}  // namespace kalv::app
