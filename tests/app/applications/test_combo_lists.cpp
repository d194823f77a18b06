// The combo cells of every application and the lists they offer: the one table that both the
// worksheet's before-edit handling and the paste commands' combo-cell test read.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "applications/combo_rebuild.h"
#include "applications/template_frame.h"
#include "applications_test_support.h"
#include "worksheet/combo_lists.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app {
namespace {

using test::ApplicationTest;

const QString kSexes = QStringLiteral("#1;Males|#2;Females");
const QString kMonths = QStringLiteral(
    "#1;January|#2;February|#3;March|#4;April|#5;May|#6;June|#7;July|#8;August|#9;September|"
    "#10;October|#11;November|#12;December");

TEST(ComboCellTable, SixtyCellsNoneTwiceNoneForIcmOrUnabr) {
    const auto table = ComboCellTable();
    EXPECT_EQ(table.size(), 60u);
    std::set<std::tuple<int, int, int>> seen;
    for (const ComboCell& c : table) {
        EXPECT_TRUE(seen.insert({c.comboCode, c.row, c.col}).second)
            << c.comboCode << " (" << c.row << "," << c.col << ")";
        EXPECT_NE(c.comboCode, 9);
        EXPECT_NE(c.comboCode, 16);
    }
}

TEST(ComboCellTable, EveryFixedListIsWellFormed) {
    for (const ComboCell& c : ComboCellTable()) {
        if (c.list == ComboListId::ComboFill) continue;
        const QString list = ComboListText(c.list);
        const auto items = ParseComboList(list);
        ASSERT_FALSE(items.empty()) << list.toStdString();
        for (const ComboItem& item : items) {
            bool ok = false;
            item.Data.toInt(&ok);
            EXPECT_TRUE(ok) << list.toStdString();
            EXPECT_FALSE(item.Text.isEmpty()) << list.toStdString();
        }
    }
}

TEST(ComboCellTable, ListTextsKeepTheirTrailingBlanks) {
    const auto items = ParseComboList(ComboListText(ComboListId::DataDefinitionList));
    ASSERT_EQ(items.size(), 5u);
    const int blanks[] = {5, 13, 13, 5, 7};
    for (int i = 0; i < 5; ++i) {
        const QString& t = items[static_cast<std::size_t>(i)].Text;
        int n = 0;
        while (n < t.size() && t[t.size() - 1 - n] == u' ') ++n;
        EXPECT_EQ(n, blanks[i]) << i + 1;
    }
    EXPECT_EQ(ComboListText(ComboListId::DataPointsList),
              "#1;100|#2;500|#3;1000|#4;1250|#5;1500|#6;2000|#7;5000|#8;10000");
}

// The list offered when an edit starts, by application and cell.
TEST(ComboListForCell, ByApplicationAndCell) {
    struct Case {
        int code, row, col;
        QString expected;
    };
    const Case cases[] = {
        {10, 3, 2, kSexes},   // LIFTB sex
        {18, 3, 2, kMonths},  // QFIVE month
        {9, 3, 2, {}},        // ICM: none at all
        {0, 3, 2, {}},        // combo handling off
        {1, 7, 1, kMonths},
        {1, 7, 2, kMonths},  // BENHR, both census months
        {4, 14, 1, kMonths},
        {4, 14, 2, kMonths},  // CENCT
        {8, 6, 1, kMonths},
        {8, 32, 1, kMonths},  // FERTPF
        {15, 5, 2, {}},       // STABLE's rate of natural increase is a plain cell
        {15, 6, 2, ComboListText(ComboListId::OutputOpenAgeList)},
        {19, 3, 2, {}},
        {19, 4, 2, kSexes},  // CORMOR's sex is one row lower
        {20, 17, 2, ComboListText(ComboListId::DataPointsList)},
        {11, 3, 7, {}},  // MATCH's selector before a run
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComboListForCell(c.code, c.row, c.col, QString()), c.expected)
            << c.code << " (" << c.row << "," << c.col << ")";
    }
    const QString fill = QStringLiteral("#1;e(x)= 40|#2;e(x)= 45");
    EXPECT_EQ(ComboListForCell(11, 3, 7, fill), fill);
    EXPECT_EQ(ComboListForCell(14, 3, 20, fill), fill);
    EXPECT_EQ(ComboListForCell(13, 3, 7, fill), QString());
}

// The paste commands' question: is the cell a combo cell of the application?
TEST(CheckIfComboBox, ByApplicationAndCell) {
    struct Case {
        int code, row, col;
        bool expected;
    };
    const Case cases[] = {
        {0, 3, 2, false},  {9, 3, 2, false},  {9, 8, 1, false},   {16, 6, 1, false},
        {7, 6, 1, true},   {7, 6, 6, true},   {7, 6, 2, false},   {7, 6, 3, false},
        {7, 6, 4, false},  {7, 6, 5, false},  {8, 6, 1, true},    {8, 9, 1, true},
        {8, 32, 1, true},  {8, 35, 1, true},  {8, 6, 2, false},   {8, 9, 2, false},
        {8, 32, 2, false}, {8, 35, 2, false}, {4, 5, 5, true},    {4, 14, 5, true},
        {4, 5, 2, false},  {4, 14, 3, false}, {4, 14, 4, false},  {14, 4, 3, true},
        {14, 9, 3, true},  {14, 11, 3, true}, {14, 3, 20, true},  {14, 4, 2, false},
        {11, 3, 7, true},  {1, 7, 1, true},   {3, 7, 1, true},    {10, 7, 1, false},
        {21, 3, 2, false}, {-1, 3, 2, false}, {10, 3, -2, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckIfComboBox(c.code, c.row, c.col), c.expected)
            << c.code << " (" << c.row << "," << c.col << ")";
    }
}

// Both questions are answered from the same cells: a cell offers a fixed list exactly when it
// is a combo cell, and a selector cell offers one as soon as a run has built it.
TEST(CheckIfComboBox, AgreesWithTheListsOffered) {
    const QString fill = QStringLiteral("#1;x");
    for (int code = 0; code <= 20; ++code) {
        for (int row = 0; row < 40; ++row) {
            for (int col = 0; col < 25; ++col) {
                EXPECT_EQ(CheckIfComboBox(code, row, col),
                          !ComboListForCell(code, row, col, fill).isEmpty())
                    << code << " (" << row << "," << col << ")";
            }
        }
    }
}

class ComboChoice : public ApplicationTest {};

// The code stored is the chosen item's code, not its position or its text.
TEST_F(ComboChoice, StoresTheItemsCode) {
    auto liftb = newSheet(10);
    ASSERT_TRUE(test::choose(*liftb, 3, 2, QStringLiteral("Females")));
    EXPECT_EQ(liftb->ComboVariableSex, 2);
    EXPECT_EQ(liftb->SS.Text(3, 2), "Females");
    ASSERT_TRUE(test::choose(*liftb, 5, 2, QStringLiteral("Same as input data")));
    EXPECT_EQ(liftb->ComboVariableOAG, 0);
    ASSERT_TRUE(test::choose(*liftb, 5, 2, QStringLiteral("85+")));
    EXPECT_EQ(liftb->ComboVariableOAG, 85);
    EXPECT_EQ(liftb->ComboVariableIndex, 6);

    auto timser = newSheet(20);
    ASSERT_TRUE(test::choose(*timser, 17, 2, QStringLiteral("10000")));
    EXPECT_EQ(timser->ComboVariableTimserRows, 8);
    EXPECT_EQ(timser->TimserDataPoints, 10000);
}

TEST_F(ComboChoice, OffersNoListInIcmOrUnabr) {
    for (int code : {9, 16}) {
        auto ws = newSheet(code);
        ws->SS.Select(1, 1);
        ASSERT_TRUE(ws->SS.EditCell());
        EXPECT_TRUE(ws->SS.ComboList().isEmpty());
        EXPECT_FALSE(ws->CheckIfCombo);
        ws->SS.CancelEdit();
    }
}

// On the grid's last row the choice is committed by moving up one row and back.
TEST_F(ComboChoice, OnTheLastRowCommitsUpwards) {
    Worksheet ws;
    ws.SS.SetRows(4);
    ws.SS.SetCols(3);
    ws.ComboCode = 10;
    ws.TabIndex = 10;
    ASSERT_TRUE(test::choose(ws, 3, 2, QStringLiteral("Males")));
    EXPECT_EQ(ws.SS.Text(3, 2), "Males");
    EXPECT_EQ(ws.ComboVariableSex, 1);
    EXPECT_EQ(ws.SS.Row(), 3);
    EXPECT_EQ(ws.SS.Col(), 2);
    EXPECT_FALSE(ws.ComboCloseupFlag);
}

// A cell changed while the rebuild runs (its own writes) stops at the guard.
TEST_F(ComboChoice, AChangeWhileTheGuardIsUpRebuildsNothing) {
    auto ws = newSheet(10);
    ws->ComboCloseupFlag = true;
    ws->SS.SetText(4, 2, QStringLiteral("l(x)"));
    EXPECT_EQ(ws->ComboVariableDataType, -1);
    EXPECT_TRUE(test::isProtected(*ws, 30, 1));
    ws->ComboCloseupFlag = false;
    // The same write with the guard down is a choice: the program's writes rebuild too.
    ws->SS.SetText(4, 2, QStringLiteral("q(x,n)"));
    EXPECT_EQ(ws->ComboVariableDataType, 1);
    EXPECT_EQ(ws->SS.Text(8, 1), "q(x,n)");
    EXPECT_TRUE(ws->EditFlag);
}

TEST_F(ComboChoice, TheCurrentCellStaysWhereTheChoiceWasMade) {
    auto ws = newSheet(11);
    ASSERT_TRUE(test::choose(*ws, 9, 2, QStringLiteral("e(x)")));
    EXPECT_EQ(ws->SS.Row(), 9);
    EXPECT_EQ(ws->SS.Col(), 2);
}

}  // namespace
}  // namespace kalv::app
