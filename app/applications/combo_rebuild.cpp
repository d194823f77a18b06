#include "applications/combo_rebuild.h"

#include "applications/template_frame.h"
#include "common/numbers.h"
#include "worksheet/combo_lists.h"

namespace kalv::app {

QString ChooseComboList(const Worksheet& ws, int row, int col) {
    if (ws.ComboCode == 0) return {};
    return ComboListForCell(ws.ComboCode, row, col, ws.ComboFill);
}

QString ChosenComboData(const Worksheet& ws) { return ws.SS.ComboData(ws.ComboVariableIndex); }

std::int32_t ChosenComboCode(const Worksheet& ws) { return CLng(Val(ChosenComboData(ws))); }

void ComboCloseUp(Worksheet& ws, int row, int col, bool /*finishEdit*/) {
    if (ws.ComboCloseupFlag) return;
    ws.ComboCloseupFlag = true;
    // The guard is lowered whatever the rebuild does, so one failed rebuild does not leave the
    // worksheet's combo cells dead.
    struct Lower {
        Worksheet& ws;
        ~Lower() { ws.ComboCloseupFlag = false; }
    } lower{ws};

    ws.ComboVariableIndex = ws.SS.ComboIndex();
    // Moving the current row away and back ends the grid's edit, so the chosen item's text is
    // in the cell before the rebuild reads or writes anything.
    const int rows = ws.SS.Rows();
    if (rows >= 2) {
        const int current = ws.SS.Row();
        const int step = current == rows - 1 ? -1 : 1;
        ws.SS.SetRow(current + step);
        ws.SS.SetRow(current);
    }
    if (const ComboRebuild rebuild = ComboRebuildOf(ws.ComboCode)) rebuild(ws, row, col);
}

namespace {

const bool kInstalled = [] {
    SetComboListChooser(&ChooseComboList);
    SetComboRebuildHandler(&ComboCloseUp);
    return true;
}();

}  // namespace

}  // namespace kalv::app
