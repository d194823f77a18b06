// BESTFT: component fits to the model patterns.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "bestft/bestft.h"
#include "golden.h"
#include "bestft/bestft_components.h"
#include "mltdata/mltdata.h"
#include "report_lines.h"
#include "temp_dir.h"
#include "tolerances.h"

using kalv::test::kLongChain;
using kalv::test::kRoundingNoise;

using namespace kalv::lib;

namespace {

// Gathers every argument of one BESTFT call with defaults, so each test changes only the fields it
// checks. The outputs start at values a successful call never leaves behind: ierror -1, nmax -1
// and cf filled with -7.0. A test can then tell which outputs the call wrote and which it left
// alone.
struct BestftCall {
    std::string label = "TEST DATA SET";
    std::string lblave = "USER PATTERN";
    // nmax starts at -1 so the error tests can check whether the call wrote it. Those tests expect
    // -1 for most refusals and the user pattern's group count (13 or 18) for the others.
    std::int32_t nsex = 1, nreg = 1, nplt = 0, nmax = -1, iopenf = 1, ierror = -1;
    // Eighteen age groups of observed values. Group 1 is age 0, group 2 age 1, then five-year
    // groups up to 80, as the report rows show. A 0.0 marks a group without data, and the defaults
    // leave every group at 0.0.
    std::vector<double> qxmx = std::vector<double>(18, 0.0);
    std::vector<double> ave = std::vector<double>(18, 0.0);
    // Three fits of eighteen groups each. The -7.0 in each cell is the value tests expect to
    // survive wherever no fit is written.
    std::vector<double> cf = std::vector<double>(54, -7.0);

    void run() {
        // label and lblave go in as writable char spans over the strings' own buffers.
        BESTFT(std::span<char>(label), nsex, nreg, qxmx, ave, cf, nplt, nmax,
               std::span<char>(lblave), iopenf, ierror);
    }
    // Uses 1-based fit k (1..3) and group i (1..18), with fit varying fastest. CF(2,5), for
    // example, reads cf[1 + 3*4] = cf[13].
    double CF(int k, int i) const { return cf[(k - 1) + 3 * (i - 1)]; }
};

// Turns the tabulated logit mean of pattern nreg into a probability with exp(2y)/(1+exp(2y)), the
// inverse of y = ½ ln(q/(1-q)). For example, y = 0 gives 0.5 and y = -1 gives about 0.119.
double patternQ(int nreg, int sex, int group) {
    double y = mltdata::logitMean(nreg, sex, group);
    return std::exp(2 * y) / (1 + std::exp(2 * y));
}

}  // namespace

// Runs all ten combinations of two sexes and five patterns. When the observed values are the
// pattern itself, each of the three fits must return it to within rounding noise.
TEST(Bestft, ObservedEqualToThePatternGivesThePatternBack) {
    kalv::test::InTempDir dir;
    for (int sex = 1; sex <= 2; ++sex)
        for (int nreg = 1; nreg <= 5; ++nreg) {
            BestftCall c;
            c.nsex = sex;
            c.nreg = nreg;
            // Fills all eighteen groups, so every group counts as observed; the test then expects
            // nmax to be 18.
            for (int i = 1; i <= 18; ++i) c.qxmx[i - 1] = patternQ(nreg, sex, i);
            c.run();
            ASSERT_EQ(c.ierror, 0);
            EXPECT_EQ(c.nmax, 18);
            for (int k = 1; k <= 3; ++k)
                for (int i = 1; i <= 18; ++i)
                    EXPECT_NEAR(c.CF(k, i), c.qxmx[i - 1], kRoundingNoise) << sex << nreg << k << i;
        }
}

// The observed logits are the sex-2 mean of pattern 3 moved by 0.37 times the first component. A
// least-squares fit on that component recovers the shift exactly.
TEST(Bestft, OneComponentFitIsTheLeastSquaresShiftAlongTheFirstComponent) {
    kalv::test::InTempDir dir;
    BestftCall c;
    c.nsex = 2;
    c.nreg = 3;
    const double b1 = 0.37;
    for (int i = 1; i <= 18; ++i) {
        // logit = mean + b1 * component. For sex 2 this is the component that the fit's first term
        // uses.
        double y = mltdata::logitMean(3, 2, i) + b1 * mltdata::logitComponent(2, i);
        // Maps the logit back to a probability in the same way as patternQ, so the fit sees exact
        // points on the line.
        c.qxmx[i - 1] = std::exp(2 * y) / (1 + std::exp(2 * y));
    }
    c.run();
    ASSERT_EQ(c.ierror, 0);
    // The observed logits lie exactly on the first component, so every fit reproduces them.
    for (int k = 1; k <= 3; ++k)
        for (int i = 1; i <= 18; ++i) EXPECT_NEAR(c.CF(k, i), c.qxmx[i - 1], kLongChain);
}

// Each case lists the groups given data, as 1.2 times pattern 1, and the number of fits expected.
// No data gives 0 fits, one group 1 fit, two groups 2 fits and four groups 3 fits.
TEST(Bestft, NumberOfFitsFollowsTheObservedGroups) {
    kalv::test::InTempDir dir;
    struct Case {
        std::vector<int> observed;
        int fits;
    } cases[] = {{{}, 0}, {{6}, 1}, {{1, 6}, 2}, {{1, 2, 6, 10}, 3}};
    for (const auto& cs : cases) {
        BestftCall c;
        // Groups not listed stay at 0.0, which counts as no data.
        for (int g : cs.observed) c.qxmx[g - 1] = patternQ(1, 1, g) * 1.2;
        c.run();
        ASSERT_EQ(c.ierror, 0);
        for (int k = 1; k <= 3; ++k)
            for (int i = 1; i <= 18; ++i) {
                // A written fit must predict a positive value for every group, unobserved ones
                // included. Fits beyond the count must leave the caller's -7.0 unchanged.
                if (k <= cs.fits)
                    EXPECT_GT(c.CF(k, i), 0.0);
                else
                    EXPECT_EQ(c.CF(k, i), -7.0) << "fit " << k << " must keep the caller's value";
            }
    }
}

// Pairs each bad input with its return code. Code 2 means sex or pattern out of range, 1 means an
// observed or user value that is refused, and 3 means a user pattern shorter than fourteen groups.
// On any error the whole cf array must stay untouched.
TEST(Bestft, ErrorsAndTheirCodes) {
    kalv::test::InTempDir dir;
    struct Case {
        const char* what;
        int nsex, nreg;
        int badGroup;
        double badValue;
        int aveGroups;  // user pattern groups 1..n filled, 0 for none
        int aveZero;    // a zero inside the user pattern
        int code, nmax;
    } cases[] = {
        {"sex 3", 3, 1, 0, 0, 0, 0, 2, -1},
        {"pattern 6", 1, 6, 0, 0, 0, 0, 2, -1},
        {"negative observed", 1, 1, 4, -0.01, 0, 0, 1, -1},
        {"observed one", 2, 5, 18, 1.0, 0, 0, 1, -1},
        {"observed NaN", 1, 2, 3, NAN, 0, 0, 1, -1},
        {"user pattern of 13 groups", 1, 0, 0, 0, 13, 0, 3, 13},
        {"user pattern with a gap", 1, 0, 0, 0, 18, 7, 1, 18},
        {"observed one after the user pattern", 1, 0, 18, 1.0, 15, 0, 1, -1},
    };
    for (const auto& cs : cases) {
        BestftCall c;
        c.nsex = cs.nsex;
        c.nreg = cs.nreg;
        // With aveGroups = 13 this sets ave to 0.01, 0.02 … 0.13 and leaves groups 14–18 at zero.
        // That is one group short of the fourteen required, so code 3 comes back.
        for (int i = 1; i <= cs.aveGroups; ++i) c.ave[i - 1] = 0.01 * i;
        // Setting group 7 to zero inside an otherwise full user pattern leaves a gap. The expected
        // code for that is 1, and nmax still reports 18.
        if (cs.aveZero) c.ave[cs.aveZero - 1] = 0.0;
        // badGroup 0 means the observed values stay valid. Otherwise a single group gets -0.01,
        // 1.0 or NaN, each of which is refused with code 1.
        if (cs.badGroup) c.qxmx[cs.badGroup - 1] = cs.badValue;
        c.run();
        EXPECT_EQ(c.ierror, cs.code) << cs.what;
        EXPECT_EQ(c.nmax, cs.nmax) << cs.what;
        for (double v : c.cf) EXPECT_EQ(v, -7.0) << cs.what;
    }
}

// The component tables hold single-precision constants. Widening the same float literal to double
// must match them exactly, so these use EXPECT_EQ and not a tolerance.
TEST(Bestft, SecondAndThirdComponentsAreTheSinglePrecisionValues) {
    EXPECT_EQ(bestft::secondComponent(1, 1), double(-0.46007f));
    EXPECT_EQ(bestft::secondComponent(2, 18), double(0.50530f));
    EXPECT_EQ(bestft::thirdComponent(1, 12), double(0.00045f));
    EXPECT_EQ(bestft::thirdComponent(2, 1), double(0.23944f));
}

// Makes several runs in one temporary directory and appends output.res as it reads after each run.
// The concatenated text is then compared with the reviewed golden file.
TEST(Bestft, ReportsAgainstReviewedFile) {
    kalv::test::InTempDir dir;
    std::string all;
    auto take = [&] { all += kalv::test::readFile("output.res"); };
    BestftCall orvanta;  // three fits, two groups without data
    // Groups 1–16 get the pattern raised by 1 % per group index; for example, group 10 gets 1.10
    // times the pattern. Groups 17–18 keep 0.0.
    for (int i = 1; i <= 16; ++i) orvanta.qxmx[i - 1] = patternQ(1, 1, i) * (1.0 + 0.01 * i);
    // Zeroes group 6, which leaves a group without data inside the observed range.
    orvanta.qxmx[5] = 0.0;
    orvanta.run();
    take();
    BestftCall user;  // the caller's own pattern, one observed group, heading with its name
    // nreg 0 selects the caller's own pattern in ave instead of a tabulated one, as the heading
    // "USER SUPPLIED PATTERN" in the later report shows.
    user.nreg = 0;
    user.nsex = 2;
    // Fifteen groups of 0.002*i (0.002 … 0.030) meets the minimum of fourteen consecutive user
    // values.
    for (int i = 1; i <= 15; ++i) user.ave[i - 1] = 0.002 * i;
    user.qxmx[0] = 0.05;
    user.run();
    take();
    BestftCall noHeading;
    noHeading.nplt = 1;
    noHeading.qxmx[0] = 0.04;
    noHeading.qxmx[1] = 0.01;
    noHeading.run();
    take();
    // Three refused runs add their error texts to the golden output: sex 3, a user pattern with
    // every group zero, and an observed 1.0 in group 3.
    for (auto [nsex, nreg, bad] : {std::tuple{3, 1, 0.0}, {1, 0, 0.0}, {1, 2, 1.0}}) {
        BestftCall c;
        c.nsex = nsex;
        c.nreg = nreg;
        c.qxmx[2] = bad;
        c.run();
        take();
    }
    KALV_EXPECT_GOLDEN("bestft_reports.res", all);
}

namespace {

// A user pattern of eighteen groups, and observed values equal to it but for group 1-5, which
// has none.
const std::vector<double> kBestftUserPattern = {0.05,  0.02,  0.004, 0.003,  0.005, 0.006,
                                                0.007, 0.008, 0.01,  0.0125, 0.015, 0.02,
                                                0.03,  0.04,  0.06,  0.09,   0.13,  0.2};

}  // namespace

// Observed values equal to the user pattern leave every deviation at 0, so all three fits
// predict the pattern itself: the heading and every row typed from their layouts.
TEST(Bestft, ReportOfAnExactFitReadsAsItsLayout) {
    kalv::test::InTempDir dir;
    BestftCall c;
    // nreg 0 makes ave the model, and nsex 2 puts "FEMALE" in the heading.
    c.nsex = 2, c.nreg = 0;
    c.ave = kBestftUserPattern;
    c.qxmx = kBestftUserPattern;
    // Removes the data for group 2. The empirical column prints "....." for it, while every fit
    // still predicts 0.02 there.
    c.qxmx[1] = 0.0;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    // Every deviation is zero, so each fit column repeats the pattern to five decimals.
    EXPECT_EQ(kalv::test::reportLines(),
              (std::vector<std::string>{
                  " ",
                  "",
                  "",
                  "",
                  "",
                  "               CALCULATION OF ONE, TWO AND THREE COMPONENT FITS TO              "
                  "              TEST DATA SET",
                  "               DATA FOR THE FEMALE SEX USING AS A MODEL THE USER SUPPLIED "
                  "PATTERN OF                 USER PATTERN",
                  "",
                  "",
                  "",
                  "",
                  "",
                  "                                                                 PREDICTED "
                  "Q(X,N) VALUES BASED ON",
                  "                                                         "
                  "------------------------------------------------",
                  "                               EMPIRICAL                     ONE               "
                  "TWO               THREE",
                  "          AGE                Q(X,N) VALUES                COMPONENT         "
                  "COMPONENTS         COMPONENTS",
                  "         -----              ---------------              ----------         "
                  "----------         ----------",
                  "           0                    0.05000                    0.05000            "
                  "0.05000            0.05000",
                  "           1                      .....                    0.02000            "
                  "0.02000            0.02000",
                  "           5                    0.00400                    0.00400            "
                  "0.00400            0.00400",
                  "          10                    0.00300                    0.00300            "
                  "0.00300            0.00300",
                  "          15                    0.00500                    0.00500            "
                  "0.00500            0.00500",
                  "          20                    0.00600                    0.00600            "
                  "0.00600            0.00600",
                  "          25                    0.00700                    0.00700            "
                  "0.00700            0.00700",
                  "          30                    0.00800                    0.00800            "
                  "0.00800            0.00800",
                  "          35                    0.01000                    0.01000            "
                  "0.01000            0.01000",
                  "          40                    0.01250                    0.01250            "
                  "0.01250            0.01250",
                  "          45                    0.01500                    0.01500            "
                  "0.01500            0.01500",
                  "          50                    0.02000                    0.02000            "
                  "0.02000            0.02000",
                  "          55                    0.03000                    0.03000            "
                  "0.03000            0.03000",
                  "          60                    0.04000                    0.04000            "
                  "0.04000            0.04000",
                  "          65                    0.06000                    0.06000            "
                  "0.06000            0.06000",
                  "          70                    0.09000                    0.09000            "
                  "0.09000            0.09000",
                  "          75                    0.13000                    0.13000            "
                  "0.13000            0.13000",
                  "          80                    0.20000                    0.20000            "
                  "0.20000            0.20000",
              }));
}

// Every error text typed from its layout.
TEST(Bestft, ErrorTextsReadAsTheirLayouts) {
    kalv::test::InTempDir dir;
    BestftCall codes;
    // Both sex and pattern are out of range here. The single code-2 message prints both values.
    codes.nsex = 3, codes.nreg = 7;
    codes.run();
    EXPECT_EQ(codes.ierror, 2);
    EXPECT_EQ(kalv::test::reportLines(),
              (std::vector<std::string>{
                  " ",
                  "     *** ERROR IN BESTFT FOR DATA SET                            TEST DATA SET",
                  "     INPUT ERROR IN AT LEAST ONE OF THE FOLLOWING PARAMETERS:",
                  "     SEX MUST BE 1 OR 2.   SEX=  3",
                  "     MODEL LIFE TABLE PATTERN MUST BE BETWEEN 0 AND 5. THE CODE ENTERED IS   7",

              }));

    BestftCall range;
    range.nreg = 0;
    range.ave = kBestftUserPattern;
    range.qxmx = kBestftUserPattern;
    // A 1.0 in group 3 gives code 1. The message lists the observed values and then the user
    // pattern, ten values to a line in 5-decimal fields.
    range.qxmx[2] = 1.0;
    range.run();
    EXPECT_EQ(range.ierror, 1);
    EXPECT_EQ(
        kalv::test::reportLines(),
        (std::vector<std::string>{
            " ",
            "     *** ERROR IN BESTFT FOR DATA SET                            TEST DATA SET",
            "     INPUT Q(X,N) VALUE(S) IS OUTSIDE THE RANGE OF ZERO AND ONE.",
            "     NOTE: Q(X,N) CAN EQUAL 0.0 WHEN DATA IS NOT AVAILABLE FOR THAT AGE GROUP.",
            "",
            "     PLEASE CHECK INPUT Q(X,N) VALUES:",
            "      0.05000 0.02000 1.00000 0.00300 0.00500 0.00600 0.00700 0.00800 0.01000 0.01250",
            "      0.01500 0.02000 0.03000 0.04000 0.06000 0.09000 0.13000 0.20000",
            "",
            "     PLEASE CHECK USER DEFINED MODEL Q(X,N) VALUES:",
            "      0.05000 0.02000 0.00400 0.00300 0.00500 0.00600 0.00700 0.00800 0.01000 0.01250",
            "      0.01500 0.02000 0.03000 0.04000 0.06000 0.09000 0.13000 0.20000",

        }));

    BestftCall shortPattern;
    shortPattern.nreg = 0;
    shortPattern.ave = kBestftUserPattern;
    // Zeroing groups 14–18 leaves thirteen consecutive values, so the message reports 13 supplied.
    // This report begins with a "$" line where the others begin with a blank line.
    for (std::size_t i = 13; i < 18; ++i) shortPattern.ave[i] = 0.0;
    shortPattern.run();
    EXPECT_EQ(shortPattern.ierror, 3);
    EXPECT_EQ(kalv::test::reportLines(),
              (std::vector<std::string>{
                  "$",
                  "     *** ERROR IN BESTFT FOR DATA SET                            TEST DATA SET",
                  "     AT LEAST 14 CONSECUTIVE INPUT Q(X,N) VALUES FOR THE USER DEFINED MODEL ARE "
                  "REQUIRED",
                  "     (I.E., THROUGH AGE GROUP 60-65), BUT ONLY 13 ARE SUPPLIED.",

              }));
}
