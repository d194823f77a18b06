// CEBCS: early-age mortality from children ever born and surviving.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "cebcs/cebcs.h"
#include "fortran_array.h"
#include "golden.h"
#include "report_lines.h"
#include "temp_dir.h"

using namespace kalv::lib;

namespace {

// Gathers the arguments of one CEBCS call, with average parity data for seven groups as the
// default. d, outarr, iyr and imnval start at -1 and ltgtok at 0. The refusal tests can therefore
// check that nothing was written.
struct CebcsCall {
    std::string label = "CEBCS TEST DATA";
    // Month 6 and year 1990 set the enumeration date of June 1990. nopt 1 tabulates by age of
    // mother and 2 by duration of marriage. age is checked and used only under nopt 1.
    std::int32_t month = 6, nyear = 1990, nopt = 1, iopenf = 1, ierror = -1;
    double age = 27.0;
    // ceb and cs are average children ever born and surviving for each of the seven groups. Each
    // cs must stay at or below its ceb, and both must lie in 0..10.
    std::vector<double> ceb = {0.3, 1.5, 2.8, 3.9, 4.7, 5.2, 5.5};
    std::vector<double> cs = {0.28, 1.35, 2.45, 3.3, 3.85, 4.1, 4.2};
    std::vector<double> d = std::vector<double>(7, -1.0);
    // Holds four measures for each of seven groups and nine families: q, infant, 1-to-5 and e(0).
    std::vector<double> outarr = std::vector<double>(4 * 7 * 9, -1.0);
    // Holds one range mark per group and family, 7 × 9. The mark is 0 in the defaults; 1 means
    // below the range and 2 above it.
    std::vector<std::int32_t> ltgtok = std::vector<std::int32_t>(63, 0);
    // Holds one reference date per set (1 or 2) for each of the seven groups, 2 × 7.
    std::vector<std::int32_t> iyr = std::vector<std::int32_t>(14, -1);
    std::vector<std::int32_t> imnval = std::vector<std::int32_t>(14, -1);

    void run() {
        CEBCS(std::span<char>(label), month, nyear, nopt, age, ceb, cs, d, outarr, ltgtok, iyr,
              imnval, iopenf, ierror);
    }
    // (index 1 q, 2 infant, 3 1-to-5, 4 e(0); group g; family f)
    double out(int index, int g, int f) const {
        // Leading extents 4 and 7 make the measure index vary fastest, then the group, then the
        // family.
        return Array3<const double>(outarr, 4, 7)(index, g, f);
    }
    int mark(int g, int f) const { return Array2<const std::int32_t>(ltgtok, 7)(g, f); }
    int year(int set, int g) const { return Array2<const std::int32_t>(iyr, 2)(set, g); }
    int monthOf(int set, int g) const { return Array2<const std::int32_t>(imnval, 2)(set, g); }
};

// Rounds through float so that the expected values use the same single-precision coefficients as
// the library. That lets EXPECT_DOUBLE_EQ compare them.
double f(double v) { return double(float(v)); }

}  // namespace

// June 1990 is 1990 + 5.5/12 ≈ 1990.4583. Taking away 1.16 gives 1989.2983, and 0.2983 × 12 + 1 ≈
// 4.58, which truncates to month 4.
TEST(Cebcs, ReferenceDateOfTheEnumerationExample) {
    // June 1990 is 1990 + 5.5/12; 1.16 years earlier lies in April 1989.
    auto date = cebcs_detail::referenceDate(1990, 6, 1.16);
    EXPECT_EQ(date.year, 1989);
    EXPECT_EQ(date.month, 4);
    // A date exactly on a whole year is in its first month.
    date = cebcs_detail::referenceDate(1990, 6, 5.5 / 12.0);
    EXPECT_EQ(date.year, 1990);
    EXPECT_EQ(date.month, 1);
    // Just before a year's end stays in December.
    date = cebcs_detail::referenceDate(1990, 12, 1e-9);
    EXPECT_EQ(date.year, 1990);
    EXPECT_EQ(date.month, 12);
}

// A reference time of ±1e300 years, or NaN, gives a year no int can hold. The year is clamped to
// INT_MAX or INT_MIN and the month is set to 1.
TEST(Cebcs, ReferenceDateBeyondEveryYearIsHeldAtTheLimit) {
    // A reference time from near-infinite parity ratios has no year a 4-byte integer holds.
    auto date = cebcs_detail::referenceDate(1990, 6, -1e300);
    EXPECT_EQ(date.year, std::numeric_limits<int>::max());
    EXPECT_EQ(date.month, 1);
    date = cebcs_detail::referenceDate(1990, 6, 1e300);
    EXPECT_EQ(date.year, std::numeric_limits<int>::min());
    EXPECT_EQ(date.month, 1);
    date = cebcs_detail::referenceDate(1990, 6, std::nan(""));
    EXPECT_EQ(date.year, std::numeric_limits<int>::min());
    EXPECT_EQ(date.month, 1);
}

TEST(Cebcs, ParityRatiosBeyondEveryYearGiveDatesPrintedAsAsterisks) {
    kalv::test::InTempDir dir;
    CebcsCall c;
    // CEB(2) all but zero makes CEB(1)/CEB(2) near infinite, and with it the reference times.
    c.ceb[1] = 1e-300;
    c.cs[1] = 1e-300;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    for (int set = 1; set <= 2; ++set) {
        // Either limit is accepted, since the sign of the reference time follows the sign of each
        // coefficient on the ratio.
        EXPECT_TRUE(c.year(set, 1) == std::numeric_limits<int>::max() ||
                    c.year(set, 1) == std::numeric_limits<int>::min());
        EXPECT_EQ(c.monthOf(set, 1), 1);
    }
    // A clamped year is too wide for its report field, so the report prints asterisks.
    EXPECT_NE(kalv::test::readFile("output.res").find("****"), std::string::npos);
}

// Recomputes single cells from the published coefficients. The parity ratios are r1 =
// CEB(1)/CEB(2) = 0.2 and r2 = CEB(2)/CEB(3) ≈ 0.5357.
TEST(Cebcs, HandComputedCellsByAgeOfMother) {
    kalv::test::InTempDir dir;
    CebcsCall c;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    const double r1 = 0.3 / 1.5, r2 = 1.5 / 2.8;
    for (int g = 1; g <= 7; ++g) EXPECT_DOUBLE_EQ(c.d[g - 1], 1.0 - c.cs[g - 1] / c.ceb[g - 1]);

    // Latin American, women 20-24 (x = 2).
    double k = f(1.3625) + f(-0.3778) * r1 + f(-0.2892) * r2 + f(-0.0041) * 27.0;
    // d[1] = 1 − 1.35/1.5 = 0.1 and the multiplier k ≈ 1.021, so q ≈ 0.102.
    double q = k * c.d[1];
    EXPECT_DOUBLE_EQ(c.out(1, 2, 1), q);
    // The derived measures are checked only for a cell marked 0 (in range). Out-of-range cells get
    // fixed limit values instead, as the later tests show.
    ASSERT_EQ(c.mark(2, 1), 0);
    // The infant and 1-to-5 measures take the form a + b·q + c·ln(q + 0.08) + d·e^q.
    EXPECT_DOUBLE_EQ(c.out(2, 2, 1), f(-0.11038) + f(0.28778) * q +
                                         f(0.0373) * std::log(q + f(0.08)) +
                                         f(0.20448) * std::exp(q));
    EXPECT_DOUBLE_EQ(c.out(3, 2, 1), f(-1.01175) + f(0.22065) * q +
                                         f(-0.07957) * std::log(q + f(0.08)) +
                                         f(0.81194) * std::exp(q));
    // e(0) uses ln(q) without the 0.08 offset.
    EXPECT_DOUBLE_EQ(c.out(4, 2, 1), f(-138.79436) + f(-383.00812) * q + f(-3.9022) * std::log(q) +
                                         f(206.03342) * std::exp(q));
    // The reference time for these coefficients is t ≈ 1.7025 + 0.8314 − 0.0660 ≈ 2.468 years.
    double t = f(1.7025) + f(4.1569) * r1 + f(-0.1232) * r2;
    // 1990.4583 − 2.468 ≈ 1987.990. Year 1987 follows, and month int(0.990 × 12 + 1) = 12.
    double when = 1990 + 5.5 / 12 - t;
    EXPECT_EQ(c.year(1, 2), static_cast<int>(when));
    EXPECT_EQ(c.monthOf(1, 2), static_cast<int>((when - static_cast<int>(when)) * 12 + 1));

    // East, women 35-39 (x = 10): no term in the mean age.
    k = f(1.154) + f(0.2511) * r1 + f(-0.3506) * r2;
    q = k * c.d[4];
    EXPECT_DOUBLE_EQ(c.out(1, 5, 8), q);
    ASSERT_EQ(c.mark(5, 8), 0);
    EXPECT_DOUBLE_EQ(c.out(2, 5, 8), f(-0.53378) + f(-0.33613) * q +
                                         f(0.04858) * std::log(q + f(0.08)) +
                                         f(0.65666) * std::exp(q));
    EXPECT_DOUBLE_EQ(c.out(4, 5, 8), f(21.41426) + f(-132.08531) * q + f(-3.27182) * std::log(q) +
                                         f(42.0042) * std::exp(q));
    // This reference time is compared with set 2 of the dates, while the Latin American one above
    // is compared with set 1.
    t = f(2.7632) + f(-8.4065) * r1 + f(16.1787) * r2;
    when = 1990 + 5.5 / 12 - t;
    EXPECT_EQ(c.year(2, 5), static_cast<int>(when));
    EXPECT_EQ(c.monthOf(2, 5), static_cast<int>((when - static_cast<int>(when)) * 12 + 1));

    // Group 1 of this tabulation estimates q(1), which is the infant mortality rate.
    for (int fam = 1; fam <= 9; ++fam)
        if (c.mark(1, fam) == 0) {
            EXPECT_EQ(c.out(2, 1, fam), c.out(1, 1, fam));
        }
}

TEST(Cebcs, HandComputedCellsByDurationOfMarriage) {
    kalv::test::InTempDir dir;
    CebcsCall c;
    c.nopt = 2;
    // Under nopt 2 the multipliers have no mean-age term. Even a value outside 15..50 is accepted,
    // as LimitsThatAreAccepted shows.
    c.age = 5.0;  // not used, not tested
    c.ceb = {0.9, 2.1, 3.2, 4.1, 4.8, 5.3, 5.6};
    c.cs = {0.82, 1.85, 2.75, 3.45, 3.95, 4.3, 4.45};
    c.run();
    ASSERT_EQ(c.ierror, 0);
    // r1 = 0.9/2.1 ≈ 0.4286 and r2 = 2.1/3.2 = 0.65625.
    const double r1 = 0.9 / 2.1, r2 = 2.1 / 3.2;
    // South, duration 30-34 (x = 25).
    double k = f(1.3498) + f(-0.1663) * r1 + f(-0.4131) * r2;
    // d[6] = 1 − 4.45/5.6 ≈ 0.2054 for family 9 (South) in group 7.
    double q = k * c.d[6];
    EXPECT_DOUBLE_EQ(c.out(1, 7, 9), q);
    ASSERT_EQ(c.mark(7, 9), 0);
    EXPECT_DOUBLE_EQ(c.out(3, 7, 9), f(-0.41392) + f(0.23723) * q +
                                         f(-0.04415) * std::log(q + f(0.08)) +
                                         f(0.3024) * std::exp(q));
    EXPECT_DOUBLE_EQ(c.out(4, 7, 9), f(42.1495) + f(-97.73187) * q + f(-4.89976) * std::log(q) +
                                         f(21.19093) * std::exp(q));
    double t = f(1.7815) + f(5.0415) * r1 + f(20.6725) * r2;
    double when = 1990 + 5.5 / 12 - t;
    EXPECT_EQ(c.year(2, 7), static_cast<int>(when));
    // South Asian, duration 10-14 (x = 5).
    k = f(1.3083) + f(0.0845) * r1 + f(-0.4369) * r2;
    q = k * c.d[2];
    EXPECT_DOUBLE_EQ(c.out(1, 3, 3), q);
    ASSERT_EQ(c.mark(3, 3), 0);
    EXPECT_DOUBLE_EQ(
        c.out(2, 3, 3),
        f(-0.052) + f(0.14238) * q + f(0.04756) * std::log(q + f(0.08)) + f(0.1719) * std::exp(q));
    t = f(1.3013) + f(3.4958) * r1 + f(4.7043) * r2;
    when = 1990 + 5.5 / 12 - t;
    EXPECT_EQ(c.year(1, 3), static_cast<int>(when));
    EXPECT_EQ(c.monthOf(1, 3), static_cast<int>((when - static_cast<int>(when)) * 12 + 1));
}

// Maps each refused input to its code and fixes the order of the checks: children before
// tabulation before month before mean age. The two mixed cases show that the earlier check decides
// the code.
TEST(Cebcs, RefusedInputsAndTheirCodes) {
    struct Case {
        const char* what;
        void (*change)(CebcsCall&);
        int code;
    } cases[] = {
        {"no survivors", [](CebcsCall& c) { c.cs[3] = 0.0; }, 1},
        {"more surviving than born", [](CebcsCall& c) { c.cs[2] = 2.81; }, 1},
        {"more than ten born", [](CebcsCall& c) { c.ceb[6] = 10.01; }, 1},
        {"no children ever born", [](CebcsCall& c) { c.ceb[0] = 0.0; }, 1},
        {"children ever born not a number", [](CebcsCall& c) { c.ceb[5] = std::nan(""); }, 1},
        {"bad children before bad tabulation",
         [](CebcsCall& c) {
             c.cs[0] = -1;
             c.nopt = 3;
         },
         1},
        {"tabulation 0", [](CebcsCall& c) { c.nopt = 0; }, 2},
        {"tabulation 3 before bad month",
         [](CebcsCall& c) {
             c.nopt = 3;
             c.month = 13;
         },
         2},
        {"month 0", [](CebcsCall& c) { c.month = 0; }, 3},
        {"month 13", [](CebcsCall& c) { c.month = 13; }, 3},
        {"mean age below 15", [](CebcsCall& c) { c.age = 14.99; }, 4},
        {"mean age above 50", [](CebcsCall& c) { c.age = 50.01; }, 4},
        {"mean age not a number", [](CebcsCall& c) { c.age = std::nan(""); }, 4},
    };
    // Each case gets a fresh temporary directory and fresh outputs, so one case's report cannot
    // leak into the next.
    for (const auto& cs : cases) {
        kalv::test::InTempDir dir;
        CebcsCall c;
        cs.change(c);
        c.run();
        EXPECT_EQ(c.ierror, cs.code) << cs.what;
        // Nothing is computed: every output is as passed.
        for (double v : c.d) EXPECT_EQ(v, -1.0) << cs.what;
        for (double v : c.outarr) EXPECT_EQ(v, -1.0) << cs.what;
        for (int v : c.ltgtok) EXPECT_EQ(v, 0) << cs.what;
        for (int v : c.iyr) EXPECT_EQ(v, -1) << cs.what;
        for (int v : c.imnval) EXPECT_EQ(v, -1) << cs.what;
    }
}

// The limits themselves pass: ten children ever born, and a mean age of exactly 15 or 50.
TEST(Cebcs, LimitsThatAreAccepted) {
    struct Case {
        const char* what;
        void (*change)(CebcsCall&);
    } cases[] = {
        {"ten children ever born", [](CebcsCall& c) { c.ceb[6] = 10.0; }},
        {"mean age 15", [](CebcsCall& c) { c.age = 15.0; }},
        {"mean age 50", [](CebcsCall& c) { c.age = 50.0; }},
        {"any mean age by duration",
         [](CebcsCall& c) {
             c.nopt = 2;
             c.age = 5.0;
         }},
    };
    for (const auto& cs : cases) {
        kalv::test::InTempDir dir;
        CebcsCall c;
        cs.change(c);
        c.run();
        EXPECT_EQ(c.ierror, 0) << cs.what;
    }
}

// Survivors equal to births give zero dead in every group. q then sits at the floor 1e-7, and
// every family is marked 1 (below the range).
TEST(Cebcs, NoDeadChildrenLieBelowTheRangeOfEveryFamily) {
    kalv::test::InTempDir dir;
    CebcsCall c;
    c.cs = c.ceb;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    // Rows are the infant and 1-to-5 values that replace the formulas below the range, one per
    // family.
    const double low[2][9] = {{0.028, 0.031, 0.032, 0.015, 0.024, 0.013, 0.017, 0.016, 0.036},
                              {0.008, 0.004, 0.008, 0.002, 0.005, 0.002, 0.004, 0.002, 0.005}};
    for (int g = 1; g <= 7; ++g) {
        EXPECT_EQ(c.d[g - 1], 0.0);
        for (int fam = 1; fam <= 9; ++fam) {
            EXPECT_EQ(c.out(1, g, fam), double(0.0000001f));
            EXPECT_EQ(c.out(2, g, fam), f(low[0][fam - 1]));
            EXPECT_EQ(c.out(3, g, fam), f(low[1][fam - 1]));
            // e(0) below the range is set to 75.02, just above the 75 bound.
            EXPECT_EQ(c.out(4, g, fam), f(75.02));
            EXPECT_EQ(c.mark(g, fam), 1);
        }
    }
}

// About two thirds of the children dead puts every cell above the range. Each is marked 2, the
// derived measures take the family's high limits, e(0) is 24.98 and q stays at or below 0.9999999.
TEST(Cebcs, HighMortalityLiesAboveTheRange) {
    kalv::test::InTempDir dir;
    CebcsCall c;
    c.cs = {0.1, 0.5, 0.9, 1.2, 1.5, 1.6, 1.7};
    c.run();
    ASSERT_EQ(c.ierror, 0);
    const double high[2][9] = {{0.243, 0.3, 0.277, 0.212, 0.241, 0.315, 0.274, 0.378, 0.276},
                               {0.269, 0.181, 0.308, 0.188, 0.235, 0.206, 0.238, 0.195, 0.293}};
    for (int g = 1; g <= 7; ++g)
        for (int fam = 1; fam <= 9; ++fam) {
            EXPECT_EQ(c.mark(g, fam), 2) << g << fam;
            EXPECT_EQ(c.out(2, g, fam), f(high[0][fam - 1]));
            EXPECT_EQ(c.out(3, g, fam), f(high[1][fam - 1]));
            EXPECT_EQ(c.out(4, g, fam), f(24.98));
            EXPECT_LE(c.out(1, g, fam), double(0.9999999f));
        }
}

TEST(Cebcs, FirstGroupByAgeOfMotherIsAboveTheRangeFromFourTenths) {
    kalv::test::InTempDir dir;
    // Women 15-19 with 42 per cent of their children dead: q(1) about 0.4, above the range only
    // for that group and tabulation.
    CebcsCall c;
    // cs = 0.165 against ceb = 0.3 gives d = 0.45. Multiplied by k, q lands near 0.4 to 0.6 in
    // some families.
    c.cs[0] = 0.3 * 0.55;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    bool sawHigh = false;
    for (int fam = 1; fam <= 9; ++fam) {
        const double q = c.out(1, 1, fam);
        // For group 1 alone, a q from 0.4 up counts as above the range even though it is below the
        // usual bound of 0.6.
        if (q >= double(0.4f) && q <= double(0.6f)) {
            EXPECT_EQ(c.mark(1, fam), 2) << fam;
            sawHigh = true;
        }
    }
    // Makes sure at least one family actually reached that band, so the check above was exercised.
    EXPECT_TRUE(sawHigh);
}

// Fills the marks with 9 beforehand. In-range cells must keep the 9, which shows the call writes a
// mark only outside the range.
TEST(Cebcs, InRangeMarksKeepWhatTheCallerPassed) {
    kalv::test::InTempDir dir;
    CebcsCall c;
    for (auto& v : c.ltgtok) v = 9;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    int kept = 0;
    for (int g = 1; g <= 7; ++g)
        for (int fam = 1; fam <= 9; ++fam) {
            const double q = c.out(1, g, fam), e = c.out(4, g, fam);
            // In range means q in [0.013, 0.6] and e(0) in [25, 75], except that group 1 must also
            // stay below 0.4.
            const bool inRange = q >= double(0.013f) && q <= double(0.6f) && e >= 25 && e <= 75 &&
                                 !(g == 1 && q >= double(0.4f));
            // An out-of-range cell is marked 1 when it is low (e(0) > 75 or q < 0.013) and 2
            // otherwise.
            EXPECT_EQ(c.mark(g, fam), inRange ? 9 : (e > 75 || q < double(0.013f) ? 1 : 2));
            kept += inRange;
        }
    // More than 30 of the 63 cells must stay in range, so the check covers many cells and not just
    // a few.
    EXPECT_GT(kept, 30);
}

// Whatever the enumeration month and tabulation, each derived month must fall in 1..12.
TEST(Cebcs, DatesStayWithinTheYear) {
    kalv::test::InTempDir dir;
    for (std::int32_t month = 1; month <= 12; ++month)
        for (std::int32_t nopt : {1, 2}) {
            CebcsCall c;
            c.month = month;
            c.nopt = nopt;
            c.run();
            ASSERT_EQ(c.ierror, 0);
            for (int v : c.imnval) {
                EXPECT_GE(v, 1);
                EXPECT_LE(v, 12);
            }
        }
}

// ---------------------------------------------------------------------------------------------
// Reports

namespace {

using kalv::test::readFile;

// Runs the call and returns the whole report it wrote to output.res in the current directory.
std::string cebcsReportOf(CebcsCall& c) {
    c.run();
    return readFile("output.res");
}

struct CebcsReportCase {
    const char* file;
    void (*change)(CebcsCall&);
};
const CebcsReportCase kCebcsReportCases[] = {
    // Both sides of the range appear: low mortality in the first groups, high in the last.
    {"cebcs_age_of_mother.res",
     [](CebcsCall& c) { c.cs = {0.295, 1.47, 2.6, 3.3, 3.3, 2.9, 2.5}; }},
    {"cebcs_duration.res",
     [](CebcsCall& c) {
         // Uses the duration tabulation with November 2001 as the enumeration date, so the golden
         // file covers the other headings and dates.
         c.nopt = 2;
         c.month = 11;
         c.nyear = 2001;
         c.ceb = {0.9, 2.1, 3.2, 4.1, 4.8, 5.3, 5.6};
         c.cs = {0.82, 1.85, 2.75, 3.45, 3.95, 4.3, 4.45};
     }},
};

}  // namespace

TEST(CebcsReport, GoldenReports) {
    for (const auto& rc : kCebcsReportCases) {
        kalv::test::InTempDir dir;
        CebcsCall c;
        rc.change(c);
        KALV_EXPECT_GOLDEN(rc.file, cebcsReportOf(c));
    }
}

TEST(CebcsReport, ErrorTexts) {
    const std::string title = "CEBCS TEST DATA";
    // The title is right-aligned so that it ends at column 72 after the banner text. The
    // 15-character title gets 57 blanks.
    const std::string banner = " \n     *** ERROR IN CEBCS FOR DATA SET " +
                               std::string(72 - title.size(), ' ') + title + "\n";
    struct Case {
        void (*change)(CebcsCall&);
        std::string text;
    } cases[] = {
        {[](CebcsCall& c) { c.ceb[6] = 10.5; },
         banner +
             "     INPUT VALUE(S) FOR CHILDREN EVER BORN (CEB) OR CHILDREN SURVIVING (CS) IS "
             "OUTSIDE THE\n"
             "     RANGE OF ZERO AND TEN, OR CS IS GREATER THAN CEB IN AT LEAST ONE OF THE AGE "
             "GROUPS.\n"
             "     PLEASE CHECK INPUT VALUES:\n\n"
             "     CEB   0.3000  1.5000  2.8000  3.9000  4.7000  5.2000 10.5000\n"
             "     CS    0.2800  1.3500  2.4500  3.3000  3.8500  4.1000  4.2000\n"},
        {[](CebcsCall& c) { c.nopt = 7; },
         banner + "     THE CODE GIVEN FOR \"TABULATIONS\" MUST BE EITHER 1 OR 2, BUT   7 WAS "
                  "ENTERED.\n"},
        {[](CebcsCall& c) { c.month = -2; },
         banner + "     THE MONTH MUST BE AN INTEGER VALUE FROM 1 TO 12, BUT MONTH =  -2\n"},
        {[](CebcsCall& c) { c.age = 52.346; },
         banner + "     AVERAGE AGE AT CHILDBEARING MUST BE BETWEEN 15 AND 50. A VALUE OF   52.35 "
                  "WAS GIVEN.\n"},
    };
    for (auto& cs : cases) {
        kalv::test::InTempDir dir;
        CebcsCall c;
        cs.change(c);
        EXPECT_EQ(cebcsReportOf(c), cs.text);
    }
}

// The title, the first table's heading and its first two rows typed from their layouts: the
// proportions dead worked out here as 1 - CS / CEB, the ages x of tabulation 1, and the
// probabilities as the run returned them.
TEST(Cebcs, FirstTableReadsAsItsLayout) {
    kalv::test::InTempDir dir;
    CebcsCall c;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    using kalv::test::blanks;
    using kalv::test::fixedField;
    // Puts dashes under each heading block, at widths 6, 29, 3, 45 and 33, with three blanks
    // between them.
    const std::string rule = blanks(3) + std::string(6, '-') + blanks(3) + std::string(29, '-') +
                             blanks(3) + std::string(3, '-') + blanks(3) + std::string(45, '-') +
                             blanks(3) + std::string(33, '-');
    // Builds one table row from the group bounds, births and survivors in 10.3 fields, and the
    // proportion dead recomputed as 1 − CS/CEB. It then adds x as a two-digit integer and the nine
    // q values in 4.3 fields.
    const auto row = [&](int g, const char* bounds, int x) {
        std::string line =
            blanks(3) + bounds + " " + fixedField(10, 3, c.ceb[std::size_t(g - 1)]) +
            fixedField(10, 3, c.cs[std::size_t(g - 1)]) + blanks(5) +
            fixedField(4, 3, 1 - c.cs[std::size_t(g - 1)] / c.ceb[std::size_t(g - 1)]) + blanks(6) +
            kalv::test::intField(2, x) + " ";
        for (int f = 1; f <= 9; ++f)
            line += (f == 6 ? blanks(2) : "") + blanks(5) + fixedField(4, 3, c.out(1, g, f));
        return line;
    };
    EXPECT_TRUE(kalv::test::holdsBlock(
        kalv::test::reportLines(),
        {" " + blanks(12) + "INDIRECT ESTIMATION OF EARLY AGE MORTALITY FOR " + blanks(57) +
             "CEBCS TEST DATA",
         "", "", "",
         "   ENUMERATION OF JUN 1990" + blanks(52) + "PROBABILITY OF DYING BEFORE AGE X", rule,
         blanks(2) + blanks(8) + blanks(6) + "AVERAGE NO." + blanks(35) + "ORVANTA MODELS" +
             blanks(29) + "COALE-DEMENY MODELS",
         blanks(2) + " AGE OF " + blanks(6) + "OF CHILDREN" + blanks(4) + "PROPORTION" + blanks(3) +
             "AGE" + blanks(12) + "(PALLONI-HELIGMAN EQUATIONS)" + blanks(17) +
             "(TRUSSELL EQUATIONS)",
         blanks(2) + " WOMAN  " + blanks(4) + "BORN" + blanks(2) + "SURVIVING" + blanks(5) +
             "DEAD" + blanks(7) + "X" + blanks(4) + "LAT AM   CHILEAN  SO ASIAN" + blanks(2) +
             "FAR EAST  GENERAL" + blanks(4) + "WEST" + blanks(4) + "NORTH" + blanks(5) + "EAST" +
             blanks(4) + "SOUTH",
         rule, row(1, "15-20", 1), row(2, "20-25", 2)}));
}
