// CENCT and PROJCT runs with the real library: the built Kalvlib4.so is registered into a
// temporary registry with the registration command and created by class id, as the program
// does. Each worksheet is filled in as a user would, run, and its result cells compared with the
// numbers of the library's own report shown in the document output; the CENCT report must be
// the library's reviewed report for these inputs, and the PROJCT year selector must offer the
// run's kept years and show each year's tables as the report prints them.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <array>
#include <cstdlib>
#include <map>
#include <string>

#include "applications/cenct_layout.h"
#include "applications/projection_results.h"
#include "bin_dir.h"
#include "invented_censuses.h"
#include "run/run_command.h"
#include "run_test_support.h"

namespace kalv::app {
namespace {

using kalv::test::Choose;
using kalv::test::RunEnvironment;
using kalv::test::Type;

using kalv::test::kBin;

// The TFR the library derives from the typed rates, five times their sum, against that sum
// worked by hand; measured: the largest difference is 9e-16.
constexpr double kDerivedTfr = 5e-4;

struct PopulationEndToEnd : ::testing::Test {
    PopulationEndToEnd() {
        const std::string registry = env.programFolder().toStdString() + "registry";
        ::setenv("KALVENO_REGISTRY", registry.c_str(), 1);
        const std::string command = kBin + "/kalv-regsvr " + kBin + "/Kalvlib4.so >/dev/null";
        registered = std::system(command.c_str()) == 0;
    }
    RunEnvironment env;
    bool registered = false;
};

// A report number as the worksheet's display formats show it: ".03394" as "0.03394".
QString populationDisplayed(const QString& field) {
    if (field.startsWith(u'.')) return u'0' + field;
    if (field.startsWith(QStringLiteral("-."))) return QStringLiteral("-0") + field.mid(1);
    return field;
}

QStringList fieldsOf(const QString& text) { return text.split(u' ', Qt::SkipEmptyParts); }

// ---------------------------------------------------------------------------------------------
// CENCT: the invented censuses of 1960 and 1970, deaths from an Orvanta Latin American female
// table with e(0) = 56.

TEST_F(PopulationEndToEnd, CenctWorksheetShowsTheLibrarysTablesAndReport) {
    ASSERT_TRUE(registered);
    auto ws = kalv::test::TemplateWorksheet(4);
    Type(*ws, cenct::kTitle, QStringLiteral("INVENTED FEMALES, 1960 AND 1970"));
    Choose(*ws, cenct::kMortalityInput, QStringLiteral("Model Life Table"));
    Choose(*ws, cenct::kSex, QStringLiteral("Females"));
    Choose(*ws, cenct::kOpenAgeGroup, QStringLiteral("85+"));
    Choose(*ws, cenct::kMonth1, QStringLiteral("July"));
    Choose(*ws, cenct::kMonth2, QStringLiteral("October"));
    Type(*ws, cenct::kYear1, QStringLiteral("1960"));
    Type(*ws, cenct::kYear2, QStringLiteral("1970"));
    for (int i = 0; i < 18; ++i) {
        Type(*ws, cenct::kPopulation1.Row1 + i, cenct::kPopulation1.Col1,
             QString::number(kalv::test::kInventedFemales1960[std::size_t(i)]));
        Type(*ws, cenct::kPopulation2.Row1 + i, cenct::kPopulation2.Col1,
             QString::number(kalv::test::kInventedFemales1970[std::size_t(i)]));
    }
    Choose(*ws, cenct::kPattern, QStringLiteral("Orvanta Latin American"));
    Type(*ws, cenct::kModelValue, QStringLiteral("56"));
    Choose(*ws, cenct::kModelColumn, QStringLiteral("e(x)"));
    Type(*ws, cenct::kModelAge, QStringLiteral("0"));
    RunWorksheetCommand(*ws);
    ASSERT_TRUE(env.boxes.shown.empty()) << env.boxes.prompts().front().toStdString();

    const QString report = ws->DocStyleOutput.Text.Get();
    // The reviewed report was made with the bare title, which the library centres; the
    // program pads the title with 80 blanks, so only where the title stands may differ.
    const QStringList goldenLines =
        QString::fromStdString(
            kalv::test::readFile(std::string(KALV_SOURCE_DIR) +
                                 "/tests/library/methods/data/cenct_orvanta.res"))
            .split(u'\n');
    const QStringList reportLines = report.split(u'\n');
    ASSERT_EQ(reportLines.size(), goldenLines.size());
    for (qsizetype i = 0; i < reportLines.size(); ++i) {
        if (goldenLines[i].contains(QStringLiteral("INVENTED FEMALES"))) {
            EXPECT_EQ(reportLines[i].simplified(), goldenLines[i].simplified()) << i;
        } else {
            EXPECT_EQ(reportLines[i], goldenLines[i]) << i;
        }
    }

    // The report's age groups, totals and regression results, in the order printed.
    static const QRegularExpression group(QStringLiteral("^\\s+\\d+(-\\s*\\d+|\\+)\\s+(.*)$"));
    std::vector<QStringList> groups, ranges;
    QStringList total;
    bool inResults = false;
    for (const QString& line : report.split(u'\n')) {
        if (line.contains(QStringLiteral("REGRESSION RESULTS"))) inResults = true;
        if (line.trimmed().startsWith(QStringLiteral("TOTAL"))) total = fieldsOf(line).mid(1);
        const QRegularExpressionMatch m = group.match(line);
        if (!m.hasMatch()) continue;
        (inResults ? ranges : groups).push_back(fieldsOf(m.captured(2)));
    }
    ASSERT_EQ(groups.size(), 18u);
    ASSERT_EQ(ranges.size(), 9u);

    const WorksheetModel& SS = ws->SS;
    EXPECT_EQ(SS.Text(14, 9), QStringLiteral("  Jul  1960"));
    EXPECT_EQ(SS.Text(14, 10), QStringLiteral("  Oct  1970"));
    EXPECT_EQ(SS.Text(32, 8), QStringLiteral("       85 +"));
    for (std::size_t k = 0; k < groups.size(); ++k) {
        const int row = 15 + int(k);
        SCOPED_TRACE(row);
        const QStringList& f = groups[k];
        ASSERT_GE(f.size(), 5);
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(SS.DisplayText(row, 9 + j), populationDisplayed(f[j])) << j;
        if (k < 16) {
            ASSERT_EQ(f.size(), 8);
            for (int j = 0; j < 3; ++j) {
                EXPECT_EQ(SS.DisplayText(row, 15 + j), populationDisplayed(f[5 + j])) << j;
            }
        } else {
            EXPECT_EQ(SS.Text(row, 15), QString());
        }
    }
    EXPECT_EQ(SS.Text(34, 8), QStringLiteral("     Total"));
    ASSERT_EQ(total.size(), 3);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(SS.DisplayText(34, 9 + j), populationDisplayed(total[j]));
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        const int row = 16 + int(k);
        SCOPED_TRACE(row);
        ASSERT_EQ(ranges[k].size(), 7);
        for (int j = 0; j < 7; ++j) {
            EXPECT_EQ(SS.DisplayText(row, 20 + j), populationDisplayed(ranges[k][j])) << j;
        }
    }
    EXPECT_EQ(SS.Text(16, 19), QStringLiteral("      5 - 60"));
    EXPECT_EQ(SS.Text(24, 19), QStringLiteral("    15 - 70"));
    EXPECT_EQ(SS.TopRow(), 11);
}

TEST_F(PopulationEndToEnd, CenctErrorOfTheLibraryReachesTheUser) {
    ASSERT_TRUE(registered);
    auto ws = kalv::test::TemplateWorksheet(4);
    Choose(*ws, cenct::kOpenAgeGroup, QStringLiteral("65+"));
    for (int i = 0; i < 14; ++i) {
        Type(*ws, cenct::kPopulation1.Row1 + i, cenct::kPopulation1.Col1,
             QString::number(kalv::test::kInventedFemales1960[std::size_t(i)]));
        Type(*ws, cenct::kPopulation2.Row1 + i, cenct::kPopulation2.Col1,
             QString::number(kalv::test::kInventedFemales1970[std::size_t(i)]));
    }
    Type(*ws, cenct::kYear1, QStringLiteral("1970"));
    Type(*ws, cenct::kYear2, QStringLiteral("1960"));
    Choose(*ws, cenct::kMonth1, QStringLiteral("July"));
    Choose(*ws, cenct::kMonth2, QStringLiteral("July"));
    RunWorksheetCommand(*ws);
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{QStringLiteral("Error: The year of the first enumeration "
                                                  "cannot be greater than the second year.")});
    EXPECT_EQ(ws->SS.Text(15, 8), QStringLiteral("       0 +"));
    EXPECT_FALSE(ws->DocStyleOutput.Text.Get().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// PROJCT: a young population of 2000 projected to 2012 with the West pattern, shown every five
// years.

// The rows of one table of the report: the lines after the heading that ends with `title`, up
// to the next page mark.
std::vector<QStringList> reportTable(const QString& report, const QString& title) {
    std::vector<QStringList> rows;
    bool inside = false;
    for (const QString& line : report.split(u'\n')) {
        if (line.startsWith(u'$')) {
            inside = line.trimmed().endsWith(title);
            continue;
        }
        if (!inside) continue;
        const QStringList f = fieldsOf(line);
        bool number = false;
        if (!f.isEmpty()) f[0].left(f[0].size() - (f[0].endsWith(u'+') ? 1 : 0)).toInt(&number);
        if (number || (!f.isEmpty() && f[0] == QStringLiteral("TOTAL"))) rows.push_back(f);
    }
    return rows;
}

// A report count as the worksheet's format "0" shows it: "126792." as "126792".
QString count(const QString& field) { return field.endsWith(u'.') ? field.chopped(1) : field; }

TEST_F(PopulationEndToEnd, ProjctWorksheetShowsTheLibrarysTablesForEveryKeptYear) {
    ASSERT_TRUE(registered);
    auto ws = kalv::test::TemplateWorksheet(14);
    Type(*ws, 1, 1, QStringLiteral("TEST COUNTRY PROJECTION"));
    Type(*ws, 3, 3, QStringLiteral("2000"));
    Choose(*ws, 4, 3, QStringLiteral("July"));
    Type(*ws, 5, 3, QStringLiteral("1"));
    Type(*ws, 6, 3, QStringLiteral("2012"));
    Type(*ws, 7, 3, QStringLiteral("5"));
    Choose(*ws, 9, 3, QStringLiteral("80+"));
    Type(*ws, 10, 3, QStringLiteral("1.05"));
    Choose(*ws, 11, 3, QStringLiteral("Coale-Demeny West"));
    const std::array<double, 17> males = {612000, 560000, 515000, 470000, 430000, 390000,
                                          350000, 310000, 270000, 232000, 196000, 162000,
                                          130000, 100000, 73000,  49000,  52000};
    const std::array<double, 17> females = {598000, 549000, 507000, 465000, 428000, 391000,
                                            353000, 315000, 277000, 240000, 205000, 172000,
                                            141000, 111000, 84000,  59000,  71000};
    const std::array<double, 17> pattern = {6, 4, 3, 8, 16, 18, 14,  10, 7,
                                            5, 4, 3, 2, 1,  1,  0.5, 0.5};
    for (int g = 0; g < 17; ++g) {
        Type(*ws, 5 + g, 7, QString::number(males[std::size_t(g)]));
        Type(*ws, 5 + g, 8, QString::number(females[std::size_t(g)]));
        Type(*ws, 43 + g, 7, QString::number(pattern[std::size_t(g)]));
        Type(*ws, 43 + g, 8, QString::number(pattern[std::size_t(g)]));
    }
    const char* asfr1[] = {"0.120", "0.260", "0.250", "0.200", "0.140", "0.060", "0.010"};
    const char* asfr2[] = {"0.090", "0.220", "0.210", "0.160", "0.100", "0.040", "0.008"};
    for (int i = 0; i < 7; ++i) {
        Type(*ws, 30 + i, 7, QString::fromLatin1(asfr1[i]));
        Type(*ws, 30 + i, 8, QString::fromLatin1(asfr2[i]));
    }
    const char* initial[] = {"5.2", "58", "61.5", "-4000", "-3000"};
    const char* final[] = {"4.14", "64", "68", "-2000", "-1500"};
    for (int c = 0; c < 5; ++c) {
        Type(*ws, 8, 12 + c, QString::fromLatin1(initial[c]));
        Type(*ws, 11, 12 + c, QString::fromLatin1(final[c]));
    }
    env.boxes.shown.clear();
    RunWorksheetCommand(*ws);
    ASSERT_TRUE(env.boxes.shown.empty()) << env.boxes.prompts().front().toStdString();
    const QString report = ws->DocStyleOutput.Text.Get();
    ASSERT_TRUE(report.contains(QStringLiteral("COHORT-COMPONENT PROJECTION FOR TEST COUNTRY")));
    const WorksheetModel& SS = ws->SS;

    // The base-year summary against the report's first table, the first seventeen age-group
    // lines of the report.
    std::vector<QStringList> baseRows;
    static const QRegularExpression ageRow(QStringLiteral("^\\s+\\d+ (- ?\\s*\\d+|\\+)\\s"));
    for (const QString& line : report.split(u'\n')) {
        if (baseRows.size() < 17 && ageRow.match(line).hasMatch())
            baseRows.push_back(fieldsOf(line));
    }
    ASSERT_EQ(baseRows.size(), 17u);
    for (int g = 0; g < 17; ++g) {
        EXPECT_EQ(SS.Value(5 + g, 9), count(baseRows[std::size_t(g)].back()).toDouble()) << g;
    }
    EXPECT_EQ(SS.Value(24, 9), 9867000);
    EXPECT_NEAR(SS.Value(38, 7), 5.2, kDerivedTfr);
    EXPECT_NEAR(SS.Value(38, 8), 4.14, kDerivedTfr);
    EXPECT_EQ(SS.Value(61, 7), 103);
    // The two entries of 0.5 make the pattern read as proportions, whose sum is far from 1.
    EXPECT_EQ(SS.Text(67, 6), QStringLiteral(" Warning: sum of proportions not 1.0"));

    // The selector offers the kept years, the base year first.
    const ProjectionRunResults* kept = FindProjectionResults(*ws);
    ASSERT_NE(kept, nullptr);
    QStringList years;
    for (int k = 1; k <= 101 && kept->Years[std::size_t(k)] != 0; ++k)
        years << QString::number(kept->Years[std::size_t(k)]);
    ASSERT_GE(years.size(), 3);
    EXPECT_EQ(years.front(), QStringLiteral("2000"));
    EXPECT_TRUE(years.contains(QStringLiteral("2005")));
    QString list;
    for (int k = 0; k < years.size(); ++k)
        list += (k ? QStringLiteral("|#") : QStringLiteral("#")) + QString::number(k + 1) + u';' +
                years[k];
    EXPECT_EQ(ws->ComboFill, list);
    EXPECT_EQ(SS.Value(3, 20), 2000);

    // Each kept year: its tables as the report prints them.
    for (int k = 0; k < years.size(); ++k) {
        const QString& year = years[k];
        SCOPED_TRACE(year.toStdString());
        if (k > 0) Choose(*ws, 3, 20, year);
        const QString date = QStringLiteral(" 1 JUL ") + year;
        EXPECT_TRUE(SS.Text(5, 18).endsWith(QStringLiteral(" 1  Jul ") + year))
            << SS.Text(5, 18).toStdString();

        // Single years: four fields per age, two ages to a line.
        std::map<int, QStringList> byAge;
        for (const QStringList& f :
             reportTable(report, QStringLiteral("POPULATION BY SINGLE YEAR OF AGE: ") + date)) {
            for (int i = 0; i + 3 < f.size(); i += 4) {
                const QString age = f[i].endsWith(u'+') ? f[i].chopped(1) : f[i];
                byAge[age.toInt()] = f.mid(i + 1, 3);
            }
        }
        ASSERT_EQ(byAge.size(), 81u);
        for (const auto& [age, f] : byAge) {
            for (int s = 0; s < 3; ++s) {
                EXPECT_EQ(SS.DisplayText(8 + age, 19 + s), count(f[s])) << age << " " << s;
            }
        }
        EXPECT_EQ(SS.Text(88, 18), QStringLiteral("        80+"));

        // Five-year groups: absolute numbers and percentages, the total one row lower.
        const std::vector<QStringList> groups =
            reportTable(report, QStringLiteral("POPULATION IN FIVE-YEAR AGE GROUPS: ") + date);
        ASSERT_EQ(groups.size(), 18u);
        for (int n = 0; n < 18; ++n) {
            const int row = n < 17 ? 10 + n : 28;
            const QStringList& f = groups[std::size_t(n)];
            ASSERT_EQ(f.size(), 7);
            for (int s = 0; s < 3; ++s) {
                EXPECT_EQ(SS.DisplayText(row, 24 + s), count(f[1 + s])) << row;
                EXPECT_EQ(SS.DisplayText(row, 27 + s), f[4 + s]) << row;
            }
        }
        // The vital statistics of the year before, from the second kept year on.
        if (k == 0) {
            EXPECT_EQ(SS.Text(10, 31), QString());
        } else {
            EXPECT_EQ(SS.Text(10, 31), QStringLiteral("    Births"));
            EXPECT_GT(SS.Value(10, 34), 0);
        }
    }
}

}  // namespace
}  // namespace kalv::app
