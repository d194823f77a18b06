// ORPHAN: survivorship from the proportions not orphaned by each equation, time location,
// reference dates and the corresponding life expectancies; refusals; reports against reviewed
// copies.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "orphan/orphan_e0_coefficients.h"
#include "widow/corresponding.h"
#include "widow_call.h"

namespace {

using kalv::test::compareWithGolden;
using kalv::test::kIntSentinel;
using kalv::test::kSentinel;
using kalv::test::OrphanCall;

// A value of the regression against its worked value: the method's coefficients are single
// precision (measured: 6.8e-8 off in the survivorship of group 1).
constexpr double kSinglePrecisionCoefficients = 5e-6;

namespace corr = kalv::lib::corresponding;

std::string banner(const OrphanCall& c) {
    return " \n     *** ERROR IN ORPHAN FOR DATA SET " + std::string(72 - c.label.size(), ' ') +
           c.label + "\n";
}

const double kOrphanNaN = std::numeric_limits<double>::quiet_NaN();

// Refusals: the code, the whole report, every output but AE0 and AE20 as passed, and those two
// all 0.
TEST(Orphan, RefusesBadInputWithItsCodeAndText) {
    struct Case {
        const char* what;
        std::vector<double> snor, ceb;
        std::int32_t month;
        double age;
        std::int32_t code;
        std::string text;  // after the banner
    };
    const std::vector<double> snor = {0.97, 0.94, 0.90, 0.85, 0.78, 0.69, 0.58};
    const std::vector<double> ceb = {0.2, 1.4, 3.0, 0, 0, 0, 0};
    auto with = [](std::vector<double> v, int i, double x) {
        v[i - 1] = x;
        return v;
    };
    auto range = [](const std::string& proportions, const std::string& children) {
        return "     INPUT VALUE(S) IS OUTSIDE THE SPECIFIED RANGE. PLEASE CHECK:\n\n"
               "     PROPORTION NOT ORPHAN (BETWEEN 0 AND  1) " +
               proportions + "\n     CHILDREN EVER BORN    (BETWEEN 0 AND 10) " + children + "\n";
    };
    const std::string goodSnor = "  0.9700  0.9400  0.9000  0.8500  0.7800  0.6900  0.5800";
    const std::string goodCeb = "  0.2000  1.4000  3.0000";
    const std::vector<Case> cases = {
        {"no children ever born at 15-20", snor, with(ceb, 1, 0.0), 6, 27, 1,
         range(goodSnor, "  0.0000  1.4000  3.0000")},
        {"ten children ever born at 20-25", snor, with(ceb, 2, 10.0), 6, 27, 1,
         range(goodSnor, "  0.2000 10.0000  3.0000")},
        {"a negative mean at 25-30", snor, with(ceb, 3, -1.0), 6, 27, 1,
         range(goodSnor, "  0.2000  1.4000 -1.0000")},
        {"a mean that is not a number", snor, with(ceb, 3, kOrphanNaN), 6, 27, 1,
         range(goodSnor, "  0.2000  1.4000********")},
        {"a missing proportion", with(snor, 4, 0.0), ceb, 6, 27, 2,
         range("  0.9700  0.9400  0.9000  0.0000  0.7800  0.6900  0.5800", goodCeb)},
        {"a proportion above 1", with(snor, 7, 1.0001), ceb, 6, 27, 2,
         range("  0.9700  0.9400  0.9000  0.8500  0.7800  0.6900  1.0001", goodCeb)},
        {"a proportion that is not a number", with(snor, 1, kOrphanNaN), ceb, 6, 27, 2,
         range("********  0.9400  0.9000  0.8500  0.7800  0.6900  0.5800", goodCeb)},
        {"bad children and a bad proportion give code 1", with(snor, 2, -0.1), with(ceb, 1, 12.0),
         6, 27, 1,
         range("  0.9700 -0.1000  0.9000  0.8500  0.7800  0.6900  0.5800",
               " 12.0000  1.4000  3.0000")},
        {"a bad proportion and a bad month give code 2", with(snor, 5, 0.0), ceb, 0, 27, 2,
         range("  0.9700  0.9400  0.9000  0.8500  0.0000  0.6900  0.5800", goodCeb)},
        {"month 0", snor, ceb, 0, 27, 3,
         "     THE MONTH MUST BE A VALUE FROM 1 TO 12. MONTH =   0\n"},
        {"month 13 and a bad age", snor, ceb, 13, 60, 3,
         "     THE MONTH MUST BE A VALUE FROM 1 TO 12. MONTH =  13\n"},
        {"a mean age of childbearing below 15", snor, ceb, 6, 14.99, 4,
         "     AVERAGE AGE AT CHILDBEARING MUST BE BETWEEN 15 AND 50. A VALUE OF   14.99 WAS "
         "GIVEN.\n"},
        {"a mean age of childbearing above 50", snor, ceb, 6, 50.01, 4,
         "     AVERAGE AGE AT CHILDBEARING MUST BE BETWEEN 15 AND 50. A VALUE OF   50.01 WAS "
         "GIVEN.\n"},
        {"a mean age of childbearing that is not a number", snor, ceb, 6, kOrphanNaN, 4,
         "     AVERAGE AGE AT CHILDBEARING MUST BE BETWEEN 15 AND 50. A VALUE OF ******* WAS "
         "GIVEN.\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        OrphanCall c;
        c.snor = k.snor;
        c.ceb = k.ceb;
        c.month = k.month;
        c.age = k.age;
        c.run();
        EXPECT_EQ(c.ierror, k.code);
        EXPECT_EQ(c.report, banner(c) + k.text);
        for (double v : c.adsurv) EXPECT_EQ(v, kSentinel);
        for (std::int32_t v : c.iglnum) EXPECT_EQ(v, kIntSentinel);
        for (std::int32_t v : c.iyr) EXPECT_EQ(v, kIntSentinel);
        for (std::int32_t v : c.imnref) EXPECT_EQ(v, kIntSentinel);
        for (double v : c.ae0) EXPECT_EQ(v, 0.0);
        for (double v : c.ae20) EXPECT_EQ(v, 0.0);
    }
}

// The edges of the accepted ranges: a proportion of exactly 1, a mean age of childbearing of
// exactly 15 or 50, means of children ever born just inside (0, 10).
TEST(Orphan, AcceptsTheEdgesOfItsRanges) {
    struct Case {
        const char* what;
        int group;
        double snor, age, ceb2;
    };
    const std::vector<Case> cases = {
        {"a proportion of 1", 7, 1.0, 27, 1.4},
        {"mean age 15", 1, 0.97, 15, 1.4},
        {"mean age 50", 1, 0.97, 50, 1.4},
        {"9.999 children", 1, 0.97, 27, 9.999},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        OrphanCall c;
        c.snor[k.group - 1] = k.snor;
        c.age = k.age;
        c.ceb[1] = k.ceb2;
        c.run();
        EXPECT_EQ(c.ierror, 0);
        EXPECT_NE(c.report.find("LIFE EXPECTANCY AT BIRTH"), std::string::npos);
    }
}

// Entries 4 to 7 of CEB are not the method's.
TEST(Orphan, LaterChildrenEverBornHaveNoEffect) {
    OrphanCall plain;
    plain.run();
    OrphanCall other;
    other.ceb = {0.2, 1.4, 3.0, kOrphanNaN, -3, 50, 1e300};
    other.run();
    ASSERT_EQ(plain.ierror, 0);
    ASSERT_EQ(other.ierror, 0);
    EXPECT_EQ(other.report, plain.report);
    EXPECT_EQ(other.adsurv, plain.adsurv);
    EXPECT_EQ(other.ae0, plain.ae0);
    EXPECT_EQ(other.ae20, plain.ae20);
    EXPECT_EQ(other.iglnum, plain.iglnum);
    EXPECT_EQ(other.iyr, plain.iyr);
    EXPECT_EQ(other.imnref, plain.imnref);
}

// ADSURV(1,1) = -0.258 + 1.1289 * 0.97 + 0.0051 * 27 = 0.9747, and group 1's time before a survey
// of June 1980 is T = -105.4 + 4.49 * 27 + 0.289 * 0.2 / 1.4 + 3.068 * 1.4 / 3 + 121.19 * 0.97
// - 4.81 * 0.97 * 27 = 8.883 years: July 1971. Group 7 has no date; rows 7 to 9 of ADSURV are not
// the method's.
TEST(Orphan, SurvivorshipsAndDates) {
    OrphanCall c;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    EXPECT_NEAR(c.surv(1, 1), 0.974733, kSinglePrecisionCoefficients);
    EXPECT_EQ(c.iyr[0], 1971);
    EXPECT_EQ(c.imnref[0], 7);
    EXPECT_EQ(c.iyr[6], kIntSentinel);
    EXPECT_EQ(c.imnref[6], kIntSentinel);
    for (int i = 1; i <= 6; ++i) EXPECT_NE(c.iyr[i - 1], kIntSentinel) << i;
    for (int i = 1; i <= 7; ++i)
        for (int j = 7; j <= 9; ++j) EXPECT_EQ(c.surv(j, i), kSentinel);
    EXPECT_NE(c.report.find("   45-50             XXXX"), std::string::npos);
}

// Survivorships at or beyond their bounds take the bound, 0.02 and 0.994; the report shows them
// before the limits.
TEST(Orphan, SurvivorshipLimits) {
    OrphanCall high;
    high.age = 50;
    high.snor[0] = 1.0;
    high.run();
    ASSERT_EQ(high.ierror, 0);
    for (int j = 1; j <= 6; ++j) EXPECT_EQ(high.surv(j, 1), double(0.994f)) << j;
    // Group 1 by the Latin American equation: -0.258 + 1.1289 + 0.0051 * 50 = 1.1259, which no
    // f5.4 field holds.
    EXPECT_NE(high.report.find("   15-20         *****        45         *****"),
              std::string::npos);

    OrphanCall low;
    low.age = 15;
    low.snor[6] = 0.3182;
    low.run();
    ASSERT_EQ(low.ierror, 0);
    EXPECT_EQ(low.surv(1, 7), double(0.02f));
    // -0.6832 + 1.0519 * 0.3182 + 0.0239 * 15 = 0.0100 before the limit.
    EXPECT_NE(low.report.find("   45-50         .3182        75         .0100"), std::string::npos);
}

// Families 1 to 5 turn their own equation's survivorship into life expectancies, the four
// Coale-Demeny families all the Hill-Trussell one (row 6), each with its own coefficients of
// entry k = i.
TEST(Orphan, FamiliesTakeTheirSurvivorships) {
    OrphanCall c;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    for (int i = 1; i <= 7; ++i)
        for (int j = 1; j <= 9; ++j) {
            const double s = c.surv(j <= 5 ? j : 6, i);
            const corr::Expectancies e =
                corr::lifeExpectancies(s, kalv::lib::kOrphanE0Coefficients[0][j - 1][i - 1],
                                       kalv::lib::kOrphanE0Coefficients[1][j - 1][i - 1]);
            EXPECT_EQ(c.flag(i, j), e.flag) << i << " " << j;
            EXPECT_EQ(c.e0(i, j), e.e0) << i << " " << j;
            EXPECT_EQ(c.e20(i, j), e.e20) << i << " " << j;
        }
}

// Group 6 at a mean age of childbearing of 50 with few surviving mothers lies after the survey:
// T = 52 - 1.22 * 50 + 0.77 * 0.01 + 0.541 / 9 - 60.05 * 0.1 + 1.98 * 0.1 * 50 = -5.0372, which
// puts the reference date at 1985.4955, June 1985.
TEST(Orphan, NegativeTimeGivesADateAfterTheSurvey) {
    OrphanCall c;
    c.age = 50;
    c.ceb = {0.01, 1, 9, 0, 0, 0, 0};
    c.snor[5] = 0.1;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    EXPECT_EQ(c.iyr[5], 1985);
    EXPECT_EQ(c.imnref[5], 6);
}

// Means of children ever born inside (0, 10) whose ratios are beyond measure put the dates
// beyond any year: those groups are left undated rather than given a wrapped year.
TEST(Orphan, DatesBeyondAnyYearAreLeftOut) {
    OrphanCall c;
    c.ceb = {9, 1e-320, 3, 0, 0, 0, 0};
    c.run();
    ASSERT_EQ(c.ierror, 0);
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(c.iyr[i - 1], kIntSentinel) << i;
    std::size_t undated = 0;
    for (std::size_t p = c.report.find("XXXX"); p != std::string::npos;
         p = c.report.find("XXXX", p + 1))
        ++undated;
    EXPECT_EQ(undated, 14u);
}

TEST(OrphanReport, TypicalSurvey) {
    OrphanCall c;
    c.label = "ORPHANHOOD, TEST SURVEY";
    c.run();
    ASSERT_EQ(c.ierror, 0);
    compareWithGolden(c.report, "orphan_typical.res");
}

}  // namespace
