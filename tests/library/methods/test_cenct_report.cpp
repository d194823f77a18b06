// CENCT's report against reviewed copies: deaths from an Orvanta and a Coale-Demeny table, deaths
// as given, and deaths from a caller's own pattern. KALV_UPDATE_GOLDENS=1 rewrites the copies
// instead of comparing (review the differences before committing them).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "golden.h"
#include "intercensal_calls.h"
#include "report_lines.h"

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

// The table of the population's characteristics for given deaths typed from its layout: its
// heading, its first two rows and the totals, with T = 10.25 years (July 1960 to October 1970)
// and, worked out here, the growth rates ln(P2/P1)/T, the death rates D / (T sqrt(P1 P2)), and
// the regression points X = D(x+) / N(x+) and Y = N(x) / N(x+) - r(x+).
TEST(CenctReport, CharacteristicsTableReadsAsItsLayout) {
    kalv::test::CenctCall c;
    c.nopt = 2;
    for (std::size_t k = 0; k < 18; ++k) c.deaths[k] = 40.0 * double(k * k) + 900.0;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    using kalv::test::blanks;
    using kalv::test::fixedField;
    using kalv::test::intField;
    const double t = 10.25;
    const auto p1 = [&](int k) { return c.pop1[std::size_t(k - 1)]; };
    const auto p2 = [&](int k) { return c.pop2[std::size_t(k - 1)]; };
    const auto d = [&](int k) { return c.deaths[std::size_t(k - 1)]; };
    const auto point = [&](int k, double& x, double& y) {
        double deaths = 0, years = 0, sum1 = 0, sum2 = 0;
        for (int i = k; i <= 18; ++i)
            deaths += d(i) / t, years += std::sqrt(p1(i) * p2(i)), sum1 += p1(i), sum2 += p2(i);
        x = deaths / years;
        y = std::pow(p1(k - 1) * p2(k - 1) * p1(k) * p2(k), 0.25) / 5 / years -
            std::log(sum2 / sum1) / t;
    };
    const auto row = [&](int k) {
        double x = 0, y = 0;
        point(k + 1, x, y);
        return blanks(5) + intField(2, 5 * (k - 1)) + "-" + intField(2, 5 * k) +
               fixedField(12, 0, p1(k)) + fixedField(12, 0, p2(k)) +
               fixedField(12, 5, std::log(p2(k) / p1(k)) / t) + blanks(3) +
               fixedField(12, 0, d(k)) + blanks(6) +
               fixedField(6, 5, d(k) / (t * std::sqrt(p1(k) * p2(k)))) + blanks(10) +
               intField(2, 5 * k) + blanks(2) + fixedField(12, 5, x) + fixedField(12, 5, y);
    };
    double tot1 = 0, tot2 = 0;
    for (int k = 1; k <= 18; ++k) tot1 += p1(k), tot2 += p2(k);
    std::vector<std::string> report;
    std::istringstream in(c.report);
    for (std::string line; std::getline(in, line);) report.push_back(line);
    std::vector<std::string> block = {
        "",
        "",
        "",
        "                         CHARACTERISTICS OF POPULATION",
        "     ---------------------------------------------------------------------        "
        "--------------------------------",
        "                                                                                          "
        "   REGRESSION POINTS",
        "       AGE         POPULATION           GROWTH         INTERCENSAL DEATHS          AGE    "
        "-----------------------",
        "      GROUP   --------------------       RATE         --------------------          X     "
        "INDEPENDENT  DEPENDENT",
        "              JUL 1960    OCT 1970                    NUMBER         RATE                 "
        "  VARIABLE    VARIABLE",
        "     ---------------------------------------------------------------------        "
        "--------------------------------",
        "",
    };
    block.push_back(row(1));
    block.push_back(row(2));
    EXPECT_TRUE(kalv::test::holdsBlock(report, block));
    EXPECT_TRUE(kalv::test::holdsBlock(
        report, {"", "     TOTAL" + fixedField(12, 0, tot1) + fixedField(12, 0, tot2) +
                         fixedField(12, 5, std::log(tot2 / tot1) / t)}));
}
