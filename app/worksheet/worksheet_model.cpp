/*
 * Keeps a worksheet grid's whole state in memory: cells stored row-major in one vector, per-column
 * formats and widths, per-row heights, hidden flags, merges, the current cell and selection
 * corner, the scroll position and an in-cell editor with its combo list. Methods that take a cell
 * check it through checkRow and checkCol, which raise SubscriptOutOfRange, and most changes end
 * with changed() so the display observer repaints, then forward a notification to the GridEvents
 * sink when one is set. Row tops and column lefts are prefix sums rebuilt lazily after a dirty
 * flag is set; scrolling, hit-testing and ShowCell read them. An edit runs EditCell, then
 * SetEditText or ChooseComboItem, then FinishEdit or CancelEdit, and moving the current cell or
 * resizing ends an open edit first so its text lands in the cell it started on.
 */
#include "worksheet/worksheet_model.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/numbers.h"
#include "common/run_error.h"

namespace kalv::app {

namespace {

// Only space and tab count as blanks around a number; any other whitespace makes the text not a
// number.
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// A text that is one number and nothing else (blanks around it allowed): such a cell takes its
// column's format and keeps to its own cell, as a number written into it does.
bool parseWholeNumber(const QString& text, double& value) {
    qsizetype b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    // Empty or all-blank text is not a number, and more than 60 characters is refused so the copy
    // below always fits buf with its terminating zero.
    if (b == e || e - b > 60) return false;
    char buf[64] = {};
    std::size_t n = 0;
    for (qsizetype i = b; i < e; ++i) {
        const char16_t c = text[i].unicode();
        // Digits, point and signs are copied as they are and every exponent letter, D included,
        // becomes 'E', so " 1.5d3 " is read as "1.5E3", giving 1500.
        if ((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+')
            buf[n++] = static_cast<char>(c);
        else if (c == u'E' || c == u'e' || c == u'D' || c == u'd')
            buf[n++] = 'E';
        else
            return false;  // also keeps out "inf" and "nan"
    }
    const char* first = buf;
    // std::from_chars does not accept a leading plus, so one is skipped here; a text that was only
    // "+" is then empty and refused.
    if (*first == '+') ++first;
    const char* last = buf + n;
    if (first == last) return false;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // The whole copy must be consumed: "1-2" parses the 1 but stops at the minus, so ptr differs
    // from last and the text is no number.
    return ec == std::errc() && ptr == last;
}

// The text a number written into a cell keeps: its general text form without the blank that
// stands for the sign, and with a zero before a leading point ("0.5", "-0.25", "12", "1E+20").
QString cellNumberText(double value) {
    QString t = Str(value);
    if (t.startsWith(u' ')) t.remove(0, 1);
    if (t.startsWith(u'.'))
        t.prepend(u'0');
    else if (t.startsWith(u"-."))
        t.insert(1, u'0');
    return t;
}

// Every index check ends here; raiseError does not return, so no caller goes on with a bad index.
[[noreturn]] void badIndex() { raiseError(err::SubscriptOutOfRange); }

}  // namespace

// Splits on '|' and reads each piece alone: "#7;Red|Blue" gives {Data "7", Text "Red"} and {Data
// "", Text "Blue"}, and "#7" alone gives Data "7" with an empty Text. An empty list yields no
// items, but "Red|" yields two, the second empty.
std::vector<ComboItem> ParseComboList(const QString& list) {
    std::vector<ComboItem> items;
    if (list.isEmpty()) return items;
    for (const QString& item : list.split(u'|')) {
        ComboItem ci;
        if (item.startsWith(u'#')) {
            const qsizetype semi = item.indexOf(u';');
            if (semi < 0) {
                ci.Data = item.mid(1);
            } else {
                // The code is what lies between '#' and the first ';'; any later semicolons stay
                // in Text.
                ci.Data = item.mid(1, semi - 1);
                ci.Text = item.mid(semi + 1);
            }
        } else {
            ci.Text = item;
        }
        items.push_back(std::move(ci));
    }
    return items;
}

// Reparses the list on each call and returns the first match, so duplicate texts map to the lower
// position.
int ComboIndexOfText(const QString& list, const QString& text) {
    const auto items = ParseComboList(list);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].Text == text) return static_cast<int>(i);
    }
    return -1;
}

WorksheetModel::WorksheetModel() {
    // The default counts 90 twips per UTF-16 unit, so a 10-character text needs 900 twips before
    // margins.
    textWidth_ = [](const QString& s) { return static_cast<int>(s.size()) * 90; };
}

void WorksheetModel::SetTextWidthFunction(std::function<int(const QString&)> width) {
    textWidth_ = std::move(width);
    // Label spill depends on this function, so the view is told to repaint.
    changed();
}

void WorksheetModel::checkRow(int row) const {
    if (row < 0 || row >= rows_) badIndex();
}
void WorksheetModel::checkCol(int col) const {
    if (col < 0 || col >= cols_) badIndex();
}
void WorksheetModel::checkCell(int row, int col) const {
    checkRow(row);
    checkCol(col);
}

// Runs the display observer only when one is set; grid notifications go separately through
// events_.
void WorksheetModel::changed() const {
    if (observer_) observer_();
}

// --- size ----------------------------------------------------------------------------------

void WorksheetModel::SetRows(int rows) {
    if (rows < 0) raiseError(err::InvalidPropertyValue);
    // An open edit is closed first, even when the count stays the same, so its text is stored
    // while its cell still exists.
    if (editing_) FinishEdit();
    if (rows == rows_) return;
    // Cells are row-major, so changing the row count only adds or drops whole rows at the end and
    // every remaining cell keeps its index.
    cells_.resize(static_cast<std::size_t>(rows) * cols_);
    rowHeight_.resize(rows, kDefaultRowHeight);
    rowHidden_.resize(rows, 0);
    rows_ = rows;
    // A merge that reaches past the new last row is dropped whole, not clipped.
    std::erase_if(merges_, [rows](const CellRange& m) { return m.Row2 >= rows; });
    rowPosDirty_ = true;
    // Pulls the current cell, selection corner and top row back inside the grid; this can fire
    // AfterRowColChange before changed().
    clampCurrent();
    changed();
}

void WorksheetModel::SetCols(int cols) {
    if (cols < 0) raiseError(err::InvalidPropertyValue);
    if (editing_) FinishEdit();
    if (cols == cols_) return;
    // The row stride is the column count, so kept cells move: in a 2×3 grid cut to 2 columns, cell
    // (1,1) goes from index 4 to index 3. A fresh vector is filled and swapped in.
    std::vector<Cell> cells(static_cast<std::size_t>(rows_) * cols);
    const int keep = std::min(cols, cols_);
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < keep; ++c) {
            cells[static_cast<std::size_t>(r) * cols + c] = std::move(at(r, c));
        }
    }
    cells_ = std::move(cells);
    // New columns get an empty format, which DisplayText treats as showing the stored text.
    colFormat_.resize(cols);
    colWidth_.resize(cols, kDefaultColWidth);
    colHidden_.resize(cols, 0);
    cols_ = cols;
    std::erase_if(merges_, [cols](const CellRange& m) { return m.Col2 >= cols; });
    colPosDirty_ = true;
    clampCurrent();
    changed();
}

void WorksheetModel::clampCurrent() {
    // With zero rows or columns the limits are 0, so the current cell stays at (0,0) though no
    // cell exists.
    const int maxRow = std::max(0, rows_ - 1), maxCol = std::max(0, cols_ - 1);
    const int oldRow = row_, oldCol = col_;
    row_ = std::min(row_, maxRow);
    col_ = std::min(col_, maxCol);
    rowSel_ = std::min(rowSel_, maxRow);
    colSel_ = std::min(colSel_, maxCol);
    topRow_ = std::min(topRow_, maxRow);
    leftCol_ = std::min(leftCol_, maxCol);
    // Only a move of the current cell is reported; a clamped selection corner or scroll position
    // fires nothing.
    if ((oldRow != row_ || oldCol != col_) && events_)
        events_->AfterRowColChange(oldRow, oldCol, row_, col_);
}

// --- cell contents -------------------------------------------------------------------------

const QString& WorksheetModel::Text(int row, int col) const {
    checkCell(row, col);
    return at(row, col).text;
}

void WorksheetModel::storeText(int row, int col, const QString& text, bool isNumber, double value,
                               bool keepCombo, bool label) {
    Cell& cell = at(row, col);
    cell.isNumber = isNumber;
    // Non-number cells hold 0 so Value has a defined result for them.
    cell.value = isNumber ? value : 0.0;
    // The same text written again (Undo, a rebuild) keeps a label a label.
    if (label || cell.text != text) cell.label = label;
    // Unchanged text ends here with no repaint and no CellChanged, though isNumber and value were
    // already updated above.
    if (cell.text == text) return;
    cell.text = text;
    // Without an open list, the grid reports the changed cell's own choice: the item of the
    // cell's list whose text equals the new text.
    if (resolver_ && !keepCombo) {
        // The cell's own list replaces the current combo list and the index is matched against it;
        // keepCombo skips this so an item chosen in an open list is not overwritten.
        SetComboList(resolver_(row, col));
        comboIndex_ = -1;
        for (std::size_t i = 0; i < comboItems_.size(); ++i) {
            if (comboItems_[i].Text == cell.text) {
                comboIndex_ = static_cast<int>(i);
                break;
            }
        }
    }
    changed();
    // changed() runs before CellChanged, so the view already shows the new text when the handler
    // reacts.
    if (events_) events_->CellChanged(row, col);
}

void WorksheetModel::SetText(int row, int col, const QString& text) {
    checkCell(row, col);
    double value = 0;
    // " 12 " becomes the number 12 with its text kept as typed; "12 kg" stays plain text.
    const bool isNumber = parseWholeNumber(text, value);
    storeText(row, col, text, isNumber, value, false);
}

void WorksheetModel::SetLabel(int row, int col, const QString& text) {
    checkCell(row, col);
    double value = 0;
    const bool isNumber = parseWholeNumber(text, value);
    storeText(row, col, text, isNumber, value, false, true);
}

void WorksheetModel::SetText(int row1, int col1, int row2, int col2, const QString& text) {
    checkCell(row1, col1);
    checkCell(row2, col2);
    // Corners may come in any order and both are checked before any cell is written. Each cell
    // goes through SetText, so each changed cell fires its own CellChanged.
    for (int r = std::min(row1, row2); r <= std::max(row1, row2); ++r) {
        for (int c = std::min(col1, col2); c <= std::max(col1, col2); ++c) SetText(r, c, text);
    }
}

void WorksheetModel::SetNumber(int row, int col, double value) {
    checkCell(row, col);
    // A value that is no number (a failed computation) shows as written and takes no format.
    if (!std::isfinite(value)) {
        // An infinity or NaN keeps the text QString::number gives it, with isNumber false, so no
        // column format applies.
        storeText(row, col, QString::number(value), false, 0.0, false);
        return;
    }
    storeText(row, col, cellNumberText(value), true, value, false);
}

bool WorksheetModel::IsNumber(int row, int col) const {
    checkCell(row, col);
    return at(row, col).isNumber;
}

double WorksheetModel::Value(int row, int col) const {
    checkCell(row, col);
    return at(row, col).value;
}

QString WorksheetModel::DisplayText(int row, int col) const {
    checkCell(row, col);
    const Cell& cell = at(row, col);
    const QString& format = colFormat_[col];
    // Only a non-label number in a column with a non-empty format is formatted; everything else
    // shows its stored text.
    if (!cell.isNumber || cell.label || format.isEmpty()) return cell.text;
    return Format(cell.value, format);
}

// --- colours, format, borders --------------------------------------------------------------

Colour WorksheetModel::CellBackColor(int row, int col) const {
    checkCell(row, col);
    return at(row, col).back;
}

Colour WorksheetModel::CellForeColor(int row, int col) const {
    checkCell(row, col);
    return at(row, col).fore;
}

void WorksheetModel::SetCellBackColor(int row, int col, Colour colour) {
    checkCell(row, col);
    at(row, col).back = colour;
    changed();
}

// The rectangle is inclusive with corners in any order; changed() runs once for the whole fill and
// no CellChanged fires.
void WorksheetModel::SetCellBackColor(int row1, int col1, int row2, int col2, Colour colour) {
    checkCell(row1, col1);
    checkCell(row2, col2);
    for (int r = std::min(row1, row2); r <= std::max(row1, row2); ++r) {
        for (int c = std::min(col1, col2); c <= std::max(col1, col2); ++c) at(r, c).back = colour;
    }
    changed();
}

void WorksheetModel::SetCellForeColor(int row, int col, Colour colour) {
    checkCell(row, col);
    at(row, col).fore = colour;
    changed();
}

void WorksheetModel::SetCellForeColor(int row1, int col1, int row2, int col2, Colour colour) {
    checkCell(row1, col1);
    checkCell(row2, col2);
    for (int r = std::min(row1, row2); r <= std::max(row1, row2); ++r) {
        for (int c = std::min(col1, col2); c <= std::max(col1, col2); ++c) at(r, c).fore = colour;
    }
    changed();
}

const QString& WorksheetModel::ColFormat(int col) const {
    checkCol(col);
    return colFormat_[col];
}

void WorksheetModel::SetColFormat(int col, const QString& format) {
    if (col == -1) {
        for (auto& f : colFormat_) f = format;
    } else {
        checkCol(col);
        colFormat_[col] = format;
    }
    changed();
}

CellEdges WorksheetModel::Edges(int row, int col) const {
    checkCell(row, col);
    return at(row, col).edges;
}

// The rectangle is the current selection. An empty grid returns at once because Selection would
// name cell (0,0), which does not exist.
void WorksheetModel::CellBorder(Colour colour, int left, int top, int right, int bottom,
                                int vertical, int horizontal) {
    if (rows_ == 0 || cols_ == 0) return;
    const CellRange s = Selection();
    // Widths are clamped to 0..255 to fit the uint8 edges: 300 becomes 255 and -1 becomes 0.
    auto width = [](int w) { return static_cast<std::uint8_t>(std::clamp(w, 0, 255)); };
    for (int r = s.Row1; r <= s.Row2; ++r) {
        for (int c = s.Col1; c <= s.Col2; ++c) {
            CellEdges& e = at(r, c).edges;
            // Outer edges take left, right, top and bottom, inner edges vertical and horizontal:
            // in a 2×2 selection the top-left cell gets Left=left, Right=vertical, Top=top,
            // Bottom=horizontal. Every selected cell takes the colour, even where its widths are
            // 0.
            e.Left = width(c == s.Col1 ? left : vertical);
            e.Right = width(c == s.Col2 ? right : vertical);
            e.Top = width(r == s.Row1 ? top : horizontal);
            e.Bottom = width(r == s.Row2 ? bottom : horizontal);
            e.LineColour = colour;
        }
    }
    changed();
}

namespace {

// The line two edges ask for on one boundary: the wider request wins, the first on a tie.
WorksheetModel::BoundaryLine widerOf(int widthA, Colour colourA, int widthB, Colour colourB) {
    // Example: A width 1 red against B width 2 blue gives {2, blue}; equal widths keep A. When
    // both are 0 the colour returned is 0.
    if (widthB > widthA) return {widthB, colourB};
    return {widthA, widthA > 0 ? colourA : 0};
}

}  // namespace

WorksheetModel::BoundaryLine WorksheetModel::LineLeftOf(int row, int col) const {
    checkRow(row);
    // col may equal Cols(), the boundary right of the last column, where only the left cell's
    // Right counts; at col 0 only the cell's own Left counts.
    if (col < 0 || col > cols_) badIndex();
    const CellEdges before = col > 0 ? at(row, col - 1).edges : CellEdges{};
    const CellEdges after = col < cols_ ? at(row, col).edges : CellEdges{};
    // The left cell is the first argument, so on equal widths its colour wins.
    return widerOf(before.Right, before.LineColour, after.Left, after.LineColour);
}

WorksheetModel::BoundaryLine WorksheetModel::LineAbove(int row, int col) const {
    checkCol(col);
    // row may equal Rows() for the grid's bottom edge; the upper cell is the first argument and
    // wins ties.
    if (row < 0 || row > rows_) badIndex();
    const CellEdges before = row > 0 ? at(row - 1, col).edges : CellEdges{};
    const CellEdges after = row < rows_ ? at(row, col).edges : CellEdges{};
    return widerOf(before.Bottom, before.LineColour, after.Top, after.LineColour);
}

// --- sizes ---------------------------------------------------------------------------------

int WorksheetModel::ColWidth(int col) const {
    checkCol(col);
    return colWidth_[col];
}

void WorksheetModel::SetColWidth(int col, int twips) {
    // Negative sizes become 0; -1 sets every column, and any other index is checked.
    twips = std::max(0, twips);
    if (col == -1) {
        std::fill(colWidth_.begin(), colWidth_.end(), twips);
    } else {
        checkCol(col);
        colWidth_[col] = twips;
    }
    // Only marks positions stale; rebuildPositions recomputes them on the next read.
    colPosDirty_ = true;
    changed();
}

int WorksheetModel::RowHeight(int row) const {
    checkRow(row);
    return rowHeight_[row];
}

void WorksheetModel::SetRowHeight(int row, int twips) {
    twips = std::max(0, twips);
    if (row == -1) {
        std::fill(rowHeight_.begin(), rowHeight_.end(), twips);
    } else {
        checkRow(row);
        rowHeight_[row] = twips;
    }
    rowPosDirty_ = true;
    changed();
}

bool WorksheetModel::RowHidden(int row) const {
    checkRow(row);
    return rowHidden_[row] != 0;
}

void WorksheetModel::SetRowHidden(int row, bool hidden) {
    if (row == -1) {
        std::fill(rowHidden_.begin(), rowHidden_.end(), hidden ? 1 : 0);
    } else {
        checkRow(row);
        rowHidden_[row] = hidden ? 1 : 0;
    }
    rowPosDirty_ = true;
    changed();
}

bool WorksheetModel::ColHidden(int col) const {
    checkCol(col);
    return colHidden_[col] != 0;
}

void WorksheetModel::SetColHidden(int col, bool hidden) {
    if (col == -1) {
        std::fill(colHidden_.begin(), colHidden_.end(), hidden ? 1 : 0);
    } else {
        checkCol(col);
        colHidden_[col] = hidden ? 1 : 0;
    }
    colPosDirty_ = true;
    changed();
}

void WorksheetModel::rebuildPositions() const {
    if (rowPosDirty_) {
        // Prefix sums with one extra entry for the total; a hidden row adds nothing, so it shares
        // its top with the next row. Heights 255, 255 (hidden), 300 give 0, 255, 255, 555.
        rowPos_.resize(rows_ + 1);
        int y = 0;
        for (int r = 0; r < rows_; ++r) {
            rowPos_[r] = y;
            if (!rowHidden_[r]) y += rowHeight_[r];
        }
        rowPos_[rows_] = y;
        rowPosDirty_ = false;
    }
    if (colPosDirty_) {
        colPos_.resize(cols_ + 1);
        int x = 0;
        for (int c = 0; c < cols_; ++c) {
            colPos_[c] = x;
            if (!colHidden_[c]) x += colWidth_[c];
        }
        colPos_[cols_] = x;
        colPosDirty_ = false;
    }
}

int WorksheetModel::RowPos(int row) const {
    // Index rows_ is allowed and gives the total visible height.
    if (row < 0 || row > rows_) badIndex();
    rebuildPositions();
    return rowPos_[row];
}

int WorksheetModel::ColPos(int col) const {
    if (col < 0 || col > cols_) badIndex();
    rebuildPositions();
    return colPos_[col];
}

int WorksheetModel::RowAtPos(int twips) const {
    rebuildPositions();
    // Outside [0, total) there is no row, so a grid with no visible height answers -1 for every
    // position.
    if (twips < 0 || twips >= rowPos_[rows_]) return -1;
    // upper_bound finds the first top greater than twips and the row before it is the answer;
    // equal tops skip hidden and zero-height rows. With tops 0, 255, 255, 555, twips 255 finds
    // index 3, giving row 2.
    auto it = std::upper_bound(rowPos_.begin(), rowPos_.end(), twips);
    return static_cast<int>(it - rowPos_.begin()) - 1;
}

int WorksheetModel::ColAtPos(int twips) const {
    rebuildPositions();
    if (twips < 0 || twips >= colPos_[cols_]) return -1;
    auto it = std::upper_bound(colPos_.begin(), colPos_.end(), twips);
    return static_cast<int>(it - colPos_.begin()) - 1;
}

// --- merged ranges -------------------------------------------------------------------------

void WorksheetModel::MergeCells(int row1, int col1, int row2, int col2) {
    checkCell(row1, col1);
    checkCell(row2, col2);
    // Corners are stored smallest first; merges are not checked against each other, and
    // GetMergedRange returns the first listed that holds a cell.
    merges_.push_back(
        {std::min(row1, row2), std::min(col1, col2), std::max(row1, row2), std::max(col1, col2)});
    changed();
}

void WorksheetModel::UnmergeAll() {
    merges_.clear();
    changed();
}

// Last column that the text of (row, col) covers: a label wider than its column runs on over
// the empty cells to its right, as in a spreadsheet. Numbers keep to their own cell.
int WorksheetModel::spillEnd(int row, int col) const {
    const Cell& cell = at(row, col);
    // Empty cells and numbers never spill.
    if (cell.text.isEmpty() || cell.isNumber) return col;
    rebuildPositions();
    // With the default width function a 12-character label needs 1080 + 60 = 1140 twips; its
    // 1020-twip column is too narrow, so with an empty cell to its right it runs into that column
    // and stops at 2040. Without a width function need is 0 and nothing spills.
    const int need = textWidth_ ? textWidth_(cell.text) + 60 : 0;  // 60: the cell's margins
    int end = col;
    // A hidden column adds no width but can still be spanned.
    int width = colHidden_[col] ? 0 : colWidth_[col];
    // The run stops at the first non-empty cell or at the last column, even if the text still does
    // not fit.
    while (width < need && end + 1 < cols_ && at(row, end + 1).text.isEmpty()) {
        ++end;
        if (!colHidden_[end]) width += colWidth_[end];
    }
    return end;
}

CellRange WorksheetModel::GetMergedRange(int row, int col) const {
    checkCell(row, col);
    // Explicit merges are checked first, so a cell inside a merge never reports a spill.
    for (const CellRange& m : merges_) {
        if (row >= m.Row1 && row <= m.Row2 && col >= m.Col1 && col <= m.Col2) return m;
    }
    if (!at(row, col).text.isEmpty()) return {row, col, row, spillEnd(row, col)};
    // An empty cell is covered by the nearest label to its left, if that label reaches it.
    for (int c = col - 1; c >= 0; --c) {
        if (at(row, c).text.isEmpty()) continue;
        const int end = spillEnd(row, c);
        if (end >= col) return {row, c, row, end};
        break;
    }
    return {row, col, row, col};
}

// --- current cell and selection ------------------------------------------------------------

void WorksheetModel::moveCurrent(int row, int col, bool collapseSelection) {
    // An open edit is finished first so its text goes into the cell where it started, before the
    // current cell changes.
    if (editing_) FinishEdit();
    const int oldRow = row_, oldCol = col_;
    row_ = row;
    col_ = col;
    if (collapseSelection) {
        rowSel_ = row;
        colSel_ = col;
    }
    // No index checks here; SetRow, SetCol and Select check first, and HandleKey passes only
    // indices that nextVisibleRow and nextVisibleCol return.
    changed();
    if ((oldRow != row || oldCol != col) && events_)
        events_->AfterRowColChange(oldRow, oldCol, row, col);
}

void WorksheetModel::SetRow(int row) {
    checkRow(row);
    moveCurrent(row, col_, true);
}

void WorksheetModel::SetCol(int col) {
    checkCol(col);
    moveCurrent(row_, col, true);
}

void WorksheetModel::Select(int row1, int col1, int row2, int col2) {
    checkCell(row1, col1);
    checkCell(row2, col2);
    // moveCurrent fires AfterRowColChange before the corner is set below, so that handler still
    // sees the old selection corner.
    moveCurrent(row1, col1, false);
    rowSel_ = row2;
    colSel_ = col2;
    changed();
}

void WorksheetModel::ExtendSelection(int rowSel, int colSel) {
    checkCell(rowSel, colSel);
    // Only the corner moves, so no AfterRowColChange fires, though an open edit is still finished.
    if (editing_) FinishEdit();
    rowSel_ = rowSel;
    colSel_ = colSel;
    changed();
}

CellRange WorksheetModel::Selection() const {
    // Current cell (3,1) with corner (1,4) gives rows 1..3 and columns 1..4.
    return {std::min(row_, rowSel_), std::min(col_, colSel_), std::max(row_, rowSel_),
            std::max(col_, colSel_)};
}

QString WorksheetModel::Clip() const {
    QString out;
    // A 2×2 selection holding a, b / c, d gives "a\tb\rc\td" with no trailing separator; stored
    // texts are used, not DisplayText.
    if (rows_ == 0 || cols_ == 0) return out;
    const CellRange s = Selection();
    for (int r = s.Row1; r <= s.Row2; ++r) {
        if (r > s.Row1) out += u'\r';
        for (int c = s.Col1; c <= s.Col2; ++c) {
            if (c > s.Col1) out += u'\t';
            out += at(r, c).text;
        }
    }
    return out;
}

void WorksheetModel::SetClip(const QString& text) {
    if (rows_ == 0 || cols_ == 0) return;
    const CellRange s = Selection();
    // Rows end at a carriage return (with or without a line feed); a separator at the very end
    // closes the last row rather than opening an empty one.
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    if (body.endsWith(u'\r')) body.chop(1);
    const QStringList lines = body.split(u'\r');
    // Lines and pieces beyond the selection are ignored and cells without a piece keep their text:
    // "1\t2\r\n3\r\n" fills the first row with 1 and 2 and the second row's first cell with 3. An
    // empty clip splits into one empty piece and clears the selection's first cell.
    for (qsizetype i = 0; i < lines.size() && s.Row1 + i <= s.Row2; ++i) {
        const QStringList pieces = lines[i].split(u'\t');
        for (qsizetype j = 0; j < pieces.size() && s.Col1 + j <= s.Col2; ++j)
            SetText(s.Row1 + static_cast<int>(i), s.Col1 + static_cast<int>(j), pieces[j]);
    }
}

// --- scrolling -----------------------------------------------------------------------------

int WorksheetModel::MaxTopRow() const {
    if (rows_ == 0) return 0;
    rebuildPositions();
    // limit is how far the grid's bottom lies below one screenful.
    const int limit = rowPos_[rows_] - clientHeight_;
    if (limit <= 0) return 0;
    // lower_bound picks the first row whose top is at or past limit, so everything from it down
    // fits the area: 20 rows of 255 and a 3000-twip area give limit 2100 and row 9 (top 2295).
    int r = static_cast<int>(std::lower_bound(rowPos_.begin(), rowPos_.begin() + rows_, limit) -
                             rowPos_.begin());
    return std::min(r, rows_ - 1);
}

int WorksheetModel::MaxLeftCol() const {
    if (cols_ == 0) return 0;
    rebuildPositions();
    const int limit = colPos_[cols_] - clientWidth_;
    if (limit <= 0) return 0;
    int c = static_cast<int>(std::lower_bound(colPos_.begin(), colPos_.begin() + cols_, limit) -
                             colPos_.begin());
    return std::min(c, cols_ - 1);
}

void WorksheetModel::scrollTo(int top, int left) {
    // Requests below 0 or beyond the last page are clamped here, so SetTopRow never scrolls past
    // MaxTopRow.
    top = std::clamp(top, 0, MaxTopRow());
    left = std::clamp(left, 0, MaxLeftCol());
    if (top == topRow_ && left == leftCol_) return;
    const int oldTop = topRow_, oldLeft = leftCol_;
    topRow_ = top;
    leftCol_ = left;
    changed();
    // AfterScroll fires only when the top row or left column actually changed.
    if (events_) events_->AfterScroll(oldTop, oldLeft, top, left);
}

void WorksheetModel::SetTopRow(int row) {
    checkRow(row);
    scrollTo(row, leftCol_);
}

void WorksheetModel::SetLeftCol(int col) {
    checkCol(col);
    scrollTo(topRow_, col);
}

void WorksheetModel::SetClientSize(int widthTwips, int heightTwips) {
    clientWidth_ = std::max(0, widthTwips);
    clientHeight_ = std::max(0, heightTwips);
    // Re-clamps the current scroll, since a larger area can lower MaxTopRow and MaxLeftCol.
    scrollTo(topRow_, leftCol_);
}

void WorksheetModel::ShowCell(int row, int col) {
    checkCell(row, col);
    rebuildPositions();
    int top = topRow_, left = leftCol_;
    // A row above the top row becomes the top row.
    if (rowPos_[row] < rowPos_[top]) {
        top = row;
    } else if (rowPos_[row + 1] > rowPos_[top] + clientHeight_) {
        // For a row ending below the area, want is the smallest top position that keeps its bottom
        // in view, and upper_bound on want - 1 picks the first row at or past it. Rows of 255, an
        // area of 3000 and row 15 give want 4080 - 3000 = 1080 and top row 5 (1275).
        const int want = rowPos_[row + 1] - clientHeight_;
        top = static_cast<int>(std::upper_bound(rowPos_.begin(), rowPos_.begin() + row, want - 1) -
                               rowPos_.begin());
        // A row taller than the area yields the row itself, so its top shows.
        top = std::min(top, row);
    }
    if (colPos_[col] < colPos_[left]) {
        left = col;
    } else if (colPos_[col + 1] > colPos_[left] + clientWidth_) {
        const int want = colPos_[col + 1] - clientWidth_;
        left = static_cast<int>(std::upper_bound(colPos_.begin(), colPos_.begin() + col, want - 1) -
                                colPos_.begin());
        left = std::min(left, col);
    }
    // scrollTo still clamps the result to the last page.
    scrollTo(top, left);
}

// Measured from the scroll position, so a cell scrolled out above or to the left gives a negative
// value.
int WorksheetModel::CellLeft() const { return ColPos(col_) - ColPos(leftCol_); }
int WorksheetModel::CellTop() const { return RowPos(row_) - RowPos(topRow_); }
int WorksheetModel::CellWidth() const {
    // The empty check covers a grid with no columns, where col_ indexes nothing; a hidden column
    // gives width 0.
    return colHidden_.empty() || colHidden_[col_] ? 0 : colWidth_[col_];
}
int WorksheetModel::CellHeight() const {
    return rowHidden_.empty() || rowHidden_[row_] ? 0 : rowHeight_[row_];
}

// --- editing -------------------------------------------------------------------------------

void WorksheetModel::SetComboList(const QString& list) {
    // The same list text keeps the parsed items and the chosen index.
    if (list == comboList_) return;
    comboList_ = list;
    comboItems_ = ParseComboList(list);
    // An index past the new list's end is reset; a smaller index stays though it may now name a
    // different item.
    if (comboIndex_ >= static_cast<int>(comboItems_.size())) comboIndex_ = -1;
}

QString WorksheetModel::ComboData(int index) const {
    if (index < 0 || index >= static_cast<int>(comboItems_.size())) return {};
    return comboItems_[index].Data;
}

QString WorksheetModel::ComboItemText(int index) const {
    if (index < 0 || index >= static_cast<int>(comboItems_.size())) return {};
    return comboItems_[index].Text;
}

bool WorksheetModel::EditCell() {
    // Already editing returns true at once; an empty grid returns false.
    if (editing_ || rows_ == 0 || cols_ == 0) return editing_;
    bool cancel = false;
    // A handler sets cancel to keep the editor shut; editing_ is still false while BeforeEdit
    // runs.
    if (events_) events_->BeforeEdit(row_, col_, cancel);
    if (cancel) return false;
    editing_ = true;
    editRow_ = row_;
    editCol_ = col_;
    // The editor starts from the stored text, not DisplayText, so a formatted number is edited as
    // written; the index is matched against whatever combo list is set at this moment.
    editText_ = at(row_, col_).text;
    comboIndex_ = -1;
    for (std::size_t i = 0; i < comboItems_.size(); ++i) {
        if (comboItems_[i].Text == editText_) {
            comboIndex_ = static_cast<int>(i);
            break;
        }
    }
    changed();
    return true;
}

void WorksheetModel::SetEditText(const QString& text) {
    if (!editing_) return;
    // Ignored when no edit is open.
    editText_ = text;
}

void WorksheetModel::ChooseComboItem(int index) {
    if (!editing_ || index < 0 || index >= static_cast<int>(comboItems_.size())) return;
    comboIndex_ = index;
    editText_ = comboItems_[index].Text;
    bool finish = true;
    // The handler may clear finish to keep the editor open, or end the edit itself; the editing_
    // check then skips a second FinishEdit.
    if (events_) events_->ComboCloseUp(editRow_, editCol_, finish);
    if (editing_ && finish) FinishEdit();
}

void WorksheetModel::FinishEdit() {
    if (!editing_) return;
    // Row, column and text are copied first so the values stored are those of the edit being
    // ended, whatever the observer or handlers do to the editor state meanwhile.
    const int row = editRow_, col = editCol_;
    const QString text = editText_;
    // The editor is closed before the notifications, so a handler that moves the current cell
    // does not end the same edit a second time.
    editing_ = false;
    changed();
    // If the grid no longer has that cell, the text is dropped and AfterEdit does not fire.
    if (row >= rows_ || col >= cols_) return;
    double value = 0;
    // Same rule as SetText: " 3 " stores the number 3.
    const bool isNumber = parseWholeNumber(text, value);
    // A chosen item stays the grid's combo index for the cell-changed handler.
    storeText(row, col, text, isNumber, value, !comboItems_.empty());
    if (events_) events_->AfterEdit(row, col);
}

void WorksheetModel::CancelEdit() {
    if (!editing_) return;
    editing_ = false;
    changed();
    // AfterEdit fires even though the cell did not change; no CellChanged follows.
    if (events_) events_->AfterEdit(editRow_, editCol_);
}

// --- keyboard ------------------------------------------------------------------------------

int WorksheetModel::nextVisibleRow(int row, int step) const {
    // Returns the start unchanged when no visible row lies that way, which is how callers find the
    // edge. Starting at -1 with step 1 finds the first visible row; at rows_ with -1, the last.
    for (int r = row + step; r >= 0 && r < rows_; r += step) {
        if (!rowHidden_[r]) return r;
    }
    return row;
}

int WorksheetModel::nextVisibleCol(int col, int step) const {
    for (int c = col + step; c >= 0 && c < cols_; c += step) {
        if (!colHidden_[c]) return c;
    }
    return col;
}

bool WorksheetModel::HandleKey(int keyCode, int shift) {
    if (rows_ == 0 || cols_ == 0) return false;
    const bool withShift = (shift & kShiftKey) != 0;
    const bool withCtrl = (shift & kCtrlKey) != 0;
    // In the editor only Return, Escape, Tab, Up and Down belong to the grid; other keys, Left and
    // Right included, return false and stay with the editor. Return ends the edit without moving.
    if (editing_) {
        switch (keyCode) {
            case kKeyReturn:
                FinishEdit();
                return true;
            case kKeyEscape:
                CancelEdit();
                return true;
            case kKeyTab:
            case kKeyUp:
            case kKeyDown:
                FinishEdit();
                break;  // and move as below
            default:
                return false;
        }
    }
    int row = row_, col = col_;
    // Shift with an arrow key or a page key widens the selection from the current cell.
    const bool extends = withShift && keyCode != kKeyTab;
    int anchorRow = extends ? rowSel_ : row_, anchorCol = extends ? colSel_ : col_;
    int& r = extends ? anchorRow : row;
    int& c = extends ? anchorCol : col;
    // A page is one less than the default-height rows that fit the area, at least 1: 3000 / 255 is
    // 11, so 10 rows.
    const int page = std::max(1, clientHeight_ / kDefaultRowHeight - 1);
    switch (keyCode) {
        case kKeyLeft:
            c = nextVisibleCol(c, -1);
            break;
        case kKeyRight:
            c = nextVisibleCol(c, 1);
            break;
        case kKeyUp:
            r = nextVisibleRow(r, -1);
            break;
        case kKeyDown:
        // Outside the editor Return moves down like Down.
        case kKeyReturn:
            r = nextVisibleRow(r, 1);
            break;
        case kKeyPageUp:
            // Each step skips hidden rows and stops at the grid's edge, where nextVisibleRow
            // returns the same row.
            for (int i = 0; i < page; ++i) r = nextVisibleRow(r, -1);
            break;
        case kKeyPageDown:
            for (int i = 0; i < page; ++i) r = nextVisibleRow(r, 1);
            break;
        case kKeyHome:
            // Home goes to the first visible column, and with Ctrl also to the first visible row.
            c = nextVisibleCol(-1, 1);
            if (withCtrl) r = nextVisibleRow(-1, 1);
            break;
        case kKeyEnd:
            c = nextVisibleCol(cols_, -1);
            if (withCtrl) r = nextVisibleRow(rows_, -1);
            break;
        case kKeyTab:
            // Tab walks the row and goes on at the next row's start; Shift+Tab the other way.
            if (!withShift) {
                // At the last visible cell of the last visible row, Tab stays put.
                const int next = nextVisibleCol(col, 1);
                if (next != col) {
                    col = next;
                } else if (nextVisibleRow(row, 1) != row) {
                    row = nextVisibleRow(row, 1);
                    col = nextVisibleCol(-1, 1);
                }
            } else {
                const int prev = nextVisibleCol(col, -1);
                if (prev != col) {
                    col = prev;
                } else if (nextVisibleRow(row, -1) != row) {
                    row = nextVisibleRow(row, -1);
                    col = nextVisibleCol(cols_, -1);
                }
            }
            break;
        default:
            return false;
    }
    // The moved corner or current cell is then scrolled into view.
    if (extends) {
        ExtendSelection(anchorRow, anchorCol);
        ShowCell(anchorRow, anchorCol);
    } else {
        moveCurrent(row, col, true);
        ShowCell(row, col);
    }
    return true;
}

}  // namespace kalv::app
