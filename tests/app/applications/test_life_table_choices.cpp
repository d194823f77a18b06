// The data type, sex and open age group choices of the LIFTB, STABLE and COMPAR worksheets.
#include <gtest/gtest.h>

#include "applications/compar_layout.h"
#include "applications/life_table_input.h"
#include "applications/liftb_layout.h"
#include "applications/stable_layout.h"
#include "applications_test_support.h"

namespace kalv::app {
namespace {
// This file's own namespace keeps its using-directive from the files after it in a unity
// build.
namespace life_table_choices_tests {

using test::choose;
using test::isInput;
using test::isProtected;
using namespace life_table_input;

// The values column of the LIFTB and STABLE block and its last row, the exact age 100.
constexpr int kCol = kValues.Col1;
constexpr int kLx = kLastExactAge.Row;

class LifeTableChoices : public test::ApplicationTest {};

// The application codes of LIFTB and STABLE and of COMPAR, each with its data-type cell.
struct DataTypeChoice {
    int code;
    Cell dataType;
};
constexpr DataTypeChoice kLifeTableBlocks[] = {{10, liftb::kDataType}, {15, stable::kDataType}};
constexpr DataTypeChoice kComparBlock{6, compar::kDataType};

TEST_F(LifeTableChoices, AgeGroupsForRatesOrProbabilities) {
    for (const auto& [code, dataType] : kLifeTableBlocks) {
        auto ws = newSheet(code);
        ASSERT_TRUE(choose(*ws, dataType, QStringLiteral("q(x,n)")));
        EXPECT_EQ(ws->ComboVariableDataType, 1);
        for (int r = kValues.Row1; r <= kValues.Row2; ++r) EXPECT_TRUE(isInput(*ws, r, kCol)) << r;
        EXPECT_TRUE(isProtected(*ws, kLx, kCol));
        EXPECT_EQ(ws->SS.Text(kHeading), "q(x,n)");
        EXPECT_EQ(ws->SS.ColFormat(kCol), "0.00000");
        const std::pair<int, const char*> labels[] = {
            {9, "      0 -   1"}, {10, "      1 -   5"}, {11, "      5 - 10"}, {12, "    10 - 15"},
            {27, "    85 - 90"},  {28, "    90 - 95"},   {29, "    95 -100"},  {30, " "},
        };
        for (const auto& [row, text] : labels) EXPECT_EQ(ws->SS.Text(row, 0), text) << row;
    }
}

TEST_F(LifeTableChoices, ExactAgesForSurvivorsKeepTheValuesTyped) {
    auto ws = newSheet(10);
    const Cell type = liftb::kDataType;
    ASSERT_TRUE(choose(*ws, type, QStringLiteral("m(x,n)")));
    for (int r = kValues.Row1; r <= kValues.Row2; ++r) ws->SS.SetText(r, kCol, QString::number(r));
    ASSERT_TRUE(choose(*ws, type, QStringLiteral("l(x)")));
    EXPECT_EQ(ws->ComboVariableDataType, 3);
    EXPECT_TRUE(isInput(*ws, kLastExactAge.Row, kCol));
    EXPECT_EQ(ws->SS.ColFormat(kCol), "0.");
    EXPECT_EQ(ws->SS.Text(kHeading), "l(x)");
    const std::pair<int, double> ages[] = {{9, 0}, {10, 1}, {11, 5}, {12, 10}, {29, 95}, {30, 100}};
    for (const auto& [row, age] : ages) {
        EXPECT_TRUE(ws->SS.IsNumber(row, 0)) << row;
        EXPECT_EQ(ws->SS.Value(row, 0), age) << row;
    }
    for (int r = kValues.Row1; r <= kValues.Row2; ++r)
        EXPECT_EQ(ws->SS.Text(r, kCol), QString::number(r));
    // Back to rates: the last row's value stays visible in a cell that turns protected.
    ws->SS.SetText(kLastExactAge, QStringLiteral("100"));
    ASSERT_TRUE(choose(*ws, type, QStringLiteral("q(x,n)")));
    EXPECT_TRUE(isProtected(*ws, kLx, kCol));
    EXPECT_EQ(ws->SS.Text(kLastExactAge), "100");
    EXPECT_EQ(ws->SS.Text(30, 0), " ");
}

TEST_F(LifeTableChoices, ComparStopsAtAgeEighty) {
    auto ws = newSheet(kComparBlock.code);
    ASSERT_TRUE(choose(*ws, kComparBlock.dataType, QStringLiteral("m(x,n)")));
    EXPECT_EQ(ws->SS.Text(kComparisonHeading1), "   Empirical");
    EXPECT_EQ(ws->SS.Text(kComparisonHeading2), "     m(x,n)");
    EXPECT_TRUE(isInput(*ws, 25, 1));
    EXPECT_TRUE(isProtected(*ws, 26, 1));
    EXPECT_EQ(ws->SS.Text(25, 0), "    75 - 80");
    EXPECT_EQ(ws->SS.Text(26, 0), "");
    ASSERT_TRUE(choose(*ws, kComparBlock.dataType, QStringLiteral("l(x)")));
    EXPECT_TRUE(isInput(*ws, 26, 1));
    EXPECT_EQ(ws->SS.Value(26, 0), 80);
    EXPECT_EQ(ws->SS.Text(kComparisonHeading2), "     l(x)");
    EXPECT_TRUE(isProtected(*ws, 27, 1));
}

TEST_F(LifeTableChoices, TheSameDataTypeAgainLaysTheBlockOutTheSame) {
    const DataTypeChoice blocks[] = {kLifeTableBlocks[0], kLifeTableBlocks[1], kComparBlock};
    for (const auto& [code, dataType] : blocks) {
        for (const char* type : {"q(x,n)", "m(x,n)", "l(x)"}) {
            auto ws = newSheet(code);
            ASSERT_TRUE(choose(*ws, dataType, QString::fromLatin1(type)));
            const auto once = test::snapshot(*ws);
            ASSERT_TRUE(choose(*ws, dataType, QString::fromLatin1(type)));
            EXPECT_TRUE(test::changedCells(once, test::snapshot(*ws)).empty()) << code << type;
        }
    }
}

// Sex and open age group change only their member (and the chosen cell's text).
TEST_F(LifeTableChoices, SexAndOpenAgeGroupChangeOnlyTheirMember) {
    struct Case {
        int code;
        Cell cell;
        const char* item;
        std::int32_t Worksheet::*member;
        int expected;
    };
    const Case cases[] = {
        {10, liftb::kSex, "Males", &Worksheet::ComboVariableSex, 1},
        {15, stable::kSex, "Females", &Worksheet::ComboVariableSex, 2},
        {6, compar::kSex, "Females", &Worksheet::ComboVariableSex, 2},
        {10, liftb::kOpenAgeGroup, "100+", &Worksheet::ComboVariableOAG, 100},
        {15, stable::kOpenAgeGroup, "Same as input data", &Worksheet::ComboVariableOAG, 0},
        {15, stable::kOpenAgeGroup, "60+", &Worksheet::ComboVariableOAG, 60},
    };
    for (const Case& c : cases) {
        auto ws = newSheet(c.code);
        const auto before = test::snapshot(*ws);
        ASSERT_TRUE(choose(*ws, c.cell, QString::fromLatin1(c.item)));
        EXPECT_EQ((*ws).*(c.member), c.expected) << c.item;
        EXPECT_EQ(test::changedCells(before, test::snapshot(*ws)),
                  std::vector<int>{c.cell.Row * 1000 + c.cell.Col});
        EXPECT_EQ(ws->ComboVariableDataType, -1);
    }
}

TEST_F(LifeTableChoices, StableRateOfNaturalIncreaseIsAPlainCell) {
    auto ws = newSheet(15);
    ws->SS.Select(stable::kGrowthRate);
    ASSERT_TRUE(ws->SS.EditCell());
    EXPECT_TRUE(ws->SS.ComboList().isEmpty());
    ws->SS.SetEditText(QStringLiteral("0.02"));
    ws->SS.FinishEdit();
    EXPECT_EQ(ws->ComboVariableOAG, -1);
    EXPECT_EQ(ws->ComboVariableSex, -1);
}

// A data-type cell that holds no item of the list (a paste, a file written elsewhere) lays out
// the rates block with an empty heading instead of stopping.
TEST_F(LifeTableChoices, ATextThatIsNoItemLeavesTheHeadingEmpty) {
    auto ws = newSheet(10);
    ws->SS.SetText(liftb::kDataType, QStringLiteral("survivors"));
    EXPECT_EQ(ws->ComboVariableDataType, 0);
    EXPECT_EQ(ws->SS.Text(kHeading), "");
    EXPECT_TRUE(isProtected(*ws, kLx, kCol));
    auto compar = newSheet(6);
    compar->SS.SetText(compar::kDataType, QStringLiteral("5"));
    EXPECT_EQ(compar->SS.Text(kComparisonHeading2), "     ");
}

}  // namespace life_table_choices_tests
}  // namespace
}  // namespace kalv::app
