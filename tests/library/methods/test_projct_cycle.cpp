// PROJCT's projection cycle: the yearly step, the output planes, and properties of whole runs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numeric>

#include "projct_inputs.h"
#include "temp_dir.h"
#include "tolerances.h"

using kalv::test::kLongChain;

namespace {

using kalv::lib::projct::projectYear;
using kalv::test::ProjctInputs;

// Populations of order 100000 and their totals carried through the split or a projection step:
// rounding of numbers that size.
constexpr double kPopulationRounding = 1e-6;
// A year's balance of totals of some millions, differenced and summed over births, deaths and
// migrants: their rounding.
constexpr double kBalanceRounding = 1e-5;
// Relative to the migrants: a migration pattern raised from all zeros spreads 18 times
// 0.0555555, a millionth short of all migrants.
constexpr double kMigrationPatternShortfall = 2e-6;

constexpr int kOpen = 80;

struct Sexes {
    std::array<double, 86> popM{}, popF{};
    std::array<double, 125> ratiosM{}, ratiosF{};
    std::array<double, 86> shareM{}, shareF{};
    std::array<double, 7> fertility{};

    kalv::lib::projct::YearStep step(double migrantsM = 0.0, double migrantsF = 0.0) {
        return projectYear(kOpen, popM, popF, ratiosM, ratiosF, shareM, shareF, migrantsM,
                           migrantsF, fertility, 1.05);
    }
};

double total(const std::array<double, 86>& pop) {
    return std::accumulate(pop.begin(), pop.begin() + kOpen + 1, 0.0);
}

TEST(ProjctYear, AClosedPopulationWithoutDeathsOrBirthsKeepsItsTotalAndAges) {
    Sexes s;
    for (int x = 0; x <= kOpen; ++x) {
        s.popM[x] = 1000.0 + 37.0 * x;
        s.popF[x] = 2000.0 - 11.0 * x;
    }
    s.ratiosM.fill(1.0);
    s.ratiosF.fill(1.0);
    const double males = total(s.popM), females = total(s.popF);
    const auto before = s.popM;

    const auto first = s.step();
    EXPECT_EQ(first.births, 0.0);
    EXPECT_EQ(first.deathsM + first.deathsF, 0.0);
    EXPECT_FALSE(first.negative);
    EXPECT_EQ(s.popM[0], 0.0);
    for (int x = 1; x < kOpen; ++x) EXPECT_EQ(s.popM[x], before[x - 1]) << x;
    EXPECT_EQ(s.popM[kOpen], before[kOpen] + before[kOpen - 1]);

    for (int year = 2; year <= 100; ++year) s.step();
    EXPECT_NEAR(total(s.popM), males, kLongChain * males);
    EXPECT_NEAR(total(s.popF), females, kLongChain * females);
    EXPECT_NEAR(s.popM[kOpen], males, kLongChain * males);  // everyone has reached the open group
}

TEST(ProjctYear, MigrantsArriveHalfAtEachEndOfTheYear) {
    Sexes s;
    s.ratiosM.fill(0.5);
    s.ratiosF.fill(1.0);
    s.shareM[10] = 0.4, s.shareM[11] = 0.6;
    const auto step = s.step(1000.0, 0.0);
    // Age 11: half of age 10's arrivals survive a year, half of its own arrive at the end.
    EXPECT_DOUBLE_EQ(s.popM[11], 0.5 * 200.0 + 300.0);
    EXPECT_DOUBLE_EQ(s.popM[12], 0.5 * 300.0);
    EXPECT_DOUBLE_EQ(s.popM[10], 200.0);
    EXPECT_DOUBLE_EQ(step.deathsM, 0.5 * 500.0);
}

TEST(ProjctYear, BirthsComeFromTheMeanOfTheWomenBeforeAndAfterTheYear) {
    Sexes s;
    s.ratiosM.fill(1.0);
    s.ratiosF.fill(1.0);
    s.ratiosM[0] = s.ratiosF[0] = 0.9;
    for (int x = 15; x <= 19; ++x) s.popF[x] = 1000.0;  // 5000 women 15-19, 4000 a year later
    s.fertility = {0.1, 0.2, 0, 0, 0, 0, 0};
    const auto step = s.step();
    // Group 20-25 had no women before the year: its product is zero and gives no births.
    EXPECT_DOUBLE_EQ(step.births, 0.1 * std::sqrt(5000.0 * 4000.0));
    EXPECT_DOUBLE_EQ(step.birthsM, step.births * 1.05 / 2.05);
    EXPECT_DOUBLE_EQ(step.birthsF, step.births * (1.0 - 1.05 / 2.05));
    EXPECT_DOUBLE_EQ(s.popM[0], 0.9 * step.birthsM);
    EXPECT_DOUBLE_EQ(step.deathsF, 0.1 * step.birthsF);
}

TEST(ProjctYear, EmigrationBeyondAnAgesPopulationLeavesItNegative) {
    Sexes s;
    s.popM.fill(100.0);
    s.ratiosM.fill(1.0);
    s.ratiosF.fill(1.0);
    s.shareM[30] = 1.0;
    const auto step = s.step(-1000.0, 0.0);
    EXPECT_TRUE(step.negative);
    EXPECT_DOUBLE_EQ(s.popM[30], 100.0 - 500.0);
}

// Checks that hold in every plane of a run.
void expectConsistentPlanes(const ProjctInputs& in, int outputs) {
    const int groups = in.nfin / 5;
    for (int j = 1; j <= outputs; ++j) {
        for (int s = 1; s <= 3; ++s) {
            double singles = 0.0, percentages = 0.0;
            for (int g = 1; g <= groups; ++g) {
                double sum = 0.0;
                for (int x = 5 * (g - 1); x < 5 * g; ++x) sum += in.out(x + 1, s, j);
                EXPECT_NEAR(in.out(86 + g, s, j), sum, kLongChain * sum) << "plane " << j;
                singles += sum;
                percentages += in.out(105 + g, s, j);
            }
            singles += in.out(in.nfin + 1, s, j);
            EXPECT_EQ(in.out(87 + groups, s, j), in.out(in.nfin + 1, s, j));
            percentages += in.out(106 + groups, s, j);
            EXPECT_NEAR(in.out(88 + groups, s, j), singles, kLongChain * singles) << "plane " << j;
            EXPECT_NEAR(percentages, 100.0, kLongChain) << "plane " << j << " column " << s;
            EXPECT_EQ(in.out(107 + groups, s, j), 100.0);
        }
        for (int r = 1; r <= 88 + groups; ++r)
            EXPECT_NEAR(in.out(r, 3, j), in.out(r, 1, j) + in.out(r, 2, j),
                        kLongChain * std::fabs(in.out(r, 3, j)))
                << "row " << r << " plane " << j;
    }
}

// Yearly outputs: the change of each total is births less deaths plus migrants (a migration
// pattern raised from all zeros spreads 18 times 0.0555555, a millionth short of all migrants).
void expectBalancedYears(const ProjctInputs& in, int outputs) {
    const int total = 88 + in.nfin / 5;
    for (int j = 2; j <= outputs; ++j) {
        for (int s = 1; s <= 3; ++s) {
            const double growth = in.out(total, s, j) - in.out(total, s, j - 1);
            EXPECT_NEAR(in.out(127, s, j), growth, kPopulationRounding) << "plane " << j;
            const double migrants = in.out(131, s, j);
            EXPECT_NEAR(growth, in.out(125, s, j) - in.out(126, s, j) + migrants,
                        kBalanceRounding + kMigrationPatternShortfall * std::fabs(migrants))
                << "plane " << j << " column " << s;
        }
    }
}

TEST(ProjctRun, TwelveYearsWithOutputsEveryFiveYears) {
    kalv::test::InTempDir dir;
    ProjctInputs in;
    in.run();
    ASSERT_EQ(in.ierror, 0);
    const std::array<std::int32_t, 6> years = {2000, 2001, 2005, 2010, 2012, 0};
    for (int j = 0; j < 6; ++j) EXPECT_EQ(in.iprjyr[j], years[j]);
    expectConsistentPlanes(in, 5);
    // The base date: the split population gives back the groups, and no vital statistics.
    for (int g = 1; g <= 16; ++g) {
        EXPECT_NEAR(in.out(86 + g, 1, 1), in.popm[g - 1], kPopulationRounding);
        EXPECT_NEAR(in.out(86 + g, 2, 1), in.popf[g - 1], kPopulationRounding);
    }
    EXPECT_EQ(in.out(81, 2, 1), in.popf[16]);
    for (int r = 125; r <= 132; ++r)
        for (int s = 1; s <= 3; ++s) EXPECT_EQ(in.out(r, s, 1), 0.0);
    EXPECT_EQ(in.datout[20], 9867000.0);

    // The vital statistics of 2005 are those of the step 2004-2005 alone.
    ProjctInputs yearly;
    yearly.idispl = 1;
    yearly.run();
    ASSERT_EQ(yearly.iprjyr[5], 2005);
    for (int r = 1; r <= 132; ++r)
        for (int s = 1; s <= 3; ++s) EXPECT_EQ(in.out(r, s, 3), yearly.out(r, s, 6)) << r;
    expectBalancedYears(yearly, 13);
    EXPECT_EQ(yearly.out(131, 1, 2), -4000.0);
}

TEST(ProjctRun, AHundredYearsOfEveryYearAreConsistentAndBalanced) {
    kalv::test::InTempDir dir;
    ProjctInputs in;
    in.endIn(2100);
    in.idispl = 0;
    in.ezerom[1] = 78.0, in.ezerof[1] = 83.5, in.tfr[1] = 2.1;
    in.nreg = 2;
    in.nfin = 65;
    in.popm[13] = in.popm[13] + in.popm[14] + in.popm[15] + in.popm[16];
    in.popf[13] = in.popf[13] + in.popf[14] + in.popf[15] + in.popf[16];
    in.dmigrm = {};  // spread evenly; the groups above 65+ migrate into it
    in.run();
    ASSERT_EQ(in.ierror, 22);  // the last pattern is prorated to 2.1
    for (int j = 1; j <= 101; ++j) EXPECT_EQ(in.iprjyr[j - 1], 1999 + j);
    expectConsistentPlanes(in, 101);
    expectBalancedYears(in, 101);
}

TEST(ProjctRun, EveryFamilyProjectsAcrossTheWholeAcceptedLifeExpectancyRange) {
    // From the lowest accepted e(0) to the highest, beyond every family's modelled range.
    for (std::int32_t nreg = 1; nreg <= 9; ++nreg) {
        for (std::int32_t nfin : {65, 85}) {
            kalv::test::InTempDir dir;
            ProjctInputs in;
            in.nreg = nreg;
            in.nfin = nfin;
            in.popm[17] = 1000.0, in.popf[17] = 2000.0;
            in.ezerom[0] = 20.0, in.ezerom[1] = 92.5;
            in.ezerof[0] = double(19.95f), in.ezerof[1] = 92.51;
            in.run();
            ASSERT_EQ(in.ierror, 0) << "family " << nreg << ", open age " << nfin;
            expectConsistentPlanes(in, 5);
        }
    }
}

TEST(ProjctRun, OneYearGivesTheBaseAndTheEndDates) {
    kalv::test::InTempDir dir;
    ProjctInputs in;
    in.endIn(2001);
    in.iyearm[1] = in.iyearf[1] = in.iyeart[1] = in.iyrmm[1] = in.iyrmf[1] = 0;
    in.run();
    ASSERT_EQ(in.ierror, 0);
    EXPECT_EQ(in.iprjyr[0], 2000);
    EXPECT_EQ(in.iprjyr[1], 2001);
    EXPECT_EQ(in.iprjyr[2], 0);
    expectBalancedYears(in, 2);
}

TEST(ProjctRun, NegativeProjectedPopulationsWarnAndTheRunGoesOn) {
    kalv::test::InTempDir dir;
    ProjctInputs in;
    in.amigrm[0] = -3.0e6;
    in.run();
    EXPECT_EQ(in.ierror, 29);
    EXPECT_EQ(in.iprjyr[4], 2012);
    bool negative = false;
    for (int x = 1; x <= 81; ++x) negative = negative || in.out(x, 1, 2) < 0.0;
    EXPECT_TRUE(negative);
}

TEST(ProjctRun, SurvivalRatioFailuresStopTheRunWithTheirOwnCodes) {
    const std::array<double, 18> plausible = {0.05, 0.02,  0.005, 0.004, 0.006, 0.008, 0.009,
                                              0.01, 0.012, 0.015, 0.02,  0.03,  0.045, 0.07};
    const std::array<double, 18> steep = {0.05,  0.02, 0.005, 0.004, 0.006, 0.008,
                                          0.009, 0.01, 0.012, 0.015, 0.02,  0.03,
                                          0.045, 0.07, 0.6,   0.7,   0.8,   0.9};
    const std::array<double, 18> flat = {0.3, 0.2, 0.1, 0.1, 0.1, 0.1, 0.1,
                                         0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1};
    const struct {
        const std::array<double, 18>& males;
        const std::array<double, 18>& females;
        double lowM, highM, lowF, highF;
        int code;
    } cases[] = {
        {plausible, plausible, 25.0, 80.0, 40.0, 60.0, 23},  // graduation, males
        {plausible, steep, 40.0, 60.0, 40.0, 60.0, 24},      // graduation, females
        {flat, plausible, 25.0, 60.0, 40.0, 60.0, 30},       // model table, males
        {plausible, flat, 40.0, 60.0, 25.0, 60.0, 31},       // model table, females
    };
    for (const auto& c : cases) {
        kalv::test::InTempDir dir;
        ProjctInputs in;
        in.nreg = 0;
        std::copy(c.males.begin(), c.males.end(), in.avem.begin());
        std::copy(c.females.begin(), c.females.end(), in.avef.begin());
        in.ezerom[0] = c.lowM, in.ezerom[1] = c.highM;
        in.ezerof[0] = c.lowF, in.ezerof[1] = c.highF;
        in.run();
        EXPECT_EQ(in.ierror, c.code);
        EXPECT_EQ(in.iprjyr[0], 0);  // before any population table
        const std::string report = kalv::test::readFile("output.res");
        EXPECT_NE(report.find("     *** ERROR IN PROJCT\n     UNABLE TO CALCULATE "),
                  std::string::npos)
            << c.code;
        EXPECT_EQ(report.find("POPULATION BY SINGLE YEAR"), std::string::npos) << c.code;
    }
}

}  // namespace
