// The life-table builder's numbers: parameter and input checks, the life-table identities over a
// table of inputs, the closing rows at NFIN and NUMOUT, the old-age fit and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kalvlib4/kalvlib4.h"
#include "liftb_fixture.h"
#include "server_state.h"

using namespace kalv::test;

namespace {

constexpr double kLiftbNaN = std::numeric_limits<double>::quiet_NaN();
// Fills the whole output array before a call, to show which cells a refused or partial run leaves
// unwritten.
constexpr double kLiftbSentinel = 7.25;

// The tolerance is relative above magnitude 1 and absolute below it. For example, with relative
// 1e-9, an expected 100000 allows 1e-4, and an expected 0.02 allows 1e-9.
void expectNear(double actual, double expected, double relative, const char* what, int age) {
    EXPECT_NEAR(actual, expected, relative * std::max(1.0, std::fabs(expected)))
        << what << " at age " << age;
}

// Every abridged row up to the open age must be finite; l, d, L, T, e, S, m and a must agree.
void expectIdentities(const LiftbCall& c) {
    // NUMOUT 0 means the open age is NFIN.
    const int numout = c.numout == 0 ? c.nfin : c.numout;
    const double tol = 1e-9;
    // Rows 0 and 1 are the infant groups, rows 2 to 4 carry fixed values, and from 5 on there is
    // one row every five years up to the open age.
    std::vector<int> rows = {0, 1, 2, 3, 4};
    for (int x = 5; x <= numout; x += 5) rows.push_back(x);
    for (int x : rows) {
        for (int col = kM; col <= kA; ++col) {
            // S is not required to be finite at the open row or at rows 2 to 4.
            if (col == kS && (x == numout || (x >= 2 && x <= 4))) continue;
            EXPECT_TRUE(std::isfinite(c.at(x, Column(col)))) << "column " << col << " age " << x;
        }
    }

    EXPECT_EQ(c.at(0, kL), 100000.0);
    // Row 0 spans one year and row 1 four years, so their next rows are 1 and 5.
    for (int x = 0; x <= 1; ++x) {
        const int next = x == 0 ? 1 : 5;
        expectNear(c.at(next, kL), c.at(x, kL) * (1 - c.at(x, kQ)), tol, "l", x);
        expectNear(c.at(x, kD), c.at(x, kL) * c.at(x, kQ), tol, "d", x);
        expectNear(c.at(x, kM), c.at(x, kD) / c.at(x, kLL), tol, "m", x);
        expectNear(c.at(x, kE), c.at(x, kT) / c.at(x, kL), tol, "e", x);
    }
    // The first groups' person-years follow their separation factors.
    expectNear(c.at(0, kLL), c.at(0, kA) * c.at(0, kL) + (1 - c.at(0, kA)) * c.at(1, kL), 1e-6, "L",
               0);
    // Row 1 spans four years, so L(1) = a·l(1) + (4 - a)·l(5).
    expectNear(c.at(1, kLL), c.at(1, kA) * c.at(1, kL) + (4 - c.at(1, kA)) * c.at(5, kL), 1e-6, "L",
               1);
    // Rows 2 to 4 are not part of the table but carry these values.
    const double a24[] = {double(0.47f), double(0.49f), 0.5};
    for (int x = 2; x <= 4; ++x) {
        EXPECT_EQ(c.at(x, kM), 0.0);
        EXPECT_EQ(c.at(x, kQ), 0.0);
        EXPECT_EQ(c.at(x, kD), 0.0);
        EXPECT_EQ(c.at(x, kLL), 0.0);
        EXPECT_EQ(c.at(x, kL), c.at(5, kL));
        EXPECT_EQ(c.at(x, kT), c.at(5, kT));
        expectNear(c.at(x, kE), c.at(5, kE), 1e-12, "e", x);
        EXPECT_EQ(c.at(x, kA), a24[x - 2]);
    }
    // S(0) divides the first five years' person-years by five years at the radix, 5·100000.
    const double firstFive = c.at(0, kLL) + c.at(1, kLL);
    expectNear(c.at(0, kS), firstFive / 500000, tol, "S", 0);
    expectNear(c.at(1, kS), c.at(5, kLL) / firstFive, tol, "S", 1);
    expectNear(c.at(1, kT), c.at(5, kT) + c.at(1, kLL), tol, "T", 1);
    expectNear(c.at(0, kT), c.at(1, kT) + c.at(0, kLL), tol, "T", 0);

    for (int x = 5; x < numout; x += 5) {
        EXPECT_GT(c.at(x, kQ), 0.0) << x;
        EXPECT_LT(c.at(x, kQ), 1.0) << x;
        expectNear(c.at(x + 5, kL), c.at(x, kL) * (1 - c.at(x, kQ)), tol, "l", x);
        expectNear(c.at(x, kD), c.at(x, kL) * c.at(x, kQ), tol, "d", x);
        expectNear(c.at(x, kM), c.at(x, kD) / c.at(x, kLL), tol, "m", x);
        expectNear(c.at(x, kT), c.at(x + 5, kT) + c.at(x, kLL), tol, "T", x);
        expectNear(c.at(x, kE), c.at(x, kT) / c.at(x, kL), tol, "e", x);
        expectNear(c.at(x, kLL), c.at(x, kA) * c.at(x, kL) + (5 - c.at(x, kA)) * c.at(x + 5, kL),
                   tol, "L", x);
        // The last closed group's S is checked separately below, as T(open) / T(open - 5).
        if (x < numout - 5) expectNear(c.at(x, kS), c.at(x + 5, kLL) / c.at(x, kLL), tol, "S", x);
    }
    expectNear(c.at(numout - 5, kS), c.at(numout, kT) / c.at(numout - 5, kT), tol, "S", numout);
    // The open interval.
    EXPECT_EQ(c.at(numout, kQ), 1.0);
    EXPECT_EQ(c.at(numout, kD), c.at(numout, kL));
    EXPECT_EQ(c.at(numout, kLL), c.at(numout, kT));
    expectNear(c.at(numout, kM), c.at(numout, kL) / c.at(numout, kT), tol, "m", numout);
    expectNear(c.at(numout, kA), 1 / c.at(numout, kM), tol, "a", numout);
    expectNear(c.at(numout, kE), c.at(numout, kT) / c.at(numout, kL), tol, "e", numout);
    EXPECT_GT(c.at(numout, kE), 0.0);
}

}  // namespace

// Covers four input schedules, both sexes and NFIN of 65, 85 and 100. The open age is NFIN (NUMOUT
// 0), 15 below it, 100, or 10. Row 99 of column Q is the old-age fit flag, 1.0 when the fit
// succeeds.
TEST(Liftb, LifeTableIdentitiesHoldForATableOfInputs) {
    struct Input {
        const char* name;
        const Schedule* values;
        int ntype;
    };
    const Input inputs[] = {{"male q", &kMaleQ, 1},
                            {"female q", &kFemaleQ, 1},
                            {"high q", &kHighQ, 1},
                            {"female m", &kFemaleM, 2}};
    for (const Input& in : inputs)
        for (int nsex : {1, 2})
            for (int nfin : {65, 85, 100})
                for (int numout : {0, nfin - 15, 100, 10}) {
                    LiftbCall c;
                    c.input(*in.values);
                    c.ntype = in.ntype;
                    c.nsex = nsex;
                    c.nfin = nfin;
                    c.numout = numout;
                    c.run();
                    SCOPED_TRACE(testing::Message() << in.name << " sex " << nsex << " NFIN "
                                                    << nfin << " NUMOUT " << numout);
                    EXPECT_EQ(c.ierror, 0);
                    EXPECT_EQ(c.at(99, kQ), 1.0);
                    expectIdentities(c);
                }
}

// From q the separation factors are iterated to agree with the rates; from those rates the same
// probabilities come back, including the first two groups' infant-mortality rules.
TEST(Liftb, RatesOfAQTableGiveItsProbabilitiesBack) {
    for (const Schedule* s : {&kMaleQ, &kFemaleQ, &kHighQ})
        for (int nsex : {1, 2}) {
            LiftbCall fromQ;
            fromQ.input(*s);
            fromQ.nsex = nsex;
            fromQ.nfin = 85;
            fromQ.run();
            ASSERT_EQ(fromQ.ierror, 0);

            LiftbCall fromM;
            fromM.ntype = 2;
            fromM.nsex = nsex;
            fromM.nfin = 85;
            // Only ages 0, 1 and multiples of 5 carry input; ages 2 to 4 are never read.
            fromM.qxmx[0] = fromQ.at(0, kM);
            fromM.qxmx[1] = fromQ.at(1, kM);
            for (int x = 5; x <= 80; x += 5) fromM.qxmx[x] = fromQ.at(x, kM);
            fromM.run();
            ASSERT_EQ(fromM.ierror, 0);
            SCOPED_TRACE(testing::Message() << "sex " << nsex << " q(0) " << (*s)[0]);
            for (int x : {0, 1, 5, 10, 40, 60, 80})
                expectNear(fromM.at(x, kQ), fromQ.at(x, kQ), 2e-6, "q", x);
            expectNear(fromM.at(0, kE), fromQ.at(0, kE), 1e-6, "e", 0);
        }
}

// The error codes are 3 for sex, 2 for type and 1 for NFIN or NUMOUT. Sex is checked first, then
// type, then the ages. For example, sex 0, type 3 and NFIN 50 together give 3, and type 3 with
// NFIN 50 gives 2.
TEST(Liftb, ParameterChecksInOrderOfPrecedence) {
    struct Case {
        std::int32_t nsex, ntype, nfin, numout, ierror;
    };
    const Case cases[] = {
        {1, 1, 100, 0, 0}, {2, 2, 65, 0, 0},  {3, 1, 100, 0, 3},   {0, 3, 50, 0, 3},
        {1, 3, 50, 0, 2},  {2, 0, 100, 7, 2}, {1, 1, 60, 0, 1},    {1, 1, 105, 0, 1},
        {1, 2, 67, 0, 1},  {1, 1, 100, 5, 1}, {1, 1, 100, 105, 1}, {1, 1, 85, -5, 1},
        {1, 1, 85, 72, 1}, {1, 1, 85, 10, 0}, {1, 1, 85, 100, 0},  {1, 1, 65, 2, 1},
    };
    for (const Case& k : cases) {
        LiftbCall c;
        c.input(k.ntype == 2 ? kFemaleM : kMaleQ);
        // The call clears ages 2 to 4 to 0 whatever the outcome, even when it refuses.
        c.qxmx[2] = c.qxmx[3] = c.qxmx[4] = 0.5;
        c.array.fill(kLiftbSentinel);
        c.nsex = k.nsex;
        c.ntype = k.ntype;
        c.nfin = k.nfin;
        c.numout = k.numout;
        c.run();
        SCOPED_TRACE(testing::Message() << "sex " << k.nsex << " type " << k.ntype << " NFIN "
                                        << k.nfin << " NUMOUT " << k.numout);
        EXPECT_EQ(c.ierror, k.ierror);
        EXPECT_EQ(c.qxmx[2], 0.0);
        EXPECT_EQ(c.qxmx[4], 0.0);
        EXPECT_EQ(c.at(99, kQ), 1.0);
        // A refused call writes only the flag cell (1.0). The test puts the sentinel back there,
        // then requires every cell to hold it.
        if (k.ierror != 0) {
            c.at(99, kQ) = kLiftbSentinel;
            for (double v : c.array) ASSERT_EQ(v, kLiftbSentinel);
        }
    }
}

TEST(Liftb, InputValuesOutsideZeroAndOneAreRefused) {
    struct Case {
        int ntype, age;
        double value;
        std::int32_t ierror;
    };
    // Both types refuse 0, 1, negative values, NaN and anything above 1. A q of 0.999 and a rate
    // of 1e-6 are accepted.
    const Case cases[] = {
        {1, 0, 0.0, 4},
        {1, 1, 1.0, 4},
        {1, 50, -0.01, 4},
        {1, 95, kLiftbNaN, 4},
        {1, 30, 1.5, 4},
        {1, 5, std::numeric_limits<double>::infinity(), 4},
        {2, 0, 0.0, 4},
        {2, 40, 1.0, 4},
        {2, 95, -0.5, 4},
        {2, 1, kLiftbNaN, 4},
        {1, 95, 0.999, 0},
        {2, 95, 1e-6, 0},
        // Ages 2 to 4 are never looked at.
        {1, 2, -1.0, 0},
        {1, 3, kLiftbNaN, 0},
        {2, 4, 7.0, 0},
        // Rates whose probabilities come out above one in the first groups or later.
        {2, 1, 0.9, 4},
        {2, 0, 0.999, 0},
    };
    for (const Case& k : cases) {
        LiftbCall c;
        c.input(k.ntype == 2 ? kFemaleM : kFemaleQ);
        c.ntype = k.ntype;
        c.nsex = 2;
        c.qxmx[k.age] = k.value;
        c.array.fill(kLiftbSentinel);
        c.run();
        SCOPED_TRACE(testing::Message()
                     << "type " << k.ntype << " age " << k.age << " value " << k.value);
        EXPECT_EQ(c.ierror, k.ierror);
        if (k.ierror == 4) {
            c.at(99, kQ) = kLiftbSentinel;
            for (double v : c.array) ASSERT_EQ(v, kLiftbSentinel);
        } else {
            expectIdentities(c);
        }
    }
}

// With NFIN 65, a q of 5 at age 65 and NaN at 90 lie in the open or extrapolated range and are
// never checked.
TEST(Liftb, OnlyTheClosedGroupsBelowNfinAreChecked) {
    LiftbCall c;
    c.input(kMaleQ);
    c.nfin = 65;
    c.qxmx[65] = 5.0;
    c.qxmx[90] = kLiftbNaN;
    c.run();
    EXPECT_EQ(c.ierror, 0);
    expectIdentities(c);
}

TEST(Liftb, RatesWithAnExtremeSlopeThatGiveNoProbabilityAreRefused) {
    // A rate rising 10^8-fold over ten years pushes the separation factor far above 5, and the
    // probability of the group below zero.
    LiftbCall c;
    c.input(kFemaleM);
    c.ntype = 2;
    c.nsex = 2;
    c.qxmx[45] = 1e-9;
    c.qxmx[50] = 0.5;
    c.qxmx[55] = 0.6;
    c.run();
    EXPECT_EQ(c.ierror, 4);
}

TEST(Liftb, OpenAgeAt100HoldsAllFourteenExtrapolatedGroups) {
    LiftbCall c;
    c.input(kMaleQ);
    c.array.fill(kLiftbSentinel);
    c.run();
    ASSERT_EQ(c.ierror, 0);
    double sum = 0;
    // Rows 6, 11, ..., 71 (1 + 5j) are free in the abridged table and hold the fourteen
    // extrapolated groups. Their person-years add up to L and T of the open row.
    for (int j = 1; j <= 14; ++j) {
        EXPECT_GT(c.at(1 + 5 * j, kM), 0.0);
        // Past the extinction of the cohort the person-years are 0.
        EXPECT_GE(c.at(1 + 5 * j, kLL), 0.0);
        sum += c.at(1 + 5 * j, kLL);
    }
    EXPECT_EQ(c.at(100, kLL), sum);
    EXPECT_EQ(c.at(100, kT), sum);
    // Cells that no step writes keep what the caller passed.
    EXPECT_EQ(c.at(100, kS), kLiftbSentinel);
    EXPECT_EQ(c.at(7, kM), kLiftbSentinel);
    EXPECT_EQ(c.at(6, kQ), kLiftbSentinel);
    EXPECT_EQ(c.at(72, kM), kLiftbSentinel);
    EXPECT_GT(c.at(6, kLL), 0.0);
    EXPECT_GT(c.at(6, kM), c.at(95, kM));
}

TEST(Liftb, OpenAgeBelowNfinKeepsTheClosedRowsAboveIt) {
    LiftbCall full;
    full.input(kMaleQ);
    full.nfin = 85;
    full.run();
    // The copy keeps full's inputs. Its array is cleared, and input() is applied again before the
    // run, chaining through its return value.
    LiftbCall cut = full;
    cut.array = {};
    cut.numout = 70;
    cut.input(kMaleQ).run();
    ASSERT_EQ(cut.ierror, 0);
    for (int x = 0; x <= 60; x += 5)
        for (int col = kM; col <= kA; ++col)
            EXPECT_EQ(cut.at(x, Column(col)), full.at(x, Column(col))) << x << " " << col;
    // T(70) still holds all the years lived above 70.
    EXPECT_EQ(cut.at(70, kT), full.at(70, kT));
    // The open row at 70 holds L = T.
    EXPECT_EQ(cut.at(70, kLL), full.at(70, kT));
    EXPECT_EQ(cut.at(70, kQ), 1.0);
    EXPECT_EQ(cut.at(65, kS), cut.at(70, kT) / cut.at(65, kT));
    // Rows 75 to 100 keep closed-group values, row 100 the open interval.
    EXPECT_EQ(cut.at(75, kQ), kMaleQ[16]);
    EXPECT_EQ(cut.at(80, kQ), kMaleQ[17]);
    for (int x = 75; x <= 80; x += 5)
        for (int col : {kQ, kL, kD, kLL, kA})
            EXPECT_EQ(cut.at(x, Column(col)), full.at(x, Column(col))) << x;
    for (int x = 75; x <= 95; x += 5) {
        EXPECT_LT(cut.at(x, kQ), 1.0) << x;
        expectNear(cut.at(x + 5, kL), cut.at(x, kL) * (1 - cut.at(x, kQ)), 1e-12, "l", x);
    }
    EXPECT_EQ(cut.at(100, kQ), 1.0);
}

TEST(Liftb, OpenAgeAboveNfinTakesItsClosedRowsFromTheExtrapolation) {
    LiftbCall c;
    c.input(kFemaleQ);
    c.nsex = 2;
    c.nfin = 65;
    c.numout = 85;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    // The closed rows 65 to 80 take their person-years from the extrapolated rows 6, 11, 16 and
    // 21, and their q must rise with age.
    for (int x = 65, j = 1; x <= 80; x += 5, ++j) {
        EXPECT_EQ(c.at(x, kLL), c.at(1 + 5 * j, kLL)) << x;
        EXPECT_LT(c.at(x, kQ), 1.0) << x;
        EXPECT_GT(c.at(x, kQ), c.at(x - 5, kQ)) << x;
    }
    expectIdentities(c);
    // The whole of T above 65 is kept when the table is closed at 100 and again at 85.
    LiftbCall at65;
    at65.input(kFemaleQ);
    at65.nsex = 2;
    at65.nfin = 65;
    at65.run();
    expectNear(c.at(65, kT), at65.at(65, kT), 1e-12, "T", 65);
}

// Odds that follow A + B c^x exactly are fitted exactly and carried on along the same curve.
TEST(Liftb, OldAgeFitReproducesAGompertzCurveOfTheOdds) {
    struct Case {
        double a, b, c;
        double flag;
    };
    // Each case gives the curve's A, B and c and the fit flag expected in row 99.
    const Case cases[] = {{0.002, 0.0001, 1.1, 1.0},
                          {0.01, 0.00002, 1.12, 1.0},
                          // A curvature below 1 converges but is flagged.
                          {0.9, -0.5, 0.99, 0.0}};
    for (const Case& k : cases) {
        LiftbCall c;
        c.input(kMaleQ);
        c.nfin = 75;
        c.numout = 100;
        auto curveQ = [&](int x) {
            const double odds = k.a + k.b * std::pow(k.c, x);
            return odds / (1 + odds);
        };
        // Ages 45 to 70, the six groups just below NFIN 75, are set exactly on the curve. The
        // extrapolated q at 75 to 95 must follow it within 1e-4 relative.
        for (int x = 45; x <= 70; x += 5) c.qxmx[x] = curveQ(x);
        c.run();
        SCOPED_TRACE(testing::Message() << "c " << k.c);
        EXPECT_EQ(c.ierror, 0);
        EXPECT_EQ(c.at(99, kQ), k.flag);
        for (int x = 75; x <= 95; x += 5) expectNear(c.at(x, kQ), curveQ(x), 1e-4, "q", x);
        expectIdentities(c);
    }
}

TEST(Liftb, MonotonyOfOldAgeMortalityIsCheckedFrom40) {
    struct Case {
        int age;  // q(age + 5) is set to q(age) times factor
        double factor;
        std::int32_t nplt, ierror;
    };
    // A one-percent fall from 40 to 45 gives code 6 with NPLT 0 or 1 but not with 2 or 3. The same
    // fall from 35, or no fall at 40, gives no warning, and a small fall at 85 to 90 is warned.
    const Case cases[] = {
        {40, 0.99, 1, 6}, {40, 0.99, 0, 6}, {40, 0.99, 2, 0},  {40, 0.99, 3, 0},
        {35, 0.99, 1, 0}, {40, 1.0, 1, 0},  {85, 0.999, 1, 6},
    };
    for (const Case& k : cases) {
        LiftbCall c;
        c.input(kMaleQ);
        c.nplt = k.nplt;
        c.qxmx[k.age + 5] = c.qxmx[k.age] * k.factor;
        c.run();
        SCOPED_TRACE(testing::Message()
                     << "age " << k.age << " factor " << k.factor << " NPLT " << k.nplt);
        EXPECT_EQ(c.ierror, k.ierror);
        // The flag cell reads 1.0 even with the monotony warning.
        EXPECT_EQ(c.at(99, kQ), 1.0);
    }
}

// Mortality that rises and then falls, stays flat, or jumps about must still give a table of
// finite numbers, with the warnings' codes where they apply.
TEST(Liftb, OddOldAgeMortalityGivesFiniteTables) {
    struct Case {
        const char* name;
        std::array<double, 6> last;  // q of the six last closed groups
    };
    const Case cases[] = {
        {"rising then falling", {0.30, 0.45, 0.55, 0.45, 0.30, 0.15}},
        {"falling", {0.6, 0.5, 0.4, 0.3, 0.2, 0.1}},
        {"flat", {0.2, 0.2, 0.2, 0.2, 0.2, 0.2}},
        {"flat then rising", {0.2, 0.2, 0.2, 0.2, 0.4, 0.8}},
        {"zigzag", {0.1, 0.5, 0.1, 0.5, 0.1, 0.5}},
        {"near one", {0.9, 0.99, 0.999, 0.9999, 0.99999, 0.999999}},
        {"tiny", {1e-300, 1e-250, 1e-200, 1e-150, 1e-100, 1e-50}},
        {"steep", {1e-12, 1e-9, 1e-6, 1e-3, 0.3, 0.9999}},
        {"one spike", {0.1, 0.15, 0.9, 0.25, 0.3, 0.35}},
    };
    for (const Case& k : cases)
        for (int nfin : {65, 100})
            for (int ntype : {1, 2}) {
                LiftbCall c;
                c.input(ntype == 1 ? kMaleQ : kFemaleM);
                c.ntype = ntype;
                c.nfin = nfin;
                c.nplt = 1;
                // The six groups end just below NFIN: ages NFIN-30 to NFIN-5.
                for (int i = 0; i < 6; ++i) {
                    const double q = k.last[i];
                    // As rates: the constant-force equivalent of the same q.
                    c.qxmx[nfin - 30 + 5 * i] = ntype == 1 ? q : std::min(0.9, -std::log1p(-q) / 5);
                }
                c.run();
                SCOPED_TRACE(testing::Message() << k.name << " NFIN " << nfin << " type " << ntype);
                // Code 4 means the rates were refused, so there is no table to check.
                if (c.ierror == 4) continue;  // rates whose probabilities leave (0, 1)
                EXPECT_TRUE(c.ierror == 0 || c.ierror == 5 || c.ierror == 6) << c.ierror;
                // The array is read in column order, 101 rows per column, so i % 101 is the age
                // row and i / 101 the column.
                for (std::size_t i = 0; i < c.array.size(); ++i)
                    ASSERT_TRUE(std::isfinite(c.array[i]))
                        << "row " << i % 101 << " column " << i / 101;
            }
}

// An old-age fit that does not settle in 99 iterations is a warning: the table is complete, the
// flag cell says the fit failed, and the code replaces the monotony warning's.
TEST(Liftb, FitWithoutConvergenceStillReturnsATable) {
    // Code 5 comes back whether NPLT is 1 or 2, and the flag cell reads 0.
    for (std::int32_t nplt : {1, 2}) {
        LiftbCall c;
        c.input(kMaleQ);
        c.nplt = nplt;
        const double last[] = {0.35, 0.28, 0.10, 0.42, 0.08, 0.19};
        for (int i = 0; i < 6; ++i) c.qxmx[70 + 5 * i] = last[i];
        c.run();
        EXPECT_EQ(c.ierror, 5);
        EXPECT_EQ(c.at(99, kQ), 0.0);
        for (double v : c.array) ASSERT_TRUE(std::isfinite(v));
    }
}

TEST(Liftb, RisingThenFallingMortalityWarnsAndStillReturnsATable) {
    LiftbCall c;
    c.input(kMaleQ);
    c.nplt = 1;
    const double last[] = {0.30, 0.45, 0.55, 0.45, 0.30, 0.15};
    for (int i = 0; i < 6; ++i) c.qxmx[70 + 5 * i] = last[i];
    c.run();
    // Either warning code is accepted, and the identities must hold in both cases.
    EXPECT_TRUE(c.ierror == 6 || c.ierror == 5) << c.ierror;
    expectIdentities(c);
}

TEST(Liftb, CallableThroughTheInterface) {
    void* p = nullptr;
    ASSERT_EQ(kalv::lib::createKalvlib4Object(kalv::lib::IID_IKalvlib4, &p), kalv::com::S_OK);
    auto* lib = static_cast<kalv::lib::IKalvlib4*>(p);
    auto qxmx = kalv::com::SafeArrayOf<double>::withExtents({101});
    auto array = kalv::com::SafeArrayOf<double>::withExtents({101, 9});
    // scheduleAge maps each schedule index to the age row it fills.
    for (std::size_t i = 0; i < kFemaleQ.size(); ++i) qxmx[scheduleAge(i)] = kFemaleQ[i];
    kalv::com::BStr label(u"INTERFACE");
    std::int32_t npg = 0, nfin = 85, numout = 0, ntype = 1, nsex = 2, nplt = 2, iopenf = 0,
                 ierror = -1;
    EXPECT_EQ(lib->LIFTB(label.slot(), &npg, &nfin, &numout, &ntype, &nsex, &nplt, qxmx.ref(),
                         array.ref(), &iopenf, &ierror),
              kalv::com::S_OK);
    EXPECT_EQ(ierror, 0);

    LiftbCall direct;
    direct.input(kFemaleQ);
    direct.nsex = 2;
    direct.nfin = 85;
    direct.run();
    // 909 = 101 × 9, so every cell must match the direct call exactly.
    for (std::size_t i = 0; i < 909; ++i) ASSERT_EQ(array[i], direct.array[i]) << i;
    lib->Release();
}
