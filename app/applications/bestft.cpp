// BESTFT: the principal-component fit of observed q(x,n) or m(x,n) for the age groups 0-1 ...
// 80-85 to a model life table pattern: a built-in family, a "New" family (which also asks
// whether the data are q(x,n) or m(x,n)) or a user-defined model (whose title and values are
// asked for beside the data).
#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/template_frame.h"
#include "program/globals.h"

namespace kalv::app {

namespace {

using namespace layout;

constexpr int kFirstRow = 11;  // age groups 0-1 ... 80-85 in rows 11 to 28
constexpr int kLastRow = 28;

void LayOutBESTFT(Worksheet& ws) {
    ws.SS.SetColFormat(1, QStringLiteral("0.00000"));
    ws.SS.SetColFormat(2, QStringLiteral("0.00000"));
    ws.SS.SetText(1, 0, QStringLiteral("TITLE:"));
    MakeInput(ws, 1, 1);
    ws.SS.SetText(3, 1, QStringLiteral("        Sex:"));
    MakeInput(ws, 3, 2);
    ws.SS.SetText(4, 0, QStringLiteral(" Model life table pattern:"));
    MakeInput(ws, 4, 2);
    Border(ws, 9, 0, 9, 1, 0, 1, 0, 1, 0, 0);
    ws.SS.SetText(9, 0, QStringLiteral("Age Group"));
    ws.SS.SetText(9, 1, QStringLiteral("     q(x,n)"));
    MakeInput(ws, kFirstRow, 1, kLastRow, 1);
    ws.SS.SetText(11, 0, QStringLiteral("     0 -   1"));
    ws.SS.SetText(12, 0, QStringLiteral("     1 -   5"));
    ws.SS.SetText(13, 0, QStringLiteral("     5 - 10"));
    for (int r = 14; r <= kLastRow; ++r) {
        const int a = 5 * (r - 12);
        ws.SS.SetText(r, 0, QStringLiteral("   %1 - %2").arg(a).arg(a + 5));
    }
}

// The heading of the observed data follows the data type; another code leaves it.
void writeDataHeading(Worksheet& ws) {
    if (ws.ComboVariableDataType == 0)
        ws.SS.SetText(9, 1, QStringLiteral("     q(x,n)"));
    else if (ws.ComboVariableDataType == 1)
        ws.SS.SetText(9, 1, QStringLiteral("     m(x,n)"));
}

bool userModelEmpty(const Worksheet& ws) {
    if (!ws.SS.Text(5, 2).isEmpty()) return false;
    for (int r = kFirstRow; r <= kLastRow; ++r) {
        if (!ws.SS.Text(r, 2).isEmpty()) return false;
    }
    return true;
}

void choosePattern(Worksheet& ws) {
    ws.ComboVariableRegion = ChosenComboData(ws).isEmpty() ? -1 : ChosenComboCode(ws);
    if (ws.ComboVariableRegion == 0) {
        ws.SS.SetText(5, 0, QStringLiteral("TITLE, user-defined model:"));
        MakeInput(ws, 5, 2);
        MakeInput(ws, kFirstRow, 2, kLastRow, 2);
        Border(ws, 8, 2, 9, 2, 1, 1, 1, 1, 0, 0);
        ws.SS.SetText(8, 2, QStringLiteral("User defined"));
        ws.SS.SetText(9, 2, QStringLiteral("     model"));
        if (userModelEmpty(ws)) {
            ws.SS.SetText(5, 2, ws.SavedCellTexts[0]);
            for (int r = 1; r <= 18; ++r) ws.SS.SetText(r + 10, 2, ws.SavedCellTexts[r]);
        }
    } else {
        ws.SS.SetText(5, 0, QString());
        Shade(ws, 5, 2);
        Shade(ws, kFirstRow, 2, kLastRow, 2);
        Border(ws, 8, 2, 9, 2, 0, 0, 0, 0, 0, 0);
        ws.SS.SetText(8, 2, QString());
        ws.SS.SetText(9, 2, QString());
        if (!userModelEmpty(ws)) {
            ws.SavedCellTexts[0] = ws.SS.Text(5, 2);
            ws.SS.SetText(5, 2, QString());
            for (int r = 1; r <= 18; ++r) {
                ws.SavedCellTexts[r] = ws.SS.Text(r + 10, 2);
                ws.SS.SetText(r + 10, 2, QString());
            }
        }
    }
    if (ws.ComboVariableRegion >= 10 && ws.ComboVariableRegion <= 18) {
        ws.SS.SetText(6, 0, QStringLiteral("Selected data type:"));
        MakeInput(ws, 6, 2);
        // A data type read from a file that names no entry shows an empty cell.
        ws.SS.SetText(6, 2, LabelOrEmpty(globals().QOrMNames, ws.ComboVariableDataType));
        writeDataHeading(ws);
    } else {
        ws.SS.SetText(6, 0, QString());
        ws.SS.SetText(6, 2, QString());
        Shade(ws, 6, 2);
        ws.SS.SetText(9, 1, QStringLiteral("     q(x,n)"));
    }
}

void RebuildBESTFT(Worksheet& ws, int row, int col) {
    if (row == 3 && col == 2) {
        ws.ComboVariableSex = ChosenComboCode(ws);
    } else if (row == 6 && col == 2) {
        ws.ComboVariableDataType = ChosenComboCode(ws);
        writeDataHeading(ws);
    } else if (row == 4 && col == 2) {
        choosePattern(ws);
    }
}

}  // namespace

KALV_APPLICATION_TEMPLATE(BESTFT, 2, LayOutBESTFT, RebuildBESTFT);

}  // namespace kalv::app
