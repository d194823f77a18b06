// The program-wide state that the worksheet uses, by the names the worksheet code first used.
// The state itself lives in globals() (shell/globals.h), which new code reads directly; these
// forward to it so that code written against the names keeps building.
#pragma once

#include <QString>

#include "program/globals.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app::program_links {

inline Colour ProtectedCellColor() { return globals().ProtectedCellColor; }
inline Colour InputCellColor() { return globals().InputCellColor; }
inline int PctShowDocOutput() { return globals().PctShowDocOutput; }
inline void SetPopupEditMenuFlag() { globals().PopupEditMenuFlag = true; }
inline bool PopupEditMenuFlag() { return globals().PopupEditMenuFlag; }
inline void ClearPopupEditMenuFlag() { globals().PopupEditMenuFlag = false; }
inline int PendingWindowState() { return globals().PendingWindowState; }
inline void SetPendingWindowState(int state) { globals().PendingWindowState = state; }
inline int FocusContext() { return globals().FocusContext; }
inline void SetFocusContext(int context) { globals().FocusContext = context; }
inline int CurrentCommentIndex() { return globals().CurrentCommentIndex; }
inline void SetCurrentCommentIndex(int index) { globals().CurrentCommentIndex = index; }
inline QString CommentText(int index) { return entry(globals().CommentTexts, index); }
inline void SetCommentText(int index, const QString& text) {
    entry(globals().CommentTexts, index) = text;
}
inline void SetCellColors(Colour protectedColour, Colour inputColour) {
    globals().ProtectedCellColor = protectedColour;
    globals().InputCellColor = inputColour;
}
inline void SetPctShowDocOutput(int percent) { globals().PctShowDocOutput = percent; }

}  // namespace kalv::app::program_links
