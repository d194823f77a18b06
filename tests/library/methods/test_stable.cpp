// STABLE: the stable age distribution of a life table and a growth rate.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "golden.h"
#include "liftb_fixture.h"
#include "report_lines.h"
#include "stable/stable.h"
#include "tolerances.h"

using namespace kalv;
using kalv::test::Column;

namespace {

// Every argument of STABLE as a field, with working defaults, so a test changes only what it
// checks and then calls run(). The outputs start at sentinels (br −1; c and cum −5), so entries a
// call leaves untouched can be told apart.
struct StableCall {
    std::string label = "STABLE TEST";
    double r = 0.02, br = -1;
    // ierror starts at −1, so a call that never sets it is not read as success.
    std::int32_t nfin = 100, numout = 80, ntype = 1, nsex = 2, nplt = 0, iopenf = 1, ierror = -1;
    std::array<double, 101> qxmx{};
    // Nine columns of 101 ages each, read through at().
    std::array<double, 909> array{};
    std::array<double, 22> c{}, cum{};

    StableCall() {
        c.fill(-5);
        cum.fill(-5);
        input(test::kFemaleQ);
    }
    StableCall& input(const test::Schedule& s) {
        // scheduleAge maps each schedule entry to its age slot. Ages not in the schedule stay
        // zero.
        for (std::size_t i = 0; i < s.size(); ++i) qxmx[test::scheduleAge(i)] = s[i];
        return *this;
    }
    StableCall& run() {
        lib::STABLE(std::span<char>(label), r, nfin, numout, ntype, nsex, nplt, qxmx, array, c, cum,
                    br, iopenf, ierror);
        return *this;
    }
    double at(int age, Column col) const {
        // Column-major: column col starts at col × 101.
        return array[static_cast<std::size_t>(col) * 101 + age];
    }
};

}  // namespace

// With r = 0 the stable population is the stationary one. The birth rate is l(0) = 100000 over
// T(0), which is also 1 / e(0). c[2] is the 5–10 group, because c[1] holds 1–5. c[17] is the open
// group 80+.
TEST(Stable, ZeroGrowthGivesTheStationaryPopulation) {
    test::InTempDir dir;
    StableCall s;
    s.r = 0.0;
    s.run();
    ASSERT_EQ(s.ierror, 0);
    const double t0 = s.at(0, test::kT);
    EXPECT_NEAR(s.br, 100000.0 / t0, test::kFewUlps);
    EXPECT_NEAR(s.br, 1.0 / s.at(0, test::kE), test::kRoundingNoise);
    EXPECT_NEAR(s.c[0], s.at(0, test::kLL) / t0, test::kRoundingNoise);
    EXPECT_NEAR(s.c[2], s.at(5, test::kLL) / t0, test::kRoundingNoise);
    EXPECT_NEAR(s.c[17], s.at(80, test::kT) / t0, test::kRoundingNoise);  // open group 80+
}

TEST(Stable, DistributionSumsToOneAndCumulates) {
    test::InTempDir dir;
    for (double r : {-0.01, 0.0, 0.025, 1.0})
        for (int numout : {10, 65, 80, 100}) {
            StableCall s;
            s.r = r;
            s.numout = numout;
            // NPLT 2 suppresses the report, so the 16 runs write nothing.
            s.nplt = 2;
            s.run();
            ASSERT_EQ(s.ierror, 0) << r << " " << numout;
            // Index of the open output group: numout 80 gives 17 (0–1, 1–5, then fifteen five-year
            // groups); numout 10 gives 3.
            const int k = numout / 5 + 1;
            double sum = 0;
            for (int i = 0; i <= k; ++i) {
                sum += s.c[i];
                EXPECT_NEAR(s.cum[i], sum, test::kRoundingNoise);
                EXPECT_GT(s.c[i], 0.0);
            }
            EXPECT_NEAR(sum, 1.0, test::kRoundingNoise);
            EXPECT_NEAR(s.cum[k], 1.0, test::kRoundingNoise);
            // Entries past the open group keep the −5 sentinel.
            for (int i = k + 1; i < 22; ++i) EXPECT_EQ(s.c[i], -5) << "entries past the open group";
        }
}

// A higher growth rate weights births over deaths: more people under one, fewer at 80+, and a
// higher birth rate.
TEST(Stable, GrowthMakesThePopulationYounger) {
    test::InTempDir dir;
    StableCall slow, fast;
    slow.r = 0.0;
    fast.r = 0.03;
    slow.nplt = fast.nplt = 2;
    slow.run();
    fast.run();
    EXPECT_GT(fast.c[0], slow.c[0]);
    EXPECT_LT(fast.c[17], slow.c[17]);
    EXPECT_GT(fast.br, slow.br);
}

TEST(Stable, ChecksAndCodes) {
    test::InTempDir dir;
    struct Case {
        const char* what;
        double r;
        int nfin, numout, ntype, nsex;
        double q5;
        int code;
    } cases[] = {
        {"type 3", 0.01, 100, 80, 3, 2, 0.002, 2},
        {"sex 3, type valid", 0.01, 100, 80, 1, 3, 0.002, 3},
        {"open input age 60", 0.01, 60, 80, 1, 2, 0.002, 1},
        {"output open age 12", 0.01, 100, 12, 1, 2, 0.002, 1},
        {"q of zero", 0.01, 100, 80, 1, 2, 0.0, 4},
        {"q of NaN", 0.01, 100, 80, 1, 2, NAN, 4},
        {"rate just above one", 1.0000001, 100, 80, 1, 2, 0.002, 5},
        {"rate of one", 1.0, 100, 80, 1, 2, 0.002, 0},
        {"negative rate", -0.05, 100, 80, 1, 2, 0.002, 0},
    };
    for (const auto& cs : cases) {
        StableCall s;
        s.r = cs.r;
        s.nfin = cs.nfin;
        s.numout = cs.numout;
        s.ntype = cs.ntype;
        s.nsex = cs.nsex;
        // The case's q replaces only the value at age 5. Zero and NaN both count as outside the
        // range.
        s.qxmx[5] = cs.q5;
        s.run();
        EXPECT_EQ(s.ierror, cs.code) << cs.what;
        // A refused call writes neither the birth rate nor the distribution.
        if (cs.code != 0) {
            EXPECT_EQ(s.br, -1) << cs.what;
            EXPECT_EQ(s.c[0], -5) << cs.what;
        }
    }
}

// Each run rewrites output.res, so every report is read right after its own run. The empty file
// after the silent run shows the earlier error texts are gone.
TEST(Stable, ReportsAgainstReviewedFiles) {
    test::InTempDir dir;
    StableCall s;
    s.run();
    ASSERT_EQ(s.ierror, 0);
    KALV_EXPECT_GOLDEN("stable_female_q_80.res", test::readFile("output.res"));

    std::string errors;
    StableCall rate;
    rate.r = 1.5;
    rate.run();
    errors += test::readFile("output.res");
    StableCall range;
    // A q of exactly one at age 10 is outside the accepted range (code 4).
    range.qxmx[10] = 1.0;
    range.label = "RANGE";
    range.run();
    errors += test::readFile("output.res");
    StableCall silent;
    silent.nplt = 2;
    silent.run();
    EXPECT_EQ(test::readFile("output.res"), "");
    StableCall params;
    params.nsex = 4;
    params.nfin = 62;
    params.run();
    EXPECT_EQ(params.ierror, 3);
    errors += test::readFile("output.res");
    KALV_EXPECT_GOLDEN("stable_errors.res", errors);
}

using test::blanks;
using test::fixedField;

// The stable distribution's table typed from its layout, with values computed here from the
// life table the run returned: C(i) = exp(-r mid-age) L(i), the open group C(K) s / (e^5r - s),
// all over their sum; the birth rate 100000 over the sum.
TEST(Stable, DistributionTableReadsAsItsLayout) {
    test::InTempDir dir;
    StableCall s;
    s.numout = 10;
    s.run();
    ASSERT_EQ(s.ierror, 0);
    const double r = s.r;
    // Each closed group is weighted by exp(−r × mid-age): mid-ages are 0.5 for 0–1, 3 for 1–5 and
    // 7.5 for 5–10.
    const double c1 = std::exp(-r * 0.5) * s.at(0, test::kLL);
    const double c2 = std::exp(-r * 3.0) * s.at(1, test::kLL);
    const double c3 = std::exp(-r * 7.5) * s.at(5, test::kLL);
    // Five-year survival into the open group, T(10) / T(5). This gives the open-group term c4 = c3
    // × s / (e^(5r) − s).
    const double surv = s.at(10, test::kT) / s.at(5, test::kT);
    const double c4 = c3 * surv / (std::exp(5 * r) - surv);
    const double p = c1 + c2 + c3 + c4;
    const double br = 100000.0 / p;
    // holdsBlock looks for the block among the report lines. The death rate is the birth rate less
    // r. The growth rate 0.02 is printed to four decimals.
    EXPECT_TRUE(test::holdsBlock(
        test::reportLines(),
        {"", "", blanks(40) + "CORRESPONDING STABLE AGE DISTRIBUTION", "", "",
         blanks(26) + "PROPORTION OF POPULATION" + blanks(34) + "PROPORTION OF POPULATION",
         blanks(4) + "AGE GROUP" + blanks(14) + "IN INDICATED AGE GROUP" + blanks(19) + "AGE" +
             blanks(15) + "UNDER INDICATED AGE",
         blanks(4) + std::string(9, '-') + blanks(13) + std::string(24, '-') + blanks(18) +
             std::string(3, '-') + blanks(12) + std::string(25, '-'),
         "      0 -  1" + blanks(21) + fixedField(7, 5, c1 / p) + blanks(27) + "  1" + blanks(22) +
             fixedField(7, 5, c1 / p),
         "      1 -  5" + blanks(21) + fixedField(7, 5, c2 / p) + blanks(27) + "  5" + blanks(22) +
             fixedField(7, 5, (c1 + c2) / p),
         "      5 - 10" + blanks(21) + fixedField(7, 5, c3 / p) + blanks(27) + " 10" + blanks(22) +
             fixedField(7, 5, (c1 + c2 + c3) / p),
         "     10+" + blanks(25) + fixedField(7, 5, c4 / p), "", "",
         "                  INTRINSIC VITAL RATES:", "                  ----------------------",
         "                  BIRTH RATE = " + fixedField(7, 5, br),
         "                  DEATH RATE = " + fixedField(7, 5, br - r),
         "                  GROWTH RATE = 0.0200"}));
    // The returned birth rate matches the value computed here, not just its printed form.
    EXPECT_NEAR(s.br, br, 1e-12);
}

// Every error text, typed from its layout: the parameters, the range and the rate.
TEST(Stable, ErrorTextsReadAsTheirLayouts) {
    test::InTempDir dir;
    // The label starts after 61 blanks that follow the banner text.
    const std::string banner =
        "     *** ERROR IN STABLE FOR DATA SET " + blanks(61) + "STABLE TEST";
    StableCall params;
    params.nfin = 62, params.ntype = 3, params.nsex = 4;
    params.run();
    EXPECT_EQ(params.ierror, 2);
    // With the open input age at 62, the last group with data is reported as 57–62.
    EXPECT_EQ(
        test::reportLines(),
        (std::vector<std::string>{
            " ", banner, "     ERROR DETECTED IN AT LEAST ONE OF THE FOLLOWING INPUT PARAMETERS:",
            "     FINAL CLOSED AGE GROUP MUST BE BETWEEN 60-65 AND 95-100;",
            "     AGE GROUP 57 -  62 IS THE LAST FOR WHICH DATA IS ENTERED.",
            "     TYPE OF MORTALITY RATE MUST BE A 1 OR 2.   3 IS ENTERED.",
            "     SEX MUST BE ENTERED AS 1 OR 2. SEX =   4"}));

    // Ages 0, 1, 5, ..., 95 as tested (NFIN 100): 21 values, two full lines and a line of one.
    StableCall range;
    // Clears the default schedule, so only the ages set below carry values.
    for (int age = 0; age <= 100; ++age) range.qxmx[age] = 0.0;
    range.qxmx[0] = 0.5, range.qxmx[1] = 0.25, range.qxmx[95] = 1.0;
    for (int age = 5; age < 95; age += 5) range.qxmx[age] = age / 1000.0;
    range.run();
    EXPECT_EQ(range.ierror, 4);
    EXPECT_EQ(test::reportLines(),
              (std::vector<std::string>{
                  " ", banner,
                  "     INPUT Q(X,N) OR M(X,N) VALUE(S) IS OUTSIDE THE RANGE OF ZERO AND ONE.",
                  "     PLEASE CHECK INPUT VALUES:",
                  "     0.50000 0.25000 0.00500 0.01000 0.01500 0.02000 0.02500 0.03000 0.03500 "
                  "0.04000",
                  "     0.04500 0.05000 0.05500 0.06000 0.06500 0.07000 0.07500 0.08000 0.08500 "
                  "0.09000",
                  "     1.00000"}));

    StableCall rate;
    // A rate of 1.25 is printed in an eight-character field with three decimals.
    rate.r = 1.25;
    rate.run();
    EXPECT_EQ(rate.ierror, 5);
    EXPECT_EQ(test::reportLines(),
              (std::vector<std::string>{
                  " ", banner, "     RATE OF NATURAL INCREASE CANNOT BE GREATER THAN 1.0",
                  "     (INDICATING AN ANNUAL GROWTH RATE OF OVER 100 PERCENT)",
                  "     THE VALUE GIVEN WAS    1.250"}));
}
