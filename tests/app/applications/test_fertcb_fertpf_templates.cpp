// The FERTCB and FERTPF worksheets: their new layouts and the choices that store the months
// and the tabulations of the fertility patterns.
#include <gtest/gtest.h>

#include "applications/fertcb_layout.h"
#include "applications/fertpf_layout.h"
#include "applications_test_support.h"
#include "template_test_support.h"
#include "worksheet/combo_lists.h"

namespace kalv::app {
namespace {

using namespace test;

constexpr int kFERTCB = 7;
constexpr int kFERTPF = 8;

const QStringList kAgeGroups = {"   15 - 20", "   20 - 25", "   25 - 30", "   30 - 35",
                                "   35 - 40", "   40 - 45", "   45 - 50"};

class FertilityTemplates : public ApplicationTest {
  protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        globals().UntitledCounter = 0;  // the captions name the first untitled worksheet
    }
};

TEST_F(FertilityTemplates, NewFertcbAsReviewed) {
    const auto ws = newSheet(kFERTCB);
    KALV_EXPECT_GOLDEN("new_fertcb.json", WorksheetJson(*ws).toStdString());
    expectLines(*ws, {
                         {4, 1, 5, 1, 1, 1, 1, 1, 0, 0},
                         {11, 0, 14, 1, 1, 1, 1, 1, 1, 0},
                         {4, 6, 5, 6, 1, 1, 1, 1, 0, 0},
                         {11, 5, 14, 6, 1, 1, 1, 1, 1, 0},
                     });
}

TEST_F(FertilityTemplates, NewFertpfAsReviewed) {
    const auto ws = newSheet(kFERTPF);
    KALV_EXPECT_GOLDEN("new_fertpf.json", WorksheetJson(*ws).toStdString());
    expectLines(*ws, {
                         {4, 1, 5, 1, 1, 1, 1, 1, 0, 0},
                         {11, 0, 14, 2, 1, 1, 1, 1, 1, 0},
                         {30, 1, 31, 1, 1, 1, 1, 1, 0, 0},
                         {37, 0, 40, 2, 1, 1, 1, 1, 1, 0},
                     });
}

TEST_F(FertilityTemplates, NewWorksheetsState) {
    const auto cb = newSheet(kFERTCB);
    const auto pf = newSheet(kFERTPF);
    for (const Worksheet* ws : {cb.get(), pf.get()}) {
        EXPECT_EQ(ws->ComboVariableMonth1, -1);
        EXPECT_EQ(ws->ComboVariableMonth2, -1);
        // The tabulations are not reset: a new window's 0.
        EXPECT_EQ(ws->ComboVariableFertilityType1, 0);
        EXPECT_EQ(ws->ComboVariableFertilityType2, 0);
        for (int c = 0; c < ws->SS.Cols(); ++c) EXPECT_EQ(ws->SS.ColWidth(c), 1020);
    }
    // FERTCB: the second enumeration beside the first, in the same rows; no formats.
    EXPECT_EQ(texts(*cb, 0, 17, 23), kAgeGroups);
    EXPECT_EQ(texts(*cb, 5, 17, 23), kAgeGroups);
    EXPECT_EQ(cb->SS.Text(4, 1), blanks(7) + "First");
    EXPECT_EQ(cb->SS.Text(4, 6), blanks(4) + "Second");
    EXPECT_EQ(cb->SS.Text(3, 6), "** Optional **");
    EXPECT_EQ(cb->SS.Text(10, 6), "** Optional **");
    for (int c = 0; c < cb->SS.Cols(); ++c) EXPECT_EQ(cb->SS.ColFormat(c), "") << c;
    // FERTPF: the second block 26 rows below; the patterns start with two blanks.
    EXPECT_EQ(texts(*pf, 0, 17, 23), kAgeGroups);
    EXPECT_EQ(texts(*pf, 0, 43, 49), kAgeGroups);
    EXPECT_EQ(pf->SS.Text(4, 1), blanks(7) + "First");
    EXPECT_EQ(pf->SS.Text(30, 1), blanks(4) + "Second");
    EXPECT_EQ(pf->SS.ColFormat(2), "0.0000");
    for (int r : {17, 18, 19, 20, 21, 22, 23, 43, 44, 45, 46, 47, 48, 49}) {
        EXPECT_EQ(pf->SS.Text(r, 1), "") << r;
        EXPECT_EQ(pf->SS.Text(r, 2), "  ") << r;
        EXPECT_TRUE(isInput(*pf, r, 1) && isInput(*pf, r, 2)) << r;
    }
    // Row 29 holds only its notice; the rows around it are shaded and empty.
    for (int c = 0; c < pf->SS.Cols(); ++c) {
        EXPECT_EQ(pf->SS.Text(29, c), c == 0 ? "***The Second Enumeration is Optional ***" : "");
        for (int r : {24, 25, 26, 27, 28, 50, 51, 52, 53}) {
            EXPECT_EQ(pf->SS.Text(r, c), "") << r << "," << c;
            EXPECT_TRUE(isProtected(*pf, r, c)) << r << "," << c;
        }
    }
}

// Each choice stores its code in its own member and changes no other cell.
TEST_F(FertilityTemplates, ChoicesStoreTheirCodes) {
    struct Case {
        int code;
        Cell cell;
        QString item;
        std::int32_t Worksheet::*member;
        std::int32_t stored;
    };
    const Case cases[] = {
        {kFERTCB, fertcb::kMonth1, "May", &Worksheet::ComboVariableMonth1, 5},
        {kFERTCB, fertcb::kMonth2, "March", &Worksheet::ComboVariableMonth2, 3},
        {kFERTPF, fertpf::kMonth1, "January", &Worksheet::ComboVariableMonth1, 1},
        {kFERTPF, fertpf::kMonth2, "December", &Worksheet::ComboVariableMonth2, 12},
        {kFERTPF, fertpf::kTabulation1, "birth of child", &Worksheet::ComboVariableFertilityType1,
         1},
        {kFERTPF, fertpf::kTabulation2, "enumeration", &Worksheet::ComboVariableFertilityType2, 2},
    };
    std::int32_t Worksheet::*const members[] = {
        &Worksheet::ComboVariableMonth1, &Worksheet::ComboVariableMonth2,
        &Worksheet::ComboVariableFertilityType1, &Worksheet::ComboVariableFertilityType2};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        const auto ws = newSheet(c.code);
        const Snapshot before = snapshot(*ws);
        std::vector<std::int32_t> others;
        for (auto m : members) others.push_back((*ws).*m);
        ASSERT_TRUE(choose(*ws, c.cell, c.item));
        EXPECT_EQ((*ws).*(c.member), c.stored);
        for (std::size_t i = 0; i < std::size(members); ++i) {
            if (members[i] != c.member) {
                EXPECT_EQ((*ws).*(members[i]), others[i]);
            }
        }
        EXPECT_EQ(changedCells(before, snapshot(*ws)),
                  std::vector<std::int32_t>{c.cell.Row * 1000 + c.cell.Col});
    }
}

// The cell of FERTPF's second month lies in FERTCB's lower grid: no list, and a change there
// stores nothing; data typed into either worksheet stores nothing either.
TEST_F(FertilityTemplates, OtherCellsStoreNothing) {
    const auto cb = newSheet(kFERTCB);
    const Cell month2 = fertpf::kMonth2;
    EXPECT_EQ(ComboListForCell(kFERTCB, month2.Row, month2.Col, {}), "");
    cb->SS.SetText(month2, "December");
    cb->SS.SetText(fertcb::kEverBorn1.Row1, fertcb::kEverBorn1.Col1, "0.5");
    EXPECT_EQ(cb->ComboVariableMonth2, -1);
    EXPECT_EQ(cb->ComboVariableMonth1, -1);
    const auto pf = newSheet(kFERTPF);
    pf->SS.SetText(fertpf::kPattern1.Row1, fertpf::kPattern1.Col1, "0.1");
    EXPECT_EQ(pf->ComboVariableFertilityType1, 0);
    EXPECT_EQ(pf->ComboVariableMonth1, -1);
}

}  // namespace
}  // namespace kalv::app
