// The worksheet grid without a screen: every cell's text and number, colours, borders, the
// column formats, sizes in twips, hidden rows and columns, merged ranges, the selection, the
// scroll position, the cell editor with its combo list, and the grid's notifications. The Qt
// view (WorksheetGridView) only draws it and forwards keys and mouse clicks, so everything a
// worksheet does runs here, in tests and in command-line tools alike.
#pragma once

#include <cstdint>
#include <functional>
#include <QString>
#include <vector>

namespace kalv::app {

// Colours are 32-bit BGR integers (red in the low byte); 0 is the grid's default colour.
using Colour = std::int32_t;

// Notifications of the grid, named as the worksheet's handlers that serve them.
class GridEvents {
  public:
    virtual ~GridEvents() = default;
    virtual void BeforeEdit(int /*row*/, int /*col*/, bool& /*cancel*/) {}
    virtual void AfterEdit(int /*row*/, int /*col*/) {}
    virtual void CellChanged(int /*row*/, int /*col*/) {}
    virtual void ComboCloseUp(int /*row*/, int /*col*/, bool& /*finishEdit*/) {}
    virtual void AfterRowColChange(int /*oldRow*/, int /*oldCol*/, int /*newRow*/, int /*newCol*/) {
    }
    virtual void AfterScroll(int /*oldTopRow*/, int /*oldLeftCol*/, int /*newTopRow*/,
                             int /*newLeftCol*/) {}
};

struct CellRange {
    int Row1 = 0, Col1 = 0, Row2 = 0, Col2 = 0;
    bool operator==(const CellRange&) const = default;
};

// One cell of the grid.
struct Cell {
    int Row = 0, Col = 0;
    bool operator==(const Cell&) const = default;
    constexpr operator CellRange() const { return {Row, Col, Row, Col}; }
};

// Line widths in pixels of one cell's four edges (0 none) and their colour.
struct CellEdges {
    std::uint8_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    Colour LineColour = 0;
};

// One item of a combo list "#code;text|#code;text".
struct ComboItem {
    QString Data;  // the code as written after "#"
    QString Text;
};
std::vector<ComboItem> ParseComboList(const QString& list);
// Position (from 0) of the first item whose text equals `text`, -1 when none does.
int ComboIndexOfText(const QString& list, const QString& text);

// Key codes of the grid's keyboard notifications (the window system's virtual keys).
enum KeyCode : int {
    kKeyBack = 8,
    kKeyTab = 9,
    kKeyReturn = 13,
    kKeyEscape = 27,
    kKeyPageUp = 33,
    kKeyPageDown = 34,
    kKeyEnd = 35,
    kKeyHome = 36,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
    kKeyDelete = 46,
    kKeyF2 = 113,
};
// Shift states: bit 1 Shift, bit 2 Ctrl, bit 4 Alt.
enum ShiftState : int { kShiftNone = 0, kShiftKey = 1, kCtrlKey = 2, kAltKey = 4 };

class WorksheetModel {
  public:
    static constexpr int kDefaultRowHeight = 255;  // twips
    static constexpr int kDefaultColWidth = 1020;  // twips

    WorksheetModel();
    WorksheetModel(const WorksheetModel&) = delete;
    WorksheetModel& operator=(const WorksheetModel&) = delete;

    // Whoever handles the notifications (the worksheet); nullptr for none.
    void SetEventSink(GridEvents* sink) { events_ = sink; }
    // Called after anything visible changed (the view repaints); cheap to call often.
    void SetDisplayObserver(std::function<void()> observer) { observer_ = std::move(observer); }
    // The combo list the worksheet offers at a cell; the grid uses it to report the combo
    // index of a cell whose content changed while no list was open (see ComboIndex).
    void SetComboListResolver(std::function<QString(int row, int col)> resolver) {
        resolver_ = std::move(resolver);
    }
    // Width in twips that a text needs on the screen; labels spill by it. The default counts
    // 90 twips a character, which is what tests and tools without a screen use.
    void SetTextWidthFunction(std::function<int(const QString&)> width);

    // --- size -------------------------------------------------------------------------
    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    void SetRows(int rows);
    void SetCols(int cols);

    // --- cell contents ----------------------------------------------------------------
    const QString& Text(int row, int col) const;
    const QString& Text(Cell cell) const { return Text(cell.Row, cell.Col); }
    // Writes a text; fires CellChanged when the text really changes.
    void SetText(int row, int col, const QString& text);
    void SetText(Cell cell, const QString& text) { SetText(cell.Row, cell.Col, text); }
    // Writes a label: a text the grid shows as written, a heading that reads as a number
    // included, whatever format its column takes later. Writing the cell again with SetText or
    // SetNumber makes it an ordinary cell.
    void SetLabel(int row, int col, const QString& text);
    // The same text into every cell of a rectangle.
    void SetText(int row1, int col1, int row2, int col2, const QString& text);
    // Writes a number: the cell's text is the number's general text form, and the view shows
    // it in the column's format.
    void SetNumber(int row, int col, double value);
    void SetNumber(Cell cell, double value) { SetNumber(cell.Row, cell.Col, value); }
    // The cell holds a number: written as one, or a text that is a number and nothing else.
    bool IsNumber(int row, int col) const;
    bool IsNumber(Cell cell) const { return IsNumber(cell.Row, cell.Col); }
    // That number, 0 for any other cell.
    double Value(int row, int col) const;
    double Value(Cell cell) const { return Value(cell.Row, cell.Col); }
    // The text as the grid shows it: a number in a column with a format is formatted.
    QString DisplayText(int row, int col) const;
    // The same text into every cell of a named block.
    void SetText(const CellRange& r, const QString& text) {
        SetText(r.Row1, r.Col1, r.Row2, r.Col2, text);
    }

    // --- colours, format, borders -----------------------------------------------------
    Colour CellBackColor(int row, int col) const;
    Colour CellForeColor(int row, int col) const;
    Colour CellBackColor(Cell cell) const { return CellBackColor(cell.Row, cell.Col); }
    Colour CellForeColor(Cell cell) const { return CellForeColor(cell.Row, cell.Col); }
    void SetCellBackColor(int row, int col, Colour colour);
    void SetCellBackColor(int row1, int col1, int row2, int col2, Colour colour);
    void SetCellForeColor(int row, int col, Colour colour);
    void SetCellBackColor(Cell cell, Colour colour) {
        SetCellBackColor(cell.Row, cell.Col, colour);
    }
    void SetCellForeColor(Cell cell, Colour colour) {
        SetCellForeColor(cell.Row, cell.Col, colour);
    }
    void SetCellForeColor(int row1, int col1, int row2, int col2, Colour colour);
    const QString& ColFormat(int col) const;
    void SetColFormat(int col, const QString& format);  // col -1: every column
    // The edges a cell asks for itself.
    CellEdges Edges(int row, int col) const;
    CellEdges Edges(Cell cell) const { return Edges(cell.Row, cell.Col); }
    // Lines on the selection: its outer edges and the lines between its columns and rows. Only
    // the selected cells' own edges change: a width 0 takes back this side's request, and the
    // line stays where the cell on the other side still asks for it.
    void CellBorder(Colour colour, int left, int top, int right, int bottom, int vertical,
                    int horizontal);
    // The one line drawn on the boundary between two cells: on the left side of (row, col)
    // and on its top side. Its width is the wider of the two cells' requests (0 none), its
    // colour that cell's; col Cols() or row Rows() gives the grid's right or bottom edge.
    struct BoundaryLine {
        int Width = 0;
        Colour LineColour = 0;
    };
    BoundaryLine LineLeftOf(int row, int col) const;
    BoundaryLine LineAbove(int row, int col) const;

    // --- sizes in twips, hidden rows and columns ---------------------------------------
    int ColWidth(int col) const;
    void SetColWidth(int col, int twips);  // col -1: every column
    int RowHeight(int row) const;
    void SetRowHeight(int row, int twips);  // row -1: every row
    bool RowHidden(int row) const;
    void SetRowHidden(int row, bool hidden);  // row -1 with false shows every row
    bool ColHidden(int col) const;
    void SetColHidden(int col, bool hidden);  // col -1 with false shows every column
    // Position of a row's top or a column's left from the grid's first row or column, hidden
    // rows and columns taking no space; the index Rows() or Cols() gives the total.
    int RowPos(int row) const;
    int ColPos(int col) const;
    // The row or column at a distance from the first; -1 beyond the last.
    int RowAtPos(int twips) const;
    int ColAtPos(int twips) const;
    // The user dragged a row or column edge (the view calls these; the worksheet hears it).
    std::function<void(int row, int col)> AfterUserResize;

    // --- merged ranges ------------------------------------------------------------------
    void MergeCells(int row1, int col1, int row2, int col2);
    void UnmergeAll();
    // The range that shows as one cell: an explicit merge, a label spilling over empty cells to
    // its right, or the cell alone.
    CellRange GetMergedRange(int row, int col) const;

    // --- current cell, selection, scrolling --------------------------------------------
    int Row() const { return row_; }
    int Col() const { return col_; }
    int RowSel() const { return rowSel_; }
    int ColSel() const { return colSel_; }
    // Setting the current row or column ends an edit in progress and collapses the selection.
    void SetRow(int row);
    void SetCol(int col);
    // Selects a range; its first cell becomes the current cell.
    void Select(int row1, int col1, int row2, int col2);
    void Select(int row, int col) { Select(row, col, row, col); }
    void Select(Cell cell) { Select(cell.Row, cell.Col); }
    // Moves the selection's other corner (shift-click, shift-arrow); the current cell stays.
    void ExtendSelection(int rowSel, int colSel);
    // Rows and columns of the selection, smaller index first.
    CellRange Selection() const;
    // The selection as text: cells separated by tabs, rows by carriage returns. Assigning
    // writes the pieces into the grid from the selection's first cell on.
    QString Clip() const;
    void SetClip(const QString& text);

    int TopRow() const { return topRow_; }
    int LeftCol() const { return leftCol_; }
    void SetTopRow(int row);
    void SetLeftCol(int col);
    // The size of the visible area, which the view reports; scrolling keeps within it.
    void SetClientSize(int widthTwips, int heightTwips);
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    // The last top row and left column that scrolling reaches (the last page in view).
    int MaxTopRow() const;
    int MaxLeftCol() const;
    // Scrolls as little as needed to bring a cell into view.
    void ShowCell(int row, int col);
    // Position and size of the current cell in the visible area (twips).
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;

    // --- editing --------------------------------------------------------------------------
    // The combo list of the cell being edited ("" a plain text editor).
    const QString& ComboList() const { return comboList_; }
    void SetComboList(const QString& list);
    // Position of the item chosen in the combo list, -1 none. While no list is open it is the
    // item of the changed or current cell's list whose text equals the cell's text.
    int ComboIndex() const { return comboIndex_; }
    void SetComboIndex(int index) { comboIndex_ = index; }
    int ComboCount() const { return static_cast<int>(comboItems_.size()); }
    // The code of an item; "" for a position outside the list.
    QString ComboData(int index) const;
    QString ComboItemText(int index) const;

    // Opens the editor on the current cell (BeforeEdit may refuse); true when it opened.
    bool EditCell();
    bool Editing() const { return editing_; }
    const QString& EditText() const { return editText_; }
    void SetEditText(const QString& text);
    // The user picks an item of the open combo list: fires ComboCloseUp, and ends the edit
    // unless the handler did.
    void ChooseComboItem(int index);
    // Ends the edit: the editor's text goes into the cell, then AfterEdit.
    void FinishEdit();
    // Ends the edit leaving the cell as it was, then AfterEdit.
    void CancelEdit();

    // The grid's own response to a key after the worksheet's key-down handler: moving the
    // current cell (arrows, Tab, Enter, Home, End, page keys) and, in the editor, ending the
    // edit. Returns true when the key was used.
    bool HandleKey(int keyCode, int shift);

  private:
    struct Cell {
        QString text;
        double value = 0;
        bool isNumber = false;
        bool label = false;  // shown as written, never formatted
        Colour back = 0;
        Colour fore = 0;
        CellEdges edges;
    };

    Cell& at(int row, int col) { return cells_[static_cast<std::size_t>(row) * cols_ + col]; }
    const Cell& at(int row, int col) const {
        return cells_[static_cast<std::size_t>(row) * cols_ + col];
    }
    void checkCell(int row, int col) const;
    void checkRow(int row) const;
    void checkCol(int col) const;
    void storeText(int row, int col, const QString& text, bool isNumber, double value,
                   bool keepCombo, bool label = false);
    void moveCurrent(int row, int col, bool collapseSelection);
    void clampCurrent();
    void changed() const;
    void rebuildPositions() const;
    void scrollTo(int top, int left);
    int spillEnd(int row, int col) const;
    int nextVisibleRow(int row, int step) const;
    int nextVisibleCol(int col, int step) const;

    int rows_ = 0;
    int cols_ = 0;
    std::vector<Cell> cells_;
    std::vector<QString> colFormat_;
    std::vector<int> colWidth_;
    std::vector<int> rowHeight_;
    std::vector<char> rowHidden_;
    std::vector<char> colHidden_;
    std::vector<CellRange> merges_;
    mutable std::vector<int> rowPos_;
    mutable std::vector<int> colPos_;
    mutable bool rowPosDirty_ = true;
    mutable bool colPosDirty_ = true;

    int row_ = 0, col_ = 0, rowSel_ = 0, colSel_ = 0;
    int topRow_ = 0, leftCol_ = 0;
    int clientWidth_ = 7300, clientHeight_ = 3000;

    QString comboList_;
    std::vector<ComboItem> comboItems_;
    int comboIndex_ = -1;
    bool editing_ = false;
    int editRow_ = 0, editCol_ = 0;
    QString editText_;

    GridEvents* events_ = nullptr;
    std::function<void()> observer_;
    std::function<QString(int, int)> resolver_;
    std::function<int(const QString&)> textWidth_;
};

}  // namespace kalv::app
