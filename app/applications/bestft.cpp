// BESTFT: the principal-component fit of observed q(x,n) or m(x,n) for the age groups 0-1 ...
// 80-85 to a model life table pattern: a built-in family, a "New" family (which also asks
// whether the data are q(x,n) or m(x,n)) or a user-defined model (whose title and values are
// asked for beside the data).
#include "applications/bestft_layout.h"
#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/layout_table.h"
#include "applications/template_frame.h"
#include "worksheet/combo_lists.h"
#include "worksheet/tab_order.h"
#include "applications/user_model_cells.h"
#include "program/globals.h"

namespace kalv::app {

namespace {

using namespace layout;

// clang-format off
constexpr LayoutStep kBestftCells[] = {
    ColumnFormat(bestft::kObserved.Col1, "0.00000"),
    ColumnFormat(bestft::kUserModel.Col1, "0.00000"),
    Text(1, 0, "TITLE:"),
    InputCells(bestft::kTitle),
    Text(3, 1, "        Sex:"),
    InputCells(bestft::kSex),
    Text(4, 0, " Model life table pattern:"),
    InputCells(bestft::kPattern),
    Border({bestft::kObservedHeading.Row, 0, bestft::kObservedHeading.Row, 1}, {0, 1, 0, 1, 0, 0}),
    Text(bestft::kObservedHeading.Row, 0, "Age Group"),
    Text(bestft::kObservedHeading, "     q(x,n)"),
    InputCells(bestft::kObserved),
    Text(11, 0, "     0 -   1"),
    Text(12, 0, "     1 -   5"),
    Text(13, 0, "     5 - 10"),
};

// The user-defined model's title and values put away.
constexpr LayoutStep kBestftUserModelPutAway[] = {
    Text(bestft::kUserModelTitleLabel, ""),
    ProtectedCells(bestft::kUserModelTitle),
    ProtectedCells(bestft::kUserModel),
    Border(bestft::kUserModelHeading, {0, 0, 0, 0, 0, 0}),
    Text(bestft::kUserModelHeading.Row1, bestft::kUserModelHeading.Col1, ""),
    Text(bestft::kUserModelHeading.Row2, bestft::kUserModelHeading.Col1, ""),
};
// clang-format on

void LayOutBESTFT(Worksheet& ws) {
    using namespace bestft;
    ApplyLayout(ws, kBestftCells);
    // The groups 10-15 ... 80-85.
    for (int r = kObserved.Row1 + 3; r <= kObserved.Row2; ++r) {
        const int a = 5 * (r - kObserved.Row1 - 1);
        ws.SS.SetText(r, 0, QStringLiteral("   %1 - %2").arg(a).arg(a + 5));
    }
}

// The heading of the observed data follows the data type; another code leaves it.
void writeDataHeading(Worksheet& ws) {
    using namespace bestft;
    if (ws.ComboVariableDataType == 0)
        ws.SS.SetText(kObservedHeading, QStringLiteral("     q(x,n)"));
    else if (ws.ComboVariableDataType == 1)
        ws.SS.SetText(kObservedHeading, QStringLiteral("     m(x,n)"));
}

constexpr UserModelCells kBestftUserModelCells{bestft::kUserModelTitle, bestft::kUserModel};

void choosePattern(Worksheet& ws) {
    using namespace bestft;
    ws.ComboVariableRegion = ChosenComboData(ws).isEmpty() ? -1 : ChosenComboCode(ws);
    if (ws.ComboVariableRegion == 0) {
        ApplyLayout(ws, kUserModelAsked);
        BringBackUserModel(ws, kBestftUserModelCells);
    } else {
        ApplyLayout(ws, kBestftUserModelPutAway);
        KeepUserModel(ws, kBestftUserModelCells);
    }
    if (ws.ComboVariableRegion >= 10 && ws.ComboVariableRegion <= 18) {
        ws.SS.SetText(kDataTypeLabel, QStringLiteral("Selected data type:"));
        MakeInput(ws, kDataType);
        // A data type read from a file that names no entry shows an empty cell.
        ws.SS.SetText(kDataType, LabelOrEmpty(globals().QOrMNames, ws.ComboVariableDataType));
        writeDataHeading(ws);
    } else {
        ws.SS.SetText(kDataTypeLabel, QString());
        ws.SS.SetText(kDataType, QString());
        Shade(ws, kDataType);
        ws.SS.SetText(kObservedHeading, QStringLiteral("     q(x,n)"));
    }
}

void RebuildBESTFT(Worksheet& ws, int row, int col) {
    using namespace bestft;
    const Cell changed{row, col};
    if (changed == kSex) {
        ws.ComboVariableSex = ChosenComboCode(ws);
    } else if (changed == kDataType) {
        ws.ComboVariableDataType = ChosenComboCode(ws);
        writeDataHeading(ws);
    } else if (changed == kPattern) {
        choosePattern(ws);
    }
}

}  // namespace

// The order in which Tab visits the input cells.
constexpr TabRun kBESTFTTabOrder[] = {
    TabCell(bestft::kTitle),
    TabRows(bestft::kSex, bestft::kDataType),
    TabColumn(bestft::kObserved),
    TabColumn(bestft::kUserModel),
};
KALV_APPLICATION_TAB_ORDER(BESTFT, 2, kBESTFTTabOrder, {});

// The cells that offer a list, and the lists.
constexpr ApplicationComboCell kBESTFTComboCells[] = {
    {bestft::kSex, ComboListId::SexList},
    {bestft::kPattern, ComboListId::FamilyListWithNew},
    {bestft::kDataType, ComboListId::QOrMList},
};
KALV_APPLICATION_COMBO_CELLS(BESTFT, 2, kBESTFTComboCells);

KALV_APPLICATION_TEMPLATE(BESTFT, 2, LayOutBESTFT, RebuildBESTFT);
KALV_APPLICATION_LABELLED_TABLES(BESTFT, 2, bestft::kLabelledTables);

}  // namespace kalv::app
