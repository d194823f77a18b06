// CEBCS1 and CEBCS2: infant mortality, mortality from 1 to 5 and life expectancy at birth from
// q(x) under each model family.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cebcs/cebcs.h"
#include "computation.h"
#include "fortran_array.h"

using namespace kalv::lib;

namespace {

// Every output array starts filled with this value, so any cell still equal to it after a call was
// not written by that call.
constexpr double kIndicesSentinel = -77.0;

// The tests index these 72-cell arrays with i from 1 to 9 and j from 1 to 8 through at(). qi
// starts at 0.1 in every cell and the three outputs start at the sentinel.
struct Arrays {
    std::vector<double> qi = std::vector<double>(72, 0.1);
    std::vector<double> amr = std::vector<double>(72, kIndicesSentinel);
    std::vector<double> cmr = std::vector<double>(72, kIndicesSentinel);
    std::vector<double> eab = std::vector<double>(72, kIndicesSentinel);

    // A new Array2 view is built on each call. The tests write qi through the returned reference
    // and then pass the vector on, so they rely on it reaching the vector's own storage.
    double& at(std::vector<double>& a, int i, int j) { return Array2<double>(a, 9)(i, j); }
    // nopt is passed through unchanged. The tests use 0, 1 and 3 for age of mother and 2 for
    // duration of marriage.
    void cebcs1(std::int32_t nopt) { CEBCS1(nopt, qi, amr, cmr, eab); }
};

// The equations as published, with the coefficients of one family and age typed in here.
double rate(double a, double b, double c, double d, double q) {
    // Each coefficient and the 0.08 offset are rounded to float before use, and the comparisons
    // below depend on the expected value being built that way.
    return double(float(a)) + double(float(b)) * q +
           double(float(c)) * std::log(q + double(0.08f)) + double(float(d)) * std::exp(q);
}
// Differs from rate only in taking log(q) with no offset, so q must be above zero when this is
// called.
double life(double a, double b, double c, double d, double q) {
    return double(float(a)) + double(float(b)) * q + double(float(c)) * std::log(q) +
           double(float(d)) * std::exp(q);
}

}  // namespace

TEST(CebcsIndices, BothMethodsAreRegistered) {
    EXPECT_NE(registeredComputation(MethodId::CEBCS1), nullptr);
    EXPECT_NE(registeredComputation(MethodId::CEBCS2), nullptr);
}

TEST(CebcsIndices, HandComputedCellsFromTheCoefficientTable) {
    Arrays x;
    // Gives every cell a distinct q. For example, (1,1) is 0.033, (5,5) is 0.085 and (9,7) is
    // 0.131.
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 8; ++j) x.at(x.qi, i, j) = 0.02 + 0.01 * i + 0.003 * j;
    x.cebcs1(1);
    // Latin American at x = 1: the infant rate is q itself.
    double q = x.at(x.qi, 1, 1);
    // An exact comparison, because at this cell amr must be the input q bit for bit.
    EXPECT_EQ(x.at(x.amr, 1, 1), q);
    EXPECT_DOUBLE_EQ(x.at(x.cmr, 1, 1), rate(-1.62185, 0.86144, -0.18446, 1.16214, q));
    EXPECT_DOUBLE_EQ(x.at(x.eab, 1, 1), life(-477.3559, -860.8793, -1.32938, 556.135, q));
    // General (a CEBCS2 cell) at x = 10.
    q = x.at(x.qi, 5, 5);
    // Row 5, column 5 lies inside the block the Cebcs2 test below shows CEBCS2 writing, yet CEBCS1
    // with nopt 1 fills it.
    EXPECT_DOUBLE_EQ(x.at(x.amr, 5, 5), rate(-0.01373, 0.17333, 0.04382, 0.12506, q));
    EXPECT_DOUBLE_EQ(x.at(x.cmr, 5, 5), rate(-0.54165, 0.04162, -0.03051, 0.46386, q));
    EXPECT_DOUBLE_EQ(x.at(x.eab, 5, 5), life(-23.89366, -190.18109, -5.19841, 83.82251, q));
    // South at x = 20.
    q = x.at(x.qi, 9, 7);
    EXPECT_DOUBLE_EQ(x.at(x.amr, 9, 7), rate(-0.46767, -0.81958, 0.09715, 0.71041, q));
    EXPECT_DOUBLE_EQ(x.at(x.cmr, 9, 7), rate(-0.35655, 0.42295, -0.05422, 0.2199, q));
    EXPECT_DOUBLE_EQ(x.at(x.eab, 9, 7), life(29.34193, -118.18468, -4.94481, 33.85412, q));
}

TEST(CebcsIndices, AgeOfMotherFillsColumnsOneToSevenAndLeavesColumnEight) {
    // With nopt 0 and 3 the output matches the layout of nopt 1, which is the age-of-mother case.
    for (std::int32_t nopt : {0, 1, 3}) {
        Arrays x;
        x.cebcs1(nopt);
        for (int i = 1; i <= 9; ++i) {
            // In column 1, amr equals q exactly in every row, not only in the Latin American row.
            EXPECT_EQ(x.at(x.amr, i, 1), 0.1) << nopt << i;
            for (int j = 1; j <= 7; ++j) {
                EXPECT_NE(x.at(x.cmr, i, j), kIndicesSentinel);
                EXPECT_NE(x.at(x.eab, i, j), kIndicesSentinel);
            }
            EXPECT_EQ(x.at(x.amr, i, 8), kIndicesSentinel);
            EXPECT_EQ(x.at(x.cmr, i, 8), kIndicesSentinel);
            EXPECT_EQ(x.at(x.eab, i, 8), kIndicesSentinel);
            for (int j = 1; j <= 8; ++j) EXPECT_EQ(x.at(x.qi, i, j), 0.1);
        }
    }
}

TEST(CebcsIndices, DurationOfMarriageShiftsEveryArrayOneColumnLeft) {
    Arrays byAge, byDuration;
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 8; ++j) {
            byAge.at(byAge.qi, i, j) = 0.01 * i + 0.02 * j;
            byDuration.at(byDuration.qi, i, j) = 0.01 * i + 0.02 * j;
        }
    // If CEBCS1 read column 1, the -5 would change the results. It is instead overwritten by
    // column 2 and never reaches the equations.
    byDuration.at(byDuration.qi, 4, 1) = -5.0;  // column 1 is not read
    // The copy is taken before the call, because CEBCS1 with nopt 2 rewrites qi itself.
    const std::vector<double> passed = byDuration.qi;
    byAge.cebcs1(1);
    byDuration.cebcs1(2);
    for (int i = 1; i <= 9; ++i) {
        for (int j = 1; j <= 7; ++j)
            EXPECT_EQ(byDuration.at(byDuration.qi, i, j),
                      Array2<const double>(passed, 9)(i, j + 1));
        // After the shift, column 8 ends up equal to column 7 in qi and in each output array.
        for (auto* a : {&byDuration.qi, &byDuration.amr, &byDuration.cmr, &byDuration.eab})
            EXPECT_EQ(byDuration.at(*a, i, 7), byDuration.at(*a, i, 8));
        // x = 2 to 20 give the same values either way.
        for (int j = 2; j <= 7; ++j) {
            // After the call, column j-1 by duration holds the same q as column j by age, so the
            // two give identical outputs.
            EXPECT_EQ(byDuration.at(byDuration.amr, i, j - 1), byAge.at(byAge.amr, i, j));
            EXPECT_EQ(byDuration.at(byDuration.cmr, i, j - 1), byAge.at(byAge.cmr, i, j));
            EXPECT_EQ(byDuration.at(byDuration.eab, i, j - 1), byAge.at(byAge.eab, i, j));
        }
    }
    // x = 25 of the South family.
    const double q = byDuration.at(byDuration.qi, 9, 7);
    EXPECT_DOUBLE_EQ(byDuration.at(byDuration.eab, 9, 7),
                     life(42.1495, -97.73187, -4.89976, 21.19093, q));
}

TEST(CebcsIndices, Cebcs2TouchesOnlyItsBlock) {
    Arrays x;
    CEBCS2(x.qi, x.amr, x.cmr, x.eab);
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 8; ++j) {
            // The block is rows 3 to 6 and columns 2 to 7, 24 cells per array. CEBCS2 writes
            // exactly these cells and never changes qi.
            const bool block = i >= 3 && i <= 6 && j >= 2 && j <= 7;
            for (auto* a : {&x.amr, &x.cmr, &x.eab})
                EXPECT_EQ(x.at(*a, i, j) == kIndicesSentinel, !block) << i << j;
            EXPECT_EQ(x.at(x.qi, i, j), 0.1);
        }
}

TEST(CebcsIndices, AnEstimateOfZeroOrBelowStillGivesFiniteIndices) {
    // Zero, a negative value and NaN all give the same eab as q = 1e-7 rounded to float.
    for (double q : {0.0, -0.5, std::nan("")}) {
        Arrays x;
        // Only this one cell changes; every other q stays at 0.1.
        x.at(x.qi, 7, 3) = q;
        x.cebcs1(1);
        EXPECT_TRUE(std::isfinite(x.at(x.amr, 7, 3)));
        EXPECT_TRUE(std::isfinite(x.at(x.cmr, 7, 3)));
        EXPECT_TRUE(std::isfinite(x.at(x.eab, 7, 3)));
        // Evaluated as the smallest estimate CEBCS passes.
        EXPECT_DOUBLE_EQ(x.at(x.eab, 7, 3),
                         life(-93.8904, -296.49417, -3.77683, 156.72511, double(0.0000001f)));
    }
}
