// MATCH's report and table file against reviewed copies: one Orvanta series, one Coale-Demeny
// table and one table of a caller's own pattern. Setting KALV_UPDATE_GOLDENS=1 rewrites the
// copies instead of comparing (review the differences before committing them).
#include <gtest/gtest.h>

#include "golden.h"

#include <cstdlib>
#include <string>

#include "match_call.h"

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
