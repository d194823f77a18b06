// The model-table generator: it makes the shipped files again byte for byte, their layouts, and
// that every table in them is a sound life table of its family.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../modelcalc/model_files.h"
#include "bin_dir.h"
#include "match/match.h"
#include "model_tables.h"
#include "temp_dir.h"
#include "tolerances.h"

using kalv::test::kLifeTableRounding;
using kalv::test::kModelFileDecimals;

using kalv::test::mltqmaTable;
using kalv::test::readFile;

namespace {

namespace mt = kalv::modeltables;

// Relative: a level's q(x,n) against the table the match search set to its q(0,1), which it
// meets within 5e-6, relative; the other ages move with it.
constexpr double kMatchedToTheInfantRate = 1e-4;
// A step of logit q(x,n) between levels, q(x,n) held to 10 decimals: half a unit of the tenth
// is 1.3e-5 in the logit of the smallest q(x,n) above e(0) 80, 3.9e-6 (measured: 1.5e-5).
constexpr double kLogitStepOfTenDecimals = 1e-4;
// q(x) in qtables.txt, to 6 decimals: half a unit of the sixth, and a hair for the rounding of
// the double it was printed from.
constexpr double kQtablesDecimals = 5.000001e-7;

using kalv::test::kBin;

const std::vector<std::vector<double>>& shippedLines() {
    static const auto lines = kalv::test::mltqmaLines();
    return lines;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

double logit(double q) { return std::log(q / (1 - q)); }

TEST(ModelTables, TheGeneratorMakesTheShippedFilesAgain) {
    kalv::test::TempDir dir;
    const std::string command = kBin + "/kalv-modeltables " + dir.path().string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const char* name : {"MLTQMA.csv", "qtables.txt"}) {
        const std::string made = readFile(dir.file(name));
        ASSERT_FALSE(made.empty()) << name;
        // Compared whole, not with EXPECT_EQ, whose message would print both files.
        EXPECT_TRUE(made == readFile(kalv::test::kDataDir + name))
            << name << " differs from the generator's output: make it anew (data/README.md)";
    }
}

TEST(ModelTables, MltqmaHasItsLayout) {
    const auto lines = linesOf(readFile(kalv::test::kDataDir + "MLTQMA.csv"));
    ASSERT_EQ(lines.size(), 4376u);
    const char* blocks[] = {"nqx", "nmx", "nax"};
    const char* sexes[] = {"Males", "Females"};
    const char* families[] = {"Latin American", "Chilean", "South Asian",
                              "Far East Asian", "General", "West",
                              "North",          "East",    "South"};
    for (int b = 1; b <= 3; ++b)
        for (int s = 1; s <= 2; ++s)
            for (int f = 1; f <= 9; ++f)
                for (int L = 1; L <= 81; L += 40) {
                    const std::string& line = lines[static_cast<std::size_t>(
                        1 + 1458 * (b - 1) + 729 * (s - 1) + 81 * (f - 1) + L)];
                    const std::string head = std::string(blocks[b - 1]) + "," + sexes[s - 1] + "," +
                                             families[f - 1] + "," + std::to_string(L + 19) + ",";
                    EXPECT_EQ(line.substr(0, head.size()), head);
                    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 24) << line;
                }
}

TEST(ModelTables, QtablesHasItsLayout) {
    const auto lines = linesOf(readFile(kalv::test::kDataDir + "qtables.txt"));
    const int headings = std::atoi(lines[0].substr(0, 3).c_str());
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(1 + headings + 9 * (1 + 2 * 81)));
    std::size_t at = 1 + static_cast<std::size_t>(headings);
    for (int j = 1; j <= 9; ++j) {
        EXPECT_EQ(kalv::test::leadingNumber(lines[at++]), 81);
        for (int i = 0; i < 2 * 81; ++i, ++at) {
            const std::string& line = lines[at];
            ASSERT_EQ(line.size(), 83u);
            EXPECT_EQ(kalv::test::leadingNumber(line.substr(7, 5)), 20 + i % 81);
            for (std::size_t blank : {11u, 20u, 29u, 38u, 47u, 56u, 65u, 74u})
                EXPECT_EQ(line[blank], ' ');
        }
    }
}

// The whole life table of a file's 21 q(x,n), closed at 100 as the component closes it.
std::vector<double> lifeTable(const std::vector<double>& q, int sex) {
    std::array<double, 21> values{};
    std::copy(q.begin(), q.end(), values.begin());
    return mt::lifeTableOf(values, sex);
}

TEST(ModelTables, EveryTableIsASoundLifeTableOfItsLevel) {
    const auto& lines = shippedLines();
    for (int s = 1; s <= 2; ++s)
        for (int f = 1; f <= 9; ++f)
            for (int L = 1; L <= 81; ++L) {
                SCOPED_TRACE("sex " + std::to_string(s) + ", family " + std::to_string(f) +
                             ", e(0) " + std::to_string(L + 19));
                const auto& q = mltqmaTable(lines, 1, s, f, L);
                const auto& m = mltqmaTable(lines, 2, s, f, L);
                const auto& a = mltqmaTable(lines, 3, s, f, L);
                for (int k = 1; k <= 21; ++k) {
                    const double v = q[static_cast<std::size_t>(k - 1)];
                    ASSERT_TRUE(v > 0 && v < 1) << "group " << k;
                    // Mortality rises with age from 40-45 on and falls from level to level.
                    if (k >= 12) {
                        ASSERT_GT(v, q[static_cast<std::size_t>(k - 2)]) << k;
                    }
                    if (L > 1) {
                        ASSERT_LT(
                            v, mltqmaTable(lines, 1, s, f, L - 1)[static_cast<std::size_t>(k - 1)])
                            << k;
                    }
                }
                const std::vector<double> table = lifeTable(q, s);
                ASSERT_NEAR(table[7 * 101], L + 19, kLifeTableRounding);  // e(0)
                for (int k = 1; k <= 21; ++k) {
                    const std::size_t row = static_cast<std::size_t>(mt::groupStart(k));
                    ASSERT_NEAR(m[static_cast<std::size_t>(k - 1)], table[row], kModelFileDecimals);
                    ASSERT_NEAR(a[static_cast<std::size_t>(k - 1)], table[row + 8 * 101],
                                kModelFileDecimals);
                }
            }
}

TEST(ModelTables, TablesUpToE0Of80AreTheLibrarysOwnFamilies) {
    // MATCH's table of each family with the same q(0,1): the same q(x,n) in every group that
    // the family has (to 80-85 or 75-80), within MATCH's own tolerance.
    const auto& lines = shippedLines();
    for (int s = 1; s <= 2; ++s)
        for (int f = 1; f <= 9; ++f)
            for (int L : {1, 21, 41, 61}) {
                const auto& q = mltqmaTable(lines, 1, s, f, L);
                std::string label(40, ' ');
                std::int32_t nsex = s, nreg = f, nparm = 2, nage = 0, nplt = 4, iopenf = 0,
                             ierror = 0;
                double cmp = q[0], cmp2 = 0, rnge = 0;
                std::vector<double> ave(18), array(101 * 9), qres(19 * 9 * 50), cmpval(50);
                std::vector<std::int32_t> iqflag(50);
                std::string name(1, ' ');
                kalv::lib::MATCH(label, nsex, nreg, nparm, nage, cmp, cmp2, rnge, ave, array, nplt,
                                 qres, cmpval, iqflag, name, iopenf, ierror);
                ASSERT_EQ(ierror, 0);
                const int groups = f <= 5 ? 18 : 17;
                for (int k = 1; k <= groups; ++k) {
                    const double own = array[static_cast<std::size_t>(mt::groupStart(k) + 101)];
                    EXPECT_NEAR(q[static_cast<std::size_t>(k - 1)], own,
                                kMatchedToTheInfantRate * own)
                        << "sex " << s << ", family " << f << ", level " << L << ", group " << k;
                }
            }
}

TEST(ModelTables, AboveE0Of80TheOddsOfEveryAgeFallByOneFactor) {
    const auto& lines = shippedLines();
    for (int s = 1; s <= 2; ++s)
        for (int f = 1; f <= 9; ++f) {
            const int groups = f <= 5 ? 18 : 17;
            for (int L = 62; L <= 81; ++L) {
                const auto& upper = mltqmaTable(lines, 1, s, f, L);
                const auto& lower = mltqmaTable(lines, 1, s, f, L - 1);
                const double step = logit(upper[0]) - logit(lower[0]);
                EXPECT_LT(step, 0);
                for (int k = 2; k <= groups; ++k) {
                    const std::size_t i = static_cast<std::size_t>(k - 1);
                    EXPECT_NEAR(logit(upper[i]) - logit(lower[i]), step, kLogitStepOfTenDecimals)
                        << "sex " << s << ", family " << f << ", level " << L << ", group " << k;
                }
            }
        }
}

TEST(ModelTables, QtablesHoldTheProbabilitiesOfDyingOfTheSameTables) {
    const auto& lines = shippedLines();
    const kalv::test::Qtables qt = kalv::test::loadQtables();
    kalv::test::Qtables t = qt;
    for (int s = 1; s <= 2; ++s)
        for (int f = 1; f <= 9; ++f)
            for (int L = 1; L <= 81; ++L) {
                const auto& q = mltqmaTable(lines, 1, s, f, L);
                // Survivors to 5, 10, 15 and 20 of the table.
                std::vector<double> l = {1 - q[0]};
                for (int k = 2; k <= 5; ++k)
                    l.push_back(l.back() * (1 - q[static_cast<std::size_t>(k - 1)]));
                const double expected[] = {q[0], 0, 0, 1 - l[1], 1 - l[2], 1 - l[3], 1 - l[4]};
                EXPECT_EQ(t.at(L, 8, f, s), L + 19);
                for (int k = 1; k <= 7; ++k) {
                    if (k == 2 || k == 3) continue;  // single years from the interpolation
                    EXPECT_NEAR(t.at(L, k, f, s), expected[k - 1], kQtablesDecimals) << k;
                }
                for (int k = 2; k <= 7; ++k) EXPECT_GT(t.at(L, k, f, s), t.at(L, k - 1, f, s));
            }
}

}  // namespace
