// BENHR, STABLE and PRESTO worksheets run with the real library: the built Kalvlib4.so is
// registered into a temporary registry with the registration command and created by class id,
// as the program does. Each worksheet is filled in as a user would, run, and its cells compared
// with the library's own report of the same run, which must be the library's reviewed report
// for these inputs.
#include <gtest/gtest.h>

#include <QStringList>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "applications/benhr_layout.h"
#include "applications/stable_layout.h"
#include "bin_dir.h"
#include "invented_censuses.h"
#include "run/run_command.h"
#include "run_test_support.h"
#include "tolerances.h"

namespace kalv::app {
namespace {

using kalv::test::Choose;
using kalv::test::RunEnvironment;

// The hair by which a value that lies at a half of the last printed decimal may miss that half.
constexpr double kHairAtTheHalf = 1e-9;

using kalv::test::kBin;

std::string populationGolden(const char* name) {
    return kalv::test::readFile(std::string(KALV_SOURCE_DIR) + "/tests/library/methods/data/" +
                                name);
}

struct PopulationRunsEndToEnd : ::testing::Test {
    PopulationRunsEndToEnd() {
        const std::string registry = env.programFolder().toStdString() + "registry";
        ::setenv("KALVENO_REGISTRY", registry.c_str(), 1);
        const std::string command = kBin + "/kalv-regsvr " + kBin + "/Kalvlib4.so >/dev/null";
        registered = std::system(command.c_str()) == 0;
    }
    RunEnvironment env;
    bool registered = false;
};

QStringList lines(const QString& report) { return report.split(u'\n'); }

// The report is the reviewed one line for line, except where the title stands: the run passes
// the title followed by blanks, so the report prints it flush left in its field, while the
// reviewed reports were written with the bare title, which the field prints flush right.
void ExpectReviewedReport(const QString& report, std::string reviewed, const QString& title) {
    const QStringList got = lines(report);
    const QStringList want = lines(QString::fromStdString(reviewed));
    ASSERT_EQ(got.size(), want.size());
    for (int i = 0; i < got.size(); ++i) {
        if (want[i].contains(title)) {
            EXPECT_TRUE(got[i].contains(title)) << i;
            EXPECT_EQ(got[i].simplified(), want[i].simplified()) << i;
        } else {
            EXPECT_EQ(got[i], want[i]) << "line " << i;
        }
    }
}

// The fields of a report line after its first `skip` characters, without the footnote marks.
QStringList fields(const QString& line, int skip = 0) {
    QStringList f = line.mid(skip).split(u' ', Qt::SkipEmptyParts);
    f.removeIf([](const QString& s) { return s.startsWith(u'/'); });
    return f;
}

// A report number as the worksheet's display formats show it: ".04674" as "0.04674".
QString runsDisplayed(const QString& field) {
    return field.startsWith(u'.') ? u'0' + field : field;
}

// A cell shows what the report prints. The worksheet's display formats round a half away from
// zero on the number's 15-digit form, the report on its exact value, so a value within a hair of
// a half may show one unit apart; it must then lie at that half.
void ExpectShownAsPrinted(const Worksheet& ws, int row, int col, const QString& printed) {
    const QString shown = ws.SS.DisplayText(row, col);
    if (shown == printed) return;
    const int point = printed.indexOf(u'.');
    const int decimals = point < 0 ? 0 : int(printed.size()) - point - 1;
    EXPECT_NEAR(ws.SS.Value(row, col), printed.toDouble(),
                0.5 * std::pow(10.0, -decimals) + kHairAtTheHalf)
        << "(" << row << "," << col << ") shows " << shown.toStdString() << ", printed "
        << printed.toStdString();
}

int lineStartingWith(const QStringList& report, const QString& start, int from = 0) {
    for (int i = from; i < report.size(); ++i)
        if (report[i].startsWith(start)) return i;
    return -1;
}

// --- BENHR ------------------------------------------------------------------------------------

TEST_F(PopulationRunsEndToEnd, BenhrWorksheetShowsTheLibrarysReport) {
    ASSERT_TRUE(registered);
    auto ws = kalv::test::TemplateWorksheet(1);
    ws->SS.SetText(benhr::kTitle, QStringLiteral("BENHR TEST DATA"));
    Choose(*ws, benhr::kOpenAgeGroup, QStringLiteral("75+"));
    Choose(*ws, benhr::kMonth1, QStringLiteral("March"));
    Choose(*ws, benhr::kMonth2, QStringLiteral("September"));
    ws->SS.SetText(benhr::kYear1, QStringLiteral("1980"));
    ws->SS.SetText(benhr::kYear2, QStringLiteral("1990"));
    // A growing population with registration that falls off with age, to 17 significant digits.
    for (int k = 1; k <= 18; ++k) {
        const double p1 = 120000.0 * std::pow(0.9, k - 1) + 500.0 * k;
        const double p2 = p1 * std::exp((0.025 - 0.0007 * k) * 10.5);
        const double d = std::sqrt(p1 * p2) * 10.5 * (0.002 + 0.0004 * std::exp(0.35 * (k - 1))) *
                         (0.95 - 0.01 * k);
        ws->SS.SetText(benhr::kPopulation1.Row1 - 1 + k, benhr::kPopulation1.Col1,
                       QString::number(p1, 'g', 17));
        ws->SS.SetText(benhr::kPopulation2.Row1 - 1 + k, benhr::kPopulation2.Col1,
                       QString::number(p2, 'g', 17));
        ws->SS.SetText(benhr::kDeaths.Row1 - 1 + k, benhr::kDeaths.Col1,
                       QString::number(d, 'g', 17));
    }
    RunWorksheetCommand(*ws);
    EXPECT_TRUE(env.boxes.shown.empty());

    const QString report = ws->DocStyleOutput.Text.Get();
    ExpectReviewedReport(report, populationGolden("benhr_75plus.res"),
                         QStringLiteral("BENHR TEST DATA"));

    // Rows of 0-5 to 75+: population growth, intercensal death rate, completeness, adjusted
    // death rate and e(x) as printed, "..." where the report prints dots.
    const QStringList r = lines(report);
    const int first = lineStartingWith(r, QStringLiteral("      0- 5"));
    ASSERT_GE(first, 0);
    for (int k = 1; k <= 16; ++k) {
        SCOPED_TRACE(k);
        const QStringList f = fields(r[first + k - 1], 12);
        ASSERT_EQ(f.size(), 8);
        const int row = 11 + k;
        EXPECT_EQ(ws->SS.DisplayText(row, 5), runsDisplayed(f[2]));
        EXPECT_EQ(ws->SS.DisplayText(row, 6), runsDisplayed(f[4]));
        if (f[5] == QStringLiteral("..."))
            EXPECT_EQ(ws->SS.Text(row, 7), QStringLiteral("           ..."));
        else
            EXPECT_EQ(ws->SS.DisplayText(row, 7), runsDisplayed(f[5]));
        EXPECT_EQ(ws->SS.DisplayText(row, 8), runsDisplayed(f[6]));
        if (f[7] == QStringLiteral("..."))
            EXPECT_EQ(ws->SS.Text(row, 9), QStringLiteral("           ..."));
        else
            EXPECT_EQ(ws->SS.DisplayText(row, 9), f[7]);
    }
    EXPECT_EQ(ws->SS.Text(28, 5), QString());
    // TOTAL 1045638. 1295225. 0.02039 117761.
    const QStringList total = fields(r[lineStartingWith(r, QStringLiteral("     TOTAL"))], 10);
    ASSERT_EQ(total.size(), 4);
    EXPECT_EQ(ws->SS.DisplayText(31, 1) + u'.', total[0]);
    EXPECT_EQ(ws->SS.DisplayText(31, 2) + u'.', total[1]);
    EXPECT_EQ(ws->SS.DisplayText(31, 5), total[2]);
    EXPECT_EQ(ws->SS.DisplayText(31, 3) + u'.', total[3]);
    // (1) ... E(75) ASSUMED EQUAL TO  8.280, (2) ... MEDIAN COMPLETENESS OF 1.092
    EXPECT_EQ(ws->SS.Text(33, 0),
              QStringLiteral("(1) For calculation purposes, e(75) assumed equal to  8.28"));
    EXPECT_EQ(ws->SS.Text(34, 0), QStringLiteral("(2) Based on median completeness of  1.092"));
}

// --- STABLE -----------------------------------------------------------------------------------

constexpr std::array<double, 21> kFemaleQ = {0.03500, 0.00900, 0.00219, 0.00231, 0.00250, 0.00282,
                                             0.00334, 0.00419, 0.00557, 0.00782, 0.01149, 0.01744,
                                             0.02708, 0.04262, 0.06745, 0.10660, 0.16701, 0.25697,
                                             0.38342, 0.54528, 0.72338};

TEST_F(PopulationRunsEndToEnd, StableWorksheetShowsTheLibrarysReport) {
    ASSERT_TRUE(registered);
    auto ws = kalv::test::TemplateWorksheet(15);
    ws->SS.SetText(1, 1, QStringLiteral("STABLE TEST"));
    Choose(*ws, stable::kSex, QStringLiteral("Females"));
    Choose(*ws, stable::kDataType, QStringLiteral("q(x,n)"));
    ws->SS.SetText(stable::kGrowthRate, QStringLiteral("0.02"));
    Choose(*ws, stable::kOpenAgeGroup, QStringLiteral("80+"));
    for (std::size_t i = 0; i < kFemaleQ.size(); ++i)
        ws->SS.SetText(9 + int(i), 1, QString::number(kFemaleQ[i], 'f', 5));
    RunWorksheetCommand(*ws);
    EXPECT_TRUE(env.boxes.shown.empty());

    const QString report = ws->DocStyleOutput.Text.Get();
    ExpectReviewedReport(report, populationGolden("stable_female_q_80.res"),
                         QStringLiteral("STABLE TEST"));
    const QStringList r = lines(report);

    // The life table, ages 0 to 80+.
    int row = 9;
    for (const QString& line : r) {
        const QStringList f = fields(line);
        bool isAge = false;
        if (f.size() == 10) f[0].toInt(&isAge);
        if (!isAge) continue;
        SCOPED_TRACE(row);
        EXPECT_EQ(ws->SS.DisplayText(row, 3), f[0]);
        for (int j = 1; j <= 9; ++j) {
            if (f[j] == QStringLiteral("....."))
                EXPECT_EQ(ws->SS.Text(row, 3 + j), QStringLiteral("         ..."));
            else
                ExpectShownAsPrinted(*ws, row, 3 + j, runsDisplayed(f[j]));
        }
        ++row;
    }
    EXPECT_EQ(row, 27);

    // The stable distribution: "  0 -  1   0.02547   1   0.02547" down to "  80+   0.02483".
    const int first = lineStartingWith(r, QStringLiteral("      0 -  1"));
    ASSERT_GE(first, 0);
    for (int k = 1; k <= 18; ++k) {
        SCOPED_TRACE(k);
        const QStringList f = fields(r[first + k - 1], 12);
        EXPECT_EQ(ws->SS.DisplayText(8 + k, 15), f[0]);
        if (k < 18) {
            ASSERT_EQ(f.size(), 3);
            EXPECT_EQ(ws->SS.DisplayText(8 + k, 16), f[1]);
            EXPECT_EQ(ws->SS.DisplayText(8 + k, 17), f[2]);
        } else {
            EXPECT_EQ(f.size(), 1);
            EXPECT_EQ(ws->SS.Text(26, 14), QStringLiteral("       80+"));
        }
    }
    // BIRTH RATE = 0.02651, DEATH RATE = 0.00651
    EXPECT_EQ(QStringLiteral("BIRTH RATE = ") + ws->SS.DisplayText(4, 5),
              r[lineStartingWith(r, QStringLiteral("                  BIRTH RATE"))].trimmed());
    EXPECT_EQ(QStringLiteral("DEATH RATE = ") + ws->SS.DisplayText(5, 5),
              r[lineStartingWith(r, QStringLiteral("                  DEATH RATE"))].trimmed());
}

// --- PRESTO -----------------------------------------------------------------------------------

TEST_F(PopulationRunsEndToEnd, PrestoWorksheetShowsTheLibrarysReport) {
    ASSERT_TRUE(registered);
    auto ws = kalv::test::TemplateWorksheet(13);
    ws->SS.SetText(1, 1, QStringLiteral("INVENTED FEMALES, 1960 AND 1970"));
    Choose(*ws, 3, 2, QStringLiteral("Females"));
    Choose(*ws, 4, 2, QStringLiteral("Orvanta Latin American"));
    ws->SS.SetText(8, 2, QStringLiteral("85000"));
    Choose(*ws, 9, 2, QStringLiteral("l(x)"));
    ws->SS.SetText(10, 2, QStringLiteral("5"));
    ws->SS.SetText(14, 2, QStringLiteral("90000"));
    ws->SS.SetText(15, 2, QStringLiteral("85000"));
    Choose(*ws, 18, 2, QStringLiteral("July"));
    ws->SS.SetText(19, 2, QStringLiteral("1960"));
    Choose(*ws, 20, 2, QStringLiteral("October"));
    ws->SS.SetText(21, 2, QStringLiteral("1970"));
    Choose(*ws, 22, 2, QStringLiteral("85+"));
    for (int k = 1; k <= 18; ++k) {
        ws->SS.SetText(8 + k, 5,
                       QString::number(kalv::test::kInventedFemales1960[std::size_t(k - 1)]));
        ws->SS.SetText(8 + k, 6,
                       QString::number(kalv::test::kInventedFemales1970[std::size_t(k - 1)]));
    }
    RunWorksheetCommand(*ws);
    EXPECT_TRUE(env.boxes.shown.empty());

    // The reviewed report was written with a model title, which the run passes only for the
    // user-defined model; it shows in the title of the plot alone.
    const QString report = ws->DocStyleOutput.Text.Get();
    std::string reviewed = populationGolden("presto_orvanta.res");
    const std::string own = "OWN PATTERN";
    reviewed.replace(reviewed.find(own), own.size(), std::string(own.size(), ' '));
    ExpectReviewedReport(report, reviewed, QStringLiteral("INVENTED FEMALES, 1960 AND 1970"));
    const QStringList r = lines(report);

    // Characteristics and regression points: 0-5 to 75-80 with their points at 5 to 80, then
    // 80-85 and 85+, whose growth rates the run takes from the populations itself.
    const int first = lineStartingWith(r, QStringLiteral("      0- 5"));
    ASSERT_GE(first, 0);
    for (int k = 1; k <= 18; ++k) {
        SCOPED_TRACE(k);
        const QStringList f = fields(r[first + k - 1], 10);
        ASSERT_EQ(f.size(), k <= 16 ? 9 : 3);
        EXPECT_EQ(ws->SS.DisplayText(8 + k, 7), f[2]);
        if (k > 16) continue;
        EXPECT_EQ(ws->SS.DisplayText(8 + k, 9), f[3]);
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(ws->SS.DisplayText(8 + k, 10 + j), f[4 + j]) << "column " << 10 + j;
    }
    const QStringList total = fields(r[lineStartingWith(r, QStringLiteral("     TOTAL"))], 10);
    EXPECT_EQ(ws->SS.Value(28, 5), 1085708);
    EXPECT_EQ(ws->SS.Value(28, 6), 1417461);
    EXPECT_EQ(QString::number(ws->SS.Value(28, 7), 'f', 5), total[2]);
    // ASSOCIATED VALUES I(1)= 90921.;  I(5)= 85000.;  E(0)= 56.00;  E(5)= 60.69
    EXPECT_EQ(ws->SS.Value(32, 5), 90921);
    EXPECT_EQ(ws->SS.Value(33, 5), 85000);
    EXPECT_EQ(ws->SS.Value(34, 5), 56.00);
    EXPECT_EQ(ws->SS.Value(35, 5), 60.69);

    // Regression results of the nine ranges.
    const int results = lineStartingWith(r, QStringLiteral("     5-60  "));
    ASSERT_GE(results, 0);
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        const QStringList f = fields(r[results + n - 1], 11);
        ASSERT_EQ(f.size(), 9);
        for (int j = 0; j < 9; ++j)
            EXPECT_EQ(ws->SS.DisplayText(8 + n, 17 + j), f[j]) << "column " << 17 + j;
        // The adult mortality of the adjusted table lies between 0 and 1, q(15,45) above q(15,35).
        EXPECT_GT(ws->SS.Value(8 + n, 26), 0);
        EXPECT_LT(ws->SS.Value(8 + n, 26), ws->SS.Value(8 + n, 27));
        EXPECT_LT(ws->SS.Value(8 + n, 27), 1);
    }
    EXPECT_EQ(ws->SS.Text(9, 16), QStringLiteral("      5 - 60"));

    // The distributions: observed, nine adjusted and nine ratio rows of each table, to three
    // decimals as printed (a ratio of 10 or more prints a star and is skipped).
    auto compareTable = [&](int observedLine, int firstCol, int groups) {
        for (int i = 0; i < 19; ++i) {
            const int line = observedLine + (i == 0 ? 0 : i <= 9 ? i + 1 : i + 2);
            const int row = 8 + i;
            const QStringList f = fields(r[line]);
            ASSERT_GE(f.size(), groups) << r[line].toStdString();
            for (int g = 0; g < groups; ++g) {
                const QString printed = f[f.size() - groups + g];
                if (printed.contains(u'*')) continue;
                EXPECT_NEAR(ws->SS.Value(row, firstCol + g), printed.toDouble(),
                            kalv::test::kPrintedTo3Decimals + kalv::test::kRoundingNoise)
                    << "row " << row << " column " << firstCol + g;
            }
        }
    };
    const int fiveYear = lineStartingWith(r, QStringLiteral(" OBSERVED   "));
    ASSERT_GE(fiveYear, 0);
    compareTable(fiveYear, 39, 18);
    const int broad = lineStartingWith(r, QStringLiteral("                            OBSERVED"));
    ASSERT_GE(broad, 0);
    compareTable(broad, 31, 5);
    EXPECT_EQ(ws->SS.Text(7, 56), QStringLiteral("        85+"));
}

TEST_F(PopulationRunsEndToEnd, PrestoLibraryErrorReachesTheUserAfterTheResults) {
    ASSERT_TRUE(registered);
    auto ws = kalv::test::TemplateWorksheet(13);
    ws->SS.SetText(1, 1, QStringLiteral("No survivorship"));
    Choose(*ws, 3, 2, QStringLiteral("Females"));
    Choose(*ws, 4, 2, QStringLiteral("Orvanta Latin American"));
    ws->SS.SetText(8, 2, QStringLiteral("85000"));
    Choose(*ws, 9, 2, QStringLiteral("l(x)"));
    ws->SS.SetText(10, 2, QStringLiteral("5"));
    Choose(*ws, 18, 2, QStringLiteral("July"));
    ws->SS.SetText(19, 2, QStringLiteral("1960"));
    Choose(*ws, 20, 2, QStringLiteral("October"));
    ws->SS.SetText(21, 2, QStringLiteral("1970"));
    Choose(*ws, 22, 2, QStringLiteral("85+"));
    for (int k = 1; k <= 18; ++k) {
        ws->SS.SetText(8 + k, 5,
                       QString::number(kalv::test::kInventedFemales1960[std::size_t(k - 1)]));
        ws->SS.SetText(8 + k, 6,
                       QString::number(kalv::test::kInventedFemales1970[std::size_t(k - 1)]));
    }
    RunWorksheetCommand(*ws);
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{QStringLiteral(
                  "Error: Invalid or blank entry chosen for survivorship to age 1 and/or age 5.  "
                  "Values must be between 1 and 100000 and survivorship to age 1 must be greater "
                  "than age 5.")});
    // Every growth rate from the populations: 0.02701 for 0-5, as a successful run prints it.
    EXPECT_EQ(ws->SS.DisplayText(9, 7), QStringLiteral("0.02701"));
    EXPECT_EQ(ws->SS.DisplayText(26, 7), QStringLiteral("0.02402"));
    EXPECT_TRUE(ws->DocStyleOutput.Text.Get().contains(QStringLiteral("PSTAR1 AND PSTAR5 MUST")));
}

// Bad input of every kind reaches the user as the message of its code, whatever the library
// then finds; nothing else is shown and the run ends normally.
TEST_F(PopulationRunsEndToEnd, BadInputGetsTheMessageOfItsCode) {
    ASSERT_TRUE(registered);
    struct Case {
        const char* what;
        int application;
        std::function<void(Worksheet&)> spoil;
        QString message;
    };
    auto benhr = [](Worksheet& ws) {
        Choose(ws, 3, 2, QStringLiteral("70+"));
        Choose(ws, 7, 1, QStringLiteral("March"));
        Choose(ws, 7, 2, QStringLiteral("March"));
        ws.SS.SetText(8, 1, QStringLiteral("1980"));
        ws.SS.SetText(8, 2, QStringLiteral("1990"));
        for (int k = 1; k <= 18; ++k) {
            ws.SS.SetText(11 + k, 1,
                          QString::number(kalv::test::kInventedFemales1960[std::size_t(k - 1)]));
            ws.SS.SetText(11 + k, 2,
                          QString::number(kalv::test::kInventedFemales1970[std::size_t(k - 1)]));
            ws.SS.SetText(11 + k, 3, QStringLiteral("500"));
        }
    };
    auto stable = [](Worksheet& ws) {
        Choose(ws, 3, 2, QStringLiteral("Females"));
        Choose(ws, 4, 2, QStringLiteral("q(x,n)"));
        ws.SS.SetText(5, 2, QStringLiteral("0.02"));
        for (std::size_t i = 0; i < kFemaleQ.size(); ++i)
            ws.SS.SetText(9 + int(i), 1, QString::number(kFemaleQ[i], 'f', 5));
    };
    auto presto = [](Worksheet& ws) {
        Choose(ws, 3, 2, QStringLiteral("Females"));
        Choose(ws, 4, 2, QStringLiteral("Coale-Demeny West"));
        ws.SS.SetText(8, 2, QStringLiteral("52"));
        Choose(ws, 9, 2, QStringLiteral("e(x)"));
        ws.SS.SetText(10, 2, QStringLiteral("10"));
        ws.SS.SetText(14, 2, QStringLiteral("90000"));
        ws.SS.SetText(15, 2, QStringLiteral("85000"));
        Choose(ws, 18, 2, QStringLiteral("July"));
        ws.SS.SetText(19, 2, QStringLiteral("1960"));
        Choose(ws, 20, 2, QStringLiteral("October"));
        ws.SS.SetText(21, 2, QStringLiteral("1970"));
        Choose(ws, 22, 2, QStringLiteral("85+"));
        for (int k = 1; k <= 18; ++k) {
            ws.SS.SetText(8 + k, 5,
                          QString::number(kalv::test::kInventedFemales1960[std::size_t(k - 1)]));
            ws.SS.SetText(8 + k, 6,
                          QString::number(kalv::test::kInventedFemales1970[std::size_t(k - 1)]));
        }
    };
    const QString months =
        QStringLiteral("Error: Invalid or blank entry chosen for \"Month1\" and/or \"Month2\".");
    const QString years = QStringLiteral(
        "Error: The year of the first enumeration cannot be greater than the second year.");
    const Case cases[] = {
        {"BENHR: a month outside 1 to 12", 1,
         [&](Worksheet& ws) {
             benhr(ws);
             ws.ComboVariableMonth2 = 13;
         },
         months},
        {"BENHR: years the wrong way round", 1,
         [&](Worksheet& ws) {
             benhr(ws);
             ws.SS.SetText(8, 2, QStringLiteral("1970"));
         },
         years},
        {"BENHR: no open age group", 1,
         [&](Worksheet& ws) {
             benhr(ws);
             ws.ComboVariableOAG = -1;
         },
         QStringLiteral("Error: Open age group must have a value between 60+ and 85+.")},
        {"STABLE: a rate above one", 15,
         [&](Worksheet& ws) {
             stable(ws);
             ws.SS.SetText(5, 2, QStringLiteral("1.5"));
         },
         QStringLiteral("Error:  Rate of natural increase is either missing or greater than one, "
                        "indicating a growth rate over 100%.  Enter value as a proportion less "
                        "than one.")},
        {"STABLE: text among the probabilities", 15,
         [&](Worksheet& ws) {
             stable(ws);
             ws.SS.SetText(15, 1, QStringLiteral("high"));
         },
         QStringLiteral("Error: Input value(s) outside the range of 0 and 1") + u'\r' +
             QStringLiteral("or") + u'\r' + QStringLiteral("values are missing.")},
        {"STABLE: no sex chosen", 15,
         [&](Worksheet& ws) {
             stable(ws);
             ws.ComboVariableSex = -1;
         },
         QStringLiteral("Error: Missing or invalid gender selection was entered")},
        {"PRESTO: a month outside 1 to 12", 13,
         [&](Worksheet& ws) {
             presto(ws);
             ws.ComboVariableMonth1 = 0;
         },
         months},
        {"PRESTO: survivorship to 5 above that to 1", 13,
         [&](Worksheet& ws) {
             presto(ws);
             ws.SS.SetText(15, 2, QStringLiteral("95000"));
         },
         QStringLiteral("Error: Invalid or blank entry chosen for survivorship to age 1 and/or "
                        "age 5.  Values must be between 1 and 100000 and survivorship to age 1 "
                        "must be greater than age 5.")},
        {"PRESTO: an age of 7", 13,
         [&](Worksheet& ws) {
             presto(ws);
             ws.SS.SetText(10, 2, QStringLiteral("7"));
         },
         QStringLiteral("Error: After age 5, the selected age must be an interval of 5.")},
        {"PRESTO: no sex chosen", 13,
         [&](Worksheet& ws) {
             presto(ws);
             ws.ComboVariableSex = -1;
         },
         QStringLiteral("Error: One or more of the following is missing or invalid. Please check "
                        "gender selection, model pattern or data type (i.e. life table column "
                        "name)")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto ws = kalv::test::TemplateWorksheet(k.application);
        ws->SS.SetText(1, 1, QStringLiteral("Bad input"));
        k.spoil(*ws);
        env.boxes.shown.clear();
        RunWorksheetCommand(*ws);
        EXPECT_EQ(env.boxes.prompts(), std::vector<QString>{k.message});
        // The library's own error text is the report.
        EXPECT_TRUE(ws->DocStyleOutput.Text.Get().contains(QStringLiteral("ERROR")));
    }
}

}  // namespace
}  // namespace kalv::app
