/*
 * Draws a worksheet's grid model in the scroll area's viewport and turns the user's keys, clicks,
 * wheel turns and typing into calls on the worksheet's handlers or on the model. The model
 * measures in twips and the screen in pixels, so every position passes through px() and twips()
 * using the one twipsPerPixel_ found at construction. The model reports each change through its
 * display observer to modelChanged, which repaints, resets the scroll bars and opens or closes the
 * cell editor to match the model's Editing() state. The syncing_ flag stops scroll bar updates and
 * model scrolling from feeding back into each other. The editor is a child of the viewport, and
 * its keys are filtered here.
 */
#include "worksheet/worksheet_grid_view.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "common/colour.h"
#include "common/twips.h"
#include "worksheet/cell_text_shown.h"
#include "worksheet/worksheet.h"
#include "worksheet/worksheet_font.h"

namespace kalv::app {

namespace {

// With 3, an edge at x = 100 can be grabbed anywhere from 97 to 103, because the tests use
// std::abs(distance) <= kResizeGrip.
constexpr int kResizeGrip = 3;  // pixels either side of an edge that start a resize

// A combo editor that tells when its list closes, so a list dismissed without a choice ends
// the edit. The choice itself (activated) arrives before the deferred check runs. Enter in the
// open list takes only an item the user has seen highlighted: the list's own current item,
// set when it takes the focus, is not a choice.
class ComboEditor : public QComboBox {
  public:
    // The filter on the list view lets eventFilter below see Enter before the list acts on it.
    explicit ComboEditor(QWidget* parent) : QComboBox(parent) { view()->installEventFilter(this); }
    // Set by openEditor; run once the list has closed, through a zero-delay timer.
    std::function<void()> onListClosed;
    void hidePopup() override {
        QComboBox::hidePopup();
        // The timer's context is this combo, so the call is dropped if the combo is deleted before
        // it fires.
        if (onListClosed) QTimer::singleShot(0, this, onListClosed);
    }
    // Highlights the first item that begins with `typed`, as further letters typed into the
    // open list refine it; nothing when no item does.
    void searchList(const QString& typed) { view()->keyboardSearch(typed); }

  protected:
    // Returning true swallows Enter while no item is highlighted, so the list activates nothing.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The list takes Enter as early as its shortcut check, so both events are looked at.
        if (watched == view() &&
            (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
            // Both the KeyPress and ShortcutOverride events are QKeyEvents, so this cast is sound.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
                !view()->selectionModel()->hasSelection())
                return true;
        }
        // Every other event goes to QComboBox's own filter, which runs the list.
        return QComboBox::eventFilter(watched, event);
    }
};

// Maps a single button to the handlers' bit values: 1 for left, 2 for right, 4 for middle, and 0
// for any other button.
int buttonOf(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}

// Builds the same bits for all held buttons at once; left and middle together give 1 | 4 = 5.
int buttonsOf(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) |
           (b & Qt::MiddleButton ? 4 : 0);
}

}  // namespace

// Backtab maps to the same code as Tab, and callers add the shift bit for it. Letters and other
// unlisted keys return 0, which keyPressEvent treats as possible typing.
int keyCodeOf(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Backspace:
            return kKeyBack;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return kKeyTab;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return kKeyReturn;
        case Qt::Key_Escape:
            return kKeyEscape;
        case Qt::Key_PageUp:
            return kKeyPageUp;
        case Qt::Key_PageDown:
            return kKeyPageDown;
        case Qt::Key_End:
            return kKeyEnd;
        case Qt::Key_Home:
            return kKeyHome;
        case Qt::Key_Left:
            return kKeyLeft;
        case Qt::Key_Up:
            return kKeyUp;
        case Qt::Key_Right:
            return kKeyRight;
        case Qt::Key_Down:
            return kKeyDown;
        case Qt::Key_Delete:
            return kKeyDelete;
        case Qt::Key_F2:
            return kKeyF2;
        default:
            return 0;
    }
}

// Only Shift, Ctrl and Alt are passed on; Meta is dropped.
int shiftStateOf(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? kShiftKey : 0) | (m & Qt::ControlModifier ? kCtrlKey : 0) |
           (m & Qt::AltModifier ? kAltKey : 0);
}

WorksheetGridView::WorksheetGridView(Worksheet& worksheet, QWidget* parent)
    : QAbstractScrollArea(parent), ws_(worksheet), grid_(worksheet.SS) {
    // Strong focus lets both clicks and Tab give the grid the keyboard.
    setFocusPolicy(Qt::StrongFocus);
    // Tracking delivers moves with no button held, which the resize cursor and SS_MouseMove need.
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Base);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Set once from the vertical logical DPI; at 96 DPI this is 15 twips to the pixel, as the
    // header says.
    twipsPerPixel_ = twipsPerPixelForDpi(logicalDpiY());
    setFont(WorksheetFont());
    // The model calls this to learn how wide a label is in twips, measured with the grid's own
    // font.
    grid_.SetTextWidthFunction([this](const QString& text) {
        // A label spills no further than the grid's last column: it is measured only as far
        // as the whole grid could show it, as it is drawn.
        const int gridPixels = int(grid_.ColPos(grid_.Cols()) / twipsPerPixel_);
        return TextWidthTwips(fontMetrics(), twipsPerPixel_,
                              TextACellCanShow(text, gridPixels, false));
    });
    // Every display change in the model comes back to this view through this observer.
    grid_.SetDisplayObserver([this] { modelChanged(); });
    // Scroll bar values are row and column indexes, not pixels, so one step is one row or column.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);
    // The viewport has no real size yet; resizeEvent syncs the scroll bars again once it has one.
    syncScrollBars();
}

// Both callbacks capture this, so they are cleared before the view is gone, or the model would
// call into a dead view.
WorksheetGridView::~WorksheetGridView() {
    grid_.SetDisplayObserver(nullptr);
    grid_.SetTextWidthFunction(nullptr);
}

// px() and twips() convert between the model's twips and the screen's pixels at this view's one
// scale.
int WorksheetGridView::px(double t) const { return pixelsFromTwips(t, twipsPerPixel_); }
double WorksheetGridView::twips(int pixels) const {
    return twipsFromPixels(pixels, twipsPerPixel_);
}

// --- geometry ------------------------------------------------------------------------------

QRect WorksheetGridView::cellRect(int row, int col) const {
    // Positions are measured from the first visible row and column. With LeftCol at 1500 twips and
    // a column spanning 3000 to 4500, at 15 twips a pixel, the rect runs from x = 100 to 200.
    // Cells scrolled out of view get negative coordinates.
    const int x0 = grid_.ColPos(grid_.LeftCol()), y0 = grid_.RowPos(grid_.TopRow());
    const int left = px(grid_.ColPos(col) - x0), right = px(grid_.ColPos(col + 1) - x0);
    const int top = px(grid_.RowPos(row) - y0), bottom = px(grid_.RowPos(row + 1) - y0);
    return QRect(left, top, right - left, bottom - top);
}

std::pair<int, int> WorksheetGridView::cellAt(const QPoint& p) const {
    // An empty grid has no cells to hit.
    if (grid_.Rows() == 0 || grid_.Cols() == 0) return {-1, -1};
    const int x0 = grid_.ColPos(grid_.LeftCol()), y0 = grid_.RowPos(grid_.TopRow());
    // The pointer position is converted to twips and shifted by the scroll origin before the model
    // looks it up.
    const int row = grid_.RowAtPos(static_cast<int>(twips(p.y())) + y0);
    const int col = grid_.ColAtPos(static_cast<int>(twips(p.x())) + x0);
    // A negative index from the model means the point lies past the last row or column.
    if (row < 0 || col < 0) return {-1, -1};
    return {row, col};
}

// The edge under the pointer that a drag resizes: a column's right edge in the top strip, a
// row's bottom edge in the label column. Returns the row or column, -1 for none.
int WorksheetGridView::resizeEdgeAt(const QPoint& pos, bool& isColumn) const {
    if (grid_.Rows() == 0 || grid_.Cols() == 0) return -1;
    const QRect corner = cellRect(0, 0);
    // The top strip is row 0's height plus the grip. Its first edge within the grip wins, scanning
    // from the first visible column.
    if (pos.y() < cellRect(0, 0).bottom() + kResizeGrip + 1) {
        for (int c = grid_.LeftCol(); c < grid_.Cols(); ++c) {
            const int edge = cellRect(0, c).right() + 1;
            // Edges beyond the viewport's width (plus the grip) cannot be under the pointer, so
            // the scan stops there.
            if (edge > viewport()->width() + kResizeGrip) break;
            // A hidden column's edge is never returned; the scan goes on to the next column.
            if (std::abs(pos.x() - edge) <= kResizeGrip && !grid_.ColHidden(c)) {
                isColumn = true;
                return c;
            }
        }
    }
    // The label column is as wide as column 0.
    if (pos.x() < corner.right() + 1) {
        for (int r = grid_.TopRow(); r < grid_.Rows(); ++r) {
            const int edge = cellRect(r, 0).bottom() + 1;
            if (edge > viewport()->height() + kResizeGrip) break;
            if (std::abs(pos.y() - edge) <= kResizeGrip && !grid_.RowHidden(r)) {
                isColumn = false;
                return r;
            }
        }
    }
    return -1;
}

// --- the model tells ----------------------------------------------------------------------

void WorksheetGridView::modelChanged() {
    // The repaint happens even while syncing; only the scroll bar and editor work is skipped.
    viewport()->update();
    // While syncing_ is set, the change came from this view setting the scroll bars or the scroll
    // position, and repeating the sync would re-enter it.
    if (syncing_) return;
    syncScrollBars();
    syncEditor();
    // The editor stays on its cell when the program scrolls or resizes the grid.
    if (editor_ && grid_.Rows() > 0 && grid_.Cols() > 0) {
        // The height keeps the larger of the cell's and the editor's own, so a combo taller than
        // its row is not squashed.
        const QRect rect = cellRect(grid_.Row(), grid_.Col());
        editor_->setGeometry(rect.x(), rect.y(), rect.width(),
                             std::max(rect.height(), editor_->height()));
    }
}

void WorksheetGridView::syncScrollBars() {
    // The flag makes scrollContentsBy, which setValue can trigger, return without writing the
    // values back to the model.
    syncing_ = true;
    verticalScrollBar()->setRange(0, grid_.MaxTopRow());
    // The page step is the number of 255-twip rows that fit: at 15 twips a pixel a row is 17 px,
    // so a 300 px viewport gives 300 / 17 = 17. The max(1) calls keep both the divisor and the
    // step above zero.
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height() / std::max(1, px(255))));
    verticalScrollBar()->setValue(grid_.TopRow());
    horizontalScrollBar()->setRange(0, grid_.MaxLeftCol());
    // A horizontal page is a fixed two columns.
    horizontalScrollBar()->setPageStep(2);
    horizontalScrollBar()->setValue(grid_.LeftCol());
    syncing_ = false;
}

// The pixel deltas are ignored. The bars' values are taken as the new top row and left column,
// clamped to the grid's last index.
void WorksheetGridView::scrollContentsBy(int, int) {
    if (syncing_) return;
    syncing_ = true;
    grid_.SetTopRow(std::clamp(verticalScrollBar()->value(), 0, std::max(0, grid_.Rows() - 1)));
    grid_.SetLeftCol(std::clamp(horizontalScrollBar()->value(), 0, std::max(0, grid_.Cols() - 1)));
    syncing_ = false;
    // The editor follows its cell to the new position.
    if (editor_) editor_->setGeometry(cellRect(grid_.Row(), grid_.Col()));
    viewport()->update();
}

void WorksheetGridView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The model is told its visible size in twips before the scroll bars are reset from it.
    grid_.SetClientSize(static_cast<int>(twips(viewport()->width())),
                        static_cast<int>(twips(viewport()->height())));
    syncScrollBars();
}

// --- the cell editor -----------------------------------------------------------------------

void WorksheetGridView::syncEditor() {
    // Keeps the on-screen editor in step with the model: one opens when editing starts, and it
    // closes when editing stops.
    if (grid_.Editing() && !editor_) {
        openEditor();
    } else if (!grid_.Editing() && editor_) {
        closeEditor();
    }
}

void WorksheetGridView::openEditor() {
    const QRect rect = cellRect(grid_.Row(), grid_.Col());
    // A cell with a combo list gets a ComboEditor; any other cell gets a line edit.
    if (!grid_.ComboList().isEmpty()) {
        auto* combo = new ComboEditor(viewport());
        for (int i = 0; i < grid_.ComboCount(); ++i) combo->addItem(grid_.ComboItemText(i));
        combo->setCurrentIndex(grid_.ComboIndex());
        combo->setGeometry(
            rect.adjusted(0, 0, 0, std::max(0, combo->sizeHint().height() - rect.height())));
        connect(combo, &QComboBox::activated, this, [this](int index) {
            // A choice is passed on only while the model is still editing.
            if (grid_.Editing()) grid_.ChooseComboItem(index);
        });
        combo->onListClosed = [this, combo] {
            // The check on editor_ makes a deferred call from an editor already replaced do
            // nothing.
            if (editor_ == combo && grid_.Editing()) grid_.CancelEdit();
        };
        // The view's filter sees the combo's own keys, so Tab, Return and Escape reach
        // ws_.PressKey.
        combo->installEventFilter(this);
        editor_ = combo;
        combo->show();
        combo->setFocus();
        // The list opens at once, so the user chooses straight away.
        combo->showPopup();
        return;
    }
    auto* line = new QLineEdit(viewport());
    line->setFrame(false);
    line->setGeometry(rect);
    line->setText(grid_.EditText());
    // textEdited fires only for the user's edits, not for setText, so refreshing the text from the
    // model in keyPressEvent does not echo back into it.
    connect(line, &QLineEdit::textEdited, this,
            [this](const QString& text) { grid_.SetEditText(text); });
    line->installEventFilter(this);
    editor_ = line;
    line->show();
    line->setFocus();
}

void WorksheetGridView::closeEditor() {
    // editor_ is cleared before hiding, so focus or model events raised by the hide see no open
    // editor.
    QWidget* e = editor_;
    editor_ = nullptr;
    if (!e) return;
    const bool hadFocus = e->hasFocus();
    e->removeEventFilter(this);
    e->hide();
    // The editor is deleted later, since this can run while the editor is still handling the key
    // that ended the edit (eventFilter, PressKey, model, modelChanged).
    e->deleteLater();
    // Focus returns to the grid only when the editor held it, so the keys that follow still reach
    // keyPressEvent.
    if (hadFocus) setFocus();
}

bool WorksheetGridView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = keyCodeOf(*key);
        // The editor keeps the keys that move its caret; these end or leave the edit.
        if (code == kKeyTab || code == kKeyReturn || code == kKeyEscape ||
            (qobject_cast<QLineEdit*>(editor_) && (code == kKeyUp || code == kKeyDown))) {
            int shift = shiftStateOf(key->modifiers());
            if (key->key() == Qt::Key_Backtab) shift |= kShiftKey;
            ws_.PressKey(code, shift);
            return true;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

// Returning false keeps Tab and Backtab from moving focus, so they reach keyPressEvent as kKeyTab.
bool WorksheetGridView::focusNextPrevChild(bool) { return false; }

// --- keys ----------------------------------------------------------------------------------

void WorksheetGridView::keyPressEvent(QKeyEvent* event) {
    const int code = keyCodeOf(*event);
    int shift = shiftStateOf(event->modifiers());
    if (event->key() == Qt::Key_Backtab) shift |= kShiftKey;
    // Every mapped key except Backspace goes to the worksheet as a key press. Backspace counts as
    // typing.
    if (code != 0 && code != kKeyBack) {
        ws_.PressKey(code, shift);
        event->accept();
        return;
    }
    const QString text = event->text();
    const bool typing =
        code == kKeyBack || (!text.isEmpty() && text.at(0).isPrint() &&
                             !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
    if (!typing) {
        // Keys that are not typing fall through to the scroll area.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Backspace is passed as an empty string.
    ws_.TypeText(code == kKeyBack ? QString() : text);
    // A letter on a combo cell opens its list at the first item that begins with it.
    if (auto* combo = dynamic_cast<ComboEditor*>(editor_.data()); combo && code != kKeyBack)
        combo->searchList(text);
    // The model holds the edit text, which TypeText may have just changed or an editor may have
    // just opened for. The line edit is refreshed from it, with the caret at its end.
    if (auto* line = qobject_cast<QLineEdit*>(editor_.data())) {
        line->setText(grid_.EditText());
        line->setCursorPosition(static_cast<int>(grid_.EditText().size()));
    }
    event->accept();
}

// --- mouse ---------------------------------------------------------------------------------

void WorksheetGridView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    bool cancel = false;
    // The handler receives viewport coordinates in twips and can set cancel to stop the default
    // handling.
    ws_.SS_BeforeMouseDown(buttonOf(event->button()), shiftStateOf(event->modifiers()),
                           static_cast<int>(twips(pos.x())), static_cast<int>(twips(pos.y())),
                           cancel);
    // Only the left button selects or resizes.
    if (cancel || event->button() != Qt::LeftButton) return;
    setFocus();
    bool isColumn = false;
    const int edge = resizeEdgeAt(pos, isColumn);
    if (edge >= 0) {
        // The drag's start pointer position and the edge's size in twips are recorded;
        // mouseMoveEvent sizes from these.
        resizing_ = edge;
        resizingColumn_ = isColumn;
        resizeStart_ = isColumn ? pos.x() : pos.y();
        resizeStartSize_ = isColumn ? grid_.ColWidth(edge) : grid_.RowHeight(edge);
        return;
    }
    const auto [row, col] = cellAt(pos);
    if (row < 0) return;
    if (event->modifiers() & Qt::ShiftModifier)
        grid_.ExtendSelection(row, col);
    else
        grid_.Select(row, col);
    // Marks a drag in progress, so moves with the left button held extend the selection.
    selecting_ = true;
}

void WorksheetGridView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    ws_.SS_MouseMove(buttonsOf(event->buttons()), shiftStateOf(event->modifiers()),
                     static_cast<int>(twips(pos.x())), static_cast<int>(twips(pos.y())));
    if (resizing_ >= 0) {
        const int delta = (resizingColumn_ ? pos.x() : pos.y()) - resizeStart_;
        // For example, a 1500-twip column dragged 20 px right at 15 twips a pixel becomes 1500 +
        // 300 = 1800. A drag past zero stops at 0.
        const int size = std::max(0, resizeStartSize_ + static_cast<int>(twips(delta)));
        if (resizingColumn_)
            grid_.SetColWidth(resizing_, size);
        else
            grid_.SetRowHeight(resizing_, size);
        // While resizing, the cursor and the selection are left alone.
        return;
    }
    bool isColumn = false;
    if (resizeEdgeAt(pos, isColumn) >= 0)
        viewport()->setCursor(isColumn ? Qt::SplitHCursor : Qt::SplitVCursor);
    else
        viewport()->unsetCursor();
    if (selecting_ && (event->buttons() & Qt::LeftButton)) {
        const auto [row, col] = cellAt(pos);
        // The selection is extended only when the pointer reaches a new cell.
        if (row >= 0 && (row != grid_.RowSel() || col != grid_.ColSel()))
            grid_.ExtendSelection(row, col);
    }
}

void WorksheetGridView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (resizing_ >= 0 && event->button() == Qt::LeftButton) {
        const int edge = resizing_;
        const bool column = resizingColumn_;
        resizing_ = -1;
        // The handler receives the row and the column, with -1 for the one not resized.
        if (grid_.AfterUserResize) grid_.AfterUserResize(column ? -1 : edge, column ? edge : -1);
    }
    if (event->button() == Qt::LeftButton) selecting_ = false;
    ws_.SS_MouseUp(buttonOf(event->button()), shiftStateOf(event->modifiers()),
                   static_cast<int>(twips(pos.x())), static_cast<int>(twips(pos.y())));
}

void WorksheetGridView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const auto [row, col] = cellAt(event->position().toPoint());
    if (row < 0) return;
    // The first click of the pair has made it the current cell; a double click that arrives
    // alone does the same.
    if (row != grid_.Row() || col != grid_.Col()) grid_.Select(row, col);
    ws_.SS_DblClick();
}

void WorksheetGridView::wheelEvent(QWheelEvent* event) {
    // At the usual 120 units a notch this gives 3. Deltas smaller than 40 give 0 and are dropped.
    // A positive delta scrolls toward the top.
    const int steps = event->angleDelta().y() / 40;  // three rows a notch
    if (steps != 0 && grid_.Rows() > 0)
        grid_.SetTopRow(std::clamp(grid_.TopRow() - steps, 0, grid_.Rows() - 1));
    event->accept();
}

void WorksheetGridView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    ws_.WorksheetGridGotFocus();
}

// --- painting ------------------------------------------------------------------------------

void WorksheetGridView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const QRect area = viewport()->rect();
    // Area outside the cells shows the window colour.
    p.fillRect(area, palette().color(QPalette::Window));
    if (grid_.Rows() == 0 || grid_.Cols() == 0) return;

    const int x0 = grid_.ColPos(grid_.LeftCol()), y0 = grid_.RowPos(grid_.TopRow());
    const int lastX = x0 + static_cast<int>(twips(area.width()));
    const int lastY = y0 + static_cast<int>(twips(area.height()));
    // A lookup past the grid's end returns -1, so the last row or column is used instead.
    int lastCol = grid_.ColAtPos(lastX);
    if (lastCol < 0) lastCol = grid_.Cols() - 1;
    int lastRow = grid_.RowAtPos(lastY);
    if (lastRow < 0) lastRow = grid_.Rows() - 1;

    const QColor gridLine(192, 192, 192);
    const QColor white(255, 255, 255);
    const CellRange sel = grid_.Selection();
    // spanEnd is indexed by column and reused for each row.
    std::vector<int> spanEnd(grid_.Cols());

    for (int r = grid_.TopRow(); r <= lastRow; ++r) {
        if (grid_.RowHidden(r)) continue;
        // Where each visible cell's text range ends: lines inside a spilled label are not drawn.
        for (int c = grid_.LeftCol(); c <= lastCol; ++c) spanEnd[c] = c;
        // For example, with columns 2 to 4 merged, spanEnd[2..4] = 4, so no lines are drawn on the
        // right edges of 2 and 3.
        for (int c = grid_.LeftCol(); c <= lastCol; ++c) {
            const CellRange m = grid_.GetMergedRange(r, c);
            for (int k = std::max(m.Col1, grid_.LeftCol()); k <= std::min(m.Col2, lastCol); ++k)
                spanEnd[k] = m.Col2;
            c = std::max(c, m.Col2);
        }
        for (int c = grid_.LeftCol(); c <= lastCol; ++c) {
            if (grid_.ColHidden(c)) continue;
            const QRect rect = cellRect(r, c);
            const Colour back = grid_.CellBackColor(r, c);
            // A back colour of 0 means the default white.
            QColor fill = back == 0 ? white : toQColor(back);
            const bool selected = r >= sel.Row1 && r <= sel.Row2 && c >= sel.Col1 &&
                                  c <= sel.Col2 && !(r == grid_.Row() && c == grid_.Col());
            // The current cell is never darkened, and a single-cell selection darkens nothing.
            if (selected && (sel.Row1 != sel.Row2 || sel.Col1 != sel.Col2)) fill = fill.darker(125);
            p.fillRect(rect, fill);
            p.setPen(gridLine);
            // The right edge is drawn only at the end of a range; every cell draws its bottom
            // line.
            if (spanEnd[c] == c) p.drawLine(rect.topRight(), rect.bottomRight());
            p.drawLine(rect.bottomLeft(), rect.bottomRight());
        }
        // Texts, each over its whole range; a label spilling in from the left is drawn too.
        int c = grid_.LeftCol();
        // Each range is drawn once, from its anchor cell, even when the anchor lies left of or
        // above the view.
        while (c <= lastCol) {
            const CellRange m = grid_.GetMergedRange(r, c);
            const int anchorRow = m.Row1, anchorCol = m.Col1;
            const QString text = grid_.DisplayText(anchorRow, anchorCol);
            if (!text.isEmpty() &&
                !(anchorRow == grid_.Row() && anchorCol == grid_.Col() && grid_.Editing())) {
                const QRect range = cellRect(m.Row1, m.Col1).united(cellRect(m.Row2, m.Col2));
                const QRect textRect = range.adjusted(2, 0, -2, 0);
                const Colour fore = grid_.CellForeColor(anchorRow, anchorCol);
                p.setPen(fore == 0 ? QColor(0, 0, 0) : toQColor(fore));
                p.save();
                // Text is clipped to its range and to the viewport.
                p.setClipRect(range.intersected(area));
                // Numbers are right-aligned; all other text is left-aligned.
                const int align =
                    grid_.IsNumber(anchorRow, anchorCol) ? Qt::AlignRight : Qt::AlignLeft;
                p.drawText(textRect, align | Qt::AlignVCenter | Qt::TextSingleLine,
                           TextACellCanShow(text, textRect.width(), align == Qt::AlignRight));
                p.restore();
            }
            // Skips to the column after the range just drawn.
            c = std::max(c, m.Col2) + 1;
        }
    }

    // Borders: one line on each boundary that a cell on either side asks for, drawn over the
    // grey grid line there (the last pixel row or column of the cell before it). The first
    // cells in view draw their left and top boundaries on their own first pixels.
    const auto line = [&](const WorksheetModel::BoundaryLine& b, QPoint from, QPoint to) {
        // A width of 0 means the boundary has no line.
        if (b.Width == 0) return;
        QPen pen(toQColor(b.LineColour));
        pen.setWidth(b.Width);
        p.setPen(pen);
        p.drawLine(from, to);
    };
    for (int r = grid_.TopRow(); r <= lastRow; ++r) {
        if (grid_.RowHidden(r)) continue;
        for (int c = grid_.LeftCol(); c <= lastCol; ++c) {
            if (grid_.ColHidden(c)) continue;
            const QRect rect = cellRect(r, c);
            // Stepping back one pixel lands on the grey line at the end of the previous cell; at
            // the view's edge it clamps to 0.
            const int top = std::max(0, rect.top() - 1), bottom = rect.bottom();
            const int left = std::max(0, rect.left() - 1), right = rect.right();
            // A cell's right boundary is the left boundary of the next column, and its bottom is
            // the top boundary of the next row.
            line(grid_.LineLeftOf(r, c + 1), {right, top}, {right, bottom});
            line(grid_.LineAbove(r + 1, c), {left, bottom}, {right, bottom});
            if (c == grid_.LeftCol()) line(grid_.LineLeftOf(r, c), {left, top}, {left, bottom});
            if (r == grid_.TopRow()) line(grid_.LineAbove(r, c), {left, top}, {right, top});
        }
    }

    // The current cell.
    if (!grid_.Editing() && hasFocus()) {
        // With focus, the current cell gets a 2 px black frame. Without focus it gets a dotted
        // one. While editing it gets none.
        QPen focus(QColor(0, 0, 0));
        focus.setWidth(2);
        p.setPen(focus);
        p.drawRect(cellRect(grid_.Row(), grid_.Col()).adjusted(1, 1, -1, -1));
    } else if (!grid_.Editing()) {
        p.setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
        p.drawRect(cellRect(grid_.Row(), grid_.Col()).adjusted(0, 0, -1, -1));
    }

    // The cell marker under a covered cell (its coordinates are the grid's, in twips).
    const MarkerLine& marker = ws_.CellMarkerLine;
    if (marker.Visible) {
        QPen pen(QColor(0, 0, 0));
        pen.setWidth(marker.BorderWidth);
        p.setPen(pen);
        // The marker's ends are converted from twips and drawn one pixel above their given rows.
        p.drawLine(px(marker.X1), px(marker.Y1) - 1, px(marker.X2), px(marker.Y2) - 1);
    }
}

}  // namespace kalv::app
