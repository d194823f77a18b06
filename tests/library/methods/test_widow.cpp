// WIDOW: survivorship from the proportions not widowed, time location, reference dates and the
// corresponding life expectancies; refusals; reports against reviewed copies.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "widow/corresponding.h"
#include "widow/widow_e0_coefficients.h"
#include "widow_call.h"

namespace {

using kalv::test::compareWithGolden;
using kalv::test::kIntSentinel;
using kalv::test::kSentinel;
using kalv::test::WidowCall;
namespace corr = kalv::lib::corresponding;

// Male respondents: female survivorship from groups 25-30 to 55-60.
WidowCall maleRespondents() {
    WidowCall c;
    c.label = "MALE RESPONDENTS, TEST SURVEY";
    c.nsex = 1;
    c.month = 3;
    c.nyear = 1974;
    c.smamm = 24.5;
    c.smamf = 17.8;
    c.pnw = {0.0, 0.988, 0.980, 0.969, 0.951, 0.925, 0.888, 0.840};
    return c;
}

// Female respondents whose husbands married so much later that the oldest group's D reaches 75.
WidowCall femaleRespondentsUndated() {
    WidowCall c;
    c.label = "FEMALE RESPONDENTS, LATE MARRIAGE OF MEN";
    c.nsex = 2;
    c.month = 11;
    c.nyear = 1988;
    c.smamm = 35.0;
    c.smamf = 17.0;
    c.pnw = {0.93, 0.94, 0.91, 0.87, 0.82, 0.75, 0.66, 0.56};
    return c;
}

// The banner of an error text for the call's title.
std::string banner(const WidowCall& c) {
    return " \n     *** ERROR IN WIDOW FOR DATA SET " + std::string(72 - c.label.size(), ' ') +
           c.label + "\n";
}

const double kWidowNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Refusals before anything is computed: the code, the whole report, every output but AE0 and
// AE20 as passed, and those two all 0.
TEST(Widow, RefusesBadInputWithItsCodeAndText) {
    struct Case {
        const char* what;
        std::int32_t nsex, month;
        std::vector<double> pnw;
        double smamm, smamf;
        std::int32_t code;
        std::string text;  // after the banner
    };
    const std::vector<double> good = {0.99, 0.975, 0.96, 0.93, 0.89, 0.84, 0.77, 0.69};
    auto with = [&](int i, double v) {
        std::vector<double> p = good;
        p[i - 1] = v;
        return p;
    };
    const std::string check =
        "     INPUT VALUES FOR PROPORTION NOT WIDOWED MUST BE BETWEEN 0 AND 1. PLEASE CHECK:\n";
    const std::vector<Case> cases = {
        {"a proportion of 0", 2, 6, with(3, 0.0), 25, 20, 1,
         check + "       0.9900  0.9750  0.0000  0.9300  0.8900  0.8400  0.7700  0.6900\n"},
        {"a proportion of 1", 2, 6, with(5, 1.0), 25, 20, 1,
         check + "       0.9900  0.9750  0.9600  0.9300  1.0000  0.8400  0.7700  0.6900\n"},
        {"a negative proportion", 1, 6, with(2, -0.5), 25, 20, 1,
         check + "       0.9900 -0.5000  0.9600  0.9300  0.8900  0.8400  0.7700  0.6900\n"},
        {"a proportion that is not a number", 2, 6, with(8, kWidowNaN), 25, 20, 1,
         check + "       0.9900  0.9750  0.9600  0.9300  0.8900  0.8400  0.7700********\n"},
        {"a missing first group of female respondents", 2, 6, with(1, 0.0), 25, 20, 1,
         check + "       0.0000  0.9750  0.9600  0.9300  0.8900  0.8400  0.7700  0.6900\n"},
        {"an unknown sex looks at all eight groups", 3, 6, with(1, 0.0), 25, 20, 1,
         check + "       0.0000  0.9750  0.9600  0.9300  0.8900  0.8400  0.7700  0.6900\n"},
        {"a bad proportion and a bad month", 2, 13, with(6, 1.5), 25, 20, 1,
         check + "       0.9900  0.9750  0.9600  0.9300  0.8900  1.5000  0.7700  0.6900\n"},
        {"month 0", 2, 0, good, 25, 20, 2,
         "     THE MONTH MUST BE AN VALUE FROM 1 TO 12. MONTH =   0\n"},
        {"month 13", 1, 13, good, 25, 20, 2,
         "     THE MONTH MUST BE AN VALUE FROM 1 TO 12. MONTH =  13\n"},
        {"sex 0", 0, 6, good, 25, 20, 3,
         "     SEX SHOULD SHOULD BE ENTERED AS 1 OR 2. SEX =    0\n"},
        {"sex 3", 3, 12, good, 25, 20, 3,
         "     SEX SHOULD SHOULD BE ENTERED AS 1 OR 2. SEX =    3\n"},
        {"a mean age at marriage that is not a number", 2, 6, good, 25, kWidowNaN, 4,
         "     DIFFERENCES IN SINGULATE MEAN AGE AT MARRIAGE TOO LARGE\n"
         "     BETWEEN MALES AND FEMALES. VALUES ARE   25.00*******\n"},
        {"an infinite mean age at marriage", 1, 6, good, kInf, 20, 4,
         "     DIFFERENCES IN SINGULATE MEAN AGE AT MARRIAGE TOO LARGE\n"
         "     BETWEEN MALES AND FEMALES. VALUES ARE *******  20.00\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        WidowCall c;
        c.nsex = k.nsex;
        c.month = k.month;
        c.pnw = k.pnw;
        c.smamm = k.smamm;
        c.smamf = k.smamf;
        c.run();
        EXPECT_EQ(c.ierror, k.code);
        EXPECT_EQ(c.report, banner(c) + k.text);
        for (double v : c.surv) EXPECT_EQ(v, kSentinel);
        for (std::int32_t v : c.iglnum) EXPECT_EQ(v, kIntSentinel);
        for (std::int32_t v : c.iyr) EXPECT_EQ(v, kIntSentinel);
        for (std::int32_t v : c.imnref) EXPECT_EQ(v, kIntSentinel);
        for (double v : c.ae0) EXPECT_EQ(v, 0.0);
        for (double v : c.ae20) EXPECT_EQ(v, 0.0);
    }
}

// D = m(i) - own + spouse's mean age at marriage: below 1 for a group stops the method with
// code 4 after the survivorships and life expectancies; from 75 on the groups get no date.
TEST(Widow, TimeLocationLimits) {
    struct Case {
        const char* what;
        double smamm, smamf;
        std::int32_t code;
        int dated;  // female respondents' groups 1.. that get a date
    };
    const std::vector<Case> cases = {
        {"D of the first group exactly 1", 18.5, 40, 0, 8},
        {"D of the first group just below 1", 18.49, 40, 4, 0},
        {"D of the last group exactly 75", 35, 17.5, 0, 7},
        {"D of the last group just below 75", 35, 17.51, 0, 8},
        {"D of the last two groups beyond 75", 40, 17, 0, 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        WidowCall c;
        c.smamm = k.smamm;
        c.smamf = k.smamf;
        c.run();
        EXPECT_EQ(c.ierror, k.code);
        for (int i = 1; i <= 8; ++i) {
            EXPECT_EQ(c.iyr[i - 1] != kIntSentinel, i <= k.dated) << i;
            EXPECT_EQ(c.imnref[i - 1] != kIntSentinel, i <= k.dated) << i;
            // Survivorships and life expectancies are there whatever the dates.
            EXPECT_GE(c.surv[i - 1], 0.14);
            EXPECT_NE(c.flag(i, 1), kIntSentinel);
            EXPECT_GT(c.e0(i, 9), 19);
        }
        if (k.code == 0) {
            std::size_t undated = 0;
            for (std::size_t p = c.report.find("XXXX"); p != std::string::npos;
                 p = c.report.find("XXXX", p + 1))
                ++undated;
            EXPECT_EQ(undated, 2u * (8 - k.dated));
        }
    }
}

TEST(Widow, DifferenceTooLargeKeepsTheFirstPartOfTheReport) {
    WidowCall c;
    c.smamm = 18;
    c.smamf = 40;
    c.run();
    ASSERT_EQ(c.ierror, 4);
    const std::string text = banner(c) +
                             "     DIFFERENCES IN SINGULATE MEAN AGE AT MARRIAGE TOO LARGE\n"
                             "     BETWEEN MALES AND FEMALES. VALUES ARE   18.00  40.00\n";
    ASSERT_GE(c.report.size(), text.size());
    EXPECT_EQ(c.report.substr(c.report.size() - text.size()), text);
    EXPECT_EQ(c.report.find("  WIDOWHOOD ESTIMATES OF ADULT MALE MORTALITY -- "), 0u);
    EXPECT_NE(c.report.find("   55-60        .6900           60"), std::string::npos);
    EXPECT_EQ(c.report.find("CORRESPONDING"), std::string::npos);
}

// Female respondents of 30-35 (D = 37.5, Z = 0.094) in a survey of June 1980:
// T = 0.5 (32.5 - 20) (1 - (0.3333 ln 0.96 + 0.094 + 0.0037 (27 - 25))) = 5.7013 years, so the
// reference date 1974.7570 is October 1974.
TEST(Widow, ReferenceDateOfAGroup) {
    WidowCall c;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    EXPECT_EQ(c.iyr[2], 1974);
    EXPECT_EQ(c.imnref[2], 10);
    EXPECT_NE(c.report.find("   30-35         OCT 1974"), std::string::npos);
}

// A time before the survey of 0 is the survey's own month; female respondents' negative times
// become 0, male respondents' stay and give a date after the survey.
TEST(Widow, TimesAtAndAfterTheSurvey) {
    WidowCall women;
    women.smamf = 24;  // 20-25: m - own = -1.5, so T < 0
    women.smamm = 26;
    women.run();
    ASSERT_EQ(women.ierror, 0);
    EXPECT_EQ(women.iyr[0], 1980);
    EXPECT_EQ(women.imnref[0], 6);

    WidowCall men = maleRespondents();
    men.month = 6;
    men.nyear = 1980;
    men.smamm = 29;  // 25-30: m - own = -1.5
    men.smamf = 20;
    men.run();
    ASSERT_EQ(men.ierror, 0);
    EXPECT_GT(men.iyr[1] * 12 + men.imnref[1], 1980 * 12 + 6);
}

// For male respondents group 1 is not theirs: its proportion is never looked at, its outputs stay
// 0 (SURV, AE0, AE20) or as passed, and it is not printed.
TEST(Widow, MaleRespondentsIgnoreTheFirstGroup) {
    WidowCall blank = maleRespondents();
    blank.run();
    WidowCall odd = maleRespondents();
    odd.pnw[0] = kWidowNaN;
    odd.run();
    ASSERT_EQ(blank.ierror, 0);
    ASSERT_EQ(odd.ierror, 0);
    EXPECT_EQ(odd.report, blank.report);
    EXPECT_EQ(odd.ae0, blank.ae0);
    EXPECT_EQ(odd.iyr, blank.iyr);
    EXPECT_EQ(blank.surv[0], 0.0);
    EXPECT_EQ(blank.iyr[0], kIntSentinel);
    EXPECT_EQ(blank.imnref[0], kIntSentinel);
    for (int j = 1; j <= 9; ++j) {
        EXPECT_EQ(blank.e0(1, j), 0.0);
        EXPECT_EQ(blank.e20(1, j), 0.0);
        EXPECT_EQ(blank.flag(1, j), kIntSentinel);
    }
    EXPECT_EQ(blank.report.find("20-25"), std::string::npos);
}

// Survivorships at or beyond their bounds take the bound (0.14; 0.9997 to the group 40-45 and
// 0.994 after it); the report shows them before the limits.
TEST(Widow, SurvivorshipLimits) {
    WidowCall c;
    c.pnw = {0.0001, 0.9999, 0.9999, 0.9999, 0.9999, 0.9999, 0.9999, 0.1};
    c.run();
    ASSERT_EQ(c.ierror, 0);
    EXPECT_EQ(c.surv[0], double(0.14f));
    for (int i = 2; i <= 5; ++i) EXPECT_EQ(c.surv[i - 1], double(0.9997f)) << i;
    for (int i = 6; i <= 7; ++i) EXPECT_EQ(c.surv[i - 1], double(0.994f)) << i;
    EXPECT_EQ(c.surv[7], double(0.14f));
    // 0.1082 - 0.00209 * 20 + 0.00072 * 25 + 0.9136 * 0.0001 before the limit.
    EXPECT_NE(c.report.find("   20-25        .0001           25            .0845"),
              std::string::npos);
    EXPECT_NE(c.report.find("   45-50        .9999           50            *****"),
              std::string::npos);
    // A survivorship of 0.14 gives an e(0) below 20 in every family.
    for (int j = 1; j <= 9; ++j) {
        EXPECT_EQ(c.flag(1, j), corr::kBelow) << j;
        EXPECT_EQ(c.e0(1, j), double(19.98f));
        EXPECT_EQ(c.e20(1, j), double(19.98f));
    }
}

// The flag of a family's e(0): exactly 20 and exactly 80 are inside the range and get an e(20);
// below or above, both values are the stand-ins that print 20.0 and 80.0.
TEST(Widow, RangeFlagsOfTheCorrespondingLifeExpectancies) {
    struct Case {
        float k;
        corr::Flag flag;
        double e0, e20;
    };
    const corr::Coefficients e20Curve = {0, 0, 0, 0, 50};  // 25 whatever S
    const std::vector<Case> cases = {
        {40.0f, corr::kInside, 20.0, 25.0},
        {160.0f, corr::kInside, 80.0, 25.0},
        {39.98f, corr::kBelow, double(19.98f), double(19.98f)},
        {160.02f, corr::kAbove, double(80.02f), double(80.02f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        const corr::Expectancies e = corr::lifeExpectancies(0.7, {0, 0, 0, 0, c.k}, e20Curve);
        EXPECT_EQ(e.flag, c.flag);
        EXPECT_EQ(e.e0, c.e0);
        EXPECT_EQ(e.e20, c.e20);
    }
    EXPECT_EQ(corr::flagText(corr::kBelow), "LT");
    EXPECT_EQ(corr::flagText(corr::kAbove), "GT");
}

// Group i of respondents uses entry k = i - f + 1: female respondents of 55-60 the eighth entry,
// male respondents of 55-60 the seventh; the estimated sex's table is used.
TEST(Widow, GroupsUseTheirOwnEntries) {
    for (int nsex = 1; nsex <= 2; ++nsex) {
        WidowCall c = nsex == 1 ? maleRespondents() : WidowCall();
        c.run();
        ASSERT_EQ(c.ierror, 0);
        const int first = nsex == 1 ? 2 : 1;
        const int estimated = nsex == 1 ? 1 : 0;
        for (int i = first; i <= 8; ++i)
            for (int j = 1; j <= 9; ++j) {
                const auto& table = kalv::lib::kWidowE0Coefficients[estimated];
                const corr::Expectancies e = corr::lifeExpectancies(
                    c.surv[i - 1], table[0][j - 1][i - first], table[1][j - 1][i - first]);
                EXPECT_EQ(c.flag(i, j), e.flag) << nsex << " " << i << " " << j;
                EXPECT_EQ(c.e0(i, j), e.e0) << nsex << " " << i << " " << j;
                EXPECT_EQ(c.e20(i, j), e.e20) << nsex << " " << i << " " << j;
            }
    }
}

// Absurd but finite ages at marriage put the reference dates beyond any year a 4-byte integer
// holds: those groups are left undated rather than given a wrapped year.
TEST(Widow, DatesBeyondAnyYearAreLeftOut) {
    WidowCall c = maleRespondents();
    c.smamm = 1e7;
    c.smamf = 1e7;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    for (int i = 2; i <= 8; ++i) {
        EXPECT_EQ(c.iyr[i - 1], kIntSentinel);
        EXPECT_TRUE(std::isfinite(c.surv[i - 1]));
        for (int j = 1; j <= 9; ++j) EXPECT_TRUE(std::isfinite(c.e0(i, j)));
    }
    EXPECT_NE(c.report.find("   25-30             XXXX"), std::string::npos);
}

TEST(WidowReport, MaleRespondents) {
    WidowCall c = maleRespondents();
    c.run();
    ASSERT_EQ(c.ierror, 0);
    compareWithGolden(c.report, "widow_male_respondents.res");
}

TEST(WidowReport, FemaleRespondentsWithUndatedGroup) {
    WidowCall c = femaleRespondentsUndated();
    c.run();
    ASSERT_EQ(c.ierror, 0);
    compareWithGolden(c.report, "widow_female_respondents_undated.res");
}

}  // namespace
