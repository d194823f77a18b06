// BENHR: completeness of death registration and the adjusted life table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "benhr/benhr.h"
#include "golden.h"
#include "report_lines.h"
#include "temp_dir.h"
#include "tolerances.h"

using kalv::test::kFewUlps;
using kalv::test::kLongChain;

using namespace kalv::lib;

namespace {

// Placed in every output before the call, so untouched() and the tests of unused groups can find
// any entry the call wrote.
constexpr double kBenhrSentinel = -5.0;

// Completeness of a population built with a Gompertz slope of 0.1: the method's slope is 0.1
// in single precision, 1.5e-8 away relative (measured: 4.9e-9 in the completeness).
constexpr double kSinglePrecisionSlope = 1e-7;

struct BenhrCall {
    std::string label = "BENHR TEST DATA";
    // March 1980 to September 1990, the 10.5 years that the tests below use as T.
    std::int32_t month1 = 3, iyear1 = 1980, month2 = 9, iyear2 = 1990, nval = 16;
    std::int32_t iopenf = 1, ierror = -1;
    // 18 groups each, of which the default nval of 16 uses the first 16, the last being the open
    // group from 75.
    std::vector<double> pop1 = std::vector<double>(18, 0.0), pop2 = pop1, deaths = pop1;
    // Each output starts as a copy of r, filled with the sentinel.
    std::vector<double> r = std::vector<double>(18, kBenhrSentinel), am = r, comp = r, adjm = r,
                        e0 = r;
    std::vector<double> outdat = std::vector<double>(6, kBenhrSentinel);

    // Builds a default data set whose growth rate and registered death rate both vary with the
    // group.
    BenhrCall() {
        // A growing population with registration that falls off with age.
        for (int k = 1; k <= 18; ++k) {
            // Population falls by a tenth per group, plus 500 per group number; group 1 has
            // 120500.
            pop1[k - 1] = 120000.0 * std::pow(0.9, k - 1) + 500.0 * k;
            // Each group grows at 0.025 - 0.0007k a year over 10.5 years, so group 1 grows at
            // 0.0243.
            pop2[k - 1] = pop1[k - 1] * std::exp((0.025 - 0.0007 * k) * 10.5);
            // Deaths are the mean population times T times a rate that rises with age, scaled by
            // 0.95 - 0.01k; group 1 has a rate of 0.0024 and a factor of 0.94.
            deaths[k - 1] = std::sqrt(pop1[k - 1] * pop2[k - 1]) * 10.5 *
                            (0.002 + 0.0004 * std::exp(0.35 * (k - 1))) * (0.95 - 0.01 * k);
        }
    }
    void run() {
        // The label goes in as a span over its own characters, so the call may write into it.
        BENHR(std::span<char>(label), month1, iyear1, month2, iyear2, nval, pop1, pop2, deaths, r,
              am, comp, adjm, e0, outdat, iopenf, ierror);
    }
    // True only if every entry of all six outputs still holds the sentinel.
    bool untouched() const {
        for (const auto* a : {&r, &am, &comp, &adjm, &e0, &outdat})
            for (double v : *a)
                if (v != kBenhrSentinel) return false;
        return true;
    }
};

// Populations and deaths of a stationary population over `years`: survivors l(x) follow the
// given values at x = 0, 5, ..., and inside each group from 60 up a Gompertz curve of slope
// 0.1, as the method assumes there.
void makeStationary(BenhrCall& c, double years) {
    const double births = 50000.0;
    // Survivors at the group boundaries, starting from 1 at birth.
    std::vector<double> l = {1.0};
    const double loss[12] = {0.08,  0.01,  0.008, 0.012, 0.015, 0.016,
                             0.018, 0.022, 0.028, 0.036, 0.05,  0.07};
    // Each loss is the share of a group's entrants who die before its upper age, so l holds 13
    // boundaries through age 60.
    for (double q : loss) l.push_back(l.back() * (1.0 - q));
    // Trapezoid rule over five years: 5 × (l at the lower age + l at the upper age) / 2.
    for (int k = 1; k <= 12; ++k) c.pop1[k - 1] = births * 2.5 * (l[k - 1] + l[k]);
    // Groups from 60 up to the one before the open group.
    for (int k = 13; k < c.nval; ++k) {
        // Death rate at the group's lower age; it grows by e^0.5 per group, so the Gompertz curve
        // keeps the same rate across each boundary. Group 13 starts at 0.02 and group 14 at about
        // 0.033.
        const double level = 0.02 * std::exp(0.1 * 5 * (k - 13));
        auto surv = [&](double t) {
            // Survival t years into the group: the Gompertz hazard level·e^(0.1u), integrated from
            // 0 to t, taken off l at the lower age.
            return l[k - 1] * std::exp(level * (1 - std::exp(0.1 * t)) / 0.1);
        };
        double sum = 0.0;
        // Trapezoid rule in steps of one year, with the two ends weighted by half.
        for (int t = 0; t <= 5; ++t) sum += (t == 0 || t == 5 ? 0.5 : 1.0) * surv(t);
        c.pop1[k - 1] = births * sum;
        l.push_back(surv(5));
    }
    // The open group holds eight person-years for each survivor reaching it.
    c.pop1[c.nval - 1] = births * l[c.nval - 1] * 8.0;
    // With births constant, each closed group's deaths over the period are its entrants less its
    // exits, times the years.
    for (int k = 1; k < c.nval; ++k) c.deaths[k - 1] = years * births * (l[k - 1] - l[k]);
    // Everyone who enters the open group dies in it.
    c.deaths[c.nval - 1] = years * births * l[c.nval - 1];
    // An equal second count gives growth rates of exactly zero.
    c.pop2 = c.pop1;
}

double benhrMedian(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    // The middle value of an odd count, or the mean of the two middle values; 11 values give v[5],
    // 12 give the mean of v[5] and v[6].
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

TEST(Benhr, StationaryDeathsAreCompletelyRegistered) {
    for (std::int32_t nval : {13, 14, 16, 18}) {
        kalv::test::InTempDir dir;
        BenhrCall c;
        c.nval = nval;
        // Equal months make the period exactly the 10 years that makeStationary uses.
        c.month1 = c.month2 = 7;
        makeStationary(c, 10.0);
        c.run();
        ASSERT_EQ(c.ierror, 0) << nval;
        for (int k = 1; k <= nval; ++k) EXPECT_NEAR(c.r[k - 1], 0.0, kFewUlps);
        // Completeness is checked from group 2 to the group before the open one, the groups where
        // the method gives it.
        for (int k = 2; k <= nval - 1; ++k)
            EXPECT_NEAR(c.comp[k - 1], 1.0, kSinglePrecisionSlope) << nval << k;
        EXPECT_NEAR(c.outdat[5], 1.0, kSinglePrecisionSlope);
        // A median completeness near 1 leaves the adjusted rates at the registered ones.
        for (int k = 1; k <= nval; ++k) EXPECT_NEAR(c.adjm[k - 1], c.am[k - 1], kLongChain);
    }
}

TEST(Benhr, MedianOfTheCompletenessValues) {
    struct Case {
        std::int32_t nval;
        std::size_t count;
    } cases[] = {{13, 11}, {14, 12}, {15, 13}, {18, 16}};
    for (const auto& cs : cases) {
        kalv::test::InTempDir dir;
        BenhrCall c;
        c.nval = cs.nval;
        c.run();
        ASSERT_EQ(c.ierror, 0);
        std::vector<double> values(c.comp.begin() + 1, c.comp.begin() + cs.nval - 1);
        ASSERT_EQ(values.size(), cs.count);
        // Exact equality: the reported median must be the median of these values, computed the
        // same way.
        EXPECT_EQ(c.outdat[5], benhrMedian(values)) << cs.nval;
        for (int k = 1; k <= cs.nval; ++k)
            EXPECT_DOUBLE_EQ(c.adjm[k - 1], c.am[k - 1] / c.outdat[5]);
    }
}

TEST(Benhr, RatesTotalsAndOpenGroupLifeExpectancy) {
    // Single-precision constants indexed by nval - 13; nval 16 uses the pair at index 3.
    const float pair[6][2] = {{12.403f, 9.345f}, {10.072f, 7.535f}, {7.918f, 6.049f},
                              {5.965f, 4.890f},  {4.162f, 4.060f},  {2.836f, 3.379f}};
    for (std::int32_t nval = 13; nval <= 18; ++nval) {
        kalv::test::InTempDir dir;
        BenhrCall c;
        c.nval = nval;
        c.run();
        ASSERT_EQ(c.ierror, 0);
        const double t = 10.5;
        double p1 = 0, p2 = 0, d = 0, old = 0, over5 = 0;
        for (int k = 1; k <= nval; ++k) {
            EXPECT_DOUBLE_EQ(c.r[k - 1], std::log(c.pop2[k - 1] / c.pop1[k - 1]) / t);
            EXPECT_DOUBLE_EQ(c.am[k - 1],
                             c.deaths[k - 1] / (t * std::sqrt(c.pop1[k - 1] * c.pop2[k - 1])));
            p1 += c.pop1[k - 1];
            p2 += c.pop2[k - 1];
            d += c.deaths[k - 1];
            // Deaths from group 13 (age 60) up, and from group 2 (age 5) up, for the share in
            // outdat[4].
            if (k >= 13) old += c.deaths[k - 1];
            if (k >= 2) over5 += c.deaths[k - 1];
        }
        EXPECT_DOUBLE_EQ(c.outdat[0], p1);
        EXPECT_DOUBLE_EQ(c.outdat[1], p2);
        EXPECT_DOUBLE_EQ(c.outdat[2], std::log(p2 / p1) / t);
        EXPECT_DOUBLE_EQ(c.outdat[3], d);
        // The share counts every death from 60 up, the open group's included.
        EXPECT_DOUBLE_EQ(c.outdat[4],
                         double(pair[nval - 13][1]) + double(pair[nval - 13][0]) * (old / over5));
        // The open group's e(x) is the inverse of its adjusted rate, and from group 2 the values
        // fall with each group.
        EXPECT_DOUBLE_EQ(c.e0[nval - 1], 1.0 / c.adjm[nval - 1]);
        for (int k = 2; k < nval; ++k) EXPECT_GT(c.e0[k - 1], c.e0[k]);
    }
}

TEST(Benhr, EntriesOutsideTheUsedGroupsAreNeitherReadNorWritten) {
    kalv::test::InTempDir dir;
    BenhrCall a, b;
    a.nval = b.nval = 14;
    // Values in groups 15 to 18 that would be refused if read; results equal to a's show that they
    // are ignored.
    for (int k = 15; k <= 18; ++k) {
        b.pop1[k - 1] = -3.0;
        b.pop2[k - 1] = 0.0;
        b.deaths[k - 1] = 1e9;
    }
    a.run();
    b.run();
    ASSERT_EQ(b.ierror, 0);
    EXPECT_EQ(a.r, b.r);
    EXPECT_EQ(a.comp, b.comp);
    EXPECT_EQ(a.e0, b.e0);
    EXPECT_EQ(a.outdat, b.outdat);
    for (int k = 15; k <= 18; ++k)
        for (const auto* v : {&b.r, &b.am, &b.comp, &b.adjm, &b.e0})
            EXPECT_EQ((*v)[k - 1], kBenhrSentinel);
    // No completeness at the youngest and the open group, no e(0) at birth.
    EXPECT_EQ(b.comp[0], kBenhrSentinel);
    // With nval 14, index 13 is the open group.
    EXPECT_EQ(b.comp[13], kBenhrSentinel);
    EXPECT_EQ(b.e0[0], kBenhrSentinel);
}

TEST(Benhr, EqualYearsTakeThePeriodFromTheMonths) {
    kalv::test::InTempDir dir;
    BenhrCall c;
    c.iyear2 = c.iyear1;
    c.month1 = 2;
    // February to November of one year is 9 months, a period of 0.75 years.
    c.month2 = 11;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    EXPECT_DOUBLE_EQ(c.r[0], std::log(c.pop2[0] / c.pop1[0]) / 0.75);
}

// Where a case breaks two rules, the expected code shows which check comes first: the open group
// before the months, and the months before the years.
TEST(Benhr, RefusedInputsAndTheirCodes) {
    struct Case {
        const char* what;
        void (*change)(BenhrCall&);
        int code;
    } cases[] = {
        {"open group 55+", [](BenhrCall& c) { c.nval = 12; }, 1},
        {"open group 90+", [](BenhrCall& c) { c.nval = 19; }, 1},
        {"open group and month",
         [](BenhrCall& c) {
             c.nval = 12;
             c.month1 = 0;
         },
         1},
        {"first month", [](BenhrCall& c) { c.month1 = 13; }, 2},
        {"second month", [](BenhrCall& c) { c.month2 = 0; }, 2},
        {"month and year",
         [](BenhrCall& c) {
             c.month2 = 0;
             c.iyear2 = 1970;
         },
         2},
        {"second year before the first", [](BenhrCall& c) { c.iyear2 = 1979; }, 3},
        // A period of no length or running backwards cannot carry rates per year.
        {"same date",
         [](BenhrCall& c) {
             c.iyear2 = c.iyear1;
             c.month2 = c.month1;
         },
         4},
        {"same year, earlier month",
         [](BenhrCall& c) {
             c.iyear2 = c.iyear1;
             c.month2 = 1;
         },
         4},
        {"no population in a group", [](BenhrCall& c) { c.pop1[4] = 0.0; }, 5},
        {"negative population of the open group", [](BenhrCall& c) { c.pop2[15] = -10.0; }, 5},
        {"population not a number", [](BenhrCall& c) { c.pop2[2] = std::nan(""); }, 5},
        {"negative deaths", [](BenhrCall& c) { c.deaths[3] = -1.0; }, 6},
        {"no deaths in the open group", [](BenhrCall& c) { c.deaths[15] = 0.0; }, 6},
        {"open group halving within the period",
         [](BenhrCall& c) { c.pop2[15] = c.pop1[15] * std::exp(-0.5 * 10.5); }, 7},
    };
    for (const auto& cs : cases) {
        kalv::test::InTempDir dir;
        BenhrCall c;
        cs.change(c);
        c.run();
        EXPECT_EQ(c.ierror, cs.code) << cs.what;
        // A refused input leaves every output at the sentinel.
        EXPECT_TRUE(c.untouched()) << cs.what;
    }
}

TEST(Benhr, ZeroDeathsInAClosedGroupStillGiveFiniteResults) {
    kalv::test::InTempDir dir;
    BenhrCall c;
    // Zero deaths in group 3.
    c.deaths[2] = 0.0;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    for (int k = 1; k <= c.nval; ++k) {
        EXPECT_TRUE(std::isfinite(c.adjm[k - 1]));
        // e(x) is checked from group 2 on, since the first group gets none.
        if (k >= 2) {
            EXPECT_TRUE(std::isfinite(c.e0[k - 1]));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Reports

namespace {

using kalv::test::readFile;

// Reads output.res in the current folder, so the caller must be inside an InTempDir.
std::string benhrReportOf(BenhrCall& c) {
    c.run();
    return readFile("output.res");
}

// Golden reports: the file and how its call differs from the default one.
struct BenhrReportCase {
    const char* file;
    void (*change)(BenhrCall&);
};
const BenhrReportCase kBenhrReportCases[] = {
    {"benhr_75plus.res", [](BenhrCall&) {}},
    {"benhr_60plus.res",
     [](BenhrCall& c) {
         c.nval = 13;
         c.month1 = 12;
         c.month2 = 1;
         c.iyear2 = 1991;
     }},
};

}  // namespace

TEST(BenhrReport, GoldenReports) {
    for (const auto& rc : kBenhrReportCases) {
        kalv::test::InTempDir dir;
        BenhrCall c;
        rc.change(c);
        KALV_EXPECT_GOLDEN(rc.file, benhrReportOf(c));
    }
}

TEST(BenhrReport, ErrorTexts) {
    const std::string title = "BENHR TEST DATA";
    // The title ends at column 72 after the prefix, so the 15-character title is preceded by 57
    // blanks.
    const std::string banner = "     *** ERROR IN BENHR FOR DATA SET " +
                               std::string(72 - title.size(), ' ') + title + "\n";
    struct Case {
        void (*change)(BenhrCall&);
        std::string text;
    } cases[] = {
        {[](BenhrCall& c) { c.nval = 12; },
         " \n" + banner +
             "     FINAL OPEN AGE GROUP MUST BE BETWEEN 60+ AND 85+, BUT \n"
             "     A FINAL OPEN AGE GROUP OF  55+ WAS GIVEN.\n"},
        {[](BenhrCall& c) { c.nval = 19; },
         " \n" + banner +
             "     FINAL OPEN AGE GROUP MUST BE BETWEEN 60+ AND 85+, BUT \n"
             "     A FINAL OPEN AGE GROUP OF  90+ WAS GIVEN.\n"},
        {[](BenhrCall& c) { c.month2 = 14; }, " \n" + banner +
                                                  "     THE MONTH MUST BE A VALUE FROM 1 TO 12.\n"
                                                  "     FIRST ENUMERATION IS    3\n"
                                                  "     SECOND ENUMERATION IS  14\n"},
        {[](BenhrCall& c) { c.iyear2 = 1979; },
         "\n" + banner +
             "     THE YEAR OF THE SECOND ENUMERATION CANNOT BE LESS THAN THE YEAR OF THE FIRST "
             "ENUMERATION.\n"
             "     FIRST ENUMERATION  - 1980\n"
             "     SECOND ENUMERATION - 1979\n"},
        {[](BenhrCall& c) {
             c.iyear2 = 1980;
             c.month2 = 2;
         },
         "\n" + banner +
             "     THE SECOND ENUMERATION MUST BE LATER THAN THE FIRST ENUMERATION.\n"
             "     FIRST ENUMERATION  - MAR 1980\n"
             "     SECOND ENUMERATION - FEB 1980\n"},
        {[](BenhrCall& c) { c.pop1[6] = 0.0; },
         " \n" + banner +
             "     THE POPULATION OF EVERY AGE GROUP MUST BE GREATER THAN ZERO AT BOTH "
             "ENUMERATIONS,\n"
             "     BUT THE AGE GROUP STARTING AT AGE 30 HAS\n"
             "     FIRST ENUMERATION  -             0.\n"
             "     SECOND ENUMERATION -         83080.\n"},
        {[](BenhrCall& c) { c.deaths[15] = 0.0; },
         " \n" + banner +
             "     DEATHS CANNOT BE NEGATIVE, AND THE DEATHS OF THE FINAL OPEN AGE GROUP MUST BE\n"
             "     GREATER THAN ZERO, BUT THE AGE GROUP STARTING AT AGE 75 HAS            0. "
             "DEATHS.\n"},
    };
    for (auto& cs : cases) {
        kalv::test::InTempDir dir;
        BenhrCall c;
        cs.change(c);
        EXPECT_EQ(benhrReportOf(c), cs.text);
    }
}

// The title, heading, first two rows and totals typed from their layouts. By closed forms from
// the inputs (T = 10.5 years from March 1980 to September 1990): growth rates ln(P2/P1)/T,
// death rates D / (T sqrt(P1 P2)), the totals and their growth rate; the adjusted rate is the
// registered rate over the median completeness the run reports. Completeness and e(x) of the
// second row as the run returned them.
TEST(Benhr, TitleHeadingAndFirstRowsReadAsTheirLayouts) {
    kalv::test::InTempDir dir;
    BenhrCall c;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    using kalv::test::blanks;
    using kalv::test::fixedField;
    const double t = 10.5;
    const auto rate = [&](int k) { return std::log(c.pop2[k] / c.pop1[k]) / t; };
    const auto deathRate = [&](int k) {
        return c.deaths[k] / (t * std::sqrt(c.pop1[k] * c.pop2[k]));
    };
    const double benhrMedian = c.outdat[5];
    double p1 = 0, p2 = 0, d = 0;
    // Totals over the 16 groups of the default call.
    for (std::size_t k = 0; k < 16; ++k) p1 += c.pop1[k], p2 += c.pop2[k], d += c.deaths[k];
    // Five blanks and a line of 120 dashes, above and below the column heading.
    const std::string rule = blanks(5) + std::string(120, '-');
    // The first row shows "..." for completeness and e(x), which the method does not give for ages
    // 0-5.
    EXPECT_TRUE(kalv::test::holdsBlock(
        kalv::test::reportLines(),
        {" ", "",
         "     ESTIMATED COMPLETENESS OF DEATH REGISTRATION AND ADJUSTED LIFE EXPECTANCY "
         "(APPLICATION OF BENNETT-HORIUCHI TECHNIQUE)",
         "", "", "", "", "", "", blanks(5) + blanks(57) + "BENHR TEST DATA", "", rule,
         blanks(23) + "POPULATION" + blanks(28) + "INTERCENSAL DEATHS" + blanks(4) +
             "COMPLETENESS (1)  ADJUSTED LIFE TABLE (2)",
         blanks(7) + "AGE" + blanks(6) + std::string(22, '-') + blanks(8) + "GROWTH" + blanks(8) +
             std::string(20, '-') + blanks(5) + "OF DEATH" + blanks(7) + std::string(25, '-'),
         blanks(16) + "MAR 1980" + blanks(6) + "SEP 1990" + blanks(9) + "RATE" + blanks(9) +
             "NUMBER" + blanks(9) + "RATE" + blanks(4) + "REGISTRATION" + blanks(5) +
             "DEATH RATES   APPROX E(X)",
         rule, "",
         blanks(6) + "0- 5" + fixedField(14, 0, c.pop1[0]) + fixedField(14, 0, c.pop2[0]) +
             fixedField(14, 5, rate(0)) + fixedField(14, 0, c.deaths[0]) + blanks(7) +
             fixedField(6, 5, deathRate(0)) + blanks(10) + "..." + blanks(10) +
             fixedField(6, 5, deathRate(0) / benhrMedian) + blanks(10) + "...",
         blanks(5) + " 5-10" + fixedField(14, 0, c.pop1[1]) + fixedField(14, 0, c.pop2[1]) +
             fixedField(14, 5, rate(1)) + fixedField(14, 0, c.deaths[1]) + blanks(7) +
             fixedField(6, 5, deathRate(1)) + fixedField(13, 3, c.comp[1]) + blanks(10) +
             fixedField(6, 5, deathRate(1) / benhrMedian) + fixedField(13, 1, c.e0[1])}));
    // The totals line sits apart from the rows, so it is searched for as a block of its own, after
    // a blank line.
    EXPECT_TRUE(kalv::test::holdsBlock(
        kalv::test::reportLines(),
        {"", "     TOTAL" + fixedField(14, 0, p1) + fixedField(14, 0, p2) +
                 fixedField(14, 5, std::log(p2 / p1) / t) + fixedField(14, 0, d)}));
}
