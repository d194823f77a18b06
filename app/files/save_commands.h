// The File menu's Save, Save As, Close and Save and Close All, and the save on closing of every
// worksheet window.
#pragma once

#include "worksheet/frm_ss.h"

namespace kalv::app {

// The main window's active worksheet; nullptr when none.
frmSS* ActiveWorksheet();

// File Save: asks, then writes the worksheet to its own file; an untitled worksheet goes to
// Save As.
void SaveWorksheet();
// File Save As: a new name from the save dialog, the file written, the worksheet renamed.
void SaveWorksheetAs();
// File Close: closes the active worksheet, which asks whether to save it.
void CloseWorksheet();
// File Save and Close All: writes each worksheet to its own file without a question (an
// untitled one through Save As) and closes it, until none is left; a Save As that does not
// go through, or a worksheet that stays open, ends it with the rest still open.
void SaveAndCloseAllWorksheets();

// The save on closing of a worksheet window (its QueryUnload): true keeps the window open.
bool QueryUnloadWorksheet(Worksheet& ws);

// Gives the worksheet the file path it is saved to, shown in its caption after the
// application name.
void SetWorksheetFileName(Worksheet& ws, const QString& path);

// The application name of a worksheet: its caption's characters 25 to 30, trimmed.
QString WorksheetApplicationName(const Worksheet& ws);

}  // namespace kalv::app
