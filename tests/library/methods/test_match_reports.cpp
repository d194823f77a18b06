// MATCH's report and table file against reviewed copies: one Orvanta series, one Coale-Demeny
// table and one table of a caller's own pattern. Setting KALV_UPDATE_GOLDENS=1 rewrites the
// copies instead of comparing (review the differences before committing them).
#include <gtest/gtest.h>

#include "golden.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "match_call.h"
#include "report_lines.h"

namespace {

using kalv::test::MatchCall;

void compareWithGolden(const MatchCall& c, const std::string& name) {
    KALV_EXPECT_GOLDEN(name + ".res", c.report);
    KALV_EXPECT_GOLDEN(name + ".csv", c.table);
}

TEST(MatchReport, OrvantaSeries) {
    MatchCall c;
    c.label = "LATIN AMERICAN MALES";
    c.nreg = 1;
    c.nsex = 1;
    c.nparm = 4;
    c.nage = 0;
    c.cmp = 60;
    c.cmp2 = 65;
    c.rnge = 5;
    c.nplt = 0;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    compareWithGolden(c, "match_orvanta");
}

TEST(MatchReport, CoaleDemenyProbability) {
    MatchCall c;
    c.label = "WEST FEMALES, Q(1,4) = 0.05";
    c.nreg = 6;
    c.nsex = 2;
    c.nparm = 2;
    c.nage = 1;
    c.cmp = 0.05;
    c.nplt = 0;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    compareWithGolden(c, "match_coale_demeny");
}

TEST(MatchReport, OwnPatternSurvivors) {
    MatchCall c;
    c.label = "OWN PATTERN TO 75+, L(3) = 90000";
    c.lblave = "SIXTEEN GROUPS";
    c.nreg = 0;
    c.nsex = 2;
    const double pattern[16] = {0.1,   0.05,  0.015, 0.01,  0.013, 0.018, 0.02, 0.023,
                                0.028, 0.035, 0.047, 0.065, 0.095, 0.135, 0.2,  0.28};
    for (int i = 0; i < 16; ++i) c.ave[i] = pattern[i];
    c.nparm = 3;
    c.nage = 3;
    c.cmp = 90000;
    c.nplt = 0;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    compareWithGolden(c, "match_own_pattern");
}

}  // namespace

namespace {

using kalv::test::blanks;

// The report of the table of a caller's own pattern set to its own q(0): the level found is the
// pattern itself, so by hand, for females with q(0) = 0.05 and q(1,4) = 0.02: l(1) = 95000,
// l(5) = 93100, a(0) = 0.05 + 3 q(0) = 0.2, L(0) = 0.2 l(0) + 0.8 l(1) = 96000,
// a(1) = 1.524 - 1.627 q(0) = 1.44265, L(1) = a(1) l(1) + (4 - a(1)) l(5),
// S(0,5) = (L(0) + L(1)) / 500000, l(10) = 0.996 l(5), L(5) = 2.5 (l(5) + l(10)),
// S(1) = L(5) / (L(0) + L(1)); T and e as the table holds them.
TEST(MatchReport, TitleAndFirstRowsReadAsTheirLayouts) {
    MatchCall c;
    c.label = "OWN PATTERN AT ITS OWN LEVEL";
    c.lblave = "EIGHTEEN GROUPS";
    c.nreg = 0, c.nsex = 2, c.nparm = 2, c.nage = 0, c.cmp = 0.05, c.nplt = 0;
    c.ave = {0.05,   0.02,  0.004, 0.003, 0.005, 0.006, 0.007, 0.008, 0.01,
             0.0125, 0.015, 0.02,  0.03,  0.04,  0.06,  0.09,  0.13,  0.2};
    c.run();
    ASSERT_EQ(c.ierror, 0);
    const double bigL0 = 96000, bigL1 = 1.44265 * 95000 + (4 - 1.44265) * 93100;
    const double s0 = (bigL0 + bigL1) / 500000;
    const double s1 = 2.5 * (93100 + 0.996 * 93100) / (bigL0 + bigL1);
    std::vector<std::string> report;
    std::istringstream in(c.report);
    for (std::string line; std::getline(in, line);) report.push_back(line);
    EXPECT_TRUE(kalv::test::holdsBlock(
        report,
        {"", "", "", "",
         blanks(25) + "USER SUPPLIED MODEL LIFE TABLE FOR THE " + blanks(17) + "EIGHTEEN GROUPS",
         blanks(25) + "PATTERN OF THE FEMALE SEX WITH A VALUE OF Q( 0)=    0.05000",
         blanks(25) + "FOR THE STUDY OF " + blanks(12) + "OWN PATTERN AT ITS OWN LEVEL", "", "",
         kalv::test::lifeTableHeader(), "",
         kalv::test::lifeTableRow(
             0, {5000 / bigL0, 0.05, 100000, 5000, bigL0, s0, c.at(0, 7), c.at(0, 8), 0.2}, " /A/"),
         kalv::test::lifeTableRow(
             1, {1900 / bigL1, 0.02, 95000, 1900, bigL1, s1, c.at(1, 7), c.at(1, 8), 1.44265},
             " /B/")}));
    EXPECT_EQ(c.table.substr(0, c.table.find('\n', 3) + 1),
              "\n\nage,\"m(x,n)\",\"q(x,n)\",l(x),\"d(x,n)\",\"L(x,n)\",\"S(x,n)\",T(x),E(x),"
              "\"A(x,n)\"\n");
}

}  // namespace
