// QFIVE: infant and under-five mortality from children ever born and children surviving or
// dead by age group of women. The data definition says what the three data columns hold and
// rewrites their headings.
#include <cmath>

#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/template_frame.h"

namespace kalv::app {

namespace {

using namespace layout;

void LayOutQFIVE(Worksheet& ws) {
    ws.SS.SetColWidth(0, static_cast<int>(std::nearbyint(ws.SS.ColWidth(0) * 1.05)));
    ws.SS.SetText(1, 0, QStringLiteral("TITLE:"));
    MakeInput(ws, 1, 1);
    ws.SS.SetText(3, 1, QStringLiteral("         Month:"));
    MakeInput(ws, 3, 2);
    ws.SS.SetText(4, 1, QStringLiteral("           Year:"));
    MakeInput(ws, 4, 2);
    ws.SS.SetText(5, 1, QStringLiteral("            Sex:"));
    MakeInput(ws, 5, 2);
    ws.SS.SetText(6, 0, QStringLiteral("              Sex Ratio at Birth:"));
    MakeInput(ws, 6, 2);
    ws.SS.SetText(7, 0, QStringLiteral(" Mean Age at Childbearing:"));
    MakeInput(ws, 7, 2);
    ws.SS.SetText(8, 0, QStringLiteral("                   Data Definition:"));
    MakeInput(ws, 8, 2);
    // The start text matches no item, so the data-definition rebuild it passes through stores
    // a code that names no definition; the placeholder heading below replaces what it wrote.
    ws.SS.SetText(8, 2, QStringLiteral("Please select data definition here"));

    Border(ws, 10, 0, 13, 3, 1, 1, 1, 1, 1, 0);
    ws.SS.SetText(10, 0, QStringLiteral("       Age"));
    ws.SS.SetText(11, 0, QStringLiteral("     Group"));
    ws.SS.SetText(12, 0, QStringLiteral("        of"));
    ws.SS.SetText(13, 0, QStringLiteral("    Woman"));
    ws.SS.SetText(10, 1, QString());
    for (int c = 1; c <= 3; ++c) {
        ws.SS.SetText(11, c, QStringLiteral("       Not"));
        ws.SS.SetText(12, c, QStringLiteral("   defined"));
        ws.SS.SetText(13, c, QStringLiteral("     above"));
    }
    for (int r = 15; r <= 21; ++r) {
        const int a = 15 + 5 * (r - 15);
        ws.SS.SetText(r, 0,
                      QStringLiteral("    ") + QString::number(a) + QStringLiteral(" - ") +
                          QString::number(a + 5));
    }
    MakeInput(ws, 15, 1, 21, 3);
    for (int r = 15; r <= 21; ++r) {
        for (int c = 1; c <= 3; ++c) ws.SS.SetText(r, c, QStringLiteral("   "));
    }
}

// Rows 10 to 13 of the three data columns for a data definition. A code that names no
// definition writes only the part that depends on whether column 3 is used.
void writeDataHeading(Worksheet& ws, std::int32_t code) {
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

void RebuildQFIVE(Worksheet& ws, int row, int col) {
    if (col != 2) return;
    if (row == 3) ws.ComboVariableMonth1 = ChosenComboCode(ws);
    if (row == 5) ws.ComboVariableSex = ChosenComboCode(ws);
    if (row == 8) {
        ws.ComboVariableDataDefinition = ChosenComboCode(ws);
        writeDataHeading(ws, ws.ComboVariableDataDefinition);
    }
}

}  // namespace

KALV_APPLICATION_TEMPLATE(QFIVE, 18, LayOutQFIVE, RebuildQFIVE);

}  // namespace kalv::app
