// Paste and Paste transposed: clipboard text into the active worksheet from the top-left cell
// of the selection, never over a protected cell or a combo cell.
#pragma once

#include "edit/edit_command.h"

namespace kalv::app {

// Edit > "&Paste to Worksheet" (Ctrl+V) and the toolbar's Paste: one value into every
// selected cell (block mode) or a table laid out from the selection's top-left cell.
void PasteToWorksheet(const EditTarget& target);

// Edit > "Paste, &Transposed to Worksheet": the table with rows and columns exchanged.
void mnuEditPasteSpecial_Click(const EditTarget& target);

namespace paste_messages {
inline const QString kBlockOverProtected = QStringLiteral(
    "Error:  Attempting to paste over protected areas.  Selection block for paste cannot "
    "include protected cells.");
inline const QString kIntoCombo = QStringLiteral(
    "It is not permitted to paste data into a combo box.  It is only permitted to change the "
    "contents of a combo box by selecting one of the entries available from a drop down list.  "
    "No data was pasted.");
inline const QString kComboMet = QStringLiteral(
    "While pasting data to the worksheet, one or more of the destination cells is a combo box.  "
    "The contents of these cells were not changed.  It is only permitted to change the contents "
    "of a combo box by selecting one of the entries available from a drop down list.");
inline const QString kProtectedMet = QStringLiteral(
    "Error:  Attempting to paste over protected areas.  Unprotected cells were updated while "
    "protected cells were not updated.  Remember, you can select \"Undo\" from the menu to undo "
    "the last paste command.");
inline const QString kBeyondLastRow =
    QStringLiteral("Error:  Attempting to paste beyond the last row of the worksheet.");
inline const QString kBeyondLastColumn =
    QStringLiteral("Error:  Attempting to paste beyond the last column of the worksheet.");
}  // namespace paste_messages

}  // namespace kalv::app
