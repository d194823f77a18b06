// The life-table output block on a plain worksheet, with the LIFTB run's parameters (heading row
// 8, ages in column 3, clearing rows 9 to 36 of columns 3 to 12) and a life table whose values
// tell their row and column: LT(r, j) = 1000 j + r, except l(x) = 100000 - 800 (r - 1).
#include <gtest/gtest.h>

#include "common/run_error.h"
#include "run/life_table_block.h"
#include "run_test_support.h"

namespace kalv::app {
namespace {

// l(x) for array row r, falling by 800 a row from 100000 at row 1, so l(age) is blockLx(age + 1);
// for example, l(85) = blockLx(86) = 100000 - 800 * 85 = 32000.
double blockLx(int r) { return 100000.0 - 800.0 * (r - 1); }

// Fixture with a 40-row, 17-column worksheet and a 101 by 9 table whose values reveal their place.
// For example, LT(6, 1) = 1006 is array row 6 (age 5) in column 1, which the block writes to row
// 11, column 4.
struct BlockTest : ::testing::Test {
    BlockTest() : LT(101, 9) {
        ws.SS.SetRows(40);
        ws.SS.SetCols(17);
        for (int r = 1; r <= 101; ++r) {
            for (int j = 1; j <= 9; ++j) LT(r, j) = 1000.0 * j + r;
            // Column 3 is overwritten with a steadily falling l(x), so every summary ratio is
            // finite and different from the others.
            LT(r, 3) = blockLx(r);
        }
    }
    // The LIFTB parameters for open age A. NotAvailable is the text the summary shows for a q it
    // cannot compute from the ages the block covers.
    LifeTableLayout liftb(int A, bool summary = true) const {
        LifeTableLayout layout;
        layout.A = A;
        layout.Clear = {9, 3, 36, 12};
        layout.Summary = summary;
        layout.NotAvailable = QStringLiteral("     N.A.");
        return layout;
    }
    Worksheet ws;
    RealArray LT;
};

// The cases share one worksheet and run from the longest table down, so each shorter block must
// also clear the rows the case before it filled.
TEST_F(BlockTest, RowsNotesAndSummaryFollowTheOpenAgeGroup) {
    // A is the open age and n the row count. For A = 85 the ages are 0, 1, then 5 to 85 in steps
    // of 5: 2 + 17 = 19 rows.
    struct Case {
        int A, n;
        QString lastNote;
        bool q3040, q6020;  // computed (else "     N.A.")
    };
    const Case cases[] = {
        {100, 22, QStringLiteral("Last entry of S(x,n) is S( 95+,5) = T( 100) / T( 95)"), true,
         true},
        {85, 19, QStringLiteral("Last entry of S(x,n) is S( 80+,5) = T( 85) / T( 80)"), true, true},
        {80, 18, QStringLiteral("Last entry of S(x,n) is S( 75+,5) = T( 80) / T( 75)"), true, true},
        {75, 17, QStringLiteral("Last entry of S(x,n) is S( 70+,5) = T( 75) / T( 70)"), true,
         false},
        {70, 16, QStringLiteral("Last entry of S(x,n) is S( 65+,5) = T( 70) / T( 65)"), true,
         false},
        {60, 14, QStringLiteral("Last entry of S(x,n) is S( 55+,5) = T( 60) / T( 55)"), false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.A);
        EXPECT_EQ(LifeTableRowCount(c.A), c.n);
        WriteLifeTableBlock(ws, LT, liftb(c.A));
        // Sheet row of the open age group: heading row 8 plus n, so 8 + 19 = 27 for A = 85.
        const int last = 8 + c.n;
        // Ages 0, 1, 5, ..., A and the array's rows 1, 2, 6, ..., A + 1 beside them.
        EXPECT_EQ(ws.SS.Value(9, 3), 0);
        EXPECT_EQ(ws.SS.Value(10, 3), 1);
        EXPECT_EQ(ws.SS.Value(11, 3), 5);
        EXPECT_EQ(ws.SS.Value(last, 3), c.A);
        EXPECT_EQ(ws.SS.Value(11, 4), 1006);
        // Column 12 holds the table's column 9, taken from array row A + 1.
        EXPECT_EQ(ws.SS.Value(last, 12), 9000 + c.A + 1);
        // Column 6 holds l(x), the table's column 3.
        EXPECT_EQ(ws.SS.Value(last, 6), blockLx(c.A + 1));
        EXPECT_EQ(ws.SS.Text(last + 1, 3), QString());
        // The open age group shows no q(x,n) and no S(x,n).
        EXPECT_EQ(ws.SS.Text(last, 5), QStringLiteral("         ..."));
        EXPECT_EQ(ws.SS.Text(last, 9), QStringLiteral("         ..."));
        EXPECT_EQ(ws.SS.Text(last + 1, 4), QString());
        // After one blank row, three notes follow in column 4. The last note names the S(x,n) of
        // the group just below the open one.
        EXPECT_EQ(ws.SS.Text(last + 2, 4),
                  QStringLiteral("First entry of S(x,n) is for survivorship of 5 cohorts of "
                                 "birth to age group 0-4 = L(0,5) / 500000"));
        EXPECT_EQ(ws.SS.Text(last + 3, 4),
                  QStringLiteral("Second entry of S(x,n) is for S(0,5) = L(5,5) / L(0,5)"));
        EXPECT_EQ(ws.SS.Text(last + 4, 4), c.lastNote);
        // No trace of a longer table from the case before.
        for (int r = last + 5; r <= 36; ++r) {
            for (int col = 3; col <= 12; ++col) EXPECT_EQ(ws.SS.Text(r, col), QString()) << r;
        }
        // Summary: 1 - l(x + n) / l(x), l(age) in array row age + 1.
        auto q = [](int x, int xn) { return 1 - blockLx(xn + 1) / blockLx(x + 1); };
        EXPECT_EQ(ws.SS.Text(8, 14), QStringLiteral("        Summary table"));
        EXPECT_EQ(ws.SS.Text(9, 14), QStringLiteral("q(0,5)="));
        EXPECT_EQ(ws.SS.Text(14, 14), QStringLiteral("q(60,20)="));
        // For example, q(0,5) = 1 - blockLx(6) / blockLx(1) = 1 - 96000 / 100000 = 0.04.
        EXPECT_DOUBLE_EQ(ws.SS.Value(9, 15), q(0, 5));
        EXPECT_DOUBLE_EQ(ws.SS.Value(10, 15), q(15, 35));
        EXPECT_DOUBLE_EQ(ws.SS.Value(11, 15), q(15, 50));
        EXPECT_DOUBLE_EQ(ws.SS.Value(12, 15), q(15, 60));
        // q(30,40) needs l(70), so it is computed for A = 70 and above. q(60,20) needs l(80), so
        // it is computed for A = 80 and above.
        if (c.q3040) {
            EXPECT_DOUBLE_EQ(ws.SS.Value(13, 15), q(30, 70));
        } else {
            EXPECT_EQ(ws.SS.Text(13, 15), QStringLiteral("     N.A."));
        }
        if (c.q6020) {
            EXPECT_DOUBLE_EQ(ws.SS.Value(14, 15), q(60, 80));
        } else {
            EXPECT_EQ(ws.SS.Text(14, 15), QStringLiteral("     N.A."));
        }
    }
}

// A selection is made before writing, to show that writing the block leaves the cursor at row 0,
// column 1.
TEST_F(BlockTest, HeadingLineHeadingsAndFormats) {
    ws.SS.Select(20, 5);
    WriteLifeTableBlock(ws, LT, liftb(85));
    const QString headings[] = {
        QStringLiteral("       Age"),  QStringLiteral("     m(x,n)"), QStringLiteral("     q(x,n)"),
        QStringLiteral("       l(x)"), QStringLiteral("     d(x,n)"), QStringLiteral("     L(x,n)"),
        QStringLiteral("     S(x,n)"), QStringLiteral("       T(x)"), QStringLiteral("       e(x)"),
        QStringLiteral("     a(x,n)"),
    };
    for (int j = 0; j < 10; ++j) {
        EXPECT_EQ(ws.SS.Text(8, 3 + j), headings[j]);
        const CellEdges e = ws.SS.Edges(8, 3 + j);
        EXPECT_EQ(e.Top, 1);
        EXPECT_EQ(e.Bottom, 1);
        EXPECT_EQ(e.Left, 0);
        EXPECT_EQ(e.Right, 0);
    }
    EXPECT_EQ(ws.SS.Row(), 0);
    EXPECT_EQ(ws.SS.Col(), 1);
    // Formats for columns 4 to 12, which hold table columns 1 to 9. The age column 3 has no
    // format, and the summary column 15 has five decimals.
    const char* formats[] = {"0.00000", "0.00000", "0.",    "0.",   "0.",
                             "0.00000", "0.",      "0.000", "0.000"};
    for (int j = 1; j <= 9; ++j)
        EXPECT_EQ(ws.SS.ColFormat(3 + j), QString::fromLatin1(formats[j - 1]));
    EXPECT_EQ(ws.SS.ColFormat(3), QString());
    EXPECT_EQ(ws.SS.ColFormat(15), QStringLiteral("0.00000"));
    // Unrounded values, rounded by the column formats for display.
    LT(1, 1) = 0.046744;
    LT(1, 3) = 100000;
    LT(1, 8) = 71.44349;
    WriteLifeTableBlock(ws, LT, liftb(85));
    EXPECT_EQ(ws.SS.Value(9, 4), 0.046744);
    EXPECT_EQ(ws.SS.DisplayText(9, 4), QStringLiteral("0.04674"));
    EXPECT_EQ(ws.SS.DisplayText(9, 6), QStringLiteral("100000."));
    EXPECT_EQ(ws.SS.DisplayText(9, 11), QStringLiteral("71.443"));
}

// A first run writes the summary and a second run leaves it out. Columns 14 and 15, rows 8 to 14
// (7 cells each), must then be empty. l(x) of 50000 shows that the second write took place.
TEST_F(BlockTest, WithoutTheSummaryNoneOfAnEarlierRunStays) {
    WriteLifeTableBlock(ws, LT, liftb(85));
    ASSERT_EQ(ws.SS.Text(8, 14), QStringLiteral("        Summary table"));
    for (int r = 1; r <= 101; ++r) LT(r, 3) = 50000;
    WriteLifeTableBlock(ws, LT, liftb(85, false));
    for (int c : {14, 15})
        EXPECT_EQ(kalv::test::ColumnTexts(ws, c, 8, 14), std::vector<QString>(7)) << "column " << c;
    EXPECT_EQ(ws.SS.Value(9, 6), 50000);
}

// A = 0 after a 100+ table gives two rows, with row 10 as the open group. The three notes then sit
// in rows 12 to 14, and the last note uses age A - 5 = -5.
TEST_F(BlockTest, AnOpenAgeOfZeroShowsTheRowsOfAgesZeroAndOne) {
    WriteLifeTableBlock(ws, LT, liftb(100));
    WriteLifeTableBlock(ws, LT, liftb(0, false));
    EXPECT_EQ(ws.SS.Value(9, 3), 0);
    EXPECT_EQ(ws.SS.Value(10, 3), 1);
    EXPECT_EQ(ws.SS.Text(11, 3), QString());
    EXPECT_EQ(ws.SS.Text(10, 5), QStringLiteral("         ..."));
    EXPECT_EQ(ws.SS.Text(14, 4),
              QStringLiteral("Last entry of S(x,n) is S(-5+,5) = T( 0) / T(-5)"));
}

// With every l(x) zero, each summary q is 1 - 0 / 0, which the block reports as a RunError.
TEST_F(BlockTest, AZeroRadixInASummaryIsARunTimeError) {
    for (int r = 1; r <= 101; ++r) LT(r, 3) = 0;
    try {
        WriteLifeTableBlock(ws, LT, liftb(85));
        FAIL() << "no error";
    } catch (const RunError& e) {
        EXPECT_EQ(e.number(), err::Overflow);  // 0 / 0
    }
}

}  // namespace
}  // namespace kalv::app
