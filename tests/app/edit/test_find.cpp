// Find: the worksheet search and its pointers (hit after hit, "End of data reached", then from
// the top again), the document-output search, the matching rules and the dialog's request.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include "edit/find.h"
#include "edit_test_support.h"
#include "program/commands.h"

namespace kalv::app::test {
namespace {

// Every cell is emptied after the base setup, so only the texts a test writes can match.
class Find : public EditTest {
  protected:
    void SetUp() override {
        EditTest::SetUp();
        // What the main window's load sets.
        Globals& g = globals();
        g.FindPointer = -1;
        g.FindPointerPrevious = 0;
        g.FindCellPointer = -1;
        g.FindCellPointerPrevious = 0;
        for (int r = 0; r < ws.SS.Rows(); ++r) {
            for (int c = 0; c < ws.SS.Cols(); ++c) ws.SS.SetText(r, c, QString());
        }
    }
    // Sets the globals the search reads. The worksheet and document-output flags are always set
    // opposite, so each request names one place. By default it searches the worksheet for a
    // substring in either letter case.
    void request(const QString& text, bool inWorksheet = true, bool wholeWord = false,
                 bool matchCase = false) {
        Globals& g = globals();
        g.FindText = text;
        g.FindInWorksheet = inWorksheet;
        g.FindInDocOutput = !inWorksheet;
        g.FindWholeWord = wholeWord;
        g.FindMatchCase = matchCase;
    }
    // One search; the current cell afterwards, or "End" when the search said so.
    QString search() {
        // The recorded boxes are cleared first, so any box belongs to this search. A box other
        // than end-of-data fails the test, and a hit must leave a one-cell selection at the
        // current cell.
        boxes.shown.clear();
        FindTextString(target());
        if (!boxes.shown.empty()) {
            EXPECT_EQ(boxes.prompts(), std::vector<QString>{kEndOfDataReached});
            return QStringLiteral("End");
        }
        EXPECT_EQ(ws.SS.Selection(),
                  (CellRange{ws.SS.Row(), ws.SS.Col(), ws.SS.Row(), ws.SS.Col()}));
        return QStringLiteral("(%1,%2)").arg(ws.SS.Row()).arg(ws.SS.Col());
    }
};

// From (2,2) the search finds (5,3) and then (20,1), in either letter case. The third search
// reports the end without moving the selection, and the fourth starts again from the top.
TEST_F(Find, HitAfterHitThenEndThenFromTheTop) {
    ws.SS.SetText(5, 3, QStringLiteral("life table A"));
    ws.SS.SetText(20, 1, QStringLiteral("Life Table B"));
    ws.SS.Select(2, 2);
    request(QStringLiteral("life"));
    EXPECT_EQ(search(), QString("(5,3)"));
    EXPECT_EQ(search(), QString("(20,1)"));
    EXPECT_EQ(search(), QString("End"));
    EXPECT_EQ(ws.SS.Row(), 20);  // the selection stays where it was
    EXPECT_EQ(search(), QString("(5,3)"));
}

// The search starts after the current cell, so a match only in (7,4) first gives End. It is found
// only when the next search starts again from the top.
TEST_F(Find, AValueOnlyInTheCurrentCell) {
    ws.SS.SetText(7, 4, QStringLiteral("unique"));
    ws.SS.Select(7, 4);
    request(QStringLiteral("unique"));
    EXPECT_EQ(search(), QString("End"));
    EXPECT_EQ(search(), QString("(7,4)"));
}

// After the hit at (3,1) the user moves to (7,0). The next hit is (9,1), not (6,1), so the search
// continues from the current cell rather than from the last hit.
TEST_F(Find, TheUsersNewPositionIsWhereTheNextSearchStarts) {
    for (int r : {3, 6, 9}) ws.SS.SetText(r, 1, QStringLiteral("x"));
    ws.SS.Select(1, 1);
    request(QStringLiteral("x"));
    EXPECT_EQ(search(), QString("(3,1)"));
    ws.SS.Select(7, 0);
    EXPECT_EQ(search(), QString("(9,1)"));
}

TEST_F(Find, TheHeadingRowIsNeverSearched) {
    ws.SS.SetText(0, 3, QStringLiteral("heading"));
    request(QStringLiteral("heading"));
    EXPECT_EQ(search(), QString("End"));
    EXPECT_EQ(search(), QString("End"));
}

// From (4,9), the last column, an empty text matches the very next cell, (5,0). Cells are searched
// along a row and then on to the next row.
TEST_F(Find, AnEmptySearchTextMatchesTheNextCell) {
    ws.SS.Select(4, 9);
    request(QString());
    EXPECT_EQ(search(), QString("(5,0)"));
}

TEST_F(Find, NoWorksheetSpendsTheRequest) {
    request(QStringLiteral("x"));
    FindTextString(EditTarget{});
    FindTextString(EditTarget{true, nullptr, nullptr});
    EXPECT_TRUE(boxes.shown.empty());
}

// A whole word cannot run on from letters before it, and a comma after it does not end it. Without
// match case, letter case is ignored. An empty whole-word text matches the empty cell but not "X".
// Brackets and asterisks are taken literally, never as patterns.
TEST(CellTextMatches, WholeWordsAndLetterCase) {
    struct Case {
        const char* cell;
        const char* find;
        bool wholeWord, matchCase, expected;
    };
    const Case cases[] = {
        {"ABC DEF", "DEF", true, false, true},
        {"DEF, GHI", "DEF", true, false, false},  // only a blank ends a word
        {"ABCDEF", "DEF", true, false, false},
        {"ABCDEF", "DEF", false, false, true},
        {"abc def", "DEF", false, false, true},
        {"abc def", "DEF", false, true, false},
        {"abc DEF", "DEF", true, true, true},
        {"DEF", "DEF ", false, false, true},  // the cell's end counts as a blank
        {"", "", true, false, true},
        {"X", "", true, false, false},
        {"e(x) [1]", "[1", false, false, true},  // taken literally
        {"a*b", "*", false, false, true},
        {"ab", "a*b", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CellTextMatches(c.cell, c.find, c.wholeWord, c.matchCase), c.expected)
            << c.cell << " / " << c.find;
    }
}

// "life" in either case finds "Life" at 0 and then "life" at 11, just after "Life table" and its
// line feed. A third search reports the end and leaves FindPointer at -1. With match case, "Life"
// at 0 is passed over for 11. As a whole word, "expect" finds nothing inside "expectancy".
TEST_F(Find, InTheDocumentOutput) {
    QTextEdit box;
    box.setPlainText(QStringLiteral("Life table\nlife expectancy\nno more"));
    const EditTarget withOutput{true, &ws, &box};
    request(QStringLiteral("life"), false);
    auto searchOutput = [&] {
        boxes.shown.clear();
        FindTextString(withOutput);
        return boxes.shown.empty() ? box.textCursor().selectionStart() : -1;
    };
    // At the first search after start-up a caret at 0 finds a match at 0.
    EXPECT_EQ(searchOutput(), 0);
    EXPECT_EQ(box.textCursor().selectedText(), QString("Life"));
    EXPECT_EQ(searchOutput(), 11);
    EXPECT_EQ(searchOutput(), -1);
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kEndOfDataReached});
    EXPECT_EQ(globals().FindPointer, -1);
    EXPECT_EQ(searchOutput(), 0);  // from the top again

    request(QStringLiteral("life"), false, false, true);
    EXPECT_EQ(searchOutput(), 11);
    request(QStringLiteral("expect"), false, true, false);
    EXPECT_EQ(searchOutput(), -1);
}

// The dialog is unloaded first, so each test starts with no find form loaded.
class FindDialog : public EditTest {
  protected:
    void SetUp() override {
        EditTest::SetUp();
        unloadForm(Form::frmFindText);
    }
};

// Pressing Return in the text box records the request as Find Next does, and the dialog stays
// open. Checking document output clears the worksheet flag, so the two stay exclusive.
TEST_F(FindDialog, RecordsTheRequestOnEnterOrFindNext) {
    ShowFindDialog(target());
    auto* dialog = qobject_cast<frmFindText*>(loadedForm(Form::frmFindText));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QString("Find"));
    EXPECT_TRUE(dialog->chkFindInWorksheet->isChecked());

    dialog->txtFindTextBox->setText(QStringLiteral("abc"));
    dialog->chkMatchCase->setChecked(true);
    QTest::keyClick(dialog->txtFindTextBox, Qt::Key_Return);
    const Globals& g = globals();
    EXPECT_TRUE(g.FindRequestFlag);
    EXPECT_EQ(g.FindText, QString("abc"));
    EXPECT_TRUE(g.FindInWorksheet);
    EXPECT_FALSE(g.FindInDocOutput);
    EXPECT_FALSE(g.FindWholeWord);
    EXPECT_TRUE(g.FindMatchCase);
    EXPECT_TRUE(dialog->isVisible());

    globals().FindRequestFlag = false;
    dialog->chkFindInDocOutput->setChecked(true);
    dialog->cmdFindNext->click();
    EXPECT_TRUE(g.FindRequestFlag);
    EXPECT_TRUE(g.FindInDocOutput);
    EXPECT_FALSE(g.FindInWorksheet);
}

// Cancel hides the dialog without unloading it. Showing it again returns the same object, with the
// last text selected and its check boxes as they were.
TEST_F(FindDialog, CancelHidesItAndItComesBackAsItWas) {
    ShowFindDialog(target());
    auto* dialog = qobject_cast<frmFindText*>(loadedForm(Form::frmFindText));
    ASSERT_NE(dialog, nullptr);
    dialog->txtFindTextBox->setText(QStringLiteral("last text"));
    dialog->chkWholeWord->setChecked(true);
    dialog->cmdCancelFind->click();
    EXPECT_FALSE(dialog->isVisible());

    ShowFindDialog(target());
    EXPECT_EQ(loadedForm(Form::frmFindText), dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->txtFindTextBox->selectedText(), QString("last text"));
    EXPECT_TRUE(dialog->chkWholeWord->isChecked());
}

// Neither a missing child window nor one that is not a worksheet loads the form.
TEST_F(FindDialog, NotShownWithoutAWorksheet) {
    ShowFindDialog(EditTarget{});
    ShowFindDialog(EditTarget{true, nullptr, nullptr});
    EXPECT_EQ(loadedForm(Form::frmFindText), nullptr);
}

}  // namespace
}  // namespace kalv::app::test
