// SPLIT: five-year groups into single years of age.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <numeric>
#include <vector>

#include "split/split.h"
#include "tolerances.h"

using kalv::test::kLongChain;

namespace {

using kalv::lib::SPLIT;

// Single years of order 100 from the split's weights: rounding of values that size.
constexpr double kSingleYearsRounding = 1e-11;

constexpr double kSplitUntouched = -777.0;

// An irregular but plausible population by five-year group.
std::array<double, 18> somePopulation() {
    return {1210.5, 1102.25, 998.0,  1003.75, 940.0, 861.5, 790.0,  702.25, 650.0,
            580.5,  512.0,   430.75, 361.0,   290.5, 221.0, 160.25, 98.5,   61.0};
}

struct Split {
    std::array<double, 18> p;
    std::array<double, 86> ps;
};

Split run(std::array<double, 18> p, std::int32_t nval) {
    Split s{p, {}};
    s.ps.fill(kSplitUntouched);
    SPLIT(s.p, s.ps, nval);
    return s;
}

class SplitByOpenGroup : public testing::TestWithParam<int> {};

TEST_P(SplitByOpenGroup, SingleYearsAddUpToTheirGroupAndTheOpenGroupIsCopied) {
    const int nval = GetParam();
    const Split s = run(somePopulation(), nval);
    for (int g = 1; g < nval; ++g) {
        double sum = 0.0;
        for (int i = 5 * (g - 1); i < 5 * g; ++i) sum += s.ps[i];
        EXPECT_NEAR(sum, s.p[g - 1], kLongChain) << "group " << g;
    }
    EXPECT_EQ(s.ps[5 * (nval - 1)], s.p[nval - 1]);
    const double total = std::accumulate(s.ps.begin(), s.ps.begin() + 5 * (nval - 1) + 1, 0.0);
    EXPECT_NEAR(total, std::accumulate(s.p.begin(), s.p.begin() + nval, 0.0), kLongChain);
    for (int i = 5 * (nval - 1) + 1; i < 86; ++i)
        EXPECT_EQ(s.ps[i], kSplitUntouched) << "entry " << i + 1;
}

TEST_P(SplitByOpenGroup, ConstantGroupsGiveAFifthInEverySingleYear) {
    const int nval = GetParam();
    std::array<double, 18> p;
    p.fill(500.0);
    const Split s = run(p, nval);
    for (int i = 0; i < 5 * (nval - 1); ++i)
        EXPECT_NEAR(s.ps[i], 100.0, kSingleYearsRounding) << "age " << i;
}

INSTANTIATE_TEST_SUITE_P(AllOpenGroups, SplitByOpenGroup, testing::Range(6, 19));

TEST(Split, MultipliersOfTheFirstAgesAreBeersOrdinaryCoefficients) {
    // A single group of 10000 in group 1 shows the first panel's column of group 1; in group 3
    // the middle panel's column of its own group (rows through group 5).
    std::array<double, 18> p{};
    p[0] = 10000.0;
    Split s = run(p, 18);
    const std::array<double, 10> first = {3333, 2595, 1924, 1329, 819, 404, 93, -108, -198, -191};
    for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(s.ps[i], first[i]) << "age " << i;
    EXPECT_DOUBLE_EQ(s.ps[10], -117.0);  // group 3 sees group 1 as its g-2
    EXPECT_DOUBLE_EQ(s.ps[15], 0.0);     // group 4 no longer does

    p = {};
    p[16] = 10000.0;  // last closed group of NVAL 18
    s = run(p, 18);
    const std::array<double, 5> last = {819, 1329, 1924, 2595, 3333};
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(s.ps[80 + i], last[i]) << "age " << 80 + i;
}

TEST(Split, IrregularGroupsMayGiveNegativeSingleYearsThatAreKept) {
    std::array<double, 18> p{};
    p.fill(1000.0);
    p[0] = 10.0;  // a nearly empty first group beside full ones
    const Split s = run(p, 18);
    EXPECT_LT(*std::min_element(s.ps.begin(), s.ps.begin() + 5), 0.0);
}

TEST(Split, AnOpenGroupNumberOutsideSixToEighteenLeavesTheResultAsPassed) {
    for (std::int32_t nval : {-1, 0, 1, 5, 19, 86, 1000000}) {
        const Split s = run(somePopulation(), nval);
        for (double v : s.ps) ASSERT_EQ(v, kSplitUntouched) << "NVAL " << nval;
    }
}

}  // namespace
