// One worksheet without its window: the grid `SS`, the public state that the other parts of
// the program read and write by name, the texts of the window's labels and panes, the layout of
// the window in twips, and the handlers of the grid's notifications, keys and mouse. The window
// `frmSS` is this plus Qt widgets that show it, so every rule here runs without a screen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <QString>
#include <utility>

#include "worksheet/worksheet_model.h"

namespace kalv::app {

// A value that a control shows; the window listens for changes.
template <class T>
class Property {
  public:
    Property() = default;
    explicit Property(T value) : value_(std::move(value)) {}
    const T& Get() const { return value_; }
    void Set(T value) {
        if (value == value_) return;
        value_ = std::move(value);
        if (onChange_) onChange_(value_);
    }
    void OnChange(std::function<void(const T&)> listener) { onChange_ = std::move(listener); }

  private:
    T value_{};
    std::function<void(const T&)> onChange_;
};

// A rectangle of the window in twips.
struct TwipsRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TwipsRect&) const = default;
};

// The document-output pane: the last run's report.
struct DocumentPane {
    Property<QString> Text;
    Property<bool> Visible;
    TwipsRect Bounds;
};

// The line drawn under a cell that a label to its left covers (grid coordinates, twips).
struct MarkerLine {
    bool Visible = false;
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    int BorderWidth = 3;
};

// Mouse pointers of the window.
enum MousePointerShape : int { kPointerDefault = 0, kPointerSizeNS = 7 };

class Worksheet;

// The application layer's combo handling (the combo-cell table and the rebuild on a choice).
// Both are program-wide; a worksheet without them offers no lists and rebuilds nothing.
using ComboListChooser = std::function<QString(const Worksheet&, int row, int col)>;
using ComboRebuildHandler = std::function<void(Worksheet&, int row, int col, bool finishEdit)>;
void SetComboListChooser(ComboListChooser chooser);
void SetComboRebuildHandler(ComboRebuildHandler handler);
// How the Comment Box shows the comment of the worksheet that got the focus; installed by the
// Comment Box's owner.
void SetCommentBoxWriter(std::function<void(const QString&)> writer);

class Worksheet : private GridEvents {
  public:
    Worksheet();
    virtual ~Worksheet();
    Worksheet(const Worksheet&) = delete;
    Worksheet& operator=(const Worksheet&) = delete;

    // --- the grid and the window's controls -------------------------------------------------
    WorksheetModel SS;
    Property<QString> Caption{QStringLiteral("KALVENO 4.3 data entry screen")};
    Property<QString> lblInputString{QStringLiteral("none")};
    Property<QString> lblFileDate;
    Property<QString> lblAppDesc;
    Property<QString> cmdShowHideOutputCaption{QStringLiteral("Show Document Output")};
    DocumentPane DocStyleOutput;
    MarkerLine CellMarkerLine;
    Property<int> MousePointer{kPointerDefault};
    // 0 normal, 1 minimised, 2 maximised.
    Property<int> WindowState{0};

    // --- public state ---------------------------------------------------------------------
    bool EditFlag = false;
    QString RestoreBeforeEdit;
    QString RestoreCell;
    bool CheckIfCombo = false;
    bool IsComboBox = false;
    std::int32_t RestoreRow = 0;
    std::int32_t RestoreCol = 0;
    QString UndoString;
    QString UndoBackColor;
    std::int32_t UndoComboIndex1 = -1, UndoComboIndex2 = -1, UndoComboIndex3 = -1,
                 UndoComboIndex4 = -1, UndoComboIndex5 = -1, UndoComboIndex6 = -1,
                 UndoComboIndex7 = -1, UndoComboIndex8 = -1, UndoComboIndex9 = -1,
                 UndoComboIndex10 = -1, UndoComboIndex11 = -1;
    std::int32_t LeftTabRow = -1;
    std::int32_t LeftTabCol = -1;
    std::int32_t StartLowerGrid = 0;
    int RestoreCode = 0;  // 0 nothing, 1 the single-cell edit, 2 the undo snapshot
    std::int32_t ComboCode = 0;
    std::int32_t ComboVariableIndex = 0;
    std::int32_t ComboVariableSex = 0;
    std::int32_t ComboVariableRegion = 0;
    std::int32_t ComboVariableOAG = 0;
    std::int32_t ComboVariableMonth1 = 0;
    std::int32_t ComboVariableMonth2 = 0;
    std::int32_t ComboVariableDataType = 0;
    std::int32_t ComboVariableFertilityType1 = 0;
    std::int32_t ComboVariableFertilityType2 = 0;
    std::int32_t ComboSelectTable = 0;
    std::int32_t ComboVariableDataChoice = 0;
    std::int32_t ComboVariableFertilityTabulation = 0;
    std::int32_t ComboVariableDataDefinition = 0;
    std::int32_t ComboVariableE20 = 0;
    std::int32_t ComboVariableSLX = 0;
    std::int32_t ComboVariableOutputColumn = 0;
    std::int32_t ComboVariableTimserRows = 0;
    QString ComboFill;
    std::int32_t FormCommentIndex = 0;
    QString FormCommentSave;
    std::int32_t TimserDataPoints = 0;
    bool ComboCloseupFlag = false;
    bool ShowHideOutput = false;
    double PctShowOutput = 0;
    double PrevPct = 0;
    QString FillerText;
    std::int32_t TabIndex = 0;  // the application code
    // Texts of an input column that a combo choice hides, kept for when it is shown again
    // (the worksheet's own combo rebuilds use it).
    std::array<QString, 101> SavedCellTexts;

    bool BlockCheck(int TabIndex, int CellRow, int CellCol) const;

    // --- window layout (twips) -----------------------------------------------------------
    // Inner width and height of the window; the window sets them before Form_Resize.
    int ScaleWidth = 7500;
    int ScaleHeight = 4050;
    struct Layout {
        int txtCommentsWidth = 0;
        int lblAppDescWidth = 0;
        TwipsRect SS;
        int RightMargin = 0;
        TwipsRect cmdDataEntryHelp;
        TwipsRect cmdShowHideOutput;
        int Label1Top = 0, lblInputStringTop = 0, Label2Top = 0, lblFileDateTop = 0;
    } ControlBounds;
    std::function<void()> LayoutChanged;  // the window applies the layout

    void Form_Load();
    void Form_Resize();
    void cmdShowHideOutput_Click();
    // The splitter between grid and pane, on the window's background. Button 1 is the left one.
    void Form_MouseMove(int Button, int Shift, int X, int Y);
    void DocStyleOutput_MouseMove();
    void WorksheetGridGotFocus();
    void DocStyleOutput_GotFocus();

    // --- grid handlers -------------------------------------------------------------------
    void SS_BeforeEdit(int Row, int Col, bool& Cancel);
    void SS_AfterEdit(int Row, int Col);
    void SS_CellChanged(int Row, int Col);
    void SS_ComboCloseUp(int Row, int Col, bool FinishEdit);
    void SS_KeyDown(int& KeyCode, int Shift);
    void SS_KeyDownEdit(int Row, int Col, int& KeyCode, int Shift);
    void SS_KeyUp(int KeyCode, int Shift);
    void SS_AfterRowColChange(int OldRow, int OldCol, int NewRow, int NewCol);
    void SS_AfterScroll(int OldTopRow, int OldLeftCol, int NewTopRow, int NewLeftCol);
    void SS_AfterUserResize(int Row, int Col);
    void SS_MouseMove(int Button, int Shift, int X, int Y);
    void SS_BeforeMouseDown(int Button, int Shift, int X, int Y, bool& Cancel);
    void SS_MouseUp(int Button, int Shift, int X, int Y);
    void SS_DblClick();
    void ShowCellMarker();

    // --- what the user does, as the grid passes it on -------------------------------------
    // One key stroke on the grid: the key-down handler (of the editor while one is open), the
    // grid's own response, then the key-up handler.
    void PressKey(int keyCode, int shift = kShiftNone);
    // Typed characters: start an edit of the current cell (replacing its text) unless one is
    // open, then add them to the editor. A combo cell takes no typed text.
    void TypeText(const QString& text);

  private:
    void BeforeEdit(int row, int col, bool& cancel) override { SS_BeforeEdit(row, col, cancel); }
    void AfterEdit(int row, int col) override { SS_AfterEdit(row, col); }
    void CellChanged(int row, int col) override { SS_CellChanged(row, col); }
    void ComboCloseUp(int row, int col, bool& finishEdit) override {
        SS_ComboCloseUp(row, col, finishEdit);
    }
    void AfterRowColChange(int oldRow, int oldCol, int newRow, int newCol) override {
        SS_AfterRowColChange(oldRow, oldCol, newRow, newCol);
    }
    void AfterScroll(int oldTop, int oldLeft, int newTop, int newLeft) override {
        SS_AfterScroll(oldTop, oldLeft, newTop, newLeft);
    }
    void layoutPane(int paneHeight);
};

}  // namespace kalv::app
