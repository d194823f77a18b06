// The pattern, data type and sex choices of the BESTFT worksheet and the input choices of the
// COMBIN worksheet.
#include <gtest/gtest.h>

#include "applications/bestft_layout.h"
#include "applications/combin_layout.h"
#include "applications_test_support.h"

namespace kalv::app {
namespace {
// This file's own namespace keeps its using-directive from the files after it in a unity
// build.
namespace bestft_combin_choices_tests {

using test::choose;
using test::isInput;
using test::isProtected;

// Worksheets made with code 2 are driven through the bestft cells and those made with code 5
// through the combin cells.
class BestftCombin : public test::ApplicationTest {};

using namespace bestft;

// The pattern item that opens the user-model block; choosing it stores region code 0.
const QString kUserDefined = QStringLiteral("User-Defined Model");

// Fills the model title and column 2 of rows 11 to 28 with texts built from prefix, so a later
// check can tell which fill came back: prefix "a" gives "a title" and "a11" to "a28".
void typeUserModel(Worksheet& ws, const QString& prefix) {
    ws.SS.SetText(kUserModelTitle, prefix + QStringLiteral(" title"));
    for (int r = 11; r <= 28; ++r) ws.SS.SetText(r, 2, prefix + QString::number(r));
}

// Opens the user-model block, switches to a named pattern to hide it, then opens it again to get
// the typed texts back.
TEST_F(BestftCombin, UserModelShownAndHidden) {
    auto ws = newSheet(2);
    // The boxed heading over the model's values, in two rows.
    const Cell top{kUserModelHeading.Row1, kUserModelHeading.Col1};
    const Cell bottom{kUserModelHeading.Row2, kUserModelHeading.Col1};
    ASSERT_TRUE(choose(*ws, kPattern, kUserDefined));
    EXPECT_EQ(ws->ComboVariableRegion, 0);
    EXPECT_EQ(ws->SS.Text(kUserModelTitleLabel), "TITLE, user-defined model:");
    EXPECT_TRUE(isInput(*ws, kUserModelTitle));
    EXPECT_TRUE(isInput(*ws, kUserModel.Row1, 2) && isInput(*ws, kUserModel.Row2, 2));
    EXPECT_EQ(ws->SS.Text(top), "User defined");
    EXPECT_EQ(ws->SS.Text(bottom), "     model");
    // The heading box has a top edge on its upper row and a bottom edge on its lower row, with no
    // line between the two.
    EXPECT_EQ(ws->SS.Edges(top).Top, 1);
    EXPECT_EQ(ws->SS.Edges(bottom).Bottom, 1);
    EXPECT_EQ(ws->SS.Edges(top).Bottom, 0);
    // After a pattern choice the current cell is the heading's top and the selection reaches
    // its bottom.
    EXPECT_EQ(ws->SS.Row(), top.Row);
    EXPECT_EQ(ws->SS.Col(), top.Col);
    EXPECT_EQ(ws->SS.RowSel(), bottom.Row);

    // Typed while shown, so the next pattern choice hides these texts and keeps them.
    typeUserModel(*ws, QStringLiteral("a"));
    ASSERT_TRUE(choose(*ws, kPattern, QStringLiteral("Orvanta Latin American")));
    EXPECT_EQ(ws->ComboVariableRegion, 1);
    // Hiding protects the title and the model cells; row 20 stands for the rows of the block.
    EXPECT_TRUE(isProtected(*ws, kUserModelTitle));
    EXPECT_TRUE(isProtected(*ws, 20, 2));
    EXPECT_EQ(ws->SS.Text(kUserModelTitleLabel), "");
    EXPECT_EQ(ws->SS.Text(top), "");
    EXPECT_EQ(ws->SS.Edges(top).Top, 0);
    EXPECT_EQ(ws->SS.Text(20, 2), "");
    EXPECT_EQ(ws->SS.Row(), top.Row);
    // Shown again, the kept texts return to the cells they came from.
    ASSERT_TRUE(choose(*ws, kPattern, kUserDefined));
    EXPECT_EQ(ws->SS.Text(kUserModelTitle), "a title");
    for (int r = kUserModel.Row1; r <= kUserModel.Row2; ++r)
        EXPECT_EQ(ws->SS.Text(r, kUserModel.Col1), "a" + QString::number(r));
}

// Emptied by hand, the cells get back what the last hiding kept.
TEST_F(BestftCombin, EmptiedCellsGetBackWhatWasKept) {
    // Fills with "b", hides, shows, empties the cells by hand and hides again; the showing after
    // that still brings back the texts of "b".
    auto ws = newSheet(2);
    ASSERT_TRUE(choose(*ws, kPattern, kUserDefined));
    typeUserModel(*ws, QStringLiteral("b"));
    ASSERT_TRUE(choose(*ws, kPattern, QStringLiteral("Orvanta Chilean")));
    ASSERT_TRUE(choose(*ws, kPattern, kUserDefined));
    ws->SS.SetText(kUserModelTitle, QString());
    for (int r = kUserModel.Row1; r <= kUserModel.Row2; ++r)
        ws->SS.SetText(r, kUserModel.Col1, QString());
    ASSERT_TRUE(choose(*ws, kPattern, QStringLiteral("Orvanta Chilean")));
    ASSERT_TRUE(choose(*ws, kPattern, kUserDefined));
    EXPECT_EQ(ws->SS.Text(kUserModelTitle), "b title");
    EXPECT_EQ(ws->SS.Text(28, 2), "b28");
}

// Only row 15 is typed before hiding; its value sits in slot 5 of SavedCellTexts, and each other
// slot from 0 to 18 holds an empty text, eighteen in all.
TEST_F(BestftCombin, OneValueIsKeptWithEighteenEmptyTexts) {
    auto ws = newSheet(2);
    ASSERT_TRUE(choose(*ws, kPattern, kUserDefined));
    ws->SS.SetText(15, 2, QStringLiteral("0.01"));
    ASSERT_TRUE(choose(*ws, kPattern, QStringLiteral("Orvanta South Asian")));
    const auto kept = ws->SavedCellTexts;
    EXPECT_EQ(kept[5], "0.01");
    EXPECT_EQ(kept[0], "");
    for (int i = 1; i <= 18; ++i) {
        if (i == 5) continue;
        EXPECT_EQ(kept[static_cast<std::size_t>(i)], "") << i;
    }
    // Moving from one named pattern to another while the block is hidden leaves the kept texts
    // unchanged.
    ASSERT_TRUE(choose(*ws, kPattern, QStringLiteral("Orvanta Far East Asian")));
    EXPECT_EQ(ws->SavedCellTexts, kept);
}

// The data-type cell is an input only under a "New" family; leaving for another family empties and
// protects it but keeps its code, so the next "New" family shows m(x,n) again.
TEST_F(BestftCombin, DataTypeRowFollowsThePattern) {
    auto ws = newSheet(2);
    ws->SS.Select(kDataType.Row, kDataType.Col);
    EXPECT_FALSE(ws->SS.EditCell());  // shaded until a "New" family is chosen
    ASSERT_TRUE(choose(*ws, kPattern, QStringLiteral("New Orvanta General")));
    EXPECT_EQ(ws->ComboVariableRegion, 14);
    EXPECT_EQ(ws->SS.Text(kDataTypeLabel), "Selected data type:");
    EXPECT_TRUE(isInput(*ws, kDataType));
    EXPECT_EQ(ws->SS.Text(kDataType), "q(x,n)");
    ASSERT_TRUE(choose(*ws, kDataType, QStringLiteral("m(x,n)")));
    EXPECT_EQ(ws->ComboVariableDataType, 1);
    EXPECT_EQ(ws->SS.Text(kObservedHeading), "     m(x,n)");
    ASSERT_TRUE(choose(*ws, kPattern, QStringLiteral("Orvanta Chilean")));
    EXPECT_EQ(ws->SS.Text(kObservedHeading), "     q(x,n)");
    // The code survives though its cell is emptied, which is why the later "New" family still
    // shows m(x,n).
    EXPECT_EQ(ws->ComboVariableDataType, 1);
    EXPECT_EQ(ws->SS.Text(kDataTypeLabel), "");
    EXPECT_EQ(ws->SS.Text(kDataType), "");
    EXPECT_TRUE(isProtected(*ws, kDataType));
    ASSERT_TRUE(choose(*ws, kPattern, QStringLiteral("New Coale-Demeny North")));
    EXPECT_EQ(ws->SS.Text(kDataType), "m(x,n)");
    EXPECT_EQ(ws->SS.Text(kObservedHeading), "     m(x,n)");
}

// A data type that names no entry (as a file may hold) shows an empty data-type cell.
TEST_F(BestftCombin, ADataTypeOutsideTheListShowsAnEmptyCell) {
    // With -1, 2 or 7 stored, the data-type cell shows nothing and the observed heading falls back
    // to q(x,n); the stored code is left as it was.
    for (int dataType : {-1, 2, 7}) {
        auto ws = newSheet(2);
        ws->ComboVariableDataType = dataType;
        ASSERT_TRUE(choose(*ws, kPattern, QStringLiteral("New Coale-Demeny East")));
        EXPECT_EQ(ws->SS.Text(kDataType), "") << dataType;
        EXPECT_EQ(ws->SS.Text(kObservedHeading), "     q(x,n)") << dataType;
        EXPECT_EQ(ws->ComboVariableDataType, dataType);
    }
}

// changedCells lists changed cells as row * 1000 + column, so 3002 is row 3, column 2: choosing
// Females stores 2 and changes that cell alone.
TEST_F(BestftCombin, BestftSexChangesOnlyItsMember) {
    auto ws = newSheet(2);
    const auto before = test::snapshot(*ws);
    ASSERT_TRUE(choose(*ws, kSex, QStringLiteral("Females")));
    EXPECT_EQ(ws->ComboVariableSex, 2);
    EXPECT_EQ(test::changedCells(before, test::snapshot(*ws)), std::vector<int>{3002});
}

// q(15,n) stores 2 and opens the interval input; e(20) stores 1, empties and protects the interval
// but leaves the adult value; choosing q(15,n) again brings back the interval 45.
TEST_F(BestftCombin, CombinAdultInputKeepsTheInterval) {
    auto ws = newSheet(5);
    ASSERT_TRUE(choose(*ws, combin::kAdultChoice, QStringLiteral("q(15,n)")));
    EXPECT_EQ(ws->ComboVariableE20, 2);
    EXPECT_EQ(ws->SS.Text(combin::kAdultLabel), "Probabily of dying, q(15,n):");
    EXPECT_EQ(ws->SS.Text(combin::kIntervalLabel), "Age interval N:");
    EXPECT_TRUE(isInput(*ws, combin::kInterval));
    ws->SS.SetText(combin::kAdultValue, QStringLiteral("0.2"));
    ws->SS.SetText(combin::kInterval, QStringLiteral("45"));
    ASSERT_TRUE(choose(*ws, combin::kAdultChoice, QStringLiteral("e(20)")));
    EXPECT_EQ(ws->ComboVariableE20, 1);
    EXPECT_EQ(ws->SS.Text(combin::kAdultLabel), "Life expectancy at age 20:");
    EXPECT_EQ(ws->SS.Text(combin::kIntervalLabel), "");
    EXPECT_EQ(ws->SS.Text(combin::kInterval), "");
    EXPECT_TRUE(isProtected(*ws, combin::kInterval));
    EXPECT_EQ(ws->SS.Text(combin::kAdultValue), "0.2");
    ASSERT_TRUE(choose(*ws, combin::kAdultChoice, QStringLiteral("q(15,n)")));
    EXPECT_EQ(ws->SS.Text(combin::kInterval), "45");
}

// The early-age choice rewrites only the four label rows from kEarlyHeadingRow; the values typed
// beforehand stay, and q(1) and q(5) stores code 2.
TEST_F(BestftCombin, CombinEarlyAgeInputChangesOnlyTheLabels) {
    auto ws = newSheet(5);
    ws->SS.SetText(combin::kEarly1, QStringLiteral("95000"));
    ws->SS.SetText(combin::kEarly5, QStringLiteral("90000"));
    ASSERT_TRUE(choose(*ws, combin::kEarlyChoice, QStringLiteral("q(1) and q(5)")));
    EXPECT_EQ(ws->ComboVariableSLX, 2);
    const char* mortality[] = {"Intercensal Infant and Child Mortality",
                               "Probability of Dying from",
                               "Birth to age 1 (range 0 to 1):", "Birth to age 5 (range 0 to 1):"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ws->SS.Text(combin::kEarlyHeadingRow + i, 0), mortality[i]);
    EXPECT_EQ(ws->SS.Text(combin::kEarly1), "95000");
    EXPECT_TRUE(isInput(*ws, combin::kEarly5));
    ASSERT_TRUE(choose(*ws, combin::kEarlyChoice, QStringLiteral("l(1) and l(5)")));
    const char* survivors[] = {"Intercensal Infant and Child Survivorship",
                               "Probability of Surviving from",
                               "Birth to age 1   (x 100,000):", "Birth to age 5   (x 100,000):"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ws->SS.Text(combin::kEarlyHeadingRow + i, 0), survivors[i]);
}

// The sex and pattern choices are stored apart: Males gives 1, Coale-Demeny North gives 7.
TEST_F(BestftCombin, CombinSexAndFamily) {
    auto ws = newSheet(5);
    ASSERT_TRUE(choose(*ws, combin::kSex, QStringLiteral("Males")));
    ASSERT_TRUE(choose(*ws, combin::kPattern, QStringLiteral("Coale-Demeny North")));
    EXPECT_EQ(ws->ComboVariableSex, 1);
    EXPECT_EQ(ws->ComboVariableRegion, 7);
}

}  // namespace bestft_combin_choices_tests
}  // namespace
}  // namespace kalv::app
