// UNABR: graduation of a model table, reproduction of a series that lies on the law, the input
// checks, the report switch and a fit that does not converge.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "golden.h"
#include "temp_dir.h"
#include "tolerances.h"
#include "unabr/unabr.h"

using kalv::test::kLongChain;
using kalv::test::kPrintedTo2Decimals;

using namespace kalv::lib;
using kalv::test::InTempDir;
using kalv::test::readFile;
using kalv::test::writeFile;

// Eight parameters cannot follow a regression-built table exactly: within three per cent.
constexpr double kLawWithinThreePerCent = 0.03;

namespace {

constexpr double kUnabrUntouched = -777.0;

// q(x,n) of the Coale-Demeny West female regression (logarithmic form) at e(10) = 55, groups
// 0-1 to 75-80, to five decimals as model tables print them.
constexpr std::array<double, 18> kWestFemale55{0.08431, 0.03971, 0.01338, 0.01031, 0.01538, 0.02041,
                                               0.02346, 0.02670, 0.03059, 0.03556, 0.04342, 0.05918,
                                               0.08098, 0.12068, 0.17691, 0.26730, 0.39039, 0.0};
constexpr int kWestGroups = 17;

// An irregular series on which the fit is still moving at iteration 99.
constexpr std::array<double, 18> kIrregular{0.06912, 0.15250, 0.01904, 0.00329, 0.02823, 0.02220,
                                            0.00711, 0.18298, 0.01759, 0.01518, 0.03599, 0.04201,
                                            0.04963, 0.04014, 0.21539, 0.56892, 0.06611, 0.99000};

struct UnabrCall {
    std::string label = "West females, e(10) = 55";
    std::array<double, 18> qxmx{};
    std::array<double, 125> q{}, slx{}, am{}, e0{};
    std::array<double, 18> fyq{};
    std::array<double, 100> cmpd{}, cmpr{};
    std::array<double, 8> parms{};
    std::int32_t nplt = 0, iopenf = 1, ierror = -1;

    explicit UnabrCall(const std::array<double, 18>& input) : qxmx(input) {
        for (auto* a : {&q, &slx, &am, &e0}) a->fill(kUnabrUntouched);
        fyq.fill(kUnabrUntouched);
        cmpd.fill(kUnabrUntouched);
        cmpr.fill(kUnabrUntouched);
        parms.fill(kUnabrUntouched);
    }
    void run() {
        UNABR(std::span<char>(label), qxmx, q, slx, nplt, fyq, cmpd, cmpr, am, e0, parms, iopenf,
              ierror);
    }
    double l(int age) const { return slx[age]; }
};

// A report written by the method and reviewed line by line; KALV_UPDATE_GOLDENS=1 rewrites it.
void expectReviewedReport(const std::string& name) {
    KALV_EXPECT_GOLDEN(name, readFile("output.res"));
}

bool allFinite(std::span<const double> v) {
    for (double x : v)
        if (!std::isfinite(x)) return false;
    return true;
}

bool sameBits(std::span<const double> a, std::span<const double> b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size_bytes()) == 0;
}

}  // namespace

TEST(Unabr, ModelTableIsGraduated) {
    InTempDir dir;
    UnabrCall c(kWestFemale55);
    c.run();
    ASSERT_EQ(c.ierror, 0);
    EXPECT_EQ(c.q[124], 1.0);
    // Eight parameters cannot follow a regression-built table exactly; the law stays within
    // three per cent of every group.
    for (int i = 0; i < kWestGroups; ++i) {
        EXPECT_NEAR(c.fyq[i] / c.qxmx[i], 1.0, kLawWithinThreePerCent) << "group " << i + 1;
        EXPECT_EQ(c.cmpd[i], c.fyq[i] - c.qxmx[i]);
        EXPECT_EQ(c.cmpr[i], c.fyq[i] / c.qxmx[i]);
    }
    EXPECT_EQ(c.fyq[17], kUnabrUntouched);
    EXPECT_EQ(c.cmpd[17], kUnabrUntouched);

    // The table's own identities.
    EXPECT_EQ(c.slx[0], 100000.0);
    EXPECT_EQ(c.q[100], 1.0);
    EXPECT_EQ(c.fyq[0], c.q[0]);
    EXPECT_EQ(c.fyq[1], 1.0 - c.l(5) / c.l(1));
    EXPECT_EQ(c.fyq[16], 1.0 - c.l(80) / c.l(75));
    // Q(101) is set to 1 only after the survivors are built from the fitted q(100).
    for (int x = 0; x < 121; ++x) {
        if (x == 100) continue;
        EXPECT_EQ(c.slx[x + 1], c.slx[x] * (1.0 - c.q[x])) << x;
    }
    double beyond = 0.0;
    for (int y = 101; y <= 121; ++y) beyond += c.l(y);
    EXPECT_DOUBLE_EQ(c.am[100], c.l(100) / (beyond + 0.5 * c.l(100)));
    EXPECT_DOUBLE_EQ(c.e0[100], beyond / c.l(100) + 0.5);
    EXPECT_DOUBLE_EQ(c.am[50], 2 * (c.l(50) - c.l(51)) / (c.l(50) + c.l(51)));
    EXPECT_NEAR(c.e0[0], 57.16, kPrintedTo2Decimals);
    for (int k = 0; k < 8; ++k) EXPECT_NE(c.parms[k], kUnabrUntouched);
    for (auto* a : {&c.q, &c.slx, &c.am, &c.e0}) {
        EXPECT_TRUE(allFinite(std::span(*a).first(101)));
        EXPECT_EQ((*a)[121 + 1], kUnabrUntouched);  // Q(123), SLX(123), AM(123), E0(123)
    }
    expectReviewedReport("unabr_west_female_55.res");
}

// The graduated series lies on the law itself: fitted again, it comes back to rounding level,
// since the fit goes on until no step lowers the sum of squares, and so do the parameters, less
// sharply: near the minimum the sum of squares is flat in them.
constexpr double kParametersFoundAgain = 1e-6;

TEST(Unabr, SeriesOnTheLawIsReproduced) {
    UnabrCall first(kWestFemale55);
    first.iopenf = 0;
    first.run();
    ASSERT_EQ(first.ierror, 0);
    std::array<double, 18> onTheLaw{};
    for (int i = 0; i < kWestGroups; ++i) onTheLaw[i] = first.fyq[i];
    UnabrCall again(onTheLaw);
    again.iopenf = 0;
    again.run();
    ASSERT_EQ(again.ierror, 0);
    for (int i = 0; i < kWestGroups; ++i)
        EXPECT_NEAR(again.fyq[i] / onTheLaw[i], 1.0, kLongChain) << "group " << i + 1;
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(again.parms[k] / first.parms[k], 1.0, kParametersFoundAgain)
            << "parameter " << k + 1;
}

TEST(Unabr, InputChecks) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        int group;     // 1-based group to change, 0 for none
        double value;  // its new value
        int groups;    // groups kept from the model table (the rest zero)
        std::int32_t ierror;
        const char* reportHas;
    };
    const Case cases[] = {
        {"14 groups, through 60-65", 0, 0, 14, 0, "GRADUATED"},
        {"13 groups", 0, 0, 13, 1, "BUT ONLY 13 ARE SUPPLIED."},
        {"no values", 0, 0, 0, 1, "BUT ONLY  1 ARE SUPPLIED."},
        {"a zero inside", 5, 0.0, 17, 2, "OUTSIDE THE RANGE"},
        {"a zero in the first group", 1, 0.0, 17, 2, "OUTSIDE THE RANGE"},
        {"exactly one", 9, 1.0, 17, 2, "OUTSIDE THE RANGE"},
        {"negative", 3, -0.01, 17, 2, "OUTSIDE THE RANGE"},
        {"not a number", 7, nan, 17, 2, "********"},
        {"not a number in the last group", 18, nan, 17, 2, "OUTSIDE THE RANGE"},
    };
    for (const Case& k : cases) {
        InTempDir dir;
        std::array<double, 18> input{};
        for (int i = 0; i < k.groups; ++i) input[i] = kWestFemale55[i];
        if (k.group) input[k.group - 1] = k.value;
        UnabrCall c(input);
        c.nplt = k.ierror ? 2 : 0;  // errors are written whatever NPLT
        c.run();
        EXPECT_EQ(c.ierror, k.ierror) << k.what;
        EXPECT_NE(readFile("output.res").find(k.reportHas), std::string::npos) << k.what;
        if (k.ierror == 0) continue;
        EXPECT_EQ(c.q[124], 1.0) << k.what;  // the only output written
        UnabrCall untouched(input);
        untouched.q[124] = 1.0;
        EXPECT_EQ(c.q, untouched.q) << k.what;
        for (auto* a : {&c.slx, &c.am, &c.e0})
            for (double v : *a) EXPECT_EQ(v, kUnabrUntouched) << k.what;
        for (double v : c.fyq) EXPECT_EQ(v, kUnabrUntouched) << k.what;
        for (double v : c.parms) EXPECT_EQ(v, kUnabrUntouched) << k.what;
    }
}

TEST(Unabr, ErrorReports) {
    struct Case {
        int groups, zeroGroup;
        const char* golden;
    };
    for (const Case k :
         {Case{13, 0, "unabr_error_too_few.res"}, Case{17, 5, "unabr_error_outside.res"}}) {
        InTempDir dir;
        std::array<double, 18> input{};
        for (int i = 0; i < k.groups; ++i) input[i] = kWestFemale55[i];
        if (k.zeroGroup) input[k.zeroGroup - 1] = 0.0;
        UnabrCall c(input);
        c.label = "UNABR bad input";
        c.run();
        EXPECT_EQ(readFile("output.res"), KALV_GOLDEN(k.golden)) << k.golden;
    }
}

TEST(Unabr, ReportSwitch) {
    const std::string full = KALV_GOLDEN("unabr_west_female_55.res");
    for (const std::int32_t nplt : {1, 2}) {
        InTempDir dir;
        UnabrCall c(kWestFemale55);
        c.nplt = nplt;
        c.run();
        EXPECT_EQ(c.ierror, 0);
        for (auto* a : {&c.q, &c.slx, &c.am, &c.e0})
            EXPECT_TRUE(allFinite(std::span(*a).first(101))) << nplt;
        EXPECT_TRUE(allFinite(std::span(c.fyq).first(kWestGroups)));
        if (nplt == 2) {
            EXPECT_EQ(readFile("output.res"), "");
            for (double v : c.cmpd) EXPECT_EQ(v, kUnabrUntouched);
            for (double v : c.cmpr) EXPECT_EQ(v, kUnabrUntouched);
            for (double v : c.parms) EXPECT_EQ(v, kUnabrUntouched);
        } else {
            EXPECT_EQ(readFile("output.res"), full.substr(full.find('\n') + 1));  // no title
        }
    }
}

TEST(Unabr, FitThatDoesNotConvergeWarnsAndStillFillsTheOutputs) {
    InTempDir dir;
    UnabrCall c(kIrregular);
    c.nplt = 2;
    c.run();
    EXPECT_EQ(c.ierror, 3);
    EXPECT_EQ(c.q[124], 0.0);
    EXPECT_EQ(readFile("output.res"), KALV_GOLDEN("unabr_warning_only.res"));
    EXPECT_EQ(c.q[100], 1.0);
    EXPECT_EQ(c.slx[0], 100000.0);
    EXPECT_TRUE(allFinite(std::span(c.q).first(121)));
    EXPECT_TRUE(allFinite(std::span(c.slx).first(122)));
    EXPECT_TRUE(allFinite(std::span(c.am).first(101)));
    EXPECT_TRUE(allFinite(std::span(c.e0).first(101)));
    EXPECT_TRUE(allFinite(c.fyq));
}

// A result never depends on the calls before it, a failed fit among them.
TEST(Unabr, ResultsDoNotDependOnEarlierCalls) {
    InTempDir dir;
    UnabrCall first(kWestFemale55);
    first.iopenf = 0;
    first.run();
    UnabrCall failing(kIrregular);
    failing.iopenf = 0;
    failing.run();
    ASSERT_EQ(failing.ierror, 3);
    UnabrCall again(kWestFemale55);
    again.iopenf = 0;
    again.run();
    EXPECT_EQ(again.ierror, first.ierror);
    EXPECT_TRUE(sameBits(again.q, first.q));
    EXPECT_TRUE(sameBits(again.slx, first.slx));
    EXPECT_TRUE(sameBits(again.e0, first.e0));
    EXPECT_TRUE(sameBits(again.parms, first.parms));
}
