// TIMSER and CORMOR runs with the real library and model-calculation component: both built
// libraries are registered into a temporary registry with the registration command and created
// by class id, as the program does, and the shipped "MLTQMA.csv" lies in the program folder.
// A few points of a series are matched in a New family and in a family of the library; each
// point's table has the value asked for, its summary agrees with its own l(x), a value no table
// reaches gets the component's message, and CORMOR shows for a family what TIMSER shows for the
// same value in that family.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "applications/cormor_layout.h"
#include "applications/timser_layout.h"
#include "bin_dir.h"
#include "run/run_command.h"
#include "run_test_support.h"
#include "tolerances.h"

namespace kalv::app {
namespace {

using test::Choose;
using test::RunEnvironment;

using kalv::test::kBin;

const QString kEndToEndNotice = QStringLiteral(
    " \r\n"
    "     Starting with version 4.2 or KALVENO, document style output will no longer be "
    "supported.\r\n"
    "     Enhancements and additions to the output will only appear in the worksheet.\r\n"
    "     Pre-existing application will appear as they did earlier.\r\n"
    "     This message will only appear on outputs from new applications.\r\n");

// Worksheet column of age row r (ages 0, 1, 5, 10, ...).
int ageColumn(int r) { return timser::kFirstValueColumn + r - 1; }

// The age headings above the value columns as the grid shows them.
std::vector<QString> ageHeadings(const Worksheet& ws) {
    std::vector<QString> shown;
    for (int col = ageColumn(1); col < timser::kFirstSummaryColumn; ++col)
        shown.push_back(ws.SS.DisplayText(timser::kFirstSeriesRow - 1, col));
    return shown;
}

struct CormorTimserEndToEnd : ::testing::Test {
    CormorTimserEndToEnd() {
        const std::string registry = env.programFolder().toStdString() + "registry";
        ::setenv("KALVENO_REGISTRY", registry.c_str(), 1);
        registered = regsvr("Kalvlib4.so") && regsvr("KalvModelCalc.so");
        test::writeFile(env.programFolder().toStdString() + "MLTQMA.csv",
                        test::readFile(std::string(KALV_SOURCE_DIR) + "/data/MLTQMA.csv"));
    }
    static bool regsvr(const std::string& library) {
        return std::system(
                   (kBin + "/kalv-regsvr " + kBin + "/" + library + " >/dev/null").c_str()) == 0;
    }
    std::unique_ptr<Worksheet> timser(const QString& family, const QString& output) {
        auto ws = test::TemplateWorksheet(20);
        ws->SS.SetText(timser::kTitle, QStringLiteral("Female e(0) series"));
        Choose(*ws, timser::kSex, QStringLiteral("Females"));
        Choose(*ws, timser::kFamily, family);
        Choose(*ws, timser::kIndicator, QStringLiteral("e(x)"));
        ws->SS.SetText(timser::kAge, QStringLiteral("0"));
        Choose(*ws, timser::kOutputColumn, output);
        return ws;
    }
    // 1 - l(b)/l(a) from the l(x) shown in the point's row.
    static double shownQ(const Worksheet& ws, int row, int a, int b) {
        return 1 - ws.SS.Value(row, ageColumn(b)) / ws.SS.Value(row, ageColumn(a));
    }

    RunEnvironment env;
    bool registered = false;
};

TEST_F(CormorTimserEndToEnd, TimserMatchesEachPointInTheNewAndTheLibrarysFamilies) {
    ASSERT_TRUE(registered);
    struct Case {
        const char* family;
        int K;            // age rows of a table
        double accuracy;  // of the matched e(0)
    };
    const Case cases[] = {{"New Coale-Demeny West", 22, 1e-6}, {"Coale-Demeny West", 18, 0.01}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        // l(x) by age, then e(x) by age.
        auto ws = timser(QString::fromLatin1(c.family), QStringLiteral("l(x)"));
        ws->SS.SetText(5, 8, QStringLiteral("45"));
        ws->SS.SetText(7, 8, QStringLiteral("60"));
        ws->SS.SetText(8, 8, QStringLiteral("72.5"));
        const std::vector<QString> headings = ageHeadings(*ws);
        EXPECT_EQ(headings.front(), QStringLiteral("              0 "));
        RunWorksheetCommand(*ws);
        EXPECT_EQ(ageHeadings(*ws), headings);
        EXPECT_TRUE(env.boxes.shown.empty());
        EXPECT_EQ(ws->DocStyleOutput.Text.Get(), kEndToEndNotice);
        EXPECT_TRUE(ws->SS.Text(6, 9).isEmpty());
        for (int row : {5, 7, 8}) {
            SCOPED_TRACE(row);
            EXPECT_NEAR(ws->SS.Value(row, ageColumn(1)), 100000, test::kLifeTableRounding);
            EXPECT_TRUE(ws->SS.IsNumber(row, ageColumn(c.K)));
            EXPECT_TRUE(ws->SS.Text(row, ageColumn(c.K + 1)).isEmpty());
            EXPECT_DOUBLE_EQ(ws->SS.Value(row, 34), shownQ(*ws, row, 1, 3));
            EXPECT_DOUBLE_EQ(ws->SS.Value(row, 35), shownQ(*ws, row, 5, 9));
            EXPECT_DOUBLE_EQ(ws->SS.Value(row, 36), shownQ(*ws, row, 5, 12));
            EXPECT_DOUBLE_EQ(ws->SS.Value(row, 37), shownQ(*ws, row, 5, 14));
            EXPECT_DOUBLE_EQ(ws->SS.Value(row, 38), shownQ(*ws, row, 8, 16));
            EXPECT_DOUBLE_EQ(ws->SS.Value(row, 39), shownQ(*ws, row, 14, 18));
            EXPECT_GT(ws->SS.Value(row, 32), ws->SS.Value(row, 33));
        }
        // Lower mortality at the higher e(0).
        EXPECT_GT(ws->SS.Value(5, 34), ws->SS.Value(7, 34));
        EXPECT_GT(ws->SS.Value(7, 34), ws->SS.Value(8, 34));

        Choose(*ws, timser::kOutputColumn, QStringLiteral("e(x)"));
        RunWorksheetCommand(*ws);
        EXPECT_NEAR(ws->SS.Value(5, 9), 45, c.accuracy);
        EXPECT_NEAR(ws->SS.Value(7, 9), 60, c.accuracy);
        EXPECT_NEAR(ws->SS.Value(8, 9), 72.5, c.accuracy);
        EXPECT_EQ(ws->SS.ColFormat(9), QStringLiteral("0.000"));
        EXPECT_EQ(ageHeadings(*ws), headings);
    }
}

TEST_F(CormorTimserEndToEnd, AValueNoTableReachesGetsTheMessageOfItsFamily) {
    ASSERT_TRUE(registered);
    auto ws = timser(QStringLiteral("New Orvanta General"), QStringLiteral("q(x,n)"));
    ws->SS.SetText(5, 8, QStringLiteral("60"));
    ws->SS.SetText(6, 8, QStringLiteral("10"));
    RunWorksheetCommand(*ws);
    EXPECT_TRUE(ws->SS.IsNumber(5, 9));
    EXPECT_TRUE(ws->SS.Text(6, 9).isEmpty());
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{QStringLiteral(
                  "Error: The input produced an output with a life expectancy outside the range "
                  "of 20 and 100 years.  Table calculations stopped.")});
    EXPECT_EQ(ws->DocStyleOutput.Text.Get(), kEndToEndNotice);
}

TEST_F(CormorTimserEndToEnd, CormorShowsWhatTimserShowsForTheSameValue) {
    ASSERT_TRUE(registered);
    auto cormor = test::TemplateWorksheet(19);
    cormor->SS.SetText(cormor::kTitle, QStringLiteral("Corresponding"));
    Choose(*cormor, cormor::kSex, QStringLiteral("Females"));
    cormor->SS.SetText(cormor::kMatchedValue, QStringLiteral("60"));
    Choose(*cormor, cormor::kIndicator, QStringLiteral("e(x)"));
    cormor->SS.SetText(cormor::kAge, QStringLiteral("0"));
    RunWorksheetCommand(*cormor);
    EXPECT_TRUE(env.boxes.shown.empty());
    EXPECT_EQ(cormor->DocStyleOutput.Text.Get(), kEndToEndNotice);

    const char* families[] = {"New Orvanta Latin American", "New Orvanta General",
                              "New Coale-Demeny West", "New Coale-Demeny South"};
    const int columns[] = {6, 10, 11, 14};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(families[i]);
        auto ws = timser(QString::fromLatin1(families[i]), QStringLiteral("q(x,n)"));
        ws->SS.SetText(5, 8, QStringLiteral("60"));
        RunWorksheetCommand(*ws);
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(cormor->SS.Value(6 + k, columns[i]), ws->SS.Value(5, 32 + k)) << k;
        }
    }
}

}  // namespace
}  // namespace kalv::app
