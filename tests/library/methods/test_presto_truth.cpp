// PRESTO on two censuses of a stable population with known growth and mortality: each regression
// row should give back the level of the model table the population was built from, and the
// population's own birth rate.
//
// The population of each five-year group is the exact integral of e^(-r a) l(a) (l exponential
// within the model's intervals). What the method cannot know is the shape of the number at each
// exact age within the groups: its geometric mean of two neighbouring groups understates the
// number at the old ages, where ln l bends down fast, so the adjusted tables come out a little
// short. Over the families, sexes, levels (e(0) 30 to 75) and growth rates (0.5 to 3.5 per cent)
// below, every row's e(0) lies 0.18 to 0.60 years below the model's; the test allows 0.75 years.
// The birth rate comes out 0.02 to 2.3 per cent high; the test allows 3 per cent.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "intercensal_calls.h"
#include "tolerances.h"

using namespace kalv::test;

// The rows' shortfall of e(0) and excess of the birth rate (relative) that the geometric mean of
// neighbouring groups gives: at most 0.60 years and 2.3 per cent below.
constexpr double kRowLevelShortfall = 0.75;
constexpr double kRowBirthRateExcess = 0.03;

TEST(PrestoKnownTruth, AStablePopulationGivesBackItsModelLevelAndBirthRate) {
    struct Case {
        std::int32_t nreg, nsex;
        double e0, r;
    };
    const Case cases[] = {
        {1, 2, 60, 0.02}, {6, 2, 60, 0.02},  {9, 1, 45, 0.03},
        {3, 1, 70, 0.01}, {8, 2, 30, 0.035}, {5, 1, 75, 0.005},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("family " + std::to_string(k.nreg) + ", e(0) " + std::to_string(k.e0));
        const ModelTable model(k.nreg, k.nsex, k.e0);
        ASSERT_EQ(model.ierror, 0);
        const double births = 1000000, years = 10.25;
        PrestoCall c;
        c.nreg = k.nreg;
        c.nsex = k.nsex;
        c.nparm = 4;
        c.nage = 0;
        c.cmp = k.e0;
        c.pstar1 = model.at(1, 3);
        c.pstar5 = model.at(5, 3);
        c.pop1 = stablePopulation(model, k.r, births, 0);
        c.pop2 = stablePopulation(model, k.r, births, years);
        c.run();
        ASSERT_EQ(c.ierror, 0) << c.report;

        double total = 0;
        for (double p : c.pop1) total += p;
        const double birthRate = births / total;
        for (int i = 0; i < 18; ++i) EXPECT_NEAR(c.r[i], k.r, kRoundingNoise);
        EXPECT_NEAR(c.bigprm[2], k.e0, kMatchSearch);
        for (int row = 1; row <= 9; ++row) {
            EXPECT_NEAR(c.big(row, 8), k.e0, kRowLevelShortfall) << row;
            EXPECT_NEAR(c.big(row, 6), birthRate, kRowBirthRateExcess * birthRate) << row;
            EXPECT_NEAR(c.big(row, 7), c.big(row, 6) - k.r, kLongChain) << row;
        }
    }
}
