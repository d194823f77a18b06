// WIDOW: adult mortality of men and women from the proportions not widowed by age group of
// the respondents. With male respondents the age group 20-25 is taken out of the input (its
// proportion kept) and put back when female respondents are chosen.
#include <cmath>

#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/layout_table.h"
#include "applications/respondent_age_groups.h"
#include "applications/template_frame.h"
#include "common/twips.h"
#include "worksheet/combo_lists.h"
#include "worksheet/tab_order.h"
#include "applications/widow_layout.h"

namespace kalv::app {

namespace {

using namespace layout;

constexpr int kSavedProportion = 0;  // SavedCellTexts entry of the 20-25 proportion

static_assert(widow::kFirstAgeGroup.Col == respondents::kAgeGroupColumn);

// clang-format off
constexpr LayoutStep kWidowInputCells[] = {
    ColumnFormat(5, "0.0000"),
    Text(1, 0, "TITLE:"),
    InputCells(widow::kTitle),
    Text(3, 0, "           Sex:"),
    InputCells(widow::kRespondents),
    Text(4, 0, "        Month:"),
    InputCells(widow::kMonth),
    Text(5, 0, "        Year:"),
    InputCells(widow::kYear),
    Border({7, 0, 8, 1}, {0, 1, 0, 1, 0, 0}),
    Text(7, 0, "     Singulate Mean Age"),
    Text(8, 0, "             at Marriage "),
    Text(9, 0, "        Males:"),
    InputCells(widow::kMalesMeanAge),
    Text(10, 0, "    Females:"),
    InputCells(widow::kFemalesMeanAge),
};

// The proportions' headings and cells; their age groups come first, in code.
constexpr LayoutStep kWidowProportionCells[] = {
    Border({3, 5, 6, 5}, {1, 1, 1, 1, 0, 0}),
    Text(4, 5, "  Proportion"),
    Text(5, 5, "       not"),
    Text(6, 5, "  widowed"),
    InputCells(widow::kProportions),
};
// clang-format on

void LayOutWIDOW(Worksheet& ws) {
    // Columns widened by a share of whatever width the worksheet gives them.
    ws.SS.SetColWidth(7, scaledTwips(ws.SS.ColWidth(7), 1.4));
    ws.SS.SetColWidth(9, scaledTwips(ws.SS.ColWidth(9), 1.1));
    ws.SS.SetColWidth(22, scaledTwips(ws.SS.ColWidth(22), 1.1));
    ApplyLayout(ws, kWidowInputCells);
    ApplyLayout(ws, respondents::kAgeGroupHeading);
    const CellRange proportions = widow::kProportions;
    for (int r = proportions.Row1; r <= proportions.Row2; ++r) {
        ws.SS.SetText(r, widow::kFirstAgeGroup.Col,
                      respondents::AgeGroupLabel(20 + 5 * (r - proportions.Row1)));
    }
    ApplyLayout(ws, kWidowProportionCells);
}

// Male respondents report on their wives: the female life table, without the age group
// 20-25. Female respondents: the male life table, with it.
void chooseRespondents(Worksheet& ws, std::int32_t code) {
    ws.ComboVariableSex = code;
    const Cell first = widow::kFirstProportion;
    if (code == 1) {
        ws.SS.SetText(widow::kProportionHeading, QStringLiteral("  Proportion"));
        ws.SS.SetText(widow::kRespondentsHeading, QStringLiteral("     Males"));
        ws.SS.SetText(widow::kFirstAgeGroup, QString());
        if (!ws.SS.Text(first).isEmpty()) ws.SavedCellTexts[kSavedProportion] = ws.SS.Text(first);
        ws.SS.SetText(first, QString());
        Shade(ws, first);
    }
    if (code == 2) {
        ws.SS.SetText(widow::kProportionHeading, QStringLiteral("  Proportion"));
        ws.SS.SetText(widow::kRespondentsHeading, QStringLiteral("   Females"));
        ws.SS.SetText(widow::kFirstAgeGroup, QStringLiteral("    20 - 25"));
        MakeInput(ws, first);
        if (ws.SS.Text(first).isEmpty()) ws.SS.SetText(first, ws.SavedCellTexts[kSavedProportion]);
    }
}

void RebuildWIDOW(Worksheet& ws, int row, int col) {
    const Cell changed{row, col};
    if (changed == widow::kRespondents) chooseRespondents(ws, ChosenComboCode(ws));
    if (changed == widow::kMonth) ws.ComboVariableMonth1 = ChosenComboCode(ws);
}

}  // namespace

// The order in which Tab visits the input cells. The proportions run on over the ten empty
// rows below them.
constexpr TabRun kWIDOWTabOrder[] = {
    TabCell(widow::kTitle),
    TabRows(widow::kRespondents, widow::kYear),
    TabRows(widow::kMalesMeanAge, widow::kFemalesMeanAge),
    TabRows(widow::kFirstProportion, {24, widow::kProportions.Col1}),
};
KALV_APPLICATION_TAB_ORDER(WIDOW, 17, kWIDOWTabOrder, {});

// The cells that offer a list, and the lists.
constexpr ApplicationComboCell kWIDOWComboCells[] = {
    {widow::kRespondents, ComboListId::RespondentList},
    {widow::kMonth, ComboListId::MonthList},
};
KALV_APPLICATION_COMBO_CELLS(WIDOW, 17, kWIDOWComboCells);

KALV_APPLICATION_TEMPLATE(WIDOW, 17, LayOutWIDOW, RebuildWIDOW);
KALV_APPLICATION_LABELLED_TABLES(WIDOW, 17, widow::kLabelledTables);

}  // namespace kalv::app
