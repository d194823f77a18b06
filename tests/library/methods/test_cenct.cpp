// CENCT: the refusals and the order of the checks, the deaths from a model table and as given,
// the cells of the returned arrays, and two censuses of a stable population whose coverage and
// deaths are known.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "intercensal_calls.h"
#include "tolerances.h"

using namespace kalv::test;

namespace {

// Written into deaths, dthcmp and cencmp before a call. A refused call must leave all three at
// this value.
constexpr double kMark = 7.0;

// A call whose in/out arrays hold a mark, so that what the call leaves alone shows.
CenctCall markedCall() {
    // The defaults of CenctCall run without error, as the next tests show, so each case below
    // changes only the fields it names.
    CenctCall c;
    c.deaths.fill(kMark);
    c.dthcmp.fill(kMark);
    c.cencmp.fill(kMark);
    return c;
}

// Matches a whole line exactly, leading blanks included, so the expected texts keep the report's
// indentation.
bool cenctHasLine(const std::string& report, const std::string& line) {
    std::istringstream in(report);
    for (std::string l; std::getline(in, l);)
        if (l == line) return true;
    return false;
}

// Right-aligns to the given width, or keeps only the first width characters if the text is longer.
// For example, a 31-character label at width 40 gets 9 leading spaces.
std::string cenctRight(const std::string& text, std::size_t width) {
    return text.size() >= width ? text.substr(0, width)
                                : std::string(width - text.size(), ' ') + text;
}

// Eighteen q(x,n) values for the caller's own pattern. The refusal cases use the first 13 or 14 of
// them.
const Groups kCenctOwnPattern = {0.1,   0.05,  0.015, 0.01,  0.013, 0.018, 0.02, 0.023, 0.028,
                                 0.035, 0.047, 0.065, 0.095, 0.135, 0.2,   0.28, 0.38,  0.5};

// Intercensal deaths for the invented censuses: 85 per cent of those of a Latin American table.
const Groups kDeaths = {56260, 5322, 2324, 2659, 3358, 3521, 3427, 3712, 3433,
                        3873,  3900, 4878, 5433, 7022, 7358, 7597, 6632, 8464};

}  // namespace

// Each case changes a marked call, runs it, and checks the error code, the listed text lines, and
// that no computed value leaks into the returned arrays.
TEST(Cenct, RefusalsWriteTheirTextAndLeaveTheArrays) {
    struct Case {
        const char* what;
        std::function<void(CenctCall&)> change;
        std::int32_t code;
        std::vector<std::string> textLines;  // empty: the matching's own text stands
    };
    const Case cases[] = {
        {"open group 60+",
         [](CenctCall& c) { c.nval = 13; },
         1,
         {"     FINAL OPEN AGE GROUP MUST BE BETWEEN 65+ AND 85+, BUT",
          "     A FINAL OPEN AGE GROUP OF  60+ IS GIVEN."}},
        {"open group 90+",
         [](CenctCall& c) { c.nval = 19; },
         1,
         {"     A FINAL OPEN AGE GROUP OF  90+ IS GIVEN."}},
        {"month 13 with a bad sex: months first",
         [](CenctCall& c) {
             // Both the month and the sex are wrong, and the code is 7, so the months are checked
             // before the sex.
             c.month2 = 13;
             c.nsex = 0;
         },
         7,
         {"     THE MONTH MUST BE AN INTEGER VALUE FROM 1 TO 12, BUT THE",
          "     MONTH FOR THE FIRST ENUMERATION IS   7 AND THE SECOND ENUMERATION IS  13"}},
        {"second year before the first",
         [](CenctCall& c) { c.year2 = 1950; },
         9,
         {"     THE YEAR OF THE SECOND ENUMERATION CANNOT BE LESS THAN THE YEAR OF THE FIRST "
          "ENUMERATION.",
          "     FIRST ENUMERATION  - 1960", "     SECOND ENUMERATION - 1950"}},
        {"censuses on the same date",
         [](CenctCall& c) {
             // A second census on the same month and year as the first gives a period of zero.
             c.year2 = 1960;
             c.month2 = 7;
         },
         kalv::lib::kCenctPeriodNotPositive,
         {"     THE SECOND ENUMERATION MUST BE LATER THAN THE FIRST ENUMERATION.",
          "     FIRST ENUMERATION  - JUL 1960", "     SECOND ENUMERATION - JUL 1960"}},
        {"second census earlier in the same year, deaths given",
         [](CenctCall& c) {
             // The period check also applies when deaths are given.
             c.nopt = 2;
             c.year2 = 1960;
             c.month2 = 1;
         },
         kalv::lib::kCenctPeriodNotPositive,
         {"     SECOND ENUMERATION - JAN 1960"}},
        {"own pattern of 13 groups",
         [](CenctCall& c) {
             // nreg 0 selects the pattern in ave, and only 13 values are set here, one short of
             // the 14 required.
             c.nreg = 0;
             for (int i = 0; i < 13; ++i) c.ave[i] = kCenctOwnPattern[i];
         },
         6,
         {"     AT LEAST 14 CONSECUTIVE INPUT Q(X,N) VALUES FOR THE USER ",
          "     DEFINED MODEL ARE REQUIRED, (I.E., THROUGH AGE GROUP 60-65), BUT ONLY  13 WERE "
          "GIVEN."}},
        {"own pattern with a negative value",
         [](CenctCall& c) {
             c.nreg = 0;
             // With 14 groups given, the length check passes and the range check on the values is
             // reached.
             c.nval = 14;
             c.ave = kCenctOwnPattern;
             c.ave[0] = -0.1;
         },
         10,
         {"     INPUT USER DEFINED MODEL Q(X,N) VALUES MUST BE BETWEEN 0 AND 1. MODEL Q(X,N) "
          "VALUES ENTERED ARE:",
          "", " -0.10000 0.05000 0.01500 0.01000 0.01300 0.01800 0.02000 0.02300 0.02800 0.03500",
          "  0.04700 0.06500 0.09500 0.13500"}},
        {"bad sex and bad family",
         [](CenctCall& c) {
             // With both the sex and the family wrong, the code is 3, not the 4 that a bad family
             // alone gives below.
             c.nsex = 3;
             c.nreg = 11;
         },
         3,
         {"     INPUT ERROR IN AT LEAST ONE OF THE FOLLOWING PARAMETERS:", "",
          "     SEX MUST BE 1 OR 2. SEX =   3",
          "     MODEL LIFE TABLE PATTERN MUST BE BETWEEN 0 AND 9. THE CODE ENTERED IS  11",
          "     MODEL LIFE TABLE COLUMN IS INDICATED BY A VALUE BETWEEN 1 AND 4. THE CODE "
          "ENTERED IS   4"}},
        {"bad column and bad family",
         [](CenctCall& c) {
             // A bad column together with a bad family gives 5, again different from the code for
             // a family alone.
             c.nparm = 0;
             c.nreg = -1;
         },
         5,
         {"     MODEL LIFE TABLE PATTERN MUST BE BETWEEN 0 AND 9. THE CODE ENTERED IS  -1",
          "     MODEL LIFE TABLE COLUMN IS INDICATED BY A VALUE BETWEEN 1 AND 4. THE CODE "
          "ENTERED IS   0"}},
        {"bad family",
         [](CenctCall& c) { c.nreg = 10; },
         4,
         {"     MODEL LIFE TABLE PATTERN MUST BE BETWEEN 0 AND 9. THE CODE ENTERED IS  10"}},
        {"option 3, whatever the model",
         [](CenctCall& c) {
             // nopt 3 is refused with code 2 even though nsex 9 is also wrong, so the option is
             // checked before the model.
             c.nopt = 3;
             c.nsex = 9;
         },
         2,
         {"     TO INDICATE WHETHER \"DEATHS\" ARE ESTIMATED BY A MODEL LIFE TABLE OR",
          "     GIVEN AS INTERCENSAL DEATHS, TYPE IN 1 OR 2 ONLY. A  3 IS ENTERED."}},
        {"a group missing at the second census",
         [](CenctCall& c) { c.pop2[4] = 0; },
         kalv::lib::kCenctPopulationNotPositive,
         {"     POPULATION OF EVERY AGE GROUP MUST BE GREATER THAN ZERO AT BOTH ENUMERATIONS.",
          "     AGE GROUP 20-25:   FIRST ENUMERATION      95411.;   SECOND ENUMERATION          "
          "0."}},
        {"empty censuses, deaths given",
         [](CenctCall& c) {
             // When every group is zero, the text names the first group, 0-5.
             c.nopt = 2;
             c.pop1.fill(0);
             c.pop2.fill(0);
         },
         kalv::lib::kCenctPopulationNotPositive,
         {"     AGE GROUP  0- 5:   FIRST ENUMERATION          0.;   SECOND ENUMERATION          "
          "0."}},
        {"negative deaths",
         [](CenctCall& c) {
             // With nopt 2, a single negative group is enough for a refusal.
             c.nopt = 2;
             c.deaths = kDeaths;
             c.deaths[3] = -1;
         },
         kalv::lib::kCenctDeathsUnusable,
         {"     INTERCENSAL DEATHS MUST NOT BE NEGATIVE, AND THE DEATHS OF THE LAST TWO AGE",
          "     GROUPS TOGETHER MUST BE GREATER THAN ZERO. DEATHS ENTERED ARE:", "",
          "     56260.     5322.     2324.       -1.     3358.     3521.     3427.     3712.   "
          "  3433.     3873.",
          "      3900.     4878.     5433.     7022.     7358.     7597.     6632.     8464."}},
        {"no deaths at the oldest ages",
         [](CenctCall& c) {
             // With nval 16, groups 15 and 16 are the last two, so zero deaths in both make the
             // deaths unusable.
             c.nopt = 2;
             c.nval = 16;
             c.deaths = kDeaths;
             c.deaths[14] = 0;
             c.deaths[15] = 0;
         },
         kalv::lib::kCenctDeathsUnusable,
         {}},
        {"no deaths at all",
         [](CenctCall& c) {
             c.nopt = 2;
             c.deaths.fill(0);
         },
         kalv::lib::kCenctDeathsUnusable,
         {}},
        {"age 3 for e(x)",
         [](CenctCall& c) { c.nage = 3; },
         14,
         {"     \"AGE\" MAY BE SET TO 2, 3 OR 4 ONLY FOR SURVIVORS TO AGE 2, 3 OR 4, NOT FOR "
          "M(X,N), Q(X,N) OR E(X)."}},
        {"age beyond the table", [](CenctCall& c) { c.nage = 90; }, 12, {}},
        {"age 12", [](CenctCall& c) { c.nage = 12; }, 13, {}},
        {"model e(0) above 80.05",
         [](CenctCall& c) { c.cmp = 81; },
         8,
         {"     CALCULATION OF MODEL LIFE TABLE WAS NOT SUCESSFUL AND NO TABLE WAS PRINTED.",
          "     PLEASE CHECK INPUT DATA FOR POSSIBLE ERROR."}},
    };
    // Each case starts again from a freshly marked call.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CenctCall c = markedCall();
        k.change(c);
        const Groups deathsBefore = c.deaths;
        c.run();
        EXPECT_EQ(c.ierror, k.code);
        // The header line carrying the label is checked only when the case lists text lines.
        if (!k.textLines.empty()) {
            EXPECT_TRUE(cenctHasLine(
                c.report, "     *** ERROR IN CENCT FOR DATA SET " + cenctRight(c.label, 40)))
                << c.report;
        }
        for (const std::string& line : k.textLines)
            EXPECT_TRUE(cenctHasLine(c.report, line)) << line;
        // A refused call never prints the coverage estimate, leaves prgrp1 and prgrp2 at zero, and
        // leaves the marks in place.
        EXPECT_EQ(c.report.find("ESTIMATE OF RELATIVE CENSUS COVERAGE"), std::string::npos);
        for (double v : c.prgrp1) EXPECT_EQ(v, 0);
        for (double v : c.prgrp2) EXPECT_EQ(v, 0);
        // The comparison is against the deaths after the change, so deaths given by the caller
        // come back unaltered.
        EXPECT_EQ(c.deaths, deathsBefore);
        for (double v : c.dthcmp) EXPECT_EQ(v, kMark);
        for (double v : c.cencmp) EXPECT_EQ(v, kMark);
    }
}

// With nopt 2, a sex of 7, column 9 and an all-zero own pattern are all accepted, because no model
// is used.
TEST(Cenct, GivenDeathsIgnoreTheModelArguments) {
    CenctCall c = markedCall();
    c.nopt = 2;
    c.nsex = 7;
    c.nreg = 0;
    c.nparm = 9;
    c.ave.fill(0);
    c.deaths = kDeaths;
    c.run();
    ASSERT_EQ(c.ierror, 0) << c.report;
    EXPECT_EQ(c.report.find("MODEL LIFE TABLE:"), std::string::npos);
    EXPECT_NE(c.report.find("MORTALITY PATTERN:"), std::string::npos);
    EXPECT_EQ(c.deaths, kDeaths);
    // July 1960 to October 1970 is 10 years and 3 months.
    const double t = 10.25;
    for (int k = 1; k <= 18; ++k) {
        // Person-years of the group are the geometric mean of its two census counts, which the
        // rate in column 7 divides into the deaths over t.
        const double years = std::sqrt(kCensus1[k - 1] * kCensus2[k - 1]);
        EXPECT_DOUBLE_EQ(c.grp1(k, 7), kDeaths[k - 1] / (t * years)) << k;
        EXPECT_EQ(c.grp1(k, 6), kDeaths[k - 1]);
        EXPECT_EQ(c.grp1(k, 3), kCensus1[k - 1]);
        EXPECT_EQ(c.grp1(k, 4), kCensus2[k - 1]);
        EXPECT_DOUBLE_EQ(c.grp1(k, 5), std::log(kCensus2[k - 1] / kCensus1[k - 1]) / t);
        EXPECT_EQ(c.grp1(k, 1), 5 * (k - 1));
        // Column 2 is the upper age bound, and it is 0 for the open group in row 18.
        EXPECT_EQ(c.grp1(k, 2), k < 18 ? 5 * k : 0);
    }
    // The points at exact age 5k sit on the rows of the groups below them.
    for (int k = 1; k <= 16; ++k) {
        EXPECT_EQ(c.grp1(k, 8), 5 * k);
        EXPECT_NE(c.grp1(k, 9), 0);
    }
    for (int k : {17, 18})
        for (int col = 8; col <= 10; ++col) EXPECT_EQ(c.grp1(k, col), 0);
    // The point at 80 (k = 17): deaths and person-years above 80.
    const double above = (kDeaths[16] + kDeaths[17]) / t;
    const double years =
        std::sqrt(kCensus1[16] * kCensus2[16]) + std::sqrt(kCensus1[17] * kCensus2[17]);
    EXPECT_DOUBLE_EQ(c.grp1(16, 9), above / years);
    // N(80) is the fourth root of the product of the two censuses' counts for 75-80 and 80-85,
    // divided by 5, and Y is N(80)/N(80+) minus the growth rate above 80.
    const double atAge =
        std::pow(kCensus1[15] * kCensus2[15] * kCensus1[16] * kCensus2[16], 0.25) / 5;
    const double growth =
        std::log((kCensus2[16] + kCensus2[17]) / (kCensus1[16] + kCensus1[17])) / t;
    EXPECT_DOUBLE_EQ(c.grp1(16, 10), atAge / years - growth);
    double tot1 = 0, tot2 = 0;
    for (int i = 0; i < 18; ++i) {
        tot1 += kCensus1[i];
        tot2 += kCensus2[i];
    }
    // Row 20 holds the totals over all 18 groups and their growth rate.
    EXPECT_EQ(c.grp1(20, 3), tot1);
    EXPECT_EQ(c.grp1(20, 4), tot2);
    EXPECT_DOUBLE_EQ(c.grp1(20, 5), std::log(tot2 / tot1) / t);
}

// The grp2 rows run over three lower ages 5, 10 and 15 (s) and three upper ages 60, 65 and 70 (e).
// Row 3(e-1)+s fits the points between them, so row 4 covers 5 to 65.
TEST(Cenct, EachRowGivesCompletenessAndGrowthFromItsLine) {
    CenctCall c = markedCall();
    c.run();
    ASSERT_EQ(c.ierror, 0);
    const double t = 10.25;
    const double tot1 = c.grp1(20, 3), tot2 = c.grp1(20, 4);
    for (int e = 1; e <= 3; ++e) {
        for (int s = 1; s <= 3; ++s) {
            const int row = 3 * (e - 1) + s;
            SCOPED_TRACE(row);
            EXPECT_EQ(c.grp2(row, 1), 5 * s);
            EXPECT_EQ(c.grp2(row, 2), 55 + 5 * e);
            const double b = c.grp2(row, 3), a = c.grp2(row, 4), k = c.grp2(row, 7);
            // The intercept a gives K = exp(-t a), the adjusted growth removes K from the total
            // growth, and the slope b gives C = sqrt(K)/b.
            EXPECT_DOUBLE_EQ(k, std::exp(-t * a));
            EXPECT_DOUBLE_EQ(c.grp2(row, 8), std::log(tot2 / (tot1 * k)) / t);
            EXPECT_DOUBLE_EQ(c.grp2(row, 9), std::sqrt(k) / b);
            EXPECT_EQ(c.censusCompleteness(s, e), k);
            EXPECT_EQ(c.deathsCompleteness(s, e), c.grp2(row, 9));
            // Sign changes over all the points 5 to 80, whatever the row's range.
            int changes = 0;
            // The residual is Y - bX - a at each point from 5 to 80 (rows 1 to 16), and column 6
            // counts how often it changes sign.
            for (int p = 2; p <= 16; ++p) {
                const double before = c.grp1(p - 1, 10) - b * c.grp1(p - 1, 9) - a;
                const double now = c.grp1(p, 10) - b * c.grp1(p, 9) - a;
                if (before * now < 0) ++changes;
            }
            EXPECT_EQ(c.grp2(row, 6), changes);
        }
    }
}

// For family 6, the groups 80-85 and 85+ are merged into row 17 as 80+. Its deaths go to
// deaths[16], and deaths[17] keeps the mark.
TEST(Cenct, CoaleDemenyTakesTheCensusGroupsFrom80Together) {
    CenctCall c = markedCall();
    c.nreg = 6;
    c.nparm = 4;
    c.nage = 0;
    c.cmp = 50;
    c.run();
    ASSERT_EQ(c.ierror, 0) << c.report;
    const ModelTable model(6, 2, 50);
    const double t = 10.25;
    const double p1 = kCensus1[16] + kCensus1[17], p2 = kCensus2[16] + kCensus2[17];
    EXPECT_EQ(c.grp1(17, 3), p1);
    EXPECT_EQ(c.grp1(17, 4), p2);
    EXPECT_DOUBLE_EQ(c.grp1(17, 7), model.at(80, 1));
    EXPECT_DOUBLE_EQ(c.deaths[16], t * model.at(80, 1) * std::sqrt(p1 * p2));
    EXPECT_EQ(c.deaths[17], kMark);
    EXPECT_EQ(c.grp1(18, 1), 0);
    EXPECT_EQ(c.grp1(17, 2), 0);
    // The first row's rate is the sum of model column 4 over the sum of column 5 for the model's
    // first two rows.
    EXPECT_DOUBLE_EQ(c.grp1(1, 7),
                     (model.at(0, 4) + model.at(1, 4)) / (model.at(0, 5) + model.at(1, 5)));
    EXPECT_DOUBLE_EQ(c.grp1(9, 7), model.at(40, 1));
    EXPECT_NE(c.report.find("     80+  "), std::string::npos);
}

// With 75+ open, the rate for row 16 pools the model's rows at 75, 80 and 85. Deaths are written
// up to index 15 only.
TEST(Cenct, AnOpenGroupBelowTheTablesOpenAgeTakesTheRatesAboveIt) {
    CenctCall c = markedCall();
    c.nval = 16;
    c.pop1 = openAt(kCensus1, 16);
    c.pop2 = openAt(kCensus2, 16);
    c.run();
    ASSERT_EQ(c.ierror, 0) << c.report;
    const ModelTable model(1, 2, 55);
    double deaths = 0, years = 0;
    for (int x : {75, 80, 85}) {
        deaths += model.at(x, 4);
        years += model.at(x, 5);
    }
    EXPECT_DOUBLE_EQ(c.grp1(16, 7), deaths / years);
    EXPECT_DOUBLE_EQ(c.grp1(15, 7), model.at(70, 1));
    EXPECT_NE(c.deaths[15], kMark);
    EXPECT_EQ(c.deaths[16], kMark);
    EXPECT_EQ(c.deaths[17], kMark);
}

// With 65+ open, only the regressions ending at 60 can be run, so only the three rows with e = 1
// are filled.
TEST(Cenct, OneUpperAgeFillsThreeRows) {
    CenctCall c = markedCall();
    c.nopt = 2;
    c.nval = 14;
    c.pop1 = openAt(kCensus1, 14);
    c.pop2 = openAt(kCensus2, 14);
    c.deaths = kDeaths;
    c.run();
    ASSERT_EQ(c.ierror, 0) << c.report;
    for (int s = 1; s <= 3; ++s) {
        EXPECT_NE(c.censusCompleteness(s, 1), kMark);
        EXPECT_NE(c.deathsCompleteness(s, 1), kMark);
        for (int e = 2; e <= 3; ++e) {
            EXPECT_EQ(c.censusCompleteness(s, e), kMark);
            EXPECT_EQ(c.deathsCompleteness(s, e), kMark);
        }
    }
    // Rows 4 to 9 of grp2 stay zero, and the completeness values for e = 2 and 3 keep the mark.
    for (int row = 4; row <= 9; ++row)
        for (int col = 1; col <= 9; ++col) EXPECT_EQ(c.grp2(row, col), 0);
    EXPECT_EQ(c.grp1(14, 2), 0);
    // The last regression point is at 60, in row 12, and row 13 has none.
    EXPECT_EQ(c.grp1(12, 8), 60);
    EXPECT_EQ(c.grp1(13, 8), 0);
    // The deaths after the open group are left as given.
    EXPECT_EQ(c.deaths[16], kDeaths[16]);
}

// Inputs large enough to overflow the regression sums give kCenctNoEstimate. The characteristics
// table is still printed, but no regression results appear.
TEST(Cenct, RegressionsWithoutAnEstimateAreRefusedAfterTheTable) {
    struct Case {
        const char* what;
        std::function<void(CenctCall&)> change;
    };
    const Case cases[] = {
        {"deaths too large to square",
         [](CenctCall& c) {
             c.nopt = 2;
             c.deaths.fill(1e300);
         }},
        {"populations too large to multiply",
         [](CenctCall& c) {
             for (double& p : c.pop1) p *= 1e200;
             for (double& p : c.pop2) p *= 1e200;
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CenctCall c = markedCall();
        k.change(c);
        c.run();
        EXPECT_EQ(c.ierror, kalv::lib::kCenctNoEstimate);
        EXPECT_TRUE(cenctHasLine(c.report, "     PLEASE CHECK INPUT DATA FOR POSSIBLE ERROR."));
        EXPECT_NE(c.report.find("THE REGRESSION OVER THE AGE RANGE  5-60 GIVES NO ESTIMATE OF "
                                "COMPLETENESS:"),
                  std::string::npos)
            << c.report;
        EXPECT_NE(c.report.find("CHARACTERISTICS OF POPULATION"), std::string::npos);
        EXPECT_EQ(c.report.find("REGRESSION RESULTS"), std::string::npos);
        for (double v : c.prgrp2) EXPECT_EQ(v, 0);
        for (double v : c.dthcmp) EXPECT_EQ(v, kMark);
        for (double v : c.cencmp) EXPECT_EQ(v, kMark);
    }
}

// Two censuses of a stable population, complete or short by a known share, with the deaths of the
// model the population was built from (NOPT 1) or its exact intercensal deaths (NOPT 2). The
// method's growth balance reads the number at each exact age and the person-years of the period
// from the five-year groups, which understates the old ages; over the cases below K comes out
// within 1.2 per cent of the truth, C within 4.7 per cent (its worst at the open group 65+, whose
// death rate from the model's stationary table is too high for a growing population, and at high
// mortality) and the adjusted growth rate within 0.0011 of r. The test allows 1.5 per cent,
// 5 per cent and 0.0015.
constexpr double kCoverageKRelative = 0.015;
constexpr double kCoverageCRelative = 0.05;
constexpr double kAdjustedGrowth = 0.0015;

// Each case builds two stable censuses from a model table, optionally short-counts the second
// census or the deaths, and checks K, C and the adjusted growth against the known shares.
TEST(CenctKnownTruth, AStablePopulationShowsItsCoverage) {
    struct Case {
        const char* what;
        std::int32_t nreg, nsex;
        double e0, r;
        std::int32_t nval, nopt;
        double secondCensus, deathsRecorded;  // completeness
        double k, c;                          // expected
    };
    const Case cases[] = {
        {"complete, deaths from the model", 1, 2, 60, 0.02, 18, 1, 1, 1, 1, 1},
        {"complete, Coale-Demeny, 80+", 6, 2, 60, 0.02, 18, 1, 1, 1, 1, 1},
        {"complete, 65+", 3, 1, 70, 0.01, 14, 1, 1, 1, 1, 1},
        {"complete, deaths given", 1, 2, 60, 0.02, 18, 2, 1, 1, 1, 1},
        {"second census 3 per cent short", 9, 1, 45, 0.03, 18, 2, 0.97, 1, 0.97, 1},
        {"deaths 80 per cent complete", 8, 2, 40, 0.025, 18, 2, 1, 0.8, 1, 0.8},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const ModelTable model(k.nreg, k.nsex, k.e0);
        ASSERT_EQ(model.ierror, 0);
        const double births = 1000000, years = 10.25;
        CenctCall c;
        c.nreg = k.nreg;
        c.nsex = k.nsex;
        c.nparm = 4;
        c.nage = 0;
        c.cmp = k.e0;
        c.nval = k.nval;
        c.nopt = k.nopt;
        // openAt folds the stable population's groups into the open group given by nval, for both
        // censuses and for the deaths.
        c.pop1 = openAt(stablePopulation(model, k.r, births, 0), k.nval);
        c.pop2 = openAt(stablePopulation(model, k.r, births, years), k.nval);
        for (double& p : c.pop2) p *= k.secondCensus;
        c.deaths = openAt(stableDeaths(model, k.r, births, years), k.nval);
        for (double& d : c.deaths) d *= k.deathsRecorded;
        c.run();
        ASSERT_EQ(c.ierror, 0) << c.report;
        // This is the extra growth the short second census adds. For example, 0.97 gives
        // ln(0.97)/10.25, about -0.00297.
        const double r = std::log(k.secondCensus) / years;
        // A 65+ open group fills only three regression rows, as OneUpperAgeFillsThreeRows shows.
        const int rows = k.nval == 14 ? 3 : 9;
        for (int row = 1; row <= rows; ++row) {
            // K should match the second census's completeness, C the share of deaths recorded, and
            // the adjusted growth the true r.
            EXPECT_NEAR(c.grp2(row, 7), k.k, kCoverageKRelative * k.k) << row;
            EXPECT_NEAR(c.grp2(row, 9), k.c, kCoverageCRelative * k.c) << row;
            EXPECT_NEAR(c.grp2(row, 8), k.r, kAdjustedGrowth) << row;
        }
        // The observed total growth is the true r plus the shortfall term, up to rounding.
        EXPECT_NEAR(c.grp1(20, 5), k.r + r, kRoundingNoise);
    }
}
