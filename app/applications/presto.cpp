// PRESTO: intercensal mortality, fertility and age distribution from two enumerations and a
// model life table pattern. The pattern shows or hides the user-defined model (its texts kept
// while it is hidden); the open age group relabels the rows of the population table.
#include <cmath>

#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/population_input.h"
#include "applications/template_frame.h"

namespace kalv::app {

namespace {

using namespace layout;

constexpr int kModelTitleIndex = 0;  // SavedCellTexts entry of the model's title (5,2)
constexpr int kFirstModelRow = 26;   // the model's q(x,n), entry r in row r + 25
constexpr int kLastModelRow = 43;
constexpr int kLastPopulationRow = 26;  // the open group 85+ as laid out
const QString kTwoBlanks = QStringLiteral("  ");

void LayOutPRESTO(Worksheet& ws) {
    ws.SS.SetColFormat(1, QStringLiteral("0.00000"));
    ws.SS.SetColWidth(1, static_cast<int>(std::nearbyint(ws.SS.ColWidth(1) * 1.15)));
    ws.SS.SetColWidth(19, static_cast<int>(std::nearbyint(ws.SS.ColWidth(19) * 1.1)));

    ws.SS.SetText(1, 0, QStringLiteral("TITLE:"));
    MakeInput(ws, 1, 1);
    ws.SS.SetText(3, 1, QStringLiteral("           Sex:"));
    MakeInput(ws, 3, 2);
    ws.SS.SetText(4, 0, QStringLiteral("    Model life table pattern:"));
    MakeInput(ws, 4, 2);

    Underline(ws, 7, 1, 2);
    ws.SS.SetText(7, 1, QStringLiteral("The desired model life table"));
    ws.SS.SetText(8, 1, QStringLiteral("has a value of:"));
    MakeInput(ws, 8, 2);
    ws.SS.SetText(9, 1, QStringLiteral("for column:"));
    MakeInput(ws, 9, 2);
    ws.SS.SetText(10, 1, QStringLiteral("at age:"));
    MakeInput(ws, 10, 2);

    Underline(ws, 12, 0, 2);
    ws.SS.SetText(12, 0, QStringLiteral("Intercensal Infant and Child Survivorship"));
    ws.SS.SetText(13, 0, QStringLiteral("Probability of Surviving from"));
    ws.SS.SetText(14, 0, QStringLiteral("Birth to age 1   (x 100,000):"));
    MakeInput(ws, 14, 2);
    ws.SS.SetText(15, 0, QStringLiteral("Birth to age 5   (x 100,000):"));
    MakeInput(ws, 15, 2);

    MakeInput(ws, 18, 2, 22, 2);
    Underline(ws, 17, 0, 2);
    ws.SS.SetText(17, 0, QStringLiteral("Dates of enumeration and open age group"));
    ws.SS.SetText(18, 0, QStringLiteral("Month of enumeration 1:"));
    ws.SS.SetText(19, 0, QStringLiteral("Year of enumeration 1:"));
    ws.SS.SetText(20, 0, QStringLiteral("Month of enumeration 2:"));
    ws.SS.SetText(21, 0, QStringLiteral("Year of enumeration 2:"));
    ws.SS.SetText(22, 0, QStringLiteral("Final open age group:"));

    MakeInput(ws, 9, 5, kLastPopulationRow, 6);
    for (int r = 9; r <= kLastPopulationRow; ++r) ws.SS.SetText(r, 6, kTwoBlanks);
    Border(ws, 7, 4, 8, 6, 0, 1, 0, 1, 0, 0);
    ws.SS.SetText(7, 4, QStringLiteral("     Age"));
    ws.SS.SetText(8, 4, QStringLiteral("   Group"));
    ws.SS.SetText(9, 4, QStringLiteral("     0 -   5"));
    ws.SS.SetText(10, 4, QStringLiteral("     5 - 10"));
    ws.SS.SetText(11, 4, QStringLiteral("   10 - 15"));
    for (int r = 12; r <= 25; ++r) {
        const int a = 5 * (r - 9);
        ws.SS.SetText(r, 4, QStringLiteral("  ") + StrOf(a) + QStringLiteral(" -") + StrOf(a + 5));
    }
    ws.SS.SetText(26, 4, QStringLiteral("      85+"));
    ws.SS.SetText(7, 5, QStringLiteral("             Population"));
    ws.SS.SetText(8, 5, QStringLiteral("      One"));
    ws.SS.SetText(8, 6, QStringLiteral("      Two"));
}

bool modelCellsEmpty(const Worksheet& ws) {
    if (!ws.SS.Text(5, 2).isEmpty()) return false;
    for (int r = kFirstModelRow; r <= kLastModelRow; ++r) {
        if (!ws.SS.Text(r, 1).isEmpty()) return false;
    }
    return true;
}

void showUserModel(Worksheet& ws) {
    ws.SS.SetText(5, 0, QStringLiteral("TITLE, user-defined model:"));
    MakeInput(ws, 5, 2);
    MakeInput(ws, kFirstModelRow, 1, kLastModelRow, 1);
    // The line above and below the heading "Age Group" goes first: its sides of width 0 would
    // clear the box's left line at row 25 if it came after the box.
    Border(ws, 25, 0, 25, 0, 0, 1, 0, 1, 0, 0);
    Border(ws, 24, 1, 25, 1, 1, 1, 1, 1, 0, 0);
    ws.SS.SetText(24, 1, QStringLiteral("User defined"));
    ws.SS.SetText(25, 1, QStringLiteral("     model"));
    // Texts hidden earlier come back only into empty cells.
    if (modelCellsEmpty(ws)) {
        ws.SS.SetText(5, 2, ws.SavedCellTexts[kModelTitleIndex]);
        for (int i = 1; i <= 18; ++i) ws.SS.SetText(i + 25, 1, ws.SavedCellTexts[i]);
    }
    // The heading's cell is the current cell after the choice.
    ws.SS.Select(25, 0);
    ws.SS.SetText(25, 0, QStringLiteral("Age Group"));
    ws.SS.SetText(26, 0, QStringLiteral("     0 -   1"));
    ws.SS.SetText(27, 0, QStringLiteral("     1 -   5"));
    ws.SS.SetText(28, 0, QStringLiteral("     5 - 10"));
    for (int a = 10; a <= 80; a += 5) {
        ws.SS.SetText(29 + (a - 10) / 5, 0,
                      QStringLiteral("  ") + StrOf(a) + QStringLiteral(" -") + StrOf(a + 5));
    }
}

void hideUserModel(Worksheet& ws) {
    ws.SS.SetText(5, 0, QString());
    Shade(ws, 5, 2);
    Shade(ws, kFirstModelRow, 1, kLastModelRow, 2);
    Border(ws, 24, 1, 25, 1, 0, 0, 0, 0, 0, 0);
    ws.SS.SetText(24, 1, QString());
    ws.SS.SetText(25, 1, QString());
    // The nineteen texts are kept together, and only when there is something to keep.
    if (!modelCellsEmpty(ws)) {
        ws.SavedCellTexts[kModelTitleIndex] = ws.SS.Text(5, 2);
        ws.SS.SetText(5, 2, QString());
        for (int i = 1; i <= 18; ++i) {
            ws.SavedCellTexts[i] = ws.SS.Text(i + 25, 1);
            ws.SS.SetText(i + 25, 1, QString());
        }
    }
    Border(ws, 25, 0, 25, 0, 0, 0, 0, 0, 0, 0);
    ws.SS.SetText(24, 0, kLastModelRow, 0, QString());
}

void chooseModelPattern(Worksheet& ws) {
    ws.ComboVariableRegion = ChosenComboData(ws).isEmpty() ? -1 : ChosenComboCode(ws);
    if (ws.ComboVariableRegion == 0)
        showUserModel(ws);
    else
        hideUserModel(ws);
}

void chooseOpenAge(Worksheet& ws, std::int32_t code) {
    ws.ComboVariableOAG = code;
    WriteOpenAgeLabels(ws, 4, 21, 27, 60, QStringLiteral("  "), QStringLiteral("    "), code);
}

void RebuildPRESTO(Worksheet& ws, int row, int col) {
    if (col != 2) return;
    switch (row) {
        case 3:
            ws.ComboVariableSex = ChosenComboCode(ws);
            break;
        case 9:
            ws.ComboVariableDataType = ChosenComboCode(ws);
            break;
        case 4:
            chooseModelPattern(ws);
            break;
        case 22:
            chooseOpenAge(ws, ChosenComboCode(ws));
            break;
        case 18:
            ws.ComboVariableMonth1 = ChosenComboCode(ws);
            break;
        case 20:
            ws.ComboVariableMonth2 = ChosenComboCode(ws);
            break;
        default:
            break;
    }
}

}  // namespace

KALV_APPLICATION_TEMPLATE(PRESTO, 13, LayOutPRESTO, RebuildPRESTO);

}  // namespace kalv::app
