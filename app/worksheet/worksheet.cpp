/*
 * Runs a worksheet's window rules without widgets: the layout in twips, the splitter between grid
 * and pane, focus bookkeeping, edit tracking for single-cell restore, Tab and Shift+Tab over the
 * application's Tab list, the Delete key, and the marker line. The combo chooser, the rebuild
 * handler and the Comment Box writer are program-wide function-local statics, checked on each use,
 * so any of them may be absent. PressKey drives one key stroke: the key-down handler places the
 * cursor, the grid applies its own movement, then SS_KeyUp may move it again.
 */
#include "worksheet/worksheet.h"

#include <algorithm>
#include <cmath>

#include "program/globals.h"
#include "worksheet/tab_order.h"
#include "worksheet/undo_snapshot.h"

namespace kalv::app {

namespace {

ComboListChooser& chooser() {
    static ComboListChooser c;
    return c;
}

ComboRebuildHandler& rebuild() {
    static ComboRebuildHandler h;
    return h;
}

std::function<void(const QString&)>& commentBoxWriter() {
    static std::function<void(const QString&)> w;
    return w;
}

// Whole twips from a computed size: halves go to the even neighbour; a size that cannot be
// computed is 0.
int wholeTwips(double v) {
    if (!std::isfinite(v) || std::fabs(v) > 2.0e9) return 0;
    return static_cast<int>(std::nearbyint(v));
}

}  // namespace

void SetComboListChooser(ComboListChooser c) { chooser() = std::move(c); }
void SetComboRebuildHandler(ComboRebuildHandler h) { rebuild() = std::move(h); }
void SetCommentBoxWriter(std::function<void(const QString&)> w) {
    commentBoxWriter() = std::move(w);
}

Worksheet::Worksheet() {
    SS.SetEventSink(this);
    // The grid reports the combo index of a changed cell against the list the worksheet offers
    // there, so a rebuild reads the same code whether the user chose it or the program wrote it.
    SS.SetComboListResolver([this](int row, int col) -> QString {
        if (ComboCode == 0 || !chooser()) return {};
        return chooser()(*this, row, col);
    });
    SS.AfterUserResize = [this](int row, int col) { SS_AfterUserResize(row, col); };
    Form_Load();
}

// The sink is cleared in the destructor body, before the member SS is destroyed, so the grid holds
// no pointer to a worksheet being torn down.
Worksheet::~Worksheet() { SS.SetEventSink(nullptr); }

bool Worksheet::BlockCheck(int tabIndex, int CellRow, int CellCol) const {
    return kalv::app::BlockCheck(SS, tabIndex, CellRow, CellCol);
}

// --- window --------------------------------------------------------------------------------

void Worksheet::Form_Load() {
    Form_Resize();
    PrevPct = 0;
    RestoreCell.clear();
    UndoString.clear();
    UndoBackColor.clear();
    UndoComboIndex1 = UndoComboIndex2 = UndoComboIndex3 = UndoComboIndex4 = UndoComboIndex5 =
        UndoComboIndex6 = UndoComboIndex7 = UndoComboIndex8 = UndoComboIndex9 = UndoComboIndex10 =
            UndoComboIndex11 = -1;
    RestoreCode = 0;
    LeftTabRow = -1;
    LeftTabCol = -1;
    FormCommentIndex = 0;
    for (auto& t : SavedCellTexts) t.clear();
    // The window previews keys and the grid's display option are the window's business.
    ComboCloseupFlag = false;
    ShowHideOutput = false;
    PctShowOutput = globals().PctShowDocOutput / 100.0;
}

void Worksheet::layoutPane(int paneHeight) {
    const int W = ScaleWidth, H = ScaleHeight;
    // With W 7500, H 4050 and a pane of 1495, the pane sits at (90, 2555), 7320 wide and 1395
    // high, and a shown pane leaves the grid 4050 - 1060 - 1495 = 1495 high.
    DocStyleOutput.Bounds = {90, H - paneHeight, W - 180, paneHeight - 100};
    ControlBounds.SS.Height = ShowHideOutput ? H - 1060 - paneHeight : H - 1060;
}

void Worksheet::Form_Resize() {
    const int W = ScaleWidth, H = ScaleHeight;
    ControlBounds.txtCommentsWidth = W - 3360;
    ControlBounds.lblAppDescWidth = W - 240;
    ControlBounds.SS = {100, 960, W - 200, H - 1060};
    ControlBounds.RightMargin = ControlBounds.SS.Width - 400;
    ControlBounds.cmdDataEntryHelp = {W - 2800, 85, 2775, 315};
    ControlBounds.cmdShowHideOutput = {W - 2800, 415, 2775, 315};
    ControlBounds.Label1Top = ControlBounds.lblInputStringTop = 100;
    ControlBounds.Label2Top = ControlBounds.lblFileDateTop = 340;
    PrevPct = PctShowOutput;
    // The full-height grid is set above so that layoutPane can shorten it when the pane is shown.
    layoutPane(wholeTwips((H - 1060) * PctShowOutput));
    if (LayoutChanged) LayoutChanged();
}

void Worksheet::cmdShowHideOutput_Click() {
    if (ShowHideOutput) {
        ShowHideOutput = false;
        DocStyleOutput.Visible.Set(false);
        cmdShowHideOutputCaption.Set(QStringLiteral("Show Document Output"));
    } else {
        ShowHideOutput = true;
        DocStyleOutput.Visible.Set(true);
        cmdShowHideOutputCaption.Set(QStringLiteral("Show Data Entry/Worksheet Output"));
    }
    Form_Resize();
}

void Worksheet::Form_MouseMove(int Button, int /*Shift*/, int X, int Y) {
    MousePointer.Set(kPointerDefault);
    const int W = ScaleWidth, H = ScaleHeight;
    if (!ShowHideOutput || X < 100 || X > W - 100) return;
    // No room below the grid's top: there is no splitter to drag.
    if (H - 1060 <= 0) return;
    // B is the pane's top edge: with H 4050 and PctShowOutput 0.5, B = 4050 - 1495 = 2555, so the
    // resize pointer shows for Y from 2465 to 2545.
    const int B = wholeTwips(H - (H - 1060) * PctShowOutput);
    if (B - 90 <= Y && Y <= B - 10) MousePointer.Set(kPointerSizeNS);
    if (Button & 1) {
        // A left-button drag sets the share from the pointer: Y 2500 with H 4050 gives (3950 -
        // 2450) / 2990, about 0.50; the clamp keeps the pane between 15% and all of the space
        // below the grid's top.
        PctShowOutput = static_cast<double>((H - 100) - (Y - 50)) / (H - 1060);
        PctShowOutput = std::clamp(PctShowOutput, 0.15, 1.0);
    }
    // The layout is redone only when the share has moved by more than one percentage point since
    // the last layout.
    if (std::fabs(PrevPct - PctShowOutput) * 100 > 1) {
        PrevPct = PctShowOutput;
        layoutPane(wholeTwips((H - 1060) * PctShowOutput));
        if (LayoutChanged) LayoutChanged();
    }
}

void Worksheet::DocStyleOutput_MouseMove() { MousePointer.Set(kPointerDefault); }

// The focus bookkeeping that the grid and the pane share: a window state left pending by the
// save-on-close check, and the Comment Box following this worksheet's comment.
static void takeFocus(Worksheet& ws, bool grid) {
    Globals& g = globals();
    // A pending state is applied once and then reset to -1; values outside 0..2 are dropped.
    if (g.PendingWindowState >= 0 && g.PendingWindowState <= 2)
        ws.WindowState.Set(g.PendingWindowState);
    g.PendingWindowState = -1;
    if (grid) g.FocusContext = 1;
    g.CurrentCommentIndex = ws.FormCommentIndex;
    if (commentBoxWriter()) commentBoxWriter()(entry(g.CommentTexts, ws.FormCommentIndex));
}

void Worksheet::WorksheetGridGotFocus() { takeFocus(*this, true); }

void Worksheet::DocStyleOutput_GotFocus() { takeFocus(*this, false); }

// --- editing -------------------------------------------------------------------------------

void Worksheet::SS_BeforeEdit(int Row, int Col, bool& Cancel) {
    // The saved text is that of the grid's current cell; SS_AfterEdit compares against it.
    RestoreBeforeEdit = SS.Text(SS.Row(), SS.Col());
    CheckIfCombo = false;
    // The list is emptied first, so a cell with no list never keeps the previous cell's list.
    SS.SetComboList("");
    if (ComboCode != 0) {
        if (chooser()) SS.SetComboList(chooser()(*this, Row, Col));
        if (!SS.ComboList().isEmpty()) CheckIfCombo = true;
    }
    if (SS.CellBackColor(SS.Row(), SS.Col()) == globals().ProtectedCellColor) Cancel = true;
}

void Worksheet::SS_AfterEdit(int /*Row*/, int /*Col*/) {
    // An edit that leaves the text unchanged records nothing, and the earlier restore data stays.
    if (SS.Text(SS.Row(), SS.Col()) == RestoreBeforeEdit) return;
    RestoreCell = RestoreBeforeEdit;
    IsComboBox = CheckIfCombo;
    RestoreRow = SS.Row();
    RestoreCol = SS.Col();
    RestoreCode = 1;
}

void Worksheet::SS_CellChanged(int Row, int Col) {
    EditFlag = true;
    // Every changed cell, typed or written by the program, reaches the rebuild handler while
    // ComboCode is non-zero.
    if (ComboCode != 0) SS_ComboCloseUp(Row, Col, false);
}

void Worksheet::SS_ComboCloseUp(int Row, int Col, bool FinishEdit) {
    if (rebuild()) rebuild()(*this, Row, Col, FinishEdit);
}

// --- keyboard ------------------------------------------------------------------------------

void Worksheet::SS_KeyDown(int& KeyCode, int Shift) {
    if (SS.Rows() == 0 || SS.Cols() == 0) return;
    const CellRange sel = SS.Selection();

    if (KeyCode == kKeyTab) {
        const int A = TabIndex;
        // A worksheet that belongs to no application has no Tab list: the grid's own Tab
        // movement alone applies.
        if (A < 0 || A >= kTabOrderApplications) return;
        const std::int32_t* table = globals().TabOrderTable[A].data();
        // Row 5, column 3 gives key 5003. A current cell missing from the list leaves p at 0, so
        // Tab starts at entry 1 and Shift+Tab at the last entry.
        const int key = SS.Row() * 1000 + SS.Col();
        const int count = table[0];
        int p = 0;
        for (int i = 1; i <= 1000; ++i) {
            if (table[i] == 0) break;
            if (table[i] == key) {
                p = i;
                break;
            }
        }
        if (count <= 0) return;
        const Colour input = globals().InputCellColor;
        // Entries outside this worksheet's grid are skipped like shaded ones.
        auto inGrid = [this](int r, int c) { return r < SS.Rows() && c < SS.Cols(); };
        // An entry is skipped when it lies outside the grid, is not coloured as input, or is in a
        // data-block row whose key cell is empty.
        auto skip = [&](int r, int c) {
            return !inGrid(r, c) || SS.CellBackColor(r, c) != input || BlockCheck(A, r, c);
        };
        if (Shift == kShiftNone) {
            // s caps the search at 1001 entries, so a list in which every entry is skipped still
            // ends.
            int s = 0, R = 0, C = 0;
            do {
                p = p + 1;
                if (p > count) p = 1;
                const int e = table[p];
                R = e / 1000;
                C = e - R * 1000;
                // The cursor goes one column left of the target, so the grid's own Tab movement,
                // applied after this handler, lands on it; an entry in column 0 moves nothing.
                if (inGrid(R, C) && C >= 1) {
                    SS.SetRow(R);
                    SS.SetCol(C - 1);
                }
                s = s + 1;
            } while (s <= 1000 && skip(R, C));
        } else if (Shift == kShiftKey) {
            int s = 0;
            do {
                p = p - 1;
                if (p < 1) p = count;
                const int e = table[p];
                const int R = e / 1000;
                const int C = e - R * 1000;
                // For Shift+Tab the cursor goes one cell right of the target, or to column 0 of
                // the next row when the target is in the last column, and the grid then steps
                // back; SS_KeyUp then moves exactly to LeftTabRow and LeftTabCol.
                LeftTabRow = R;
                LeftTabCol = C;
                if (inGrid(R, C)) {
                    if (C < SS.Cols() - 1) {
                        SS.SetRow(R);
                        SS.SetCol(C + 1);
                    } else {
                        SS.SetCol(0);
                        int next = R + 1;
                        // Near the bottom the wrap goes to row 1, or to row 0 in a one-row grid.
                        if (next >= SS.Rows() - 1) next = std::min(1, SS.Rows() - 1);
                        SS.SetRow(next);
                    }
                }
                s = s + 1;
            } while (s <= 1000 && skip(LeftTabRow, LeftTabCol));
        }
        return;
    }

    if (KeyCode == kKeyDelete) {
        // The same snapshot as Edit > Clear, so Undo puts the block back rather than an
        // older single-cell edit.
        SaveUndoSnapshot(this);
        const Colour shaded = globals().ProtectedCellColor;
        for (int r = sel.Row1; r <= sel.Row2; ++r) {
            for (int c = sel.Col1; c <= sel.Col2; ++c) {
                // Protected cells keep their text, and KeyCode is left as it is for the grid's own
                // handling.
                if (SS.CellBackColor(r, c) != shaded) SS.SetText(r, c, QString());
            }
        }
        ShowCellMarker();
    }
}

void Worksheet::SS_KeyDownEdit(int /*Row*/, int /*Col*/, int& KeyCode, int Shift) {
    if (KeyCode == kKeyReturn && SS.Row() < SS.Rows() - 1) SS.SetRow(SS.Row() + 1);
    if (KeyCode == kKeyTab) SS_KeyDown(KeyCode, Shift);
}

void Worksheet::SS_KeyUp(int KeyCode, int /*Shift*/) {
    if ((KeyCode >= kKeyLeft && KeyCode <= kKeyDown) || KeyCode == kKeyReturn) ShowCellMarker();
    // A target left by Shift+Tab is applied after the grid has moved, then forgotten.
    if (LeftTabRow != -1 && LeftTabCol != -1) {
        if (LeftTabRow >= 0 && LeftTabRow < SS.Rows() && LeftTabCol >= 0 &&
            LeftTabCol < SS.Cols()) {
            SS.SetRow(LeftTabRow);
            SS.SetCol(LeftTabCol);
        }
        LeftTabRow = -1;
        LeftTabCol = -1;
    }
}

void Worksheet::ShowCellMarker() {
    CellMarkerLine.Visible = false;
    if (SS.Rows() == 0 || SS.Cols() == 0) return;
    const CellRange m = SS.GetMergedRange(SS.Row(), SS.Col());
    // The line shows only for a cell inside a merged range that spans columns, and not in that
    // range's first column.
    if (m.Col1 == m.Col2) return;
    if (SS.Col() == m.Col1) return;
    CellMarkerLine.Y1 = CellMarkerLine.Y2 = SS.CellTop() + SS.CellHeight();
    CellMarkerLine.X1 = SS.CellLeft();
    CellMarkerLine.X2 = CellMarkerLine.X1 + SS.ColWidth(SS.Col());
    CellMarkerLine.Visible = true;
}

void Worksheet::SS_AfterRowColChange(int, int, int, int) { ShowCellMarker(); }
void Worksheet::SS_AfterUserResize(int, int) { ShowCellMarker(); }
// A scroll leaves the line's stored coordinates stale, so the line stays hidden until the next row
// or column change.
void Worksheet::SS_AfterScroll(int, int, int, int) { CellMarkerLine.Visible = false; }

// --- mouse ---------------------------------------------------------------------------------

void Worksheet::SS_MouseMove(int, int, int, int) { MousePointer.Set(kPointerDefault); }

void Worksheet::SS_BeforeMouseDown(int, int, int, int, bool&) { MousePointer.Set(kPointerDefault); }

void Worksheet::SS_MouseUp(int Button, int, int, int) {
    if (Button == 2) globals().PopupEditMenuFlag = true;
}

void Worksheet::SS_DblClick() { SS.EditCell(); }

// --- the user's keys, as the grid passes them on -------------------------------------------

void Worksheet::PressKey(int keyCode, int shift) {
    // The handlers get a copy of the key and may change it; SS_KeyUp still gets the original.
    int key = keyCode;
    if (SS.Editing()) {
        SS_KeyDownEdit(SS.Row(), SS.Col(), key, shift);
        switch (key) {
            case kKeyReturn:
                if (SS.Editing()) SS.FinishEdit();
                break;
            case kKeyEscape:
                if (SS.Editing()) SS.CancelEdit();
                break;
            // Inside an editor, Tab, Up and Down still reach the grid's movement; Return finishes
            // the edit and Escape cancels it, each only if the editor is still open.
            case kKeyTab:
            case kKeyUp:
            case kKeyDown:
                SS.HandleKey(key, shift);
                break;
            default:
                break;
        }
    } else {
        SS_KeyDown(key, shift);
        if (key == kKeyF2)
            SS.EditCell();
        else
            SS.HandleKey(key, shift);
    }
    SS_KeyUp(keyCode, shift);
}

void Worksheet::TypeText(const QString& text) {
    if (!SS.Editing()) {
        // A cell that refuses the edit, or one offering a combo list, takes no typed text;
        // otherwise the typed text replaces the cell's text.
        if (!SS.EditCell()) return;
        if (!SS.ComboList().isEmpty()) return;
        SS.SetEditText(text);
        return;
    }
    if (!SS.ComboList().isEmpty()) return;
    SS.SetEditText(SS.EditText() + text);
}

}  // namespace kalv::app
