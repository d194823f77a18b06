#include "edit/paste.h"

#include <QStringList>

#include "common/message_box.h"
#include "edit/clipboard.h"
#include "edit/undo.h"
#include "program/commands.h"
#include "program/globals.h"
#include "worksheet/combo_lists.h"

namespace kalv::app {

KALV_BIND_COMMAND(PasteToWorksheet, [] { PasteToWorksheet(StartEditCommand()); });
KALV_BIND_COMMAND(mnuEditPasteSpecial, [] { mnuEditPasteSpecial_Click(StartEditCommand()); });

namespace {

using namespace paste_messages;

const QString kCrLf = QStringLiteral("\r\n");

QString withoutFinalCrLf(QString text) {
    if (text.endsWith(kCrLf)) text.chop(2);
    return text;
}

// Split as the table is read: the empty text has no pieces.
QStringList pieces(const QString& text, QChar separator) {
    if (text.isEmpty()) return {};
    return text.split(separator);
}

bool isComboCell(const Worksheet& ws, int row, int col) {
    return CheckIfComboBox(ws.ComboCode, row, col);
}

QString pasteTrapMessage(const RunError& e) {
    switch (e.number()) {
        case err::ObjectNotSet:
            return QStringLiteral("Please open worksheet before clicking toolbar");
        // The grid's own index failure.
        case err::SubscriptOutOfRange:
        case 381:
            return QStringLiteral(
                "Error:  Attempting to paste data outside the range of the worksheet cells.");
        case err::NotSupported:
            return QStringLiteral("Toolbar icon \"Paste\" is only for active worksheets.");
        default:
            return GeneralTrapMessage(
                QStringLiteral(
                    "Error handler was activated when menu item \"Paste\" was selected,"),
                e);
    }
}

// One value into every unprotected, non-combo cell of the selection. A clipboard without text
// (a picture copied since, or emptied by another program) has no value: nothing is changed.
void pasteBlock(Worksheet& ws, const CellRange& s) {
    if (clipboard().text().isEmpty()) return;
    for (int r = s.Row1; r <= s.Row2; ++r) {
        for (int c = s.Col1; c <= s.Col2; ++c) {
            if (IsProtectedCell(ws, r, c)) {
                msgBox(kBlockOverProtected);
                return;
            }
        }
    }
    const bool topLeftIsCombo = isComboCell(ws, s.Row1, s.Col1);
    ws.SS.Select(s.Row1, s.Col1);
    if (topLeftIsCombo) {
        msgBox(kIntoCombo);
        return;
    }
    // The value goes into the top-left cell alone: the text's first cell, without the final
    // carriage return and line feed. A text of several cells that reaches block mode after a
    // one-cell Copy must not spill into the cells around the selection, protected or combo
    // cells among them.
    ws.SS.SetClip(clipboard().text());

    bool comboMet = false;
    for (int r = s.Row1; r <= s.Row2; ++r) {
        for (int c = s.Col1; c <= s.Col2; ++c) {
            if (isComboCell(ws, r, c)) {
                comboMet = true;
            } else if (!IsProtectedCell(ws, r, c)) {
                ws.SS.SetText(r, c, ws.SS.Text(s.Row1, s.Col1));
            }
        }
    }
    if (comboMet) msgBox(kComboMet);
}

// The table of the clipboard text from (top, left): clipboard row i, cell k goes to
// (top + i, left + k), or to (top + k, left + i) transposed. A failed write leaves the cell as
// it was when `passOverFailedWrites` is set, and ends the command otherwise.
void pasteTable(Worksheet* ws, int top, int left, bool transposed, bool passOverFailedWrites) {
    Globals& g = globals();
    const QStringList rows = pieces(withoutFinalCrLf(clipboard().text()), u'\r');
    bool comboMet = false, protectedMet = false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A window that is not a worksheet has no rows or columns to paste into.
        const int rowLimit = ws ? ws->SS.Rows() - 1 : -1;
        const int colLimit = ws ? ws->SS.Cols() - 1 : -1;
        if (!transposed && top + i > rowLimit) {
            msgBox(kBeyondLastRow);
            return;
        }
        if (transposed && left + i > colLimit) {
            msgBox(kBeyondLastColumn);
            return;
        }
        const QStringList cells = pieces(rows[i], u'\t');
        for (qsizetype k = 0; k < cells.size(); ++k) {
            const long long row = transposed ? top + k : top + i;
            const long long col = transposed ? left + i : left + k;
            if (!transposed && col > colLimit) {
                msgBox(kBeyondLastColumn);
                return;
            }
            if (transposed && row > rowLimit) {
                msgBox(kBeyondLastRow);
                return;
            }
            g.TmpStr = cells[k];
            if (g.TmpStr.startsWith(u'\n')) g.TmpStr.remove(0, 1);
            if (IsProtectedCell(*ws, int(row), int(col))) {
                protectedMet = true;
            } else if (isComboCell(*ws, int(row), int(col))) {
                comboMet = true;
            } else if (passOverFailedWrites) {
                try {
                    ws->SS.SetText(int(row), int(col), g.TmpStr);
                } catch (const RunError&) {
                }
            } else {
                ws->SS.SetText(int(row), int(col), g.TmpStr);
            }
        }
    }
    if (comboMet) msgBox(kComboMet);
    if (protectedMet) msgBox(kProtectedMet);
}

}  // namespace

void PasteToWorksheet(const EditTarget& target) {
    RunUnderTrap(
        [&] {
            Globals& g = globals();
            if (!target.childOpen) return;
            SaveUndoSnapshot(target.worksheet);
            g.TmpStr = clipboard().text();
            if (g.TmpStr.endsWith(kCrLf)) {
                g.TmpStr.chop(2);
                const bool oneValue = !g.TmpStr.contains(u'\t') && !g.TmpStr.contains(u'\n') &&
                                      !g.TmpStr.contains(u'\r');
                g.flagSelectionBlock = oneValue ? 1 : 0;
            }
            Worksheet& ws = target.ws();
            const CellRange s = ws.SS.Selection();
            if (g.flagSelectionBlock == 1)
                pasteBlock(ws, s);
            else
                pasteTable(&ws, s.Row1, s.Col1, false, false);
        },
        pasteTrapMessage);
}

void mnuEditPasteSpecial_Click(const EditTarget& target) {
    // Failing steps are passed over rather than trapped.
    try {
        if (!target.childOpen) return;
        SaveUndoSnapshot(target.worksheet);
        int top = 0, left = 0;
        if (target.worksheet) {
            const CellRange s = target.worksheet->SS.Selection();
            top = s.Row1;
            left = s.Col1;
        }
        pasteTable(target.worksheet, top, left, true, true);
    } catch (const RunError&) {
    }
}

}  // namespace kalv::app
