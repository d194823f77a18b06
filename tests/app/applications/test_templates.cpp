// The worksheet templates: the common frame (window, caption, file labels, comment slot, combo
// state, cleared grid) and each application's own layout, cell by cell.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <algorithm>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <memory>

#include "applications/catalogue.h"
#include "applications/template_frame.h"
#include "applications/worksheet_dump.h"
#include "applications_test_support.h"
#include "common/message_box.h"
#include "golden.h"
#include "shell/main_window.h"
#include "worksheet/frm_ss.h"

namespace kalv::app {
namespace {

using test::ApplicationTest;
using test::isInput;
using test::isProtected;

class Templates : public ApplicationTest {};

// The ten application codes whose templates these tests check.
constexpr int kMine[] = {9, 16, 10, 15, 6, 11, 19, 20, 2, 5};

// The whole layout of each new worksheet: labels, input and shaded cells, formats, lists.
TEST_F(Templates, EachNewWorksheetIsLaidOutExactly) {
    for (int code : kMine) {
        // Resetting the counter keeps the caption, and so the golden dump, the same whatever ran
        // before.
        globals().UntitledCounter = 0;
        auto ws = newSheet(code);
        const std::string name =
            "new_" + ApplicationShortName(code).toLower().toStdString() + ".json";
        KALV_EXPECT_GOLDEN(name, WorksheetJson(*ws).toStdString());
    }
}

TEST_F(Templates, FrameValuesAndStateAfterTheTemplate) {
    for (int code : kMine) {
        const TemplateFrameValues& v = FrameValues(code);
        auto ws = newSheet(code);
        SCOPED_TRACE(ApplicationShortName(code).toStdString());
        EXPECT_EQ(ws->SS.Rows(), v.rows);
        EXPECT_EQ(ws->SS.Cols(), v.cols);
        EXPECT_EQ(ws->StartLowerGrid, v.startLowerGrid);
        // ComboCode equals the application code, except for codes 9 and 16, which get 0.
        EXPECT_EQ(ws->ComboCode, code == 9 || code == 16 ? 0 : code);
        EXPECT_EQ(ws->TabIndex, code);
        // "Selected application is " is 24 characters long, so the next six hold the padded short
        // name. "ICM   " trims to "ICM".
        EXPECT_EQ(ws->Caption.Get().mid(24, 6).trimmed(), ApplicationShortName(code));
        EXPECT_TRUE(ws->Caption.Get().startsWith(v.captionLiteral));
        EXPECT_EQ(ws->lblAppDesc.Get(), v.description);
        EXPECT_FALSE(ws->EditFlag);
        EXPECT_EQ(ws->SS.Row(), 0);
        EXPECT_EQ(ws->SS.Col(), 1);
        EXPECT_EQ(ws->SS.RowHeight(0), 90);
        EXPECT_EQ(ws->FormCommentSave, "");
        EXPECT_EQ(ws->DocStyleOutput.Text.Get(), "");
        // Every member the frame lists for reset must read -1 once the template has run.
        for (auto member : v.resetMembers) EXPECT_EQ((*ws).*member, -1);
        // Every cell of the shaded block is shaded or takes input; nothing else is coloured.
        for (int r = 0; r < ws->SS.Rows(); ++r) {
            for (int c = 0; c < ws->SS.Cols(); ++c) {
                const Colour back = ws->SS.CellBackColor(r, c);
                // Only rows 1 to protectedLastRow may be coloured, and only in the protected or
                // input colour. Row 0 and every row below must keep background 0.
                if (r >= 1 && r <= v.protectedLastRow)
                    EXPECT_TRUE(back == test::kProtected || back == test::kInput) << r << "," << c;
                else
                    EXPECT_EQ(back, 0) << r << "," << c;
            }
        }
    }
}

TEST_F(Templates, CombosTheTemplateDoesNotResetKeepTheirStartValue) {
    // These combos keep 0, the start value, because the template does not set them to -1.
    auto compar = newSheet(6);
    EXPECT_EQ(compar->ComboVariableOAG, 0);
    auto bestft = newSheet(2);
    EXPECT_EQ(bestft->ComboVariableDataType, 0);  // q(x,n), matching the heading
    EXPECT_EQ(bestft->SS.Text(9, 1), "     q(x,n)");
    auto combin = newSheet(5);
    EXPECT_EQ(combin->ComboVariableE20, 0);
    EXPECT_EQ(combin->ComboVariableSLX, 0);
    auto timser = newSheet(20);
    // A new TIMSER sheet starts with 100 data points.
    EXPECT_EQ(timser->TimserDataPoints, 100);
    EXPECT_EQ(timser->ComboVariableTimserRows, 0);
}

TEST_F(Templates, ColumnWidths) {
    struct Case {
        int code, col, twips;
    };
    const Case cases[] = {
        {10, 1, 1020}, {10, 2, 1020}, {15, 15, 1581}, {15, 17, 1326}, {15, 16, 1020},
        {6, 1, 1020},  {11, 1, 1173}, {11, 2, 1020},  {19, 1, 1173},  {20, 1, 1173},
        {5, 1, 1173},  {5, 2, 1020},  {2, 1, 1020},   {9, 1, 1020},   {16, 1, 1020},
    };
    for (const Case& c : cases) {
        auto ws = newSheet(c.code);
        // Widths are in twips; 1020 is the plain width, and the other values are set per
        // application.
        EXPECT_EQ(ws->SS.ColWidth(c.col), c.twips) << c.code << " column " << c.col;
    }
}

// The option's column width, kept within 765 to 2550 twips.
TEST_F(Templates, ColumnWidthFollowsTheOption) {
    // The width is 1020 × scale / 100, clamped to 765 to 2550. For example, 150 gives 1530, 74
    // clamps to 765, and 251 clamps to 2550.
    const std::pair<int, int> cases[] = {{75, 765},   {100, 1020}, {150, 1530},
                                         {250, 2550}, {74, 765},   {251, 2550}};
    for (const auto& [scale, twips] : cases) {
        globals().ColumnWidthScale = scale;
        auto ws = newSheet(10);
        EXPECT_EQ(ws->SS.ColWidth(0), twips) << scale;
        EXPECT_EQ(ws->SS.ColWidth(16), twips) << scale;
    }
    // The global scale is restored so later tests build at the plain 1020. No ASSERT precedes it,
    // so a failed expectation still reaches this line.
    globals().ColumnWidthScale = 100;
}

// Lines drawn by the templates: the widths of the lines on a cell's left, top, right and bottom
// boundaries, as the grid shows them.
TEST_F(Templates, Borders) {
    struct Case {
        int code, row, col, left, top, right, bottom;
    };
    const Case cases[] = {
        {9, 5, 0, 0, 1, 0, 1},   {9, 5, 1, 0, 1, 0, 1},   {9, 4, 0, 0, 0, 0, 1},
        {16, 3, 0, 0, 1, 0, 0},  {16, 4, 1, 0, 0, 0, 1},  {10, 8, 0, 0, 1, 0, 1},
        {10, 8, 1, 0, 1, 0, 1},  {15, 8, 1, 0, 1, 0, 1},  {6, 7, 0, 1, 1, 1, 0},
        {6, 8, 1, 1, 0, 1, 1},   {11, 7, 1, 0, 0, 0, 1},  {11, 7, 2, 0, 0, 0, 1},
        {11, 12, 0, 0, 0, 0, 1}, {11, 12, 3, 0, 0, 0, 1}, {11, 12, 4, 0, 0, 0, 0},
        {19, 7, 2, 0, 0, 0, 1},  {20, 3, 6, 1, 1, 1, 0},  {20, 4, 6, 1, 0, 1, 1},
        {20, 3, 7, 1, 1, 0, 1},  {20, 4, 7, 1, 1, 1, 1},  {20, 4, 9, 1, 1, 0, 1},
        {20, 4, 30, 0, 1, 1, 1}, {20, 4, 8, 1, 1, 1, 1},  {2, 9, 0, 0, 1, 0, 1},
        {2, 9, 1, 0, 1, 0, 1},   {5, 11, 0, 0, 0, 0, 1},  {5, 11, 2, 0, 0, 0, 1},
        {5, 12, 1, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        auto ws = newSheet(c.code);
        const WorksheetModel& g = ws->SS;
        // Neighbouring cells share boundaries: the right line is the left line of column col + 1,
        // and the bottom line is the line above row row + 1.
        EXPECT_EQ(std::vector<int>(
                      {g.LineLeftOf(c.row, c.col).Width, g.LineAbove(c.row, c.col).Width,
                       g.LineLeftOf(c.row, c.col + 1).Width, g.LineAbove(c.row + 1, c.col).Width}),
                  std::vector<int>({c.left, c.top, c.right, c.bottom}))
            << c.code << " (" << c.row << "," << c.col << ")";
    }
}

TEST_F(Templates, OnlyTheInputCellsTakeInput) {
    auto icm = newSheet(9);
    // On ICM, column 1 of rows 1 and 8 to 10 takes input.
    for (int r : {1, 8, 9, 10}) EXPECT_TRUE(isInput(*icm, r, 1)) << r;
    auto match = newSheet(11);
    for (auto [r, c] : {std::pair{10, 3}, {5, 2}, {18, 1}, {35, 1}, {3, 7}})
        EXPECT_TRUE(isProtected(*match, r, c)) << r << "," << c;
    // Selecting a protected cell and asking to edit it must be refused; EditCell returns false.
    match->SS.Select(10, 3);
    EXPECT_FALSE(match->SS.EditCell());
    match->SS.Select(3, 7);
    EXPECT_FALSE(match->SS.EditCell());
    auto cormor = newSheet(19);
    cormor->SS.Select(10, 3);
    EXPECT_FALSE(cormor->SS.EditCell());
    // STABLE shows its rate of natural increase with five decimals.
    auto stable = newSheet(15);
    // 0.02 must be shown as 0.02000.
    stable->SS.SetText(5, 2, QStringLiteral("0.02"));
    EXPECT_EQ(stable->SS.DisplayText(5, 2), "0.02000");
    // Unlike COMPAR, which keeps 0, STABLE's open-age-group combo is reset to -1.
    EXPECT_EQ(stable->ComboVariableOAG, -1);
}

TEST_F(Templates, TimserHasOneHundredDataPoints) {
    auto ws = newSheet(20);
    // Data point p sits in row p + 4 of column 6, so point 1 is row 5 and point 100 is row 104.
    EXPECT_EQ(ws->SS.Text(5, 6), QString(13, u' ') + "1. ");
    EXPECT_EQ(ws->SS.Text(104, 6), QString(9, u' ') + "100. ");
    EXPECT_TRUE(isInput(*ws, 104, 8));
    EXPECT_TRUE(isProtected(*ws, 105, 7));
    EXPECT_TRUE(isProtected(*ws, 106, 8));
    // Row 107, three rows past the last point, is left uncoloured.
    EXPECT_EQ(ws->SS.CellBackColor(107, 0), 0);
    EXPECT_TRUE(isProtected(*ws, 8, 2));  // no value cell: the values are the series
}

TEST(GetFileName, DisplayNames) {
    // Only names spelled exactly "Untitled.KVL" draw from the counter.
    globals().UntitledCounter = 0;
    // Empty text or a drive alone yields an empty name. Otherwise the part after the last
    // separator or colon is kept, and lower-case "untitled.kvl" is kept as it stands.
    const std::pair<QString, QString> cases[] = {
        {"", ""},
        {"C:", ""},
        {"C:data.kvl", "data.kvl"},
        {"/home/user/data/liftb.kvl", "liftb.kvl"},
        {"/home/user/data/untitled.kvl", "untitled.kvl"},
        {"/home/user/data/Untitled.KVL", "Untitled1"},
        {"/elsewhere/Untitled.KVL", "Untitled2"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(GetFileName(path), name) << path.toStdString();
    // Two numbered names were handed out, so the counter ends at 2.
    EXPECT_EQ(globals().UntitledCounter, 2);
}

TEST_F(Templates, TheFileNameIsUsedOnce) {
    globals().UntitledCounter = 0;
    auto first = newSheet(9);
    auto second = newSheet(16);
    // Each untitled sheet takes the next number, while both input labels show the same untitled
    // path.
    EXPECT_EQ(first->Caption.Get(), "Selected application is ICM    (Untitled1)");
    EXPECT_EQ(second->Caption.Get(), "Selected application is UNABR  (Untitled2)");
    EXPECT_EQ(first->lblInputString.Get(), "/data/Untitled.KVL");
    EXPECT_EQ(second->lblInputString.Get(), "/data/Untitled.KVL");

    // A set input file is consumed by the next sheet. The sheet takes its name and path, and the
    // global falls back to "/data/Untitled.KVL".
    globals().CurrentInputFile = QStringLiteral("/data/sub/mortality.kvl");
    auto named = newSheet(10);
    EXPECT_EQ(named->Caption.Get(), "Selected application is LIFTB  (mortality.kvl)");
    EXPECT_EQ(named->lblInputString.Get(), "/data/sub/mortality.kvl");
    EXPECT_EQ(globals().CurrentInputFile, "/data/Untitled.KVL");
    // The file date must read as two digits, a capitalised month name and a four-digit year.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d [A-Z][a-z]+ \\d{4}$"))
                    .match(named->lblFileDate.Get())
                    .hasMatch())
        << named->lblFileDate.Get().toStdString();
}

TEST_F(Templates, EachWorksheetGetsItsOwnCommentSlot) {
    auto a = newSheet(9);
    auto b = newSheet(9);
    // Slots are handed out in turn from 1. The current index follows the latest sheet, and that
    // slot is marked used.
    EXPECT_EQ(a->FormCommentIndex, 1);
    EXPECT_EQ(b->FormCommentIndex, 2);
    EXPECT_EQ(globals().CurrentCommentIndex, 2);
    EXPECT_TRUE(globals().CommentSlotUsed[2]);
}

// With all 50 comment slots taken no worksheet opens: it would share another worksheet's
// comment. A worksheet without a window gives its slot back when it goes.
TEST_F(Templates, AllCommentSlotsTaken) {
    // With every slot marked used, slot 7's text shows whether a failed build overwrote another
    // worksheet's comment.
    globals().CommentSlotUsed.fill(true);
    globals().CurrentCommentIndex = 7;
    globals().CommentTexts[7] = QStringLiteral("another worksheet's comment");
    const int created = WorksheetCount();
    RecordedMessageBoxes boxes;
    // The build fails with exactly one error box, sets FileListStatus to 1 and adds no worksheet.
    EXPECT_EQ(BuildWorksheetWithoutWindow(10), nullptr);
    ASSERT_EQ(boxes.prompts().size(), 1u);
    EXPECT_TRUE(boxes.prompts()[0].startsWith(QStringLiteral(
        "Error: more than 50 worksheets are open. Did not assign comment box an index value")));
    EXPECT_EQ(globals().FileListStatus, 1);
    EXPECT_EQ(WorksheetCount(), created);
    EXPECT_EQ(globals().CommentTexts[7], "another worksheet's comment");

    // Freeing slot 12 lets the next sheet take it; the slot is released again when the unique_ptr
    // goes out of scope.
    globals().CommentSlotUsed[12] = false;
    {
        auto ws = newSheet(10);
        ASSERT_NE(ws, nullptr);
        EXPECT_EQ(ws->FormCommentIndex, 12);
        EXPECT_TRUE(globals().CommentSlotUsed[12]);
    }
    EXPECT_FALSE(globals().CommentSlotUsed[12]);
}

TEST_F(Templates, NoWindowOpensWithoutACommentSlot) {
    test::application();
    globals().CommentSlotUsed.fill(true);
    RecordedMessageBoxes boxes;
    EXPECT_EQ(BuildWorksheet(11), nullptr);
    EXPECT_EQ(boxes.prompts().size(), 1u);
    const auto windows = QApplication::topLevelWidgets();
    // No frmSS may be left among the top-level windows after the failed build.
    EXPECT_TRUE(std::none_of(windows.begin(), windows.end(),
                             [](QWidget* w) { return qobject_cast<frmSS*>(w) != nullptr; }));
}

TEST_F(Templates, AnApplicationWithoutATemplateBuildsNothing) {
    // Every code from 1 to kApplicationCount that has no template layout builds nothing, and so do
    // codes 0 and 21, which lie outside that range.
    for (int code = 1; code <= kApplicationCount; ++code) {
        if (TemplateLayoutOf(code)) continue;
        EXPECT_EQ(BuildWorksheetWithoutWindow(code), nullptr) << code;
    }
    EXPECT_EQ(BuildWorksheetWithoutWindow(0), nullptr);
    EXPECT_EQ(BuildWorksheetWithoutWindow(21), nullptr);
}

// The Application menu's items open their worksheets in the main window.
TEST_F(Templates, ApplicationMenuOpensTheWorksheetsInTheMainWindow) {
    test::application();
    auto main = std::make_unique<frmMain>();
    // Pointing the global main form at this window makes the menu-opened worksheets appear as its
    // MDI children.
    globals().MainForm = main.get();
    main->show();
    for (int code : kMine) {
        // Menu items are named "mnu" plus the short name, for example "mnuLIFTB".
        QAction* item = main->menuItem(QStringLiteral("mnu") + ApplicationShortName(code));
        ASSERT_NE(item, nullptr) << code;
        item->trigger();
        auto* ws = main->activeChildAs<frmSS>();
        ASSERT_NE(ws, nullptr) << code;
        EXPECT_EQ(ws->TabIndex, code);
        EXPECT_TRUE(ws->isVisible());
    }
    // Each of the ten codes opened one subwindow.
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 10);
    // With this option set, the next worksheet opened from the menu must open maximised.
    globals().MaximizeWorksheets = 1;
    main->menuItem(QStringLiteral("mnuMATCH"))->trigger();
    EXPECT_TRUE(main->mdiArea()->currentSubWindow()->isMaximized());
}

}  // namespace
}  // namespace kalv::app
