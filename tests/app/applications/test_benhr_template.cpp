// The BENHR worksheet: its new layout, the age labels that the open age group rewrites, and the
// census date headings that follow the months and years of the two enumerations.
#include <gtest/gtest.h>

#include "applications/benhr_layout.h"
#include "applications_test_support.h"
#include "template_test_support.h"

namespace kalv::app {
namespace {
// This file's own namespace keeps its using-directive from the files after it in a unity
// build.
namespace benhr_template_tests {

using namespace test;
using namespace benhr;

constexpr int kBENHR = 1;

class BenhrTemplate : public ApplicationTest {
  protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        globals().UntitledCounter = 0;  // the caption names the first untitled worksheet
        ws = newSheet(kBENHR);
    }
    std::unique_ptr<Worksheet> ws;
};

TEST_F(BenhrTemplate, NewWorksheetAsReviewed) {
    KALV_EXPECT_GOLDEN("new_benhr.json", WorksheetJson(*ws).toStdString());
    expectLines(*ws, {
                         {5, 1, 6, 2, 1, 1, 1, 1, 1, 0},
                         {10, 1, 11, 2, 1, 1, 0, 1, 0, 0},
                         {10, 3, 11, 3, 1, 1, 1, 1, 0, 0},
                     });
}

TEST_F(BenhrTemplate, NewWorksheetState) {
    EXPECT_EQ(ws->ComboVariableOAG, -1);
    EXPECT_EQ(ws->ComboVariableMonth1, -1);
    EXPECT_EQ(ws->ComboVariableMonth2, -1);
    for (int r = 12; r <= 29; ++r) {
        EXPECT_EQ(ws->SS.Text(r, 1), "") << r;
        EXPECT_EQ(ws->SS.Text(r, 2), "  ") << r;
        EXPECT_EQ(ws->SS.Text(r, 3), "  ") << r;
    }
    EXPECT_EQ(ws->SS.Text(12, 0), "     0-   5");
    EXPECT_EQ(ws->SS.Text(14, 0), "   10 - 15");
    EXPECT_EQ(ws->SS.Text(29, 0), "   85+");
    EXPECT_EQ(ws->SS.Text(kDateHeadingRow, 1), "");
    EXPECT_EQ(ws->SS.Text(kDateHeadingRow, 2), "");
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(ws->SS.ColFormat(c), "0") << c;
    for (int c = 0; c < ws->SS.Cols(); ++c) EXPECT_EQ(ws->SS.ColWidth(c), c == 7 ? 1428 : 1020);
}

// Column 0 of rows 24 to 30 after each open age group of the list.
TEST_F(BenhrTemplate, OpenAgeGroupLabels) {
    const QStringList rowsAbove = texts(*ws, 0, 12, 23);
    for (int code : {60, 65, 70, 75, 80, 85}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(choose(*ws, kOpenAgeGroup, QString::number(code) + "+"));
        EXPECT_EQ(ws->ComboVariableOAG, code);
        const int openRow = 24 + (code - 60) / 5;
        for (int r = 24; r <= 30; ++r) {
            const int a = 60 + 5 * (r - 24);
            const QString want = r < openRow    ? QStringLiteral("   %1 - %2").arg(a).arg(a + 5)
                                 : r == openRow ? blanks(5) + QString::number(code) + "+"
                                                : QString();
            EXPECT_EQ(ws->SS.Text(r, 0), want) << r;
        }
        EXPECT_EQ(texts(*ws, 0, 12, 23), rowsAbove);
    }
}

// An open age group far beyond the list labels no row outside the table, whatever the code.
TEST_F(BenhrTemplate, OpenAgeGroupBeyondTheListStaysInItsRows) {
    rebuildWithItem(*ws, kOpenAgeGroup, "#1000;1000+", 0);
    EXPECT_EQ(ws->ComboVariableOAG, 1000);
    EXPECT_EQ(ws->SS.Text(30, 0), blanks(4) + " 1000+");
    EXPECT_EQ(ws->SS.Text(31, 0), "");
}

TEST_F(BenhrTemplate, CensusDateHeadings) {
    struct Case {
        QString month;  // "" none chosen
        QString year;
        QString heading;
    };
    const Case cases[] = {
        {"June", "1990", "  Jun  1990"},
        {"", "1990", "    1990"},
        {"June", "", "  Jun "},
        {"June", "0", "  Jun "},
        {"December", "1985.5", "  Dec  1986"},
        {"December", "1984.5", "  Dec  1984"},
        {"May", "abc", "  May "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading.toStdString());
        auto sheet = newSheet(kBENHR);
        if (!c.month.isEmpty()) {
            ASSERT_TRUE(choose(*sheet, kMonth2, c.month));
        }
        sheet->SS.SetText(kYear2, c.year);
        EXPECT_EQ(sheet->SS.Text(kDateHeadingRow, 2), c.heading);
    }
}

// Typing a year of the first enumeration rewrites both headings.
TEST_F(BenhrTemplate, EitherYearRewritesBothHeadings) {
    ASSERT_TRUE(choose(*ws, kMonth2, "March"));
    EXPECT_EQ(ws->SS.Text(kDateHeadingRow, 1), "   ");
    EXPECT_EQ(ws->SS.Text(kDateHeadingRow, 2), "  Mar ");
    ws->SS.SetText(kDateHeadingRow, 2, "");
    ws->SS.SetText(kYear1, "1980");
    EXPECT_EQ(ws->SS.Text(kDateHeadingRow, 1), "    1980");
    EXPECT_EQ(ws->SS.Text(kDateHeadingRow, 2), "  Mar ");
    EXPECT_EQ(ws->ComboVariableMonth2, 3);
}

// A month code that names no month (as a data file may hold) or a year beyond any range shows
// an empty month and stops nothing.
TEST_F(BenhrTemplate, MonthOutsideTheListAndHugeYearsDoNotStopTheRebuild) {
    ws->ComboVariableMonth1 = 13;
    ws->ComboVariableMonth2 = -7;
    ws->SS.SetText(kYear1, "1990");
    EXPECT_EQ(ws->SS.Text(kDateHeadingRow, 1), "    1990");
    EXPECT_EQ(ws->SS.Text(kDateHeadingRow, 2), "   ");
    ws->ComboVariableMonth1 = 2;
    ws->SS.SetText(kYear1, "1e400");
    EXPECT_EQ(ws->SS.Text(kDateHeadingRow, 1), "  Feb  2147483647");
    ws->SS.SetText(kYear1, "-1e12");
    EXPECT_EQ(ws->SS.Text(kDateHeadingRow, 1), "  Feb -2147483648");
}

}  // namespace benhr_template_tests
}  // namespace
}  // namespace kalv::app
