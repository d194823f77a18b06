// FERTIL: fertility rates from average parities, alone or adjusting a recorded pattern.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "fertil/fertil.h"
#include "fortran_array.h"
#include "golden.h"
#include "report_lines.h"
#include "temp_dir.h"
#include "tolerances.h"

using kalv::test::kRoundingNoise;

using namespace kalv::lib;
using fertil_detail::parityAt;

// A sum of the pattern's rates (below 10) formed in another order: a few units in its last
// place; and the same for five times such a sum.
constexpr double kSumInAnotherOrder = 1e-14;
// Holds for the fivefold totals in row 9 of the output, which the test compares with five times
// the pattern's sum.
constexpr double kFivefoldSumInAnotherOrder = 1e-13;

namespace {

// Both output arrays are filled with this value before every call, so a test can tell the cells
// FERTIL wrote from those it left alone.
constexpr double kFertilSentinel = -9.0;

// All the arguments of one FERTIL call, with defaults for one enumeration (iyear2 = 0) in April
// 1985, procedure 0 and tabulation 1. Each test changes only the fields it needs before calling
// run().
struct FertilCall {
    std::string label = "FERTIL TEST DATA";
    // ierror starts at -1, so a call that never sets it fails the ASSERT_EQ(ierror, 0) checks. The
    // tests with a second enumeration set iyear2; the default 0 goes with the one-enumeration
    // cases.
    std::int32_t npat = 0, month1 = 4, iyear1 = 1985, ntab1 = 1, month2 = 4, iyear2 = 0, ntab2 = 1,
                 iopenf = 1, ierror = -1;
    // Seven average parities that rise with age, one per five-year group; the report rows label
    // the first two groups 15-20 and 20-25.
    std::vector<double> ceb1 = {0.25, 1.35, 2.7, 3.9, 4.8, 5.4, 5.7};
    std::vector<double> ceb2 = {0.22, 1.25, 2.55, 3.75, 4.7, 5.35, 5.7};
    // Each pattern value lies strictly between 0 and 1, as procedure 1 requires (see the code 6
    // cases). These seven sum to 1.06.
    std::vector<double> asfp1 = {0.08, 0.25, 0.27, 0.22, 0.15, 0.07, 0.02};
    std::vector<double> asfp2 = {0.07, 0.24, 0.26, 0.21, 0.14, 0.06, 0.015};
    // Seven groups times two enumerations, read through ASFR(g, e) as a 7-row array.
    std::vector<double> asfr = std::vector<double>(14, kFertilSentinel);
    // Nine rows times ten columns times two enumerations, read through out(row, col, e).
    std::vector<double> outdat = std::vector<double>(180, kFertilSentinel);

    void run() {
        FERTIL(std::span<char>(label), npat, month1, iyear1, ntab1, month2, iyear2, ntab2, ceb1,
               asfp1, ceb2, asfp2, asfr, outdat, iopenf, ierror);
    }
    // g runs from 1 to 7 and e is 1 or 2, as the tests pass them.
    double ASFR(int g, int e) const { return Array2<const double>(asfr, 7)(g, e); }
    // Rows 1 to 7 are the age groups. Rows 8 and 9 hold summaries: row 8, column 2 is the
    // rate-weighted mean age, and row 9, column 2 is five times the sum of the rates.
    double out(int row, int col, int e) const {
        return Array3<const double>(outdat, 9, 10)(row, col, e);
    }
    // True only when every cell of both arrays still holds the sentinel. The refused-input test
    // uses it to show that an error writes no output.
    bool untouched() const {
        for (double v : asfr)
            if (v != kFertilSentinel) return false;
        for (double v : outdat)
            if (v != kFertilSentinel) return false;
        return true;
    }
};

// Gives the mean of the parity curve over ages 15 to 20, which the anchor test compares with the
// first group's parity.
double meanOver15To20(const std::vector<double>& ceb) {
    // Simpson's rule over 200 panels: exact for the polynomial to far below the tolerance.
    const int n = 200;
    // With h = 0.025, the two end nodes get weight 1. The loop then gives odd interior nodes 4 and
    // even ones 2. Dividing by 3 completes Simpson's sum, and dividing by 5, the width of the
    // interval, turns the integral into a mean.
    double h = 5.0 / n, sum = parityAt(ceb, 15) + parityAt(ceb, 20);
    for (int i = 1; i < n; ++i) sum += (i % 2 ? 4 : 2) * parityAt(ceb, 15 + i * h);
    return sum * h / 3 / 5;
}

}  // namespace

// Each unit vector tests one anchor at a time, and the real parities test them together. The curve
// must be 0 at 15 and flat at 50. Its mean over 15 to 20 must equal the first parity, and it must
// pass through each later parity at the group's midpoint. The tolerance scales with the largest
// parity.
TEST(Fertil, ParityPolynomialPassesThroughItsAnchors) {
    std::vector<std::vector<double>> sets;
    for (int g = 0; g < 7; ++g) {
        std::vector<double> unit(7, 0.0);
        unit[g] = 1.0;
        sets.push_back(unit);
    }
    sets.push_back(FertilCall().ceb1);
    for (const auto& ceb : sets) {
        const double scale = *std::max_element(ceb.begin(), ceb.end());
        const double tol = 1e-5 * scale;
        EXPECT_NEAR(parityAt(ceb, 15), 0.0, tol);
        // A central difference over 0.0002 years stands in for the slope at 50.
        EXPECT_NEAR((parityAt(ceb, 50.0001) - parityAt(ceb, 49.9999)) / 0.0002, 0.0, tol);
        EXPECT_NEAR(meanOver15To20(ceb), ceb[0], tol);
        // g = 2 puts the anchor at age 22.5 (ceb[1]); g = 7 puts it at 47.5 (ceb[6]).
        for (int g = 2; g <= 7; ++g) EXPECT_NEAR(parityAt(ceb, 12.5 + 5 * g), ceb[g - 1], tol);
    }
}

// Procedures 0 and 1 must give the same consistent rates in the first enumeration's column.
TEST(Fertil, OneEnumerationTakesTheRiseOfParityAsTheRate) {
    for (std::int32_t npat : {0, 1}) {
        kalv::test::InTempDir dir;
        FertilCall c;
        c.npat = npat;
        c.run();
        ASSERT_EQ(c.ierror, 0);
        // Groups below 40 are the rise of parity over five years, a fifth of it per year.
        for (int g = 1; g <= 4; ++g) {
            // x0 runs over 15, 20, 25 and 30. For example, group 1's rate is (P(20) - P(15)) / 5.
            const double x0 = 10 + 5 * g;
            EXPECT_NEAR(c.ASFR(g, 1), (parityAt(c.ceb1, x0 + 5) - parityAt(c.ceb1, x0)) / 5,
                        kRoundingNoise);
        }
        // From 40 the rates fall from the rate of age 39 to 0 at 50.
        const double a = std::abs(parityAt(c.ceb1, 40) - parityAt(c.ceb1, 39));
        // Group 6 uses k = 1 to 5 and group 7 uses k = 6 to 10. Each yearly value (1-a)^(k/11) + a
        // - 1 equals a at k = 0 and falls to 0 at k = 11, that is at age 50. The group rate is the
        // mean of its five yearly values.
        for (int g = 6; g <= 7; ++g) {
            double sum = 0.0;
            for (int k = 5 * g - 29; k <= 5 * g - 25; ++k) sum += std::pow(1 - a, k / 11.0) + a - 1;
            EXPECT_NEAR(c.ASFR(g, 1), sum / 5, kRoundingNoise);
        }
        for (int g = 1; g <= 7; ++g) {
            EXPECT_EQ(c.ASFR(g, 2), kFertilSentinel);  // not cleared
            // Column 1 copies the parities exactly, and column 2 repeats the returned rates.
            EXPECT_EQ(c.out(g, 1, 1), c.ceb1[g - 1]);
            EXPECT_EQ(c.out(g, 2, 1), c.ASFR(g, 1));
        }
        // The expected mean age rounds each weight through float, so it matches to the last bits
        // as EXPECT_DOUBLE_EQ needs.
        double tfr = 0, num = 0, den = 0;
        const double weight[7] = {0.22151, 0.19095, 0.1601, 0.14183, 0.11155, 0.09177, 0.08229};
        for (int g = 1; g <= 7; ++g) {
            tfr += c.ASFR(g, 1);
            num += (12.5 + 5 * g) * c.ASFR(g, 1) * double(float(weight[g - 1]));
            den += c.ASFR(g, 1) * double(float(weight[g - 1]));
        }
        // Five times the sum of the yearly rates over the seven groups.
        EXPECT_DOUBLE_EQ(c.out(9, 2, 1), 5 * tfr);
        EXPECT_DOUBLE_EQ(c.out(8, 2, 1), num / den);
        // With one enumeration, the second enumeration's output slab is all zeros, while its ASFR
        // column keeps the sentinel.
        for (int row = 1; row <= 9; ++row)
            for (int col = 1; col <= 10; ++col) EXPECT_EQ(c.out(row, col, 2), 0.0);
    }
}

// Procedure 0 ignores both the tabulation indicator and the pattern: ntab1 = 9 and a pattern value
// of 1.5 are still accepted, and columns 3 to 10 come back as zeros.
TEST(Fertil, ProcedureZeroFillsOnlyTheParitiesAndTheirRates) {
    kalv::test::InTempDir dir;
    FertilCall c;
    c.asfp1[2] = 1.5;  // not looked at
    c.ntab1 = 9;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    for (int row = 1; row <= 9; ++row)
        for (int col = 3; col <= 10; ++col) EXPECT_EQ(c.out(row, col, 1), 0.0);
}

// For each single age x in groups 1 to 4, the rate is the cohort's rise from P1(x) to P2(x+1). The
// group rate is the mean of five such rises, and both enumerations' columns get the same value.
TEST(Fertil, TwoEnumerationsFollowTheCohortsForOneYear) {
    kalv::test::InTempDir dir;
    // Exactly one year apart: the year after the first is the year before the second.
    FertilCall c;
    c.iyear2 = 1986;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    for (int g = 1; g <= 4; ++g) {
        double first = 0.0;
        for (int x = 10 + 5 * g; x <= 14 + 5 * g; ++x)
            first += parityAt(c.ceb2, x + 1) - parityAt(c.ceb1, x);
        EXPECT_NEAR(c.ASFR(g, 1), first / 5, kRoundingNoise);
        EXPECT_NEAR(c.ASFR(g, 2), first / 5, kRoundingNoise);
    }
    // Unchanged parities give the one-enumeration rates twice.
    FertilCall same, one;
    same.iyear2 = 1992;
    same.month2 = 10;
    same.ceb2 = same.ceb1;
    same.run();
    one.run();
    for (int g = 1; g <= 7; ++g) {
        EXPECT_NEAR(same.ASFR(g, 1), one.ASFR(g, 1), kRoundingNoise);
        EXPECT_NEAR(same.ASFR(g, 2), one.ASFR(g, 1), kRoundingNoise);
    }
}

TEST(Fertil, LaterYearWithAnEarlierMonthIsLessThanAYear) {
    kalv::test::InTempDir dir;
    FertilCall c;
    c.iyear2 = 1986;
    c.month2 = 1;  // 0.75 years after April 1985
    c.run();
    ASSERT_EQ(c.ierror, 0);
    // v = 4/3 extrapolates from the first enumeration through the second, to exactly one year
    // after the first. For example, after = 1.333·P2(x+1) - 0.333·P1(x+1).
    const double v = 1 / 0.75;
    double first = 0.0;
    for (int x = 20; x <= 24; ++x) {
        const double after = v * parityAt(c.ceb2, x + 1) + (1 - v) * parityAt(c.ceb1, x + 1);
        first += after - parityAt(c.ceb1, x);
    }
    EXPECT_NEAR(c.ASFR(2, 1), first / 5, kRoundingNoise);
}

// Run with the pattern given by age at birth (ntab 1) and by age at the survey date (ntab 2).
// Column 3 holds the given pattern only for ntab 2. Column 4 holds the pattern by age at birth.
// Columns 5 and 6 are the running sums of the rates and of that pattern, and column 7 is their
// ratio. Columns 8 and 9 scale the pattern by the factors of rows 2 and 3, and column 10 by the
// mean of those two factors.
TEST(Fertil, PatternAdjustment) {
    for (std::int32_t ntab : {1, 2}) {
        kalv::test::InTempDir dir;
        FertilCall c;
        c.npat = 1;
        c.ntab1 = ntab;
        c.run();
        ASSERT_EQ(c.ierror, 0);
        const double sum = std::accumulate(c.asfp1.begin(), c.asfp1.end(), 0.0);
        double ca = 0.0, cb = 0.0;
        for (int g = 1; g <= 7; ++g) {
            EXPECT_EQ(c.out(g, 3, 1), ntab == 2 ? c.asfp1[g - 1] : 0.0);
            if (ntab == 1) {
                EXPECT_EQ(c.out(g, 4, 1), c.asfp1[g - 1]);
            }
            ca += c.ASFR(g, 1);
            cb += c.out(g, 4, 1);
            EXPECT_DOUBLE_EQ(c.out(g, 5, 1), ca);
            EXPECT_DOUBLE_EQ(c.out(g, 6, 1), cb);
            EXPECT_DOUBLE_EQ(c.out(g, 7, 1), ca / cb);
            EXPECT_DOUBLE_EQ(c.out(g, 8, 1), c.out(g, 4, 1) * c.out(2, 7, 1));
            EXPECT_DOUBLE_EQ(c.out(g, 9, 1), c.out(g, 4, 1) * c.out(3, 7, 1));
            EXPECT_DOUBLE_EQ(c.out(g, 10, 1),
                             c.out(g, 4, 1) * (c.out(2, 7, 1) + c.out(3, 7, 1)) / 2);
        }
        // The conversion keeps the pattern's sum; the last factor is the ratio of the totals.
        EXPECT_NEAR(c.out(7, 6, 1), sum, kSumInAnotherOrder);
        EXPECT_NEAR(c.out(9, 4, 1), 5 * sum, kFivefoldSumInAnotherOrder);
        EXPECT_NEAR(c.out(7, 7, 1), c.out(9, 2, 1) / c.out(9, 4, 1), kSumInAnotherOrder);
        EXPECT_NEAR(c.out(9, 8, 1), 5 * sum * c.out(2, 7, 1), kFivefoldSumInAnotherOrder);
    }
}

// Moves each group's pattern value toward the group below. w[i] = x + y·p[i]/f + z·p[i+1]/f is the
// share of group i+2 handed to group i+1. Group 1 keeps all of its own value, and group 7 keeps 1
// - w[5] of its own. The shares cancel, so the total is unchanged.
TEST(Fertil, SurveyDatePatternIsMovedToAgeAtBirth) {
    kalv::test::InTempDir dir;
    FertilCall c;
    c.npat = 1;
    c.ntab1 = 2;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    const auto& p = c.asfp1;
    const double x[6] = {0.031, 0.068, 0.094, 0.120, 0.162, 0.270};
    const double y[6] = {2.287, 0.999, 1.219, 1.139, 1.739, 3.454};
    const double z[6] = {0.114, -0.233, -0.977, -1.531, -3.592, -21.497};
    // f is five times the pattern's sum.
    const double f = 5 * std::accumulate(p.begin(), p.end(), 0.0);
    double w[6];
    for (int i = 0; i < 6; ++i)
        w[i] = double(float(x[i])) + double(float(y[i])) * p[i] / f +
               double(float(z[i])) * p[i + 1] / f;
    EXPECT_DOUBLE_EQ(c.out(1, 4, 1), p[0] + w[0] * p[1]);
    for (int g = 2; g <= 6; ++g)
        EXPECT_DOUBLE_EQ(c.out(g, 4, 1), (1 - w[g - 2]) * p[g - 1] + w[g - 1] * p[g]);
    EXPECT_DOUBLE_EQ(c.out(7, 4, 1), (1 - w[5]) * p[6]);
}

// Each case changes the defaults once and expects one error code. The procedure gives 7, the
// enumeration years 1, a month 2, and a parity that is zero, negative or NaN 3. Tabulation gives 4
// for the first enumeration and 5 for the second. A pattern value not strictly inside (0, 1) gives
// 6, and a parity slope at 39 above one gives 8.
TEST(Fertil, RefusedInputsAndTheirCodes) {
    struct Case {
        const char* what;
        void (*change)(FertilCall&);
        int code;
    } cases[] = {
        // An unknown procedure used to come back as a success with nothing computed.
        {"procedure 2", [](FertilCall& c) { c.npat = 2; }, 7},
        {"procedure -1 before a bad month",
         [](FertilCall& c) {
             // The procedure check comes before the month check: month 0 is present here, yet the
             // code is 7.
             c.npat = -1;
             c.month1 = 0;
         },
         7},
        {"first month", [](FertilCall& c) { c.month1 = 13; }, 2},
        {"first parity zero", [](FertilCall& c) { c.ceb1[3] = 0.0; }, 3},
        {"first parity not a number", [](FertilCall& c) { c.ceb1[0] = std::nan(""); }, 3},
        {"first tabulation",
         [](FertilCall& c) {
             c.npat = 1;
             c.ntab1 = 3;
         },
         4},
        {"first pattern of one",
         [](FertilCall& c) {
             c.npat = 1;
             c.asfp1[1] = 1.0;
         },
         6},
        {"same year",
         [](FertilCall& c) {
             // A later month in the same year is still refused with code 1.
             c.iyear2 = c.iyear1;
             c.month2 = 11;
         },
         1},
        {"second month",
         [](FertilCall& c) {
             // The second enumeration's checks apply only once iyear2 names a later year.
             c.iyear2 = 1990;
             c.month2 = 0;
         },
         2},
        {"second parity negative",
         [](FertilCall& c) {
             c.iyear2 = 1990;
             c.ceb2[6] = -1.0;
         },
         3},
        {"second tabulation",
         [](FertilCall& c) {
             c.npat = 1;
             c.iyear2 = 1990;
             c.ntab2 = 0;
         },
         5},
        {"second pattern of zero",
         [](FertilCall& c) {
             c.npat = 1;
             c.iyear2 = 1990;
             c.asfp2[0] = 0.0;
         },
         6},
        // Parities that rise by more than a child a year at 39 leave no closing curve.
        {"rate above one at 39",
         [](FertilCall& c) { c.ceb1 = {0.1, 0.2, 0.3, 0.4, 0.5, 9.5, 9.9}; }, 8},
    };
    for (const auto& cs : cases) {
        kalv::test::InTempDir dir;
        FertilCall c;
        cs.change(c);
        c.run();
        EXPECT_EQ(c.ierror, cs.code) << cs.what;
        // A refused call must leave every cell of both output arrays at the sentinel.
        EXPECT_TRUE(c.untouched()) << cs.what;
    }
}

TEST(Fertil, AcceptedResultsAreFinite) {
    // All four runs share one directory, so each one writes its report into the same output.res.
    kalv::test::InTempDir dir;
    for (std::int32_t npat : {0, 1})
        for (std::int32_t ntab : {1, 2}) {
            FertilCall c;
            c.npat = npat;
            c.ntab1 = c.ntab2 = ntab;
            c.iyear2 = 1991;
            c.run();
            ASSERT_EQ(c.ierror, 0);
            for (double v : c.outdat) EXPECT_TRUE(std::isfinite(v));
        }
}

// ---------------------------------------------------------------------------------------------
// Reports

namespace {

using kalv::test::readFile;

// The report is the output.res file in the current directory, which is the test's temporary one.
std::string fertilReportOf(FertilCall& c) {
    c.run();
    return readFile("output.res");
}

struct FertilReportCase {
    const char* file;
    void (*change)(FertilCall&);
};
// The first two cases use procedure 0 and the last two procedure 1 (npat = 1), each with one
// enumeration and then with two, the second in November 1991.
const FertilReportCase kFertilReportCases[] = {
    {"fertil_fertcb_one.res", [](FertilCall&) {}},
    {"fertil_fertcb_two.res",
     [](FertilCall& c) {
         c.month2 = 11;
         c.iyear2 = 1991;
     }},
    {"fertil_fertpf_one.res", [](FertilCall& c) { c.npat = 1; }},
    // Tabulated by age at the survey date at the first enumeration, by age at birth at the
    // second.
    {"fertil_fertpf_two.res",
     [](FertilCall& c) {
         c.npat = 1;
         c.ntab1 = 2;
         c.month2 = 11;
         c.iyear2 = 1991;
     }},
};

}  // namespace

TEST(FertilReport, GoldenReports) {
    for (const auto& rc : kFertilReportCases) {
        // A fresh directory for each case, so output.res holds only that run's report.
        kalv::test::InTempDir dir;
        FertilCall c;
        rc.change(c);
        KALV_EXPECT_GOLDEN(rc.file, fertilReportOf(c));
    }
}

TEST(FertilReport, ErrorTexts) {
    const std::string title = "FERTIL TEST DATA";
    // The title is right-aligned in a 72-character field: 16 characters leave 56 spaces before it.
    const std::string banner = "     *** ERROR IN FERTCB/FERTPF FOR DATA SET " +
                               std::string(72 - title.size(), ' ') + title + "\n";
    // Both cases that use this block give a second enumeration in September of the same year. The
    // block lists both enumerations' years and months in fixed widths.
    const std::string blockA = "\n\n" + banner +
                               "     ERROR DETECTED IN AT LEAST ONE OF THE FOLLOWING INPUT "
                               "VARIABLES:\n\n"
                               "     NUMBER OF ENUMERATIONS MUST BE 1 OR 2; NUMBER GIVEN IS   2\n\n"
                               "     THE YEAR OF THE FIRST ENUMERATION IS 1985\n"
                               "     AND THE MONTH (MUST BE BETWEEN 1 AND 12) IS   4\n"
                               "\n"
                               "     THE YEAR OF THE SECOND ENUMERATION IS 1985 AND ITS\n"
                               "     VALUE MUST BE GREATER THAN THE FIRST ENUMERATION. THE MONTH\n"
                               "     MUST BE BETWEEN 1 AND 12 AND ITS VALUE IS GIVEN AS    9\n";
    struct Case {
        void (*change)(FertilCall&);
        std::string text;
    } cases[] = {
        {[](FertilCall& c) {
             // Procedure 1 with a second enumeration in the same year: the procedure heading, then
             // the enumeration block.
             c.npat = 1;
             c.iyear2 = 1985;
             c.month2 = 9;
         },
         " \n     PROCEDURE IS FERTPF\n" + blockA},
        {[](FertilCall& c) {
             // An unknown procedure prints its own heading in front of the same enumeration block.
             c.npat = 5;
             c.iyear2 = 1985;
             c.month2 = 9;
         },
         " \n     UNKNOWN PROCEDURE SELECTED FOR SUBROUTINE FERTIL\n" + blockA},
        // The second enumeration failed; both are listed.
        {[](FertilCall& c) {
             // A zero parity in the second enumeration lists the parities of both enumerations,
             // four decimals each.
             c.iyear2 = 1990;
             c.ceb2[6] = 0.0;
         },
         " \n" + banner +
             "\n     INPUT VALUES FOR CHILDREN EVER BORN MUST BE GREATER THAN ZERO:\n\n"
             "     FIRST ENUMERATION:       0.2500  1.3500  2.7000  3.9000  4.8000  5.4000  "
             "5.7000\n"
             "     SECOND ENUMERATION:      0.2200  1.2500  2.5500  3.7500  4.7000  5.3500  "
             "0.0000\n"},
        {[](FertilCall& c) {
             // A pattern value of exactly 1.0 is refused. With one enumeration, only the first
             // enumeration's line is listed.
             c.npat = 1;
             c.asfp1[0] = 1.0;
         },
         " \n" + banner +
             "\n     INPUT AGE SPECIFIC FERTILITY PATTERN VALUES MUST BE GREATER THAN ZERO AND "
             "LESS THAN ONE:\n\n"
             "     FIRST ENUMERATION:       1.0000  0.2500  0.2700  0.2200  0.1500  0.0700  "
             "0.0200\n"},
        {[](FertilCall& c) {
             c.npat = 1;
             c.ntab1 = 0;
         },
         " \n" + banner +
             "     INDICATOR FOR THE \"FERTILITY PATTERN\" OF THE FIRST ENUMERATION MUST BE A 1 "
             "OR 2, BUT WAS GIVEN AS   0\n"},
        {[](FertilCall& c) {
             // This message reads "IS GIVEN", where the first enumeration's reads "WAS GIVEN"; the
             // test pins each exact text.
             c.npat = 1;
             c.iyear2 = 1990;
             c.ntab2 = 12;
         },
         " \n" + banner +
             "     INDICATOR FOR THE \"FERTILITY PATTERN\" OF THE SECOND ENUMERATION MUST BE A 1 "
             "OR 2, BUT IS GIVEN AS  12\n"},
    };
    for (auto& cs : cases) {
        kalv::test::InTempDir dir;
        FertilCall c;
        cs.change(c);
        EXPECT_EQ(fertilReportOf(c), cs.text);
    }
}

// The Brass adjustment's table typed from its layout for one enumeration, a pattern tabulated by
// age at birth: the cumulations, factors and adjusted rates of its first two rows worked out here
// from the consistent rates the run returned and the pattern given.
TEST(Fertil, BrassTableReadsAsItsLayout) {
    kalv::test::InTempDir dir;
    FertilCall c;
    c.npat = 1;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    using kalv::test::blanks;
    using kalv::test::fixedField;
    // ca1 to ca3 are the running sums of the consistent rates. With ntab1 = 1 the given pattern is
    // the pattern by age at birth, so cb1 to cb3 are its running sums. k2 and k3 are the
    // adjustment factors of rows 2 and 3.
    const double ca1 = c.ASFR(1, 1), ca2 = ca1 + c.ASFR(2, 1), ca3 = ca2 + c.ASFR(3, 1);
    const double cb1 = c.asfp1[0], cb2 = cb1 + c.asfp1[1], cb3 = cb2 + c.asfp1[2];
    const double k2 = ca2 / cb2, k3 = ca3 / cb3;
    // Builds one table row: the age label and the parity, the consistent rate, XXXXX in the
    // by-survey-date column (not tabulated here), the pattern, both cumulations, the factor, and
    // the pattern times k2, times k3 and times their mean.
    const auto row = [&](int g, const char* ages, double ca, double cb) {
        const double b = c.asfp1[std::size_t(g - 1)];
        return blanks(4) + ages + fixedField(12, 3, c.ceb1[std::size_t(g - 1)]) +
               fixedField(12, 4, c.ASFR(g, 1)) + blanks(7) + "XXXXX" + fixedField(12, 4, b) +
               fixedField(12, 4, ca) + fixedField(12, 4, cb) + fixedField(12, 4, ca / cb) +
               fixedField(12, 4, b * k2) + fixedField(12, 4, b * k3) +
               fixedField(12, 4, b * (k2 + k3) / 2);
    };
    // The header, the date line, the RECORDED label and the first two rows must appear together as
    // one block of the report.
    EXPECT_TRUE(kalv::test::holdsBlock(
        kalv::test::reportLines(),
        {"  "
         "-----------------------------------------------------------------------------------------"
         "---------------------------------------",
         "                         FERTILITY    FERTILITY   FERTILITY       CUMULATION OF          "
         "             AGE SPECIFIC FERTILITY",
         "              CHILDREN   CONSISTENT    PATTERN     PATTERN    ---------------------      "
         "            RATES BASED ON ADJUSTMENT",
         "     AGE        EVER        WITH       BY AGE      BY AGE                FERTILITY   "
         "ADJUSTMENT      FACTOR FOR THE AGE GROUP",
         "    GROUPS      BORN       C.E.B.     AT SURVEY   AT BIRTH    A.S.F.R.   PATTERN BY    "
         "FACTORS   ---------------------------------",
         "              (C.E.B.)   (A.S.F.R.)     DATE      OF CHILD              AGE AT BIRTH     "
         "           20-25       25-30       20-30",
         "  "
         "-----------------------------------------------------------------------------------------"
         "---------------------------------------",
         "", "  APR 1985", "", "", "                                                  RECORDED   ",
         "", row(1, "15-20", ca1, cb1), row(2, "20-25", ca2, cb2)}));
}
