// The open-file list, the comment slots and the Comment Box.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>

#include "common/message_box.h"
#include "shell/comment_box.h"
#include "program/commands.h"
#include "program/globals.h"
#include "worksheet/open_files.h"
#include "shell_test_support.h"
#include "window_fixture.h"
#include "worksheet/worksheet.h"

using namespace kalv::app;

namespace {

QString path(int i) { return QStringLiteral("/data/file%1.kvl").arg(i); }

// Fills entries 1 to count and leaves entry 0 alone, so a count of 0 leaves the list exactly as a
// fresh Globals has it.
void fillFileList(int count) {
    for (int i = 1; i <= count; ++i) globals().ActiveFileList[i] = path(i);
}

// Only the start of the warning: the handlers append the comment index, so the expected text is
// built as kOutOfRange + "0".
const QString kOutOfRange =
    QStringLiteral("Error: Comment box index out of range - value was set to ");
// Like kOutOfRange, this is completed with the slot number the text was saved to, as in kNotInUse
// + "6".
const QString kNotInUse =
    QStringLiteral("Error: Comment box saving to a location marked not in use - value was set to ");

// Both keep their state in the globals.
using CommentSlots = kalv::test::FreshGlobalsTest;
using CommentBox = kalv::test::FreshGlobalsTest;

}  // namespace

// The cases pin down the status codes: 0 when the path is stored in the lowest empty entry, 1 when
// it is already on the list or is the empty text, and 2 when all 25 entries are taken. The match
// is case-sensitive. An open path on a full list gives 1, not 2, so the duplicate check comes
// before the full check.
TEST(ActiveFileList, Add) {
    const struct {
        const char* name;
        int filled;  // entries 1 to n hold path(1) ... path(n)
        QString added;
        int status;
        // Entry 0 is never filled, so 0 is free to mean that no entry changes.
        int storedAt;  // 0: the list is unchanged
    } cases[] = {
        {"first entry of an empty list", 0, path(1), 0, 1},
        {"first free entry", 3, path(9), 0, 4},
        {"already open", 3, path(2), 1, 0},
        {"letter case differs: a new entry", 3, QStringLiteral("/data/FILE2.kvl"), 0, 4},
        {"the empty text while an entry is free", 3, QString(), 1, 0},
        {"last free entry", 24, path(99), 0, 25},
        {"a 26th path", 25, path(26), 2, 0},
        {"a 26th path that is open", 25, path(25), 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from fresh globals so that neither the status nor the entries of the
        // previous case carry over.
        globals() = Globals{};
        fillFileList(c.filled);
        // Taking a snapshot lets the check prove that at most the one expected entry changed and
        // that every other entry kept its path.
        const auto before = globals().ActiveFileList;
        AddToActiveFileList(c.added);
        EXPECT_EQ(globals().FileListStatus, c.status);
        auto expected = before;
        if (c.storedAt) expected[c.storedAt] = c.added;
        EXPECT_EQ(globals().ActiveFileList, expected);
    }
}

// The status codes for removal are 0 when the path was found and its entry emptied, 1 when the
// list holds paths but not this one, and 2 when the list is empty. As with adding, a path that
// differs only in letter case is not found.
TEST(ActiveFileList, Remove) {
    const struct {
        const char* name;
        int filled;
        QString removed;
        int status;
        int emptied;
    } cases[] = {
        {"an open path", 3, path(2), 0, 2},
        {"the last entry of a full list", 25, path(25), 0, 25},
        {"not on a list in use", 3, path(9), 1, 0},
        {"letter case differs", 3, QStringLiteral("/data/FILE1.kvl"), 1, 0},
        {"not on an empty list", 0, path(1), 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        globals() = Globals{};
        fillFileList(c.filled);
        auto expected = globals().ActiveFileList;
        RemoveFromActiveFileList(c.removed);
        EXPECT_EQ(globals().FileListStatus, c.status);
        // The removed entry is expected to become the empty text, not to be shifted out: entries
        // after it keep their places.
        if (c.emptied) expected[c.emptied].clear();
        EXPECT_EQ(globals().ActiveFileList, expected);
    }
    // A freed entry is the first one the next path takes.
    globals() = Globals{};
    // With five entries filled, removing path(2) empties entry 2. That entry is lower than the
    // first never-used entry 6, so path(8) must land in entry 2.
    fillFileList(5);
    RemoveFromActiveFileList(path(2));
    AddToActiveFileList(path(8));
    EXPECT_EQ(globals().ActiveFileList[2], path(8));
}

// The cases describe a case-insensitive check that the path ends in "untitled.kvl". A prefix such
// as "My" still matches. A shortened name, another separator, a trailing blank, an extra extension
// or a look-alike letter does not match.
TEST(ActiveFileList, UntitledName) {
    const struct {
        QString path;
        bool untitled;
    } cases[] = {
        {QStringLiteral("Untitled.KVL"), true},
        {QStringLiteral("/home/ann/data/Untitled.KVL"), true},
        {QStringLiteral("/home/ann/data/untitled.kvl"), true},
        {QStringLiteral("/home/ann/data/UNTITLED.Kvl"), true},
        {QStringLiteral("/home/ann/data/MyUntitled.KVL"), true},
        {QStringLiteral("ntitled.KVL"), false},  // 11 characters
        {QStringLiteral("/data/Untitled_KVL"), false},
        {QStringLiteral("/data/UntitledxKVL"), false},
        {QStringLiteral("/data/Untitled.KVL "), false},
        {QStringLiteral("/data/Untitled.kvl.bak"), false},
        {QStringLiteral(""), false},
        {QString::fromUtf8("/data/\u00dcntitled.KVL"), false},
    };
    // The path is streamed with each failure because the cases have no names of their own.
    for (const auto& c : cases)
        EXPECT_EQ(IsUntitledName(c.path), c.untitled) << c.path.toStdString();
}

// AssignCommentSlot hands out the lowest unused slot from 1 upwards. It marks the slot used,
// empties its text and leaves the status at 0.
TEST_F(CommentSlots, AssignedInOrderAndFreedSlotsReused) {
    RecordedMessageBoxes boxes;
    Globals& g = globals();
    for (int i = 1; i <= 3; ++i) {
        // Starts at a value the call must overwrite, so the check proves the index came from the
        // call.
        std::int32_t index = -7;
        // Text left in the slot beforehand shows that assigning a slot clears it.
        g.CommentTexts[i] = QStringLiteral("left from before");
        AssignCommentSlot(index);
        EXPECT_EQ(index, i);
        EXPECT_EQ(g.FileListStatus, 0);
        EXPECT_TRUE(g.CommentSlotUsed[i]);
        EXPECT_EQ(g.CommentTexts[i], QString());
    }
    g.CommentSlotUsed[2] = false;  // its worksheet closed
    std::int32_t index = 0;
    AssignCommentSlot(index);
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(g.CommentSlotUsed[0]);  // slot 0 is never assigned
    // A successful assignment shows no message box.
    EXPECT_TRUE(boxes.shown.empty());
}

// A new worksheet takes a slot in its FormCommentIndex and loses any saved comment text.
// CurrentCommentIndex moves to the newest worksheet, from 9 to 2 here, so the Comment Box then
// works on that slot.
TEST_F(CommentSlots, NewWorksheetTakesTheSlotAndTheFocusIndex) {
    RecordedMessageBoxes boxes;
    Globals& g = globals();
    g.CurrentCommentIndex = 9;
    Worksheet first, second;
    first.FormCommentSave = QStringLiteral("old");
    ASSERT_TRUE(AssignNewWorksheetSlot(first));
    ASSERT_TRUE(AssignNewWorksheetSlot(second));
    EXPECT_EQ(first.FormCommentIndex, 1);
    EXPECT_EQ(first.FormCommentSave, QString());
    EXPECT_EQ(second.FormCommentIndex, 2);
    EXPECT_EQ(g.CurrentCommentIndex, 2);
}

// The 51st worksheet is refused: sharing a slot would mix two worksheets' comments and free
// the slot under the one still open.
TEST_F(CommentSlots, FiftyFirstWorksheetIsRefused) {
    // All 50 slots are marked used and given distinct texts, so any slot that the refusal cleared
    // or reused would show.
    RecordedMessageBoxes boxes;
    Globals& g = globals();
    for (int i = 1; i <= 50; ++i) {
        g.CommentSlotUsed[i] = true;
        g.CommentTexts[i] = QStringLiteral("comment %1").arg(i);
    }
    g.CurrentCommentIndex = 17;
    // The copy lets the check prove that no slot's text was touched by the refused request.
    const auto texts = g.CommentTexts;
    Worksheet ws;
    EXPECT_FALSE(AssignNewWorksheetSlot(ws));
    EXPECT_EQ(g.FileListStatus, 1);
    // The refusal leaves the focus index where it was, so the Comment Box keeps working on the
    // open worksheet.
    EXPECT_EQ(g.CurrentCommentIndex, 17);
    EXPECT_EQ(ws.FormCommentIndex, 0);
    EXPECT_EQ(g.CommentTexts, texts);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt,
              "Error: more than 50 worksheets are open. Did not assign comment box an index "
              "value\nThe new worksheet was not opened.  Please close unnecessary worksheets and "
              "try again.");
    EXPECT_EQ(boxes.shown[0].buttons, Buttons::OK);
}

// Every case starts with slots 3 and 4 in use and slot 6 holding text while not in use. Only
// Change warns about index 0, once per keystroke; GotFocus and LostFocus add no warning there.
// LostFocus saves a text that differs from the slot, warning if the slot is not in use, and leaves
// the box's own text alone.
TEST_F(CommentBox, Handlers) {
    struct Step {
        enum Kind { GotFocus, Change, LostFocus } kind;
        QString text;
    };
    const struct {
        const char* name;
        int currentIndex;
        std::vector<Step> steps;
        std::vector<QString> messages;
        int slot;  // where the text ends up
        QString slotText;
        QString boxText;
    } cases[] = {
        {"typing into a worksheet's slot",
         3,
         {{Step::GotFocus, {}}, {Step::Change, "a"}, {Step::Change, "ab"}, {Step::LostFocus, "ab"}},
         {},
         3,
         "ab",
         "ab"},
        {"focus shows the slot's text", 4, {{Step::GotFocus, {}}}, {}, 4, "slot 4", "slot 4"},
        {"before any worksheet had the focus: every keystroke warns, slot 0 keeps the text",
         0,
         {{Step::GotFocus, {}}, {Step::Change, "x"}, {Step::Change, "xy"}, {Step::LostFocus, "xy"}},
         {kOutOfRange + "0", kOutOfRange + "0"},
         0,
         "xy",
         "xy"},
        {"leaving with a text the slot lacks, slot not in use",
         6,
         {{Step::LostFocus, "typed elsewhere"}},
         {kNotInUse + "6"},
         6,
         "typed elsewhere",
         ""},
        {"leaving with a text the slot lacks, slot in use",
         3,
         {{Step::LostFocus, "late"}},
         {},
         3,
         "late",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Globals& g = globals();
        // Globals are reset and the box is emptied before each case, so no slot or box text from
        // an earlier case can match by chance.
        g = Globals{};
        ShowTextInCommentBox({});
        g.CommentSlotUsed[3] = g.CommentSlotUsed[4] = true;
        g.CommentTexts[3] = "slot 3";
        g.CommentTexts[4] = "slot 4";
        g.CommentTexts[6] = "closed worksheet";
        g.CurrentCommentIndex = c.currentIndex;
        // The recorder is created after the set-up, so it holds only the messages the handler
        // steps raise.
        RecordedMessageBoxes boxes;
        for (const Step& s : c.steps) {
            if (s.kind == Step::GotFocus) CommentBox_GotFocus();
            if (s.kind == Step::Change) CommentBox_Change(s.text);
            if (s.kind == Step::LostFocus) CommentBox_LostFocus(s.text);
        }
        EXPECT_EQ(boxes.prompts(), c.messages);
        EXPECT_EQ(g.CommentTexts[c.slot], c.slotText);
        EXPECT_EQ(CommentBoxText(), c.boxText);
    }
}

// On focus, the text of every slot from 1 to 50 that is not in use is emptied. The current slot's
// text is then shown in the box.
TEST_F(CommentBox, FocusEmptiesTheSlotsNotInUse) {
    Globals& g = globals();
    g.CommentSlotUsed[2] = true;
    g.CommentTexts[2] = "open";
    g.CommentTexts[5] = "closed";
    g.CommentTexts[0] = "slot zero";
    g.CurrentCommentIndex = 2;
    CommentBox_GotFocus();
    EXPECT_EQ(g.CommentTexts[2], "open");
    EXPECT_EQ(g.CommentTexts[5], "");
    EXPECT_EQ(g.CommentTexts[0], "slot zero");  // only slots 1 to 50
    EXPECT_EQ(CommentBoxText(), "open");
}

// The table fixes the layout rules. Text starts at 10,240 and is 20 narrower and 250 shorter than
// the window, but never below 1. Close sits at half the width, rounded half to even, minus 607,
// again never below 1. For example, 4800 gives 2400 - 607 = 1793, and 1213 gives 606 - 607 = -1,
// raised to 1.
TEST_F(CommentBox, Layout) {
    const struct {
        int width, height;
        CommentBoxLayout expected;
    } cases[] = {
        {4800, 3000, {10, 240, 4780, 2750, 1793}},
        {1215, 1000, {10, 240, 1195, 750, 1}},  // half of 1215 is 607.5, taken as 608
        {1213, 1000, {10, 240, 1193, 750, 1}},  // 606.5 goes to 606
        {15, 200, {10, 240, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        const CommentBoxLayout l = commentBoxLayout(c.width, c.height);
        EXPECT_EQ(l.textLeft, c.expected.textLeft);
        EXPECT_EQ(l.textTop, c.expected.textTop);
        EXPECT_EQ(l.textWidth, c.expected.textWidth) << c.width;
        EXPECT_EQ(l.textHeight, c.expected.textHeight) << c.height;
        EXPECT_EQ(l.closeLeft, c.expected.closeLeft) << c.width;
    }
    EXPECT_EQ(commentBoxLayout(1217, 1000).closeLeft, 1);  // 608.5 goes to 608, 608 - 607 = 1
    EXPECT_EQ(commentBoxLayout(1219, 1000).closeLeft, 3);  // 609.5 goes to 610
}

// The window: View > Comment Box shows it, Close hides it with its text, and a worksheet that
// gets the focus puts its comment into it.
TEST_F(CommentBox, WindowFollowsTheWorksheetInFocus) {
    kalv::test::MainWindowFixture fx;
    RecordedMessageBoxes boxes;
    Globals& g = globals();
    frmSS* a = fx.addWorksheet(QStringLiteral("Selected application is LIFTB  (a.kvl)"));
    frmSS* b = fx.addWorksheet(QStringLiteral("Selected application is MATCH  (b.kvl)"));
    // The globals are fresh, so the two worksheets take slots 1 and 2.
    ASSERT_TRUE(AssignNewWorksheetSlot(*a));
    ASSERT_TRUE(AssignNewWorksheetSlot(*b));
    g.CommentTexts[a->FormCommentIndex] = QStringLiteral("comment of a");
    g.CommentTexts[b->FormCommentIndex] = QStringLiteral("comment of b");

    // A worksheet grid that gets the focus loads the Comment Box and fills it with that
    // worksheet's comment, even though the box is hidden.
    a->WorksheetGridGotFocus();
    frmCommentBox* box = commentBoxWindow();
    ASSERT_NE(box, nullptr);  // loaded, not shown
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->txtDataComments->toPlainText(), "comment of a");

    runCommand(Command::mnuCommentBox);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowTitle(), "Comment Box");
    // The title bar has no close button, so the Close button is the only way to hide the box.
    EXPECT_FALSE(box->windowFlags() & Qt::WindowCloseButtonHint);

    box->txtDataComments->setPlainText(QStringLiteral("edited"));  // the user's typing
    // The text is written to the worksheet's slot as it changes, not only when the box loses the
    // focus.
    EXPECT_EQ(g.CommentTexts[a->FormCommentIndex], "edited");

    // The document-style output getting the focus switches the box to worksheet b, as the grid
    // does. It leaves a's edited slot as it was.
    b->DocStyleOutput_GotFocus();
    EXPECT_EQ(box->txtDataComments->toPlainText(), "comment of b");
    EXPECT_EQ(g.CommentTexts[a->FormCommentIndex], "edited");
    EXPECT_EQ(g.CurrentCommentIndex, b->FormCommentIndex);

    // Close only hides the window. Showing it again brings back the text of the worksheet that had
    // the focus last.
    box->cmdClose->click();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(commentBoxWindow(), box);  // stays loaded
    runCommand(Command::mnuCommentBox);
    EXPECT_EQ(box->txtDataComments->toPlainText(), "comment of b");
    EXPECT_TRUE(boxes.shown.empty());
}
