// QFIVE: infant and under-five mortality from children ever born and children surviving or
// dead by age group of women. The data definition says what the three data columns hold and
// rewrites their headings.
#include <cmath>

#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/layout_table.h"
#include "applications/qfive_data_headings.h"
#include "applications/qfive_layout.h"
#include "applications/template_frame.h"
#include "worksheet/combo_lists.h"
#include "worksheet/tab_order.h"

namespace kalv::app {

namespace {

using namespace layout;

// clang-format off
constexpr LayoutStep kQfiveCells[] = {
    Text(1, 0, "TITLE:"),
    InputCells(qfive::kTitle),
    Text(3, 1, "         Month:"),
    InputCells(qfive::kMonth),
    Text(4, 1, "           Year:"),
    InputCells(qfive::kYear),
    Text(5, 1, "            Sex:"),
    InputCells(qfive::kSex),
    Text(6, 0, "              Sex Ratio at Birth:"),
    InputCells(qfive::kSexRatioAtBirth),
    Text(7, 0, " Mean Age at Childbearing:"),
    InputCells(qfive::kMeanAgeAtChildbearing),
    Text(8, 0, "                   Data Definition:"),
    InputCells(qfive::kDataDefinition),
    // The start text matches no item, so the data-definition rebuild it passes through stores
    // a code that names no definition; the placeholder heading below replaces what it wrote.
    Text(qfive::kDataDefinition, "Please select data definition here"),
    Border({10, 0, 13, 3}, {1, 1, 1, 1, 1, 0}),
    Text(10, 0, "       Age"),
    Text(11, 0, "     Group"),
    Text(12, 0, "        of"),
    Text(13, 0, "    Woman"),
    Text(10, 1, ""),
    // The placeholder heading of the three data columns.
    Text({11, 1, 11, 3}, "       Not"),
    Text({12, 1, 12, 3}, "   defined"),
    Text({13, 1, 13, 3}, "     above"),
};
// clang-format on

void LayOutQFIVE(Worksheet& ws) {
    // Column 0 widened by 5 % of whatever width the worksheet gives it.
    WidenColumn(ws, 0, 1.05);
    ApplyLayout(ws, kQfiveCells);
    const CellRange data = qfive::kData;
    for (int r = data.Row1; r <= data.Row2; ++r) {
        const int a = 15 + 5 * (r - data.Row1);
        ws.SS.SetText(r, 0,
                      QStringLiteral("    ") + QString::number(a) + QStringLiteral(" - ") +
                          QString::number(a + 5));
    }
    MakeInput(ws, data);
    for (int r = data.Row1; r <= data.Row2; ++r) {
        for (int c = data.Col1; c <= data.Col2; ++c) ws.SS.SetText(r, c, QStringLiteral("   "));
    }
}

void RebuildQFIVE(Worksheet& ws, int row, int col) {
    const Cell changed{row, col};
    if (changed == qfive::kMonth) ws.ComboVariableMonth1 = ChosenComboCode(ws);
    if (changed == qfive::kSex) ws.ComboVariableSex = ChosenComboCode(ws);
    if (changed == qfive::kDataDefinition) {
        ws.ComboVariableDataDefinition = ChosenComboCode(ws);
        WriteQfiveDataHeadings(ws, ws.ComboVariableDataDefinition);
    }
}

}  // namespace

void WriteQfiveDataHeadings(Worksheet& ws, std::int32_t code) {
    auto set = [&ws](int row, int col, const char* text) {
        ws.SS.SetText(row, col, QString::fromLatin1(text));
    };
    if (code > 3) {
        set(10, 3, "");
        set(11, 3, "    Column");
        set(12, 3, "       not");
        set(13, 3, "     used");
    } else {
        set(10, 3, "");
        set(11, 3, "    Number");
        set(12, 3, "       of");
        set(13, 3, "    Women");
        set(10, 1, "");
        set(10, 2, "");
        set(11, 1, "  Number of");
        set(11, 2, "  Number of");
        set(12, 1, "    Children");
        set(12, 2, "    Children");
    }
    switch (code) {
        case 1:
            set(13, 1, "  Ever Born");
            set(13, 2, "   Surviving");
            break;
        case 2:
            set(13, 1, "  Ever Born");
            set(13, 2, "     Dead");
            break;
        case 3:
            set(13, 1, "  Surviving");
            set(13, 2, "     Dead");
            break;
        case 4:
            set(10, 1, "   Average");
            set(11, 1, "  Number of");
            set(12, 1, "    Children");
            set(13, 1, "  Ever Born");
            set(10, 2, "  Proportion");
            set(11, 2, "        of");
            set(12, 2, "    Children");
            set(13, 2, "     Dead");
            break;
        case 5:
            set(10, 1, "   Average");
            set(11, 1, "  Number of");
            set(12, 1, "    Children");
            set(13, 1, "  Ever Born");
            set(10, 2, "   Average");
            set(11, 2, "  Number of");
            set(12, 2, "   Children");
            set(13, 2, "  Surviving");
            break;
        default:
            break;
    }
}

// The order in which Tab visits the input cells.
constexpr TabRun kQFIVETabOrder[] = {
    TabCell(qfive::kTitle),     TabRows(qfive::kMonth, qfive::kDataDefinition),
    TabColumn(qfive::kData, 1), TabColumn(qfive::kData, 2),
    TabColumn(qfive::kData, 3),
};
KALV_APPLICATION_TAB_ORDER(QFIVE, 18, kQFIVETabOrder, {});

// The cells that offer a list, and the lists.
constexpr ApplicationComboCell kQFIVEComboCells[] = {
    {qfive::kMonth, ComboListId::MonthList},
    {qfive::kSex, ComboListId::SexListWithBoth},
    {qfive::kDataDefinition, ComboListId::DataDefinitionList},
};
KALV_APPLICATION_COMBO_CELLS(QFIVE, 18, kQFIVEComboCells);

KALV_APPLICATION_TEMPLATE(QFIVE, 18, LayOutQFIVE, RebuildQFIVE);
KALV_APPLICATION_LABELLED_TABLES(QFIVE, 18, qfive::kLabelledTables);

}  // namespace kalv::app
