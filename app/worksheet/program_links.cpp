/*
 * Keeps program-wide display settings, menu and focus flags and comment texts in one static State
 * that is built on first use. That State is reached only through the getters and setters below,
 * and each value starts from the default given in State.
 */
#include "worksheet/program_links.h"

#include <array>

namespace kalv::app::program_links {

namespace {

// Red goes in the low byte and blue in the third, so rgb(230, 230, 200) is 0xC8E6E6.
constexpr Colour rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

struct State {
    Colour protectedColour = rgb(230, 230, 200);
    Colour inputColour = rgb(247, 247, 238);
    int pctShowDocOutput = 100;
    bool popupEditMenuFlag = false;
    int pendingWindowState = -1;
    int focusContext = 0;
    int currentCommentIndex = 0;
    // It holds 51 entries so that indexes 0 to 50 are all valid; CommentText returns empty for any
    // other index, and SetCommentText ignores it.
    std::array<QString, 51> commentTexts;
    QString commentBox;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

Colour ProtectedCellColor() { return state().protectedColour; }
Colour InputCellColor() { return state().inputColour; }
int PctShowDocOutput() { return state().pctShowDocOutput; }
void SetPopupEditMenuFlag() { state().popupEditMenuFlag = true; }
bool PopupEditMenuFlag() { return state().popupEditMenuFlag; }
int PendingWindowState() { return state().pendingWindowState; }
void SetPendingWindowState(int s) { state().pendingWindowState = s; }
void SetFocusContext(int context) { state().focusContext = context; }
int FocusContext() { return state().focusContext; }
void SetCurrentCommentIndex(int index) { state().currentCommentIndex = index; }
int CurrentCommentIndex() { return state().currentCommentIndex; }
QString CommentText(int index) {
    if (index < 0 || index > 50) return {};
    return state().commentTexts[index];
}
// The text is only stored here; CommentBoxText returns the last text shown.
void ShowInCommentBox(const QString& text) { state().commentBox = text; }

void SetCellColors(Colour protectedColour, Colour inputColour) {
    state().protectedColour = protectedColour;
    state().inputColour = inputColour;
}
void SetPctShowDocOutput(int percent) { state().pctShowDocOutput = percent; }
void ClearPopupEditMenuFlag() { state().popupEditMenuFlag = false; }
void SetCommentText(int index, const QString& text) {
    if (index >= 0 && index <= 50) state().commentTexts[index] = text;
}
QString CommentBoxText() { return state().commentBox; }

}  // namespace kalv::app::program_links
