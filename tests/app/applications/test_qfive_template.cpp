// The QFIVE worksheet: its new layout with the placeholder heading, and the headings that the
// data definition writes over the three data columns.
#include <gtest/gtest.h>

#include "applications/qfive_layout.h"
#include "applications_test_support.h"
#include "template_test_support.h"

namespace kalv::app {
namespace {

using namespace test;

constexpr int kQFIVE = 18;

class QfiveTemplate : public ApplicationTest {
  protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        // Reset before newSheet so each test's worksheet is built from the same counter value,
        // whichever tests ran earlier.
        globals().UntitledCounter = 0;  // the caption names the first untitled worksheet
        // Each test gets its own freshly built QFIVE worksheet, created after the base fixture's
        // SetUp.
        ws = newSheet(kQFIVE);
    }
    std::unique_ptr<Worksheet> ws;

    // Rows 10 to 13 of columns 1, 2 and 3.
    QStringList heading() const {
        // Joins twelve texts column by column: column 1's rows 10 to 13 come first, then column
        // 2's, then column 3's. Each expected heading below is laid out in that order.
        return texts(*ws, 1, 10, 13) + texts(*ws, 2, 10, 13) + texts(*ws, 3, 10, 13);
    }
};

// Entry code - 1 is the text of definition code, so code 4 uses index 3. choose is given these
// exact strings, trailing spaces included.
const QString kDefinitionItems[] = {
    "Number of children ever born, number of children surviving and number of women     ",
    "Number of children ever born, number of children dead and number of women             ",
    "Number of children surviving, number of children dead and number of women             ",
    "Average number of children ever born and proportion of children dead     ",
    "Average number of children ever born and average number of children surviving       ",
};

TEST_F(QfiveTemplate, NewWorksheetAsReviewed) {
    KALV_EXPECT_GOLDEN("new_qfive.json", WorksheetJson(*ws).toStdString());
    // Besides matching the reviewed golden dump, the new sheet must show the lines that
    // expectLines describes around the heading rows 10 to 13.
    expectLines(*ws, {{10, 0, 13, 3, 1, 1, 1, 1, 1, 0}});
}

TEST_F(QfiveTemplate, NewWorksheetState) {
    EXPECT_EQ(ws->ComboVariableMonth1, -1);
    EXPECT_EQ(ws->ComboVariableSex, -1);
    // The start text passed through the data-definition rebuild and named no definition.
    EXPECT_EQ(ws->ComboVariableDataDefinition, 0);
    EXPECT_EQ(ws->SS.Text(8, 2), "Please select data definition here");
    EXPECT_EQ(ws->SS.Text(3, 2), "");
    EXPECT_EQ(ws->SS.Text(5, 2), "");
    const QStringList placeholder = {"", "       Not", "   defined", "     above"};
    // All three columns start with the same four placeholder cells, an empty top row and then "Not
    // defined above".
    EXPECT_EQ(heading(), placeholder + placeholder + placeholder);
    // Rows 15 to 21 of columns 1 to 3 are the data block: three spaces each and coloured for
    // input.
    for (int r = 15; r <= 21; ++r) {
        for (int c = 1; c <= 3; ++c) {
            EXPECT_EQ(ws->SS.Text(r, c), "   ") << r << "," << c;
            EXPECT_TRUE(isInput(*ws, r, c));
        }
    }
    for (int c = 0; c < ws->SS.Cols(); ++c) {
        // Column 0 is the only wider column, at 1071 twips; every other column is 1020.
        EXPECT_EQ(ws->SS.ColWidth(c), c == 0 ? 1071 : 1020) << c;
        EXPECT_EQ(ws->SS.ColFormat(c), "") << c;
    }
    EXPECT_FALSE(ws->EditFlag);
}

// Every definition writes all twelve heading cells: the heading is the latest choice's alone.
TEST_F(QfiveTemplate, DataDefinitionHeadings) {
    const QString e;
    const QStringList women = {e, "    Number", "       of", "    Women"};
    const QStringList unused = {e, "    Column", "       not", "     used"};
    const QStringList expected[] = {
        QStringList{e, "  Number of", "    Children", "  Ever Born"} +
            QStringList{e, "  Number of", "    Children", "   Surviving"} + women,
        QStringList{e, "  Number of", "    Children", "  Ever Born"} +
            QStringList{e, "  Number of", "    Children", "     Dead"} + women,
        QStringList{e, "  Number of", "    Children", "  Surviving"} +
            QStringList{e, "  Number of", "    Children", "     Dead"} + women,
        QStringList{"   Average", "  Number of", "    Children", "  Ever Born"} +
            QStringList{"  Proportion", "        of", "    Children", "     Dead"} + unused,
        QStringList{"   Average", "  Number of", "    Children", "  Ever Born"} +
            QStringList{"   Average", "  Number of", "   Children", "  Surviving"} + unused,
    };
    // In an order that passes from every definition to every other kind.
    for (int code : {4, 1, 5, 3, 2, 5, 4, 2}) {
        SCOPED_TRACE(code);
        // choose must find and select the item; an ASSERT here stops the loop, so a later code
        // never runs on a sheet whose choice failed.
        ASSERT_TRUE(choose(*ws, qfive::kDataDefinition, kDefinitionItems[code - 1]));
        EXPECT_EQ(ws->ComboVariableDataDefinition, code);
        EXPECT_EQ(heading(), expected[code - 1]);
    }
}

TEST_F(QfiveTemplate, ColumnThreeStaysInputWhenNotUsed) {
    ASSERT_TRUE(choose(*ws, qfive::kDataDefinition, kDefinitionItems[0]));
    // The value written through kData lands in cell (15,3), which is checked after the switch.
    ws->SS.SetText(qfive::kData.Row1, qfive::kData.Col2, "120");
    // The snapshot is taken after the first choice and the data entry, so only the switch from
    // definition 1 to definition 4 shows up as a change.
    const Snapshot before = snapshot(*ws);
    ASSERT_TRUE(choose(*ws, qfive::kDataDefinition, kDefinitionItems[3]));
    // Cells are keyed as row * 1000 + col, so 8002 decodes to row 8, column 2, the definition cell
    // itself.
    for (std::int32_t cell : changedCells(before, snapshot(*ws))) {
        const int r = cell / 1000, c = cell % 1000;
        EXPECT_TRUE((r == 8 && c == 2) || (r >= 10 && r <= 13)) << r << "," << c;
    }
    EXPECT_EQ(ws->SS.Text(15, 3), "120");
    // Definition 4 labels column 3 "Column not used", yet its data cells keep their value and stay
    // input cells.
    for (int r = 15; r <= 21; ++r) EXPECT_TRUE(isInput(*ws, r, 3)) << r;
}

// A code outside the list writes only the part that depends on column 3.
TEST_F(QfiveTemplate, UnknownDefinitionWritesOnlyTheColumnThreePart) {
    ASSERT_TRUE(choose(*ws, qfive::kDataDefinition, kDefinitionItems[3]));
    // Rebuilds the definition list with one item outside codes 1 to 5 and selects it. The check
    // below shows that it reads as code 9.
    rebuildWithItem(*ws, qfive::kDataDefinition, "#9;nine", 0);
    EXPECT_EQ(ws->ComboVariableDataDefinition, 9);
    EXPECT_EQ(texts(*ws, 3, 10, 13), (QStringList{"", "    Column", "       not", "     used"}));
    // Column 1 still shows definition 4's text, so code 9 rewrote only column 3.
    EXPECT_EQ(ws->SS.Text(10, 1), "   Average");  // from definition 4
    // Text matching no item sets the code to 0. The heading then equals definition 2's in all
    // three columns.
    ws->SS.SetText(qfive::kDataDefinition, "no such definition");
    EXPECT_EQ(ws->ComboVariableDataDefinition, 0);
    EXPECT_EQ(texts(*ws, 1, 10, 13),
              (QStringList{"", "  Number of", "    Children", "  Ever Born"}));
    EXPECT_EQ(texts(*ws, 2, 10, 13), (QStringList{"", "  Number of", "    Children", "     Dead"}));
    EXPECT_EQ(texts(*ws, 3, 10, 13), (QStringList{"", "    Number", "       of", "    Women"}));
}

TEST_F(QfiveTemplate, MonthAndSexChangeNoOtherCell) {
    struct Case {
        int row;
        QString item;
        // A pointer to member lets one loop read back whichever combo variable the case names.
        std::int32_t Worksheet::*member;
        std::int32_t code;
    };
    const Case cases[] = {
        {3, "October", &Worksheet::ComboVariableMonth1, 10},
        {5, "Both sexes", &Worksheet::ComboVariableSex, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        const Snapshot before = snapshot(*ws);
        ASSERT_TRUE(choose(*ws, c.row, 2, c.item));
        EXPECT_EQ((*ws).*(c.member), c.code);
        // Only the chosen cell may change: month at row 3 gives the single key 3002, sex at row 5
        // gives 5002.
        EXPECT_EQ(changedCells(before, snapshot(*ws)), std::vector<std::int32_t>{c.row * 1000 + 2});
    }
}

}  // namespace
}  // namespace kalv::app
