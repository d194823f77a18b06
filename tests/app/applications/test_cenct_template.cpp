// The CENCT worksheet: its new layout, the open-age labels, the census date headings, the
// mortality-input choice that changes nothing, and the user-defined model pattern's block,
// shown and hidden with its texts kept.
#include <gtest/gtest.h>

#include "applications/cenct_layout.h"
#include "applications_test_support.h"
#include "template_test_support.h"

namespace kalv::app {
namespace {
// This file's own namespace keeps its using-directive from the files after it in a unity
// build.
namespace cenct_template_tests {

using namespace test;
using namespace cenct;

// The application code that newSheet uses for the CENCT template.
constexpr int kCENCT = 4;

// The border steps of a new worksheet, in order; the first boxes rows 12 to 13 of columns 1 and 2,
// with a line between the two columns and none between the rows.
const std::vector<BorderStep> kNewBorders = {
    {12, 1, 13, 2, 1, 1, 1, 1, 1, 0}, {18, 0, 19, 0, 1, 1, 0, 1, 0, 0},
    {18, 1, 19, 2, 1, 1, 0, 1, 0, 0}, {18, 3, 19, 3, 1, 1, 1, 1, 0, 0},
    {12, 4, 12, 5, 0, 0, 0, 1, 0, 0},
};
// The box around the two-row model heading in columns 5 and 6, drawn while the user-defined model
// shows.
const BorderStep kModelBox = {18, 5, 19, 6, 1, 1, 1, 1, 1, 0};
// The same range with every width 0: placed after kModelBox, it replaces those cells' edges in
// expectedLines, so no line of the box is then expected.
const BorderStep kModelBoxRemoved = {18, 5, 19, 6, 0, 0, 0, 0, 0, 0};

class CenctTemplate : public ApplicationTest {
  protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        globals().UntitledCounter = 0;  // the caption names the first untitled worksheet
        ws = newSheet(kCENCT);
    }
    std::unique_ptr<Worksheet> ws;
};

TEST_F(CenctTemplate, NewWorksheetAsReviewed) {
    KALV_EXPECT_GOLDEN("new_cenct.json", WorksheetJson(*ws).toStdString());
    expectLines(*ws, kNewBorders);
}

TEST_F(CenctTemplate, NewWorksheetState) {
    // Each of these six codes starts at -1, nothing chosen, while the mortality-input code starts
    // at 0.
    for (std::int32_t v : {ws->ComboVariableSex, ws->ComboVariableRegion, ws->ComboVariableDataType,
                           ws->ComboVariableOAG, ws->ComboVariableMonth1, ws->ComboVariableMonth2})
        EXPECT_EQ(v, -1);
    EXPECT_EQ(ws->ComboVariableDataChoice, 0);
    for (int r = 20; r <= 37; ++r) {
        EXPECT_EQ(ws->SS.Text(r, 1), "") << r;
        EXPECT_EQ(ws->SS.Text(r, 2), "  ") << r;
        EXPECT_EQ(ws->SS.Text(r, 3), "  ") << r;
        EXPECT_TRUE(isProtected(*ws, r, 6)) << r;
    }
    EXPECT_EQ(ws->SS.Text(37, 0), blanks(8) + "85+");
    EXPECT_EQ(ws->SS.Text(kDateHeadingRow, 1), "");
    EXPECT_EQ(ws->SS.Text(kDateHeadingRow, 2), "");
    EXPECT_TRUE(isProtected(*ws, kUserModelTitle));
    EXPECT_EQ(ws->SS.ColFormat(6), "0.00000");
    for (int c = 0; c < ws->SS.Cols(); ++c) {
        // Column 4 and 22 are 1173 wide, 5 is 1071, 24 and 26 are 1377, and every other column is
        // 1020.
        const int w = c == 4 || c == 22 ? 1173 : c == 5 ? 1071 : c == 24 || c == 26 ? 1377 : 1020;
        EXPECT_EQ(ws->SS.ColWidth(c), w) << c;
    }
}

TEST_F(CenctTemplate, OpenAgeGroupLabels) {
    const QStringList rowsAbove = texts(*ws, 0, 20, 31);
    for (int code : {65, 70, 75, 80, 85}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(choose(*ws, kOpenAgeGroup, QString::number(code) + "+"));
        EXPECT_EQ(ws->ComboVariableOAG, code);
        // For 75 the open row is 32 + 15 / 5 = 35: rows 32 to 34 read "60 - 65" to "70 - 75", row
        // 35 reads six blanks and "75+", rows 36 and 37 are empty.
        const int openRow = 32 + (code - 60) / 5;
        for (int r = 32; r <= 37; ++r) {
            const int a = 60 + 5 * (r - 32);
            const QString want = r < openRow    ? QStringLiteral("    %1 - %2").arg(a).arg(a + 5)
                                 : r == openRow ? blanks(6) + QString::number(code) + "+"
                                                : QString();
            EXPECT_EQ(ws->SS.Text(r, 0), want) << r;
        }
        // No open age group touches the labels of rows 20 to 31.
        EXPECT_EQ(texts(*ws, 0, 20, 31), rowsAbove);
    }
}

// The month choices store their codes and, with the typed years, rewrite the date headings; a
// heading with no month is four blanks before the year.
TEST_F(CenctTemplate, CensusDateHeadingsFollowRows14And15) {
    ASSERT_TRUE(choose(*ws, kMonth1, "June"));
    EXPECT_EQ(ws->ComboVariableMonth1, 6);
    ws->SS.SetText(kYear1, "1990");
    EXPECT_EQ(ws->SS.Text(kDateHeadingRow, 1), "  Jun  1990");
    ws->SS.SetText(kYear2, "2000");
    EXPECT_EQ(ws->SS.Text(kDateHeadingRow, 2), "    2000");
    ASSERT_TRUE(choose(*ws, kMonth2, "January"));
    EXPECT_EQ(ws->ComboVariableMonth2, 1);
    EXPECT_EQ(ws->SS.Text(kDateHeadingRow, 2), "  Jan  2000");
    // A month code that names no month shows none.
    ws->ComboVariableMonth2 = 40;
    // Typing the year runs the rebuild that reads the month code.
    ws->SS.SetText(kYear2, "2001");
    EXPECT_EQ(ws->SS.Text(kDateHeadingRow, 2), "    2001");
}

// Each case stores its code through the pointer to member, and the snapshot difference must list
// the chosen cell alone, as row * 1000 + column.
TEST_F(CenctTemplate, SettingsChoicesChangeNoOtherCell) {
    struct Case {
        Cell cell;
        QString item;
        std::int32_t Worksheet::*member;
        std::int32_t code;
    };
    const Case cases[] = {
        {kMortalityInput, "Intercensal Deaths", &Worksheet::ComboVariableDataChoice, 2},
        {kMortalityInput, "Model Life Table", &Worksheet::ComboVariableDataChoice, 1},
        {kSex, "Females", &Worksheet::ComboVariableSex, 2},
        {kModelColumn, "q(x,n)", &Worksheet::ComboVariableDataType, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        const Snapshot before = snapshot(*ws);
        ASSERT_TRUE(choose(*ws, c.cell, c.item));
        EXPECT_EQ((*ws).*(c.member), c.code);
        EXPECT_EQ(changedCells(before, snapshot(*ws)),
                  std::vector<std::int32_t>{c.cell.Row * 1000 + c.cell.Col});
    }
}

TEST_F(CenctTemplate, UserDefinedModelHiddenAndShownAgain) {
    ASSERT_TRUE(choose(*ws, kPattern, "User-Defined Model"));
    EXPECT_EQ(ws->ComboVariableRegion, 0);
    EXPECT_EQ(ws->SS.Text(kUserModelTitleLabel), "TITLE, user-defined model:");
    // Showing the block writes the age labels of column 5 from row 18 down.
    EXPECT_EQ(texts(*ws, 5, 18, 23), (QStringList{"       Age", "     Group", "      0 -   1",
                                                  "      1 -   5", "      5 - 10", "    10 - 15"}));
    EXPECT_EQ(ws->SS.Text(37, 5), "    80 - 85");
    EXPECT_EQ(texts(*ws, 6, 18, 19), (QStringList{"User defined", "     model"}));
    // Showing adds the model box on top of the new worksheet's lines.
    expectLines(*ws, then(kNewBorders, {kModelBox}));
    EXPECT_EQ(ws->SS.Selection(), (CellRange(kPattern)));
    ws->SS.SetText(kUserModelTitle, "Local pattern");
    // Each model cell gets its own row number, so the return can be checked row by row.
    for (int r = kUserModel.Row1; r <= kUserModel.Row2; ++r) {
        EXPECT_TRUE(isInput(*ws, r, kUserModel.Col1)) << r;
        ws->SS.SetText(r, kUserModel.Col1, QString::number(r));
    }

    // Hiding stores region 3, empties columns 5 and 6 of rows 18 to 37 with the title, protects
    // the model cells and removes the box.
    ASSERT_TRUE(choose(*ws, kPattern, "Orvanta South Asian"));
    EXPECT_EQ(ws->ComboVariableRegion, 3);
    EXPECT_EQ(ws->SS.Selection(), (CellRange(kPattern)));
    EXPECT_EQ(ws->SS.Text(kUserModelTitleLabel), "");
    EXPECT_EQ(ws->SS.Text(kUserModelTitle), "");
    EXPECT_TRUE(isProtected(*ws, kUserModelTitle));
    for (int r = 18; r <= 37; ++r) {
        EXPECT_EQ(ws->SS.Text(r, 5), "") << r;
        EXPECT_EQ(ws->SS.Text(r, 6), "") << r;
    }
    for (int r = kUserModel.Row1; r <= kUserModel.Row2; ++r)
        EXPECT_TRUE(isProtected(*ws, r, kUserModel.Col1)) << r;
    expectLines(*ws, then(kNewBorders, {kModelBox, kModelBoxRemoved}));

    ASSERT_TRUE(choose(*ws, kPattern, "Orvanta General"));  // nothing to save again
    ASSERT_TRUE(choose(*ws, kPattern, "User-Defined Model"));
    EXPECT_EQ(ws->SS.Text(kUserModelTitle), "Local pattern");
    for (int r = kUserModel.Row1; r <= kUserModel.Row2; ++r)
        EXPECT_EQ(ws->SS.Text(r, kUserModel.Col1), QString::number(r)) << r;

    // Chosen again while it shows values: the values stay, the labels are written again.
    ws->SS.SetText(25, 5, "");
    // A planted saved text: since the cells still show values, this choice keeps row 22's "22"
    // rather than reading the saved texts, and only rewrites the emptied label of row 25.
    ws->SavedCellTexts[3] = "stale";
    ASSERT_TRUE(choose(*ws, kPattern, "User-Defined Model"));
    EXPECT_EQ(ws->SS.Text(22, 6), "22");
    EXPECT_EQ(ws->SS.Text(25, 5), "    20 - 25");
}

// The selection ends on the pattern cell whatever cell was current before.
TEST_F(CenctTemplate, PatternChoiceLeavesThePatternCellSelected) {
    // Starts from a cell unrelated to the pattern.
    ws->SS.Select(30, 2);
    // Drives the rebuild with a one-item list of our own instead of the grid's list.
    rebuildWithItem(*ws, kPattern, "#0;User-Defined Model", 0);
    EXPECT_EQ(ws->SS.Selection(), (CellRange(kPattern)));
    EXPECT_EQ(ws->SS.Row(), kPattern.Row);
    EXPECT_EQ(ws->SS.Col(), kPattern.Col);
}

}  // namespace cenct_template_tests
}  // namespace
}  // namespace kalv::app
