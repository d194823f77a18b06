// LIFTB on the probabilities of dying of a Gompertz-Makeham population, whose survivors are known
// in closed form: S(x) = exp(-A x - B/b (e^(b x) - 1)) for the force of mortality A + B e^(b x).
//
// From a whole input (last group 95-100) the survivors at the input's ages are the closed form
// itself, and the life expectancies differ from the exact integral of S only by the person-years
// rules of the groups: over the schedules below at most 0.006 years up to age 80; the test allows
// 0.01. Below that whole input, the table is closed by fitting odds = A + B c^x; the odds of a
// Gompertz-Makeham schedule grow faster than any such curve, so the closure overstates
// survival: every extrapolated survivor lies above the truth, e(0) comes out high by at most 0.76
// years (last input group 60-65; the test allows 0.8), and less the more groups are given.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "liftb_fixture.h"
#include "temp_dir.h"

using namespace kalv::test;

// Life expectancies by the groups' person-years rules against the exact integral: at most 0.006
// years up to age 80 over the schedules below.
constexpr double kPersonYearsRules = 0.01;
// The excess of e(0) that the closure fitted to a shortened input gives: at most 0.76 years.
constexpr double kClosureExcess = 0.8;

// l(x) of order 100000 as a product of up to twenty survival factors: the rounding of that
// product.
constexpr double kSurvivorsAsProducts = 1e-9;

namespace {

struct GompertzMakeham {
    double a, b, beta;

    double survivors(double x) const {
        return std::exp(-a * x - b / beta * (std::exp(beta * x) - 1.0));
    }
    // The exact life expectancy at x, by Simpson's rule far past the last survivor.
    double lifeExpectancy(double x) const {
        const int n = 20000;
        const double end = 140.0, h = (end - x) / n;
        double sum = survivors(x) + survivors(end);
        for (int i = 1; i < n; ++i) sum += survivors(x + i * h) * (i % 2 == 1 ? 4 : 2);
        return sum * h / 3.0 / survivors(x);
    }
};

const GompertzMakeham kSchedules[] = {
    {0.0005, 0.00003, 0.10},  // e(0) about 74
    {0.002, 0.0001, 0.09},    // about 64.5
    {0.0001, 0.00001, 0.11},  // about 79
};

int nextAge(int x) { return x == 0 ? 1 : x == 1 ? 5 : x + 5; }

LiftbCall tableOf(const GompertzMakeham& g, int nfin, int nsex) {
    LiftbCall c;
    c.nfin = nfin;
    c.nsex = nsex;
    c.nplt = 1;
    for (int x = 0; x < nfin; x = nextAge(x))
        c.qxmx[x] = 1.0 - g.survivors(nextAge(x)) / g.survivors(x);
    c.run();
    return c;
}

}  // namespace

TEST(LiftbKnownTruth, AWholeInputGivesTheClosedFormSurvivorsAndLifeExpectancies) {
    InTempDir dir;
    for (const GompertzMakeham& g : kSchedules) {
        for (int nsex : {1, 2}) {
            SCOPED_TRACE("A " + std::to_string(g.a) + ", sex " + std::to_string(nsex));
            const LiftbCall c = tableOf(g, 100, nsex);
            ASSERT_EQ(c.ierror, 0);
            for (int x = 0; x <= 95; x = nextAge(x)) {
                EXPECT_NEAR(c.at(x, kL), 100000.0 * g.survivors(x), kSurvivorsAsProducts) << x;
                if (x <= 80) {
                    EXPECT_NEAR(c.at(x, kE), g.lifeExpectancy(x), kPersonYearsRules) << x;
                }
            }
        }
    }
}

TEST(LiftbKnownTruth, TheOldAgeClosureOverstatesSurvivalLessAsMoreGroupsAreGiven) {
    InTempDir dir;
    for (const GompertzMakeham& g : kSchedules) {
        const double e0 = g.lifeExpectancy(0);
        double previousExcess = 1e9;
        for (int nfin : {65, 75, 85}) {
            SCOPED_TRACE("A " + std::to_string(g.a) + ", last input age " + std::to_string(nfin));
            const LiftbCall c = tableOf(g, nfin, 1);
            ASSERT_EQ(c.ierror, 0);
            for (int x = 0; x < nfin; x = nextAge(x))
                EXPECT_NEAR(c.at(x, kL), 100000.0 * g.survivors(x), kSurvivorsAsProducts) << x;
            for (int x = nfin + 5; x <= 95; x += 5)
                EXPECT_GT(c.at(x, kL), 100000.0 * g.survivors(x)) << x;
            const double excess = c.at(0, kE) - e0;
            EXPECT_GT(excess, 0.0);
            EXPECT_LT(excess, kClosureExcess);
            EXPECT_LT(excess, previousExcess);
            previousExcess = excess;
        }
    }
}
