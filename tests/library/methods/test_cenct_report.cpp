// CENCT's report against reviewed copies: deaths from an Orvanta and a Coale-Demeny table, deaths
// as given, and deaths from a caller's own pattern. KALV_UPDATE_GOLDENS=1 rewrites the copies
// instead of comparing (review the differences before committing them).
#include <gtest/gtest.h>

#include <string>

#include "golden.h"
#include "intercensal_calls.h"

using namespace kalv::test;

namespace {

CenctCall invented() {
    CenctCall c;
    c.label = "INVENTED FEMALES, 1960 AND 1970";
    return c;
}

}  // namespace

TEST(CenctReport, OrvantaDeathsMatchTheReviewedReport) {
    CenctCall c = invented();
    c.cmp = 56;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    // The table file holds the matched model table.
    EXPECT_NE(c.table.find("\n   85,"), std::string::npos);
    KALV_EXPECT_GOLDEN("cenct_orvanta.res", c.report);
}

TEST(CenctReport, CoaleDemenyDeathsMatchTheReviewedReport) {
    CenctCall c = invented();
    c.nreg = 6;
    c.nage = 10;
    c.cmp = 52;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    KALV_EXPECT_GOLDEN("cenct_coale_demeny.res", c.report);
}

TEST(CenctReport, GivenDeathsMatchTheReviewedReport) {
    CenctCall c = invented();
    c.nopt = 2;
    c.nval = 17;
    c.pop1 = openAt(kCensus1, 17);
    c.pop2 = openAt(kCensus2, 17);
    c.deaths = {56260, 5322, 2324, 2659, 3358, 3521, 3427, 3712,  3433,
                3873,  3900, 4878, 5433, 7022, 7358, 7597, 15096, 0};
    c.run();
    ASSERT_EQ(c.ierror, 0);
    EXPECT_EQ(c.table, "");
    KALV_EXPECT_GOLDEN("cenct_deaths_given.res", c.report);
}

TEST(CenctReport, OwnPatternDeathsMatchTheReviewedReport) {
    CenctCall c = invented();
    c.nreg = 0;
    c.lblave = "SIXTEEN GROUPS";
    const double pattern[16] = {0.1,   0.05,  0.015, 0.01,  0.013, 0.018, 0.02, 0.023,
                                0.028, 0.035, 0.047, 0.065, 0.095, 0.135, 0.2,  0.28};
    for (int i = 0; i < 16; ++i) c.ave[i] = pattern[i];
    c.cmp = 55;
    c.run();
    ASSERT_EQ(c.ierror, 0) << c.report;
    KALV_EXPECT_GOLDEN("cenct_own_pattern.res", c.report);
}
