// The PRESTO worksheet: its new layout, the user-defined model that the pattern choice shows
// and hides with its texts kept, and the age labels that the open age group rewrites.
#include <gtest/gtest.h>

#include "applications/presto_layout.h"
#include "applications_test_support.h"
#include "template_test_support.h"

namespace kalv::app {
namespace {

using namespace test;

constexpr int kPRESTO = 13;

const std::vector<BorderStep> kNewBorders = {
    {7, 1, 7, 2, 0, 0, 0, 1, 0, 0},
    {12, 0, 12, 2, 0, 0, 0, 1, 0, 0},
    {17, 0, 17, 2, 0, 0, 0, 1, 0, 0},
    {7, 4, 8, 6, 0, 1, 0, 1, 0, 0},
};
const BorderStep kModelBox = {24, 1, 25, 1, 1, 1, 1, 1, 0, 0};
const BorderStep kModelHeading = {25, 0, 25, 0, 0, 1, 0, 1, 0, 0};

class PrestoTemplate : public ApplicationTest {
  protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        globals().UntitledCounter = 0;  // the caption names the first untitled worksheet
        ws = newSheet(kPRESTO);
    }
    std::unique_ptr<Worksheet> ws;
};

TEST_F(PrestoTemplate, NewWorksheetAsReviewed) {
    KALV_EXPECT_GOLDEN("new_presto.json", WorksheetJson(*ws).toStdString());
    expectLines(*ws, kNewBorders);
}

TEST_F(PrestoTemplate, NewWorksheetState) {
    EXPECT_EQ(ws->TabIndex, 13);
    EXPECT_EQ(ws->ComboCode, 13);
    EXPECT_EQ(ws->StartLowerGrid, 47);
    for (std::int32_t v : {ws->ComboVariableSex, ws->ComboVariableRegion, ws->ComboVariableDataType,
                           ws->ComboVariableOAG, ws->ComboVariableMonth1, ws->ComboVariableMonth2})
        EXPECT_EQ(v, -1);
    EXPECT_FALSE(ws->EditFlag);
    EXPECT_EQ(ws->SS.Row(), 0);
    EXPECT_EQ(ws->SS.Col(), 1);
    // Population two holds two blanks in every row, population one nothing.
    for (int r = 9; r <= 26; ++r) {
        EXPECT_EQ(ws->SS.Text(r, 5), "") << r;
        EXPECT_EQ(ws->SS.Text(r, 6), "  ") << r;
        EXPECT_TRUE(isInput(*ws, r, 5) && isInput(*ws, r, 6)) << r;
    }
    EXPECT_EQ(ws->SS.Text(26, 4), blanks(6) + "85+");
    // The dates block: its heading row is shaded, its five cells take input.
    EXPECT_TRUE(isProtected(*ws, 17, 2));
    for (int r = 18; r <= 22; ++r) EXPECT_TRUE(isInput(*ws, r, 2)) << r;
    // The user-defined model waits for its pattern.
    EXPECT_TRUE(isProtected(*ws, 5, 2));
    for (int r = 24; r <= 43; ++r) {
        for (int c = 0; c <= 1; ++c) {
            EXPECT_TRUE(isProtected(*ws, r, c)) << r << "," << c;
            EXPECT_EQ(ws->SS.Text(r, c), "") << r << "," << c;
        }
    }
    // Column 1 five decimals and 15 % wider, column 19 10 % wider, the rest as laid out.
    EXPECT_EQ(ws->SS.ColFormat(1), "0.00000");
    for (int c = 0; c < ws->SS.Cols(); ++c) {
        const int expected = c == 1 ? 1173 : c == 19 ? 1122 : 1020;
        EXPECT_EQ(ws->SS.ColWidth(c), expected) << c;
    }
}

TEST_F(PrestoTemplate, UserDefinedModelComesBackAfterAnotherFamily) {
    ASSERT_TRUE(choose(*ws, presto::kFamily, "User-Defined Model"));
    EXPECT_EQ(ws->ComboVariableRegion, 0);
    EXPECT_EQ(ws->SS.Text(5, 0), "TITLE, user-defined model:");
    EXPECT_TRUE(isInput(*ws, presto::kUserModelTitle));
    expectLines(*ws, then(kNewBorders, {kModelBox, kModelHeading}));
    EXPECT_EQ(ws->SS.Row(), 25);
    EXPECT_EQ(ws->SS.Col(), 0);
    ws->SS.SetText(presto::kUserModelTitle, "Own pattern");
    for (int r = 26; r <= 43; ++r) {
        EXPECT_TRUE(isInput(*ws, r, 1)) << r;
        ws->SS.SetText(r, 1, QString::number(0.01 * (r - 25)));
    }

    ASSERT_TRUE(choose(*ws, presto::kFamily, "Coale-Demeny West"));
    EXPECT_EQ(ws->ComboVariableRegion, 6);
    EXPECT_EQ(ws->SS.Row(), 25);
    EXPECT_EQ(ws->SS.Col(), 0);
    EXPECT_EQ(ws->SS.Text(5, 0), "");
    EXPECT_EQ(ws->SS.Text(5, 2), "");
    EXPECT_TRUE(isProtected(*ws, 5, 2));
    for (int r = 24; r <= 43; ++r) {
        EXPECT_EQ(ws->SS.Text(r, 0), "") << r;
        EXPECT_EQ(ws->SS.Text(r, 1), "") << r;
    }
    for (int r = 26; r <= 43; ++r) EXPECT_TRUE(isProtected(*ws, r, 1) && isProtected(*ws, r, 2));
    expectLines(*ws, kNewBorders);

    // A second family saves nothing over the kept texts.
    ASSERT_TRUE(choose(*ws, presto::kFamily, "Orvanta General"));
    ASSERT_TRUE(choose(*ws, presto::kFamily, "User-Defined Model"));
    EXPECT_EQ(ws->SS.Text(5, 2), "Own pattern");
    for (int r = 26; r <= 43; ++r)
        EXPECT_EQ(ws->SS.Text(r, 1), QString::number(0.01 * (r - 25))) << r;
    EXPECT_EQ(ws->SS.Text(24, 1), "User defined");
    EXPECT_EQ(ws->SS.Text(25, 1), blanks(5) + "model");
    expectLines(*ws, then(kNewBorders, {kModelBox, kModelHeading}));
    const QStringList labels = texts(*ws, 0, 25, 43);
    EXPECT_EQ(labels.first(), "Age Group");
    EXPECT_EQ(labels[1], "     0 -   1");
    EXPECT_EQ(labels[2], "     1 -   5");
    EXPECT_EQ(labels[3], "     5 - 10");
    EXPECT_EQ(labels[4], "   10 - 15");
    EXPECT_EQ(labels.last(), "   80 - 85");
}

TEST_F(PrestoTemplate, UserDefinedModelChosenAgainKeepsWhatItShows) {
    ASSERT_TRUE(choose(*ws, presto::kFamily, "User-Defined Model"));
    ws->SS.SetText(30, 1, "0.2");
    ws->SavedCellTexts[5] = "stale";
    ASSERT_TRUE(choose(*ws, presto::kFamily, "User-Defined Model"));
    EXPECT_EQ(ws->SS.Text(30, 1), "0.2");
    EXPECT_EQ(ws->SS.Text(31, 1), "");
}

// The open age group's labels in rows 21 to 27 of column 4, for each code of the list.
TEST_F(PrestoTemplate, OpenAgeGroupLabels) {
    struct Case {
        QString item;
        int openRow;
    };
    const Case cases[] = {{"65+", 22}, {"70+", 23}, {"75+", 24}, {"80+", 25}, {"85+", 26}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        const QStringList above = texts(*ws, 4, 9, 20);
        ASSERT_TRUE(choose(*ws, presto::kOpenAgeGroup, c.item));
        EXPECT_EQ(ws->ComboVariableOAG, c.item.left(2).toInt());
        EXPECT_EQ(texts(*ws, 4, 9, 20), above);
        for (int r = 21; r < c.openRow; ++r) {
            const int a = 60 + 5 * (r - 21);
            EXPECT_EQ(ws->SS.Text(r, 4), QStringLiteral("   %1 - %2").arg(a).arg(a + 5)) << r;
        }
        EXPECT_EQ(ws->SS.Text(c.openRow, 4), blanks(5) + c.item);
        for (int r = c.openRow + 1; r <= 27; ++r) EXPECT_EQ(ws->SS.Text(r, 4), "") << r;
    }
}

// A cell change that yields no code empties the labels and leaves the data alone.
TEST_F(PrestoTemplate, OpenAgeGroupWithoutCodeClearsNoData) {
    ASSERT_TRUE(choose(*ws, presto::kOpenAgeGroup, "80+"));
    ws->SS.SetText(22, 5, "500");
    ws->SS.SetText(presto::kOpenAgeGroup, "");
    EXPECT_EQ(ws->ComboVariableOAG, 0);
    for (int r = 21; r <= 27; ++r) EXPECT_EQ(ws->SS.Text(r, 4), "") << r;
    EXPECT_EQ(ws->SS.Text(22, 5), "500");
}

// An open-age code from outside the list writes no label below the table's last row.
TEST_F(PrestoTemplate, OpenAgeGroupBeyondTheListStaysInItsRows) {
    rebuildWithItem(*ws, presto::kOpenAgeGroup, "#250;250+", 0);
    EXPECT_EQ(ws->ComboVariableOAG, 250);
    EXPECT_EQ(ws->SS.Text(27, 4), blanks(4) + " 250+");
    EXPECT_EQ(ws->SS.Text(28, 4), "");
}

TEST_F(PrestoTemplate, SexColumnAndMonthsChangeNoOtherCell) {
    struct Case {
        int row;
        QString item;
        std::int32_t Worksheet::*member;
        std::int32_t code;
    };
    const Case cases[] = {
        {3, "Females", &Worksheet::ComboVariableSex, 2},
        {9, "e(x)", &Worksheet::ComboVariableDataType, 4},
        {18, "March", &Worksheet::ComboVariableMonth1, 3},
        {20, "November", &Worksheet::ComboVariableMonth2, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        const Snapshot before = snapshot(*ws);
        ASSERT_TRUE(choose(*ws, c.row, 2, c.item));
        EXPECT_EQ((*ws).*(c.member), c.code);
        EXPECT_EQ(changedCells(before, snapshot(*ws)), std::vector<std::int32_t>{c.row * 1000 + 2});
    }
}

}  // namespace
}  // namespace kalv::app
