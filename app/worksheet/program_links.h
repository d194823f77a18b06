// What a worksheet uses of the program-wide state that the main window owns: the cell colours,
// the pane option, the Edit pop-up request and the focus bookkeeping. Kept behind these calls so
// the worksheet builds and is tested on its own.
#pragma once

#include <QString>

#include "worksheet/worksheet_model.h"

namespace kalv::app::program_links {

Colour ProtectedCellColor();
Colour InputCellColor();
int PctShowDocOutput();
void SetPopupEditMenuFlag();
bool PopupEditMenuFlag();
int PendingWindowState();
void SetPendingWindowState(int state);
void SetFocusContext(int context);
int FocusContext();
void SetCurrentCommentIndex(int index);
int CurrentCommentIndex();
QString CommentText(int index);
void ShowInCommentBox(const QString& text);

// For tests and tools until the main window's state module provides them.
void SetCellColors(Colour protectedColour, Colour inputColour);
void SetPctShowDocOutput(int percent);
void ClearPopupEditMenuFlag();
void SetCommentText(int index, const QString& text);
QString CommentBoxText();

}  // namespace kalv::app::program_links
