// The worksheet grid without a screen: contents, notifications, formats, borders, merged and
// spilled ranges, selection, scrolling, the editor and the clipboard block.
#include <gtest/gtest.h>

#include <QString>
#include <limits>
#include <vector>

#include "common/colour.h"
#include "common/run_error.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app {
namespace {

// Records every notification in order, as "Name(row,col)".
struct Recorder : GridEvents {
    // One entry per notification, in the order the grid sends them.
    std::vector<QString> log;
    // Passed back through BeforeEdit's cancel argument, so setting it refuses every later
    // EditCell.
    bool cancelEdit = false;
    // Runs inside the close-up notification, so it can look at the grid at that exact moment.
    std::function<void(int, int)> onComboCloseUp;
    void BeforeEdit(int r, int c, bool& cancel) override {
        log.push_back(QStringLiteral("BeforeEdit(%1,%2)").arg(r).arg(c));
        cancel = cancelEdit;
    }
    void AfterEdit(int r, int c) override {
        log.push_back(QStringLiteral("AfterEdit(%1,%2)").arg(r).arg(c));
    }
    void CellChanged(int r, int c) override {
        log.push_back(QStringLiteral("CellChanged(%1,%2)").arg(r).arg(c));
    }
    void ComboCloseUp(int r, int c, bool&) override {
        log.push_back(QStringLiteral("ComboCloseUp(%1,%2)").arg(r).arg(c));
        if (onComboCloseUp) onComboCloseUp(r, c);
    }
    // Only the new row and column, the last two arguments, are logged.
    void AfterRowColChange(int, int, int r, int c) override {
        log.push_back(QStringLiteral("RowCol(%1,%2)").arg(r).arg(c));
    }
    // Logged with the last two arguments; after SetTopRow the first of these is the new top row.
    void AfterScroll(int, int, int r, int c) override {
        log.push_back(QStringLiteral("Scroll(%1,%2)").arg(r).arg(c));
    }
};

class GridTest : public ::testing::Test {
  protected:
    // 20 rows and 6 columns, with the recorder as the grid's only event sink.
    void SetUp() override {
        grid.SetRows(20);
        grid.SetCols(6);
        grid.SetEventSink(&events);
    }
    WorksheetModel grid;
    Recorder events;
};

// Writing the same text or the same number again sends nothing, clearing the text counts as a
// change, and a colour is not content: three notifications in all.
TEST_F(GridTest, CellChangedFiresOnceForEachRealChangeOfText) {
    grid.SetText(2, 3, QStringLiteral("abc"));
    grid.SetText(2, 3, QStringLiteral("abc"));  // same text: no notification
    grid.SetNumber(2, 4, 1.5);
    grid.SetNumber(2, 4, 1.5);
    grid.SetText(2, 3, QString());
    grid.SetCellBackColor(2, 3, 255);  // colours are not content
    EXPECT_EQ(events.log,
              (std::vector<QString>{"CellChanged(2,3)", "CellChanged(2,4)", "CellChanged(2,3)"}));
}

// Setting a new sink replaces the recorder.
TEST_F(GridTest, CellChangedRunsWhileTheWriteIsInProgress) {
    // A handler that reads the cell sees the new text: the notification is synchronous.
    struct Reader : GridEvents {
        WorksheetModel* g = nullptr;
        QString seen;
        void CellChanged(int r, int c) override { seen = g->Text(r, c); }
    } reader;
    reader.g = &grid;
    grid.SetEventSink(&reader);
    grid.SetText(1, 1, QStringLiteral("x"));
    EXPECT_EQ(reader.seen, "x");
}

// Text keeps the number's general form while DisplayText applies the column's format: "0." shows
// 12 as "12.", "0.00000" rounds to five places, "#,###" groups thousands and shows zero as empty,
// and 1e20 is written "1E+20".
TEST_F(GridTest, NumbersKeepTheirGeneralTextAndShowInTheColumnFormat) {
    struct Case {
        double value;
        const char* format;
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {0.5, "", "0.5", "0.5"},
        {-0.25, "", "-0.25", "-0.25"},
        {12, "0.", "12", "12."},
        {0.123456789, "0.00000", "0.123456789", "0.12346"},
        {1234567, "#,###", "1234567", "1,234,567"},
        {0, "#,###", "0", ""},
        {1e20, "", "1E+20", "1E+20"},
    };
    for (const Case& c : cases) {
        grid.SetColFormat(1, QString::fromLatin1(c.format));
        grid.SetNumber(5, 1, c.value);
        EXPECT_EQ(grid.Text(5, 1), c.text) << c.value;
        EXPECT_EQ(grid.DisplayText(5, 1), c.shown) << c.value << " " << c.format;
        EXPECT_TRUE(grid.IsNumber(5, 1));
        EXPECT_EQ(grid.Value(5, 1), c.value);
    }
}

// NaN and −infinity ignore the column format and are not counted as numbers.
TEST_F(GridTest, ValuesThatAreNoNumbersShowAsWritten) {
    grid.SetColFormat(1, QStringLiteral("0.000"));
    grid.SetNumber(1, 1, std::numeric_limits<double>::quiet_NaN());
    grid.SetNumber(2, 1, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(grid.DisplayText(1, 1), "nan");
    EXPECT_EQ(grid.DisplayText(2, 1), "-inf");
    EXPECT_FALSE(grid.IsNumber(1, 1));
}

// Column −1 sets the format of every column. " .25" and "1D2" (D as the exponent, giving 100) are
// read as numbers and formatted; "Age" with leading spaces, "12abc" and a typed "nan" are labels
// and are shown unchanged.
TEST_F(GridTest, TypedNumbersTakeTheFormatButLabelsStayAsWritten) {
    grid.SetColFormat(-1, QStringLiteral("0.000"));
    grid.SetText(1, 1, QStringLiteral(" .25"));
    grid.SetText(1, 2, QStringLiteral("1D2"));
    grid.SetText(1, 3, QStringLiteral("       Age"));
    grid.SetText(1, 4, QStringLiteral("12abc"));
    grid.SetText(1, 5, QStringLiteral("nan"));
    EXPECT_EQ(grid.DisplayText(1, 1), "0.250");
    EXPECT_EQ(grid.DisplayText(1, 2), "100.000");
    EXPECT_EQ(grid.DisplayText(1, 3), "       Age");
    EXPECT_EQ(grid.DisplayText(1, 4), "12abc");
    EXPECT_EQ(grid.DisplayText(1, 5), "nan");
    EXPECT_EQ(grid.Text(1, 1), " .25");  // the text itself is kept exactly
}

// Growing keeps cell texts and colours and adds empty cells; shrinking to 10 rows pulls the
// current row from 399 to 9.
TEST_F(GridTest, ResizingKeepsContentsAndIndicesOutsideRaiseError9) {
    grid.SetText(3, 2, QStringLiteral("keep"));
    grid.SetCellBackColor(3, 2, 99);
    grid.SetCols(10);
    grid.SetRows(400);
    EXPECT_EQ(grid.Text(3, 2), "keep");
    EXPECT_EQ(grid.CellBackColor(3, 2), 99);
    EXPECT_EQ(grid.Text(399, 9), "");
    grid.Select(399, 9);
    grid.SetRows(10);
    EXPECT_EQ(grid.Row(), 9);  // the current cell stays inside the grid
    // Row 10 and column 10 are one past the ends and −1 is one before; each read raises a RunError
    // numbered SubscriptOutOfRange instead of returning.
    for (auto [r, c] : {std::pair{10, 0}, {-1, 0}, {0, 10}, {0, -1}}) {
        try {
            grid.Text(r, c);
            ADD_FAILURE() << r << "," << c;
        } catch (const RunError& e) {
            EXPECT_EQ(e.number(), err::SubscriptOutOfRange);
        }
    }
}

// The first pair becomes the current cell and the second the selection's other corner, and
// Selection comes back ordered as top, left, bottom, right. Select sends one RowCol; SetRow and
// SetCol each send one and collapse the selection to the current cell.
TEST_F(GridTest, SelectingMovesTheCurrentCellAndSettingItCollapsesTheSelection) {
    grid.Select(7, 4, 3, 1);
    EXPECT_EQ(grid.Row(), 7);
    EXPECT_EQ(grid.Col(), 4);
    EXPECT_EQ(grid.RowSel(), 3);
    EXPECT_EQ(grid.ColSel(), 1);
    EXPECT_EQ(grid.Selection(), (CellRange{3, 1, 7, 4}));
    grid.SetRow(0);
    grid.SetCol(1);
    EXPECT_EQ(grid.Selection(), (CellRange{0, 1, 0, 1}));
    EXPECT_EQ(events.log, (std::vector<QString>{"RowCol(7,4)", "RowCol(0,4)", "RowCol(0,1)"}));
}

// As the expected edges show, the arguments after the colour are left, top, right, bottom, inner
// vertical and inner horizontal. Over rows 2 to 3 and columns 1 to 2 the inner vertical line is
// drawn and the inner horizontal one is not, so (2,1) has no bottom and (3,2) no top.
TEST_F(GridTest, CellBorderDrawsOuterEdgesAndInnerLinesAndZeroRemovesThem) {
    grid.Select(2, 1, 3, 2);
    grid.CellBorder(0, 1, 1, 1, 1, 1, 0);
    auto edges = [&](int r, int c) {
        const CellEdges e = grid.Edges(r, c);
        return std::vector<int>{e.Left, e.Top, e.Right, e.Bottom};
    };
    EXPECT_EQ(edges(2, 1), (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(edges(3, 2), (std::vector<int>{1, 0, 1, 1}));
    EXPECT_EQ(edges(2, 3), (std::vector<int>{0, 0, 0, 0}));  // the neighbour is not touched
    EXPECT_EQ(grid.LineLeftOf(2, 3).Width, 1);               // one line on the shared boundary
    // A right width of 0 takes the outer right edge away again, and with it the shared line left
    // of column 3.
    grid.CellBorder(0, 1, 1, 0, 1, 1, 0);
    EXPECT_EQ(edges(2, 2)[2], 0);
    EXPECT_EQ(grid.LineLeftOf(2, 3).Width, 0);
    EXPECT_EQ(grid.Row(), 2);  // the selection stays where the border step put it
    EXPECT_EQ(grid.ColSel(), 2);
}

// A box drawn first and a range beside it drawn later with no side towards the box: the box
// keeps its side, since a width 0 takes back only the later range's own request.
TEST_F(GridTest, ABoundaryLineStaysWhileEitherCellAsksForIt) {
    // A red box over rows 2 to 3 and columns 1 to 2 with outer edges only; then row 2, columns 3
    // to 5, with top, right and bottom but no left.
    grid.Select(2, 1, 3, 2);
    grid.CellBorder(RGB(255, 0, 0), 1, 1, 1, 1, 0, 0);
    grid.Select(2, 3, 2, 5);
    grid.CellBorder(0, 0, 1, 1, 1, 0, 0);
    const WorksheetModel::BoundaryLine side = grid.LineLeftOf(2, 3);
    EXPECT_EQ(side.Width, 1);
    EXPECT_EQ(side.LineColour, RGB(255, 0, 0));
    EXPECT_EQ(grid.LineLeftOf(3, 3).Width, 1);
    EXPECT_EQ(grid.LineAbove(2, 4).Width, 1);
    EXPECT_EQ(grid.LineAbove(3, 4).Width, 1);  // the later range's bottom edge
    EXPECT_EQ(grid.LineLeftOf(2, 6).Width, 1);
    // The wider request wins; the grid's outer edges have a boundary line too.
    grid.Select(2, 3);
    // Width 3 on the left of (2,3) beats the box's width 1.
    grid.CellBorder(0, 3, 0, 0, 0, 0, 0);
    EXPECT_EQ(grid.LineLeftOf(2, 3).Width, 3);
    grid.Select(7, 5);
    // (7,5) is in the last column, so its right edge is the line left of column Cols(), the grid's
    // outer edge.
    grid.CellBorder(0, 0, 0, 2, 2, 0, 0);
    EXPECT_EQ(grid.LineLeftOf(7, grid.Cols()).Width, 2);
    EXPECT_EQ(grid.LineAbove(8, 5).Width, 2);
    EXPECT_EQ(grid.LineAbove(0, 0).Width, 0);
}

// 2760 twips need three columns of 1020 (3060), so the spill covers columns 1 to 3 and every cell
// in it reports the same range; an explicit merge likewise reports its whole rectangle for any
// member.
TEST_F(GridTest, LabelsSpillOverEmptyCellsToTheirRight) {
    // 90 twips a character without a screen, columns 1020 twips wide.
    grid.SetText(4, 1, QString(30, u'x'));  // 2760 twips: three columns
    EXPECT_EQ(grid.GetMergedRange(4, 1), (CellRange{4, 1, 4, 3}));
    EXPECT_EQ(grid.GetMergedRange(4, 3), (CellRange{4, 1, 4, 3}));
    EXPECT_EQ(grid.GetMergedRange(4, 4), (CellRange{4, 4, 4, 4}));
    grid.SetText(4, 3, QStringLiteral("b"));  // a filled cell stops the spill
    EXPECT_EQ(grid.GetMergedRange(4, 1), (CellRange{4, 1, 4, 2}));
    grid.SetNumber(6, 1, 1234567890123.0);  // numbers never spill
    EXPECT_EQ(grid.GetMergedRange(6, 2), (CellRange{6, 2, 6, 2}));
    grid.MergeCells(8, 0, 9, 2);
    EXPECT_EQ(grid.GetMergedRange(9, 1), (CellRange{8, 0, 9, 2}));
}

// RowPos(r) is the top of row r. Row 0 is 90 high and row 1 is 255, so row 2 starts at 345; hidden
// row 2 takes no height, so row 3 starts there too, and RowAtPos(345) gives the visible row 3. Row
// −1 unhides every row.
TEST_F(GridTest, HiddenRowsTakeNoSpace) {
    grid.SetRowHeight(0, 90);
    grid.SetRowHidden(2, true);
    EXPECT_EQ(grid.RowPos(1), 90);
    EXPECT_EQ(grid.RowPos(2), 90 + 255);
    EXPECT_EQ(grid.RowPos(3), 90 + 255);
    EXPECT_EQ(grid.RowAtPos(90 + 255), 3);
    grid.SetRowHidden(-1, false);
    EXPECT_EQ(grid.RowPos(3), 90 + 2 * 255);
}

// The client area is ten 255-twip rows high. Showing row 50, below the view, makes 41 the top row,
// so rows 41 to 50 fill the view; showing row 30, above the view, makes it the top row; with 200
// rows the top row can be no more than 190.
TEST_F(GridTest, ShowCellScrollsAsLittleAsNeeded) {
    grid.SetRows(200);
    grid.SetClientSize(3000, 255 * 10);
    grid.ShowCell(5, 1);
    EXPECT_EQ(grid.TopRow(), 0);
    grid.ShowCell(50, 1);
    EXPECT_EQ(grid.TopRow(), 41);  // row 50 is the last whole row in view
    grid.ShowCell(30, 1);
    EXPECT_EQ(grid.TopRow(), 30);
    grid.SetTopRow(199);  // cannot scroll past the last page
    EXPECT_EQ(grid.TopRow(), 190);
    EXPECT_EQ(events.log.back(), "Scroll(190,0)");
}

// A committed edit sends BeforeEdit, CellChanged and AfterEdit in that order; when BeforeEdit
// cancels, EditCell returns false and no editor opens.
TEST_F(GridTest, EditorSendsChangeThenAfterEditAndCanBeRefused) {
    grid.Select(2, 2);
    events.log.clear();
    ASSERT_TRUE(grid.EditCell());
    grid.SetEditText(QStringLiteral("typed"));
    grid.FinishEdit();
    EXPECT_EQ(grid.Text(2, 2), "typed");
    EXPECT_EQ(events.log,
              (std::vector<QString>{"BeforeEdit(2,2)", "CellChanged(2,2)", "AfterEdit(2,2)"}));

    events.log.clear();
    events.cancelEdit = true;
    EXPECT_FALSE(grid.EditCell());
    EXPECT_FALSE(grid.Editing());
    EXPECT_EQ(events.log, (std::vector<QString>{"BeforeEdit(2,2)"}));
}

// Moving the current cell first commits the editor, so the change and AfterEdit come before the
// move's RowCol.
TEST_F(GridTest, MovingTheCurrentCellEndsTheEditFirst) {
    grid.Select(2, 2);
    ASSERT_TRUE(grid.EditCell());
    grid.SetEditText(QStringLiteral("v"));
    events.log.clear();
    grid.SetRow(3);
    EXPECT_EQ(grid.Text(2, 2), "v");
    EXPECT_EQ(events.log,
              (std::vector<QString>{"CellChanged(2,2)", "AfterEdit(2,2)", "RowCol(3,2)"}));
}

// ComboCloseUp comes first, with ComboIndex already 1 but the cell still empty; the text goes in
// with CellChanged, then AfterEdit closes the editor.
TEST_F(GridTest, ComboChoiceIsReportedThenCommitted) {
    grid.Select(3, 2);
    grid.SetComboList(QStringLiteral("#1;Males|#2;Females"));
    ASSERT_TRUE(grid.EditCell());
    EXPECT_EQ(grid.ComboCount(), 2);
    int indexSeen = -2;
    QString textBefore;
    events.onComboCloseUp = [&](int r, int c) {
        indexSeen = grid.ComboIndex();
        textBefore = grid.Text(r, c);
    };
    events.log.clear();
    grid.ChooseComboItem(1);
    EXPECT_EQ(indexSeen, 1);
    EXPECT_EQ(textBefore, "");  // the choice is not in the cell yet when the list closes
    EXPECT_EQ(grid.ComboData(1), "2");
    EXPECT_EQ(grid.Text(3, 2), "Females");
    EXPECT_FALSE(grid.Editing());
    EXPECT_EQ(events.log,
              (std::vector<QString>{"ComboCloseUp(3,2)", "CellChanged(3,2)", "AfterEdit(3,2)"}));
}

// For a program write the resolver supplies the cell's list, and during CellChanged ComboIndex is
// the position of the written text in that list: "65+" is item 2 with code "65", while "70+" gives
// −1 and an empty ComboData.
TEST_F(GridTest, AChangedCellReportsTheItemOfItsOwnListAsComboIndex) {
    grid.SetComboListResolver([](int r, int c) {
        return r == 3 && c == 2 ? QStringLiteral("#0;Same as input data|#60;60+|#65;65+")
                                : QString();
    });
    int index = -2;
    QString data;
    struct Reader : GridEvents {
        std::function<void()> f;
        void CellChanged(int, int) override { f(); }
    } reader;
    reader.f = [&] {
        index = grid.ComboIndex();
        data = grid.ComboData(index);
    };
    grid.SetEventSink(&reader);
    grid.SetText(3, 2, QStringLiteral("65+"));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(data, "65");
    grid.SetText(3, 2, QStringLiteral("70+"));  // not an item of the list
    EXPECT_EQ(index, -1);
    EXPECT_EQ(data, "");
    grid.SetText(4, 2, QStringLiteral("x"));  // a cell without a list
    EXPECT_EQ(grid.ComboList(), "");
}

// Each item is "#code;text" and items are separated by bars; an empty string gives no items, and
// matching by text is case-sensitive.
TEST(ComboList, ItemsAreCodeAndTextSeparatedByBars) {
    const auto items = ParseComboList(QStringLiteral("#1;Males|#2;Females|#10;New Orvanta"));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2].Data, "10");
    EXPECT_EQ(items[2].Text, "New Orvanta");
    EXPECT_TRUE(ParseComboList(QString()).empty());
    EXPECT_EQ(ComboIndexOfText(QStringLiteral("#1;Males|#2;Females"), QStringLiteral("Females")),
              1);
    EXPECT_EQ(ComboIndexOfText(QStringLiteral("#1;Males|#2;Females"), QStringLiteral("females")),
              -1);
}

// Clip writes cells separated by tabs and rows separated by a CR, so the empty (2,2) leaves "c\t".
// SetClip fills the 2 × 2 selection, rows 5 to 6 and columns 1 to 2; the third piece of the first
// line falls outside it, so (5,3) stays empty.
TEST_F(GridTest, ClipReadsAndWritesTheSelection) {
    grid.SetText(1, 1, QStringLiteral("a"));
    grid.SetText(1, 2, QStringLiteral("b"));
    grid.SetText(2, 1, QStringLiteral("c"));
    grid.Select(1, 1, 2, 2);
    EXPECT_EQ(grid.Clip(), QStringLiteral("a\tb\rc\t"));
    // Pieces beyond the selection are ignored; a closing CR LF opens no row.
    grid.Select(5, 1, 6, 2);
    grid.SetClip(QStringLiteral("1\t2\t3\r\n4\r\n"));
    EXPECT_EQ(grid.Text(5, 1), "1");
    EXPECT_EQ(grid.Text(5, 2), "2");
    EXPECT_EQ(grid.Text(5, 3), "");
    EXPECT_EQ(grid.Text(6, 1), "4");
    EXPECT_EQ(grid.Text(6, 2), "");
    EXPECT_EQ(grid.Text(7, 1), "");
}

// HandleKey returns true for each key it moves by. Tab at column 5, the last, wraps to column 0 of
// the next row, Return moves down like Down, Home goes to column 0 and Ctrl+Home to (0,0).
TEST_F(GridTest, KeysMoveTheCurrentCell) {
    struct Step {
        int key, shift, row, col;
    };
    grid.Select(1, 5);
    const Step steps[] = {
        {kKeyTab, kShiftNone, 2, 0},  // Tab wraps to the next row's start
        {kKeyTab, kShiftKey, 1, 5},   // Shift+Tab wraps back
        {kKeyDown, kShiftNone, 2, 5}, {kKeyReturn, kShiftNone, 3, 5}, {kKeyLeft, kShiftNone, 3, 4},
        {kKeyHome, kShiftNone, 3, 0}, {kKeyUp, kShiftNone, 2, 0},     {kKeyHome, kCtrlKey, 0, 0},
        {kKeyUp, kShiftNone, 0, 0},  // no wrap at the edge
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(grid.HandleKey(s.key, s.shift));
        EXPECT_EQ(grid.Row(), s.row) << s.key;
        EXPECT_EQ(grid.Col(), s.col) << s.key;
    }
    // Shift with an arrow extends the selection, here from (0,0) to rows and columns 0 to 1;
    // Delete is not handled by the grid and returns false.
    grid.HandleKey(kKeyRight, kShiftKey);
    grid.HandleKey(kKeyDown, kShiftKey);
    EXPECT_EQ(grid.Selection(), (CellRange{0, 0, 1, 1}));
    EXPECT_FALSE(grid.HandleKey(kKeyDelete, kShiftNone));
}

}  // namespace
}  // namespace kalv::app
