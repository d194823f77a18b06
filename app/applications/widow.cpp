// WIDOW: adult mortality of men and women from the proportions not widowed by age group of
// the respondents. With male respondents the age group 20-25 is taken out of the input (its
// proportion kept) and put back when female respondents are chosen.
#include <cmath>

#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/template_frame.h"

namespace kalv::app {

namespace {

using namespace layout;

constexpr int kSavedProportion = 0;  // SavedCellTexts entry of the 20-25 proportion (7,5)

int scaled(int twips, double factor) { return static_cast<int>(std::nearbyint(twips * factor)); }

void LayOutWIDOW(Worksheet& ws) {
    ws.SS.SetColWidth(7, scaled(ws.SS.ColWidth(7), 1.4));
    ws.SS.SetColWidth(9, scaled(ws.SS.ColWidth(9), 1.1));
    ws.SS.SetColWidth(22, scaled(ws.SS.ColWidth(22), 1.1));
    ws.SS.SetColFormat(5, QStringLiteral("0.0000"));
    ws.SS.SetText(1, 0, QStringLiteral("TITLE:"));
    MakeInput(ws, 1, 1);
    ws.SS.SetText(3, 0, QStringLiteral("           Sex:"));
    MakeInput(ws, 3, 1);
    ws.SS.SetText(4, 0, QStringLiteral("        Month:"));
    MakeInput(ws, 4, 1);
    ws.SS.SetText(5, 0, QStringLiteral("        Year:"));
    MakeInput(ws, 5, 1);
    Border(ws, 7, 0, 8, 1, 0, 1, 0, 1, 0, 0);
    ws.SS.SetText(7, 0, QStringLiteral("     Singulate Mean Age"));
    ws.SS.SetText(8, 0, QStringLiteral("             at Marriage "));
    ws.SS.SetText(9, 0, QStringLiteral("        Males:"));
    MakeInput(ws, 9, 1);
    ws.SS.SetText(10, 0, QStringLiteral("    Females:"));
    MakeInput(ws, 10, 1);
    Border(ws, 4, 4, 6, 4, 1, 1, 0, 1, 0, 0);
    ws.SS.SetText(4, 4, QStringLiteral("Age group"));
    ws.SS.SetText(5, 4, QStringLiteral("      of"));
    ws.SS.SetText(6, 4, QStringLiteral("Respondent"));
    for (int r = 7; r <= 14; ++r) {
        const int a = 20 + 5 * (r - 7);
        ws.SS.SetText(r, 4,
                      QStringLiteral("    ") + QString::number(a) + QStringLiteral(" - ") +
                          QString::number(a + 5));
    }
    Border(ws, 3, 5, 6, 5, 1, 1, 1, 1, 0, 0);
    ws.SS.SetText(4, 5, QStringLiteral("  Proportion"));
    ws.SS.SetText(5, 5, QStringLiteral("       not"));
    ws.SS.SetText(6, 5, QStringLiteral("  widowed"));
    MakeInput(ws, 7, 5, 14, 5);
}

// Male respondents report on their wives: the female life table, without the age group
// 20-25. Female respondents: the male life table, with it.
void chooseRespondents(Worksheet& ws, std::int32_t code) {
    ws.ComboVariableSex = code;
    if (code == 1) {
        ws.SS.SetText(3, 5, QStringLiteral("  Proportion"));
        ws.SS.SetText(4, 5, QStringLiteral("     Males"));
        ws.SS.SetText(7, 4, QString());
        if (!ws.SS.Text(7, 5).isEmpty()) ws.SavedCellTexts[kSavedProportion] = ws.SS.Text(7, 5);
        ws.SS.SetText(7, 5, QString());
        Shade(ws, 7, 5);
    }
    if (code == 2) {
        ws.SS.SetText(3, 5, QStringLiteral("  Proportion"));
        ws.SS.SetText(4, 5, QStringLiteral("   Females"));
        ws.SS.SetText(7, 4, QStringLiteral("    20 - 25"));
        MakeInput(ws, 7, 5);
        if (ws.SS.Text(7, 5).isEmpty()) ws.SS.SetText(7, 5, ws.SavedCellTexts[kSavedProportion]);
    }
}

void RebuildWIDOW(Worksheet& ws, int row, int col) {
    if (col != 1) return;
    if (row == 3) chooseRespondents(ws, ChosenComboCode(ws));
    if (row == 4) ws.ComboVariableMonth1 = ChosenComboCode(ws);
}

}  // namespace

KALV_APPLICATION_TEMPLATE(WIDOW, 17, LayOutWIDOW, RebuildWIDOW);

}  // namespace kalv::app
