// The model life table coefficients: spot values of every block read through the lookups, the
// stored order, and that the lookups cover each stored value exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "mltdata/mltdata.h"
#include "tolerances.h"

using kalv::test::kPrintedTo4Decimals;
using kalv::test::kSinglePrecision;

namespace {
// This file's own namespace keeps its using-directive from the files after it in a unity
// build.
namespace mltdata_tests {

using namespace kalv::lib::mltdata;

struct CdSpot {
    int family, sex, group;
    float A, B, A2, B2;
};

// First and last age group of each of the eight family and sex blocks.
const CdSpot kCdSpots[] = {
    {6, 1, 1, 0.63726f, -0.009958f, 5.8061f, -0.05338f},
    {6, 1, 17, 0.89876f, -0.008695f, 4.1133f, -0.00895f},
    {6, 2, 1, 0.53774f, -0.008044f, 5.8992f, -0.05406f},
    {6, 2, 17, 0.84589f, -0.008239f, 4.1294f, -0.00978f},
    {7, 1, 1, 0.54327f, -0.008251f, 5.6151f, -0.05022f},
    {7, 1, 17, 1.03681f, -0.011906f, 4.3197f, -0.01357f},
    {7, 2, 1, 0.47504f, -0.006923f, 5.7332f, -0.05133f},
    {7, 2, 17, 0.96175f, -0.010681f, 4.3108f, -0.01355f},
    {8, 1, 1, 1.07554f, -0.017228f, 6.3796f, -0.06124f},
    {8, 1, 17, 1.03876f, -0.01078f, 4.2155f, -0.01035f},
    {8, 2, 1, 0.78219f, -0.011679f, 5.8529f, -0.05064f},
    {8, 2, 17, 1.07727f, -0.011513f, 4.2972f, -0.01191f},
    {9, 1, 1, 0.61903f, -0.008974f, 4.7096f, -0.0298f},
    {9, 1, 17, 1.10111f, -0.011806f, 4.2684f, -0.01123f},
    {9, 2, 1, 0.52069f, -0.007051f, 4.5097f, -0.02566f},
    {9, 2, 17, 1.16023f, -0.013009f, 4.3542f, -0.01296f},
    {8, 2, 9, 0.18184f, -0.002718f, 5.1881f, -0.05f},
};

TEST(MltData, CoaleDemenyCoefficientsByFamilySexAndGroup) {
    for (const CdSpot& s : kCdSpots) {
        SCOPED_TRACE(testing::Message()
                     << "family " << s.family << " sex " << s.sex << " group " << s.group);
        CdCoefficients c = cdCoef(s.family, s.sex, s.group);
        EXPECT_EQ(c.A, double(s.A));
        EXPECT_EQ(c.B, double(s.B));
        EXPECT_EQ(c.A2, double(s.A2));
        EXPECT_EQ(c.B2, double(s.B2));
    }
}

struct LogitSpot {
    int pattern, sex, group;
    float mean;
};

const LogitSpot kLogitSpots[] = {
    {1, 1, 1, -1.12977f},  {1, 1, 18, -0.04031f}, {1, 2, 1, -1.22452f}, {1, 2, 18, -0.08623f},
    {2, 1, 1, -1.04722f},  {2, 1, 18, 0.01163f},  {2, 2, 1, -1.12557f}, {2, 2, 18, -0.10587f},
    {3, 1, 1, -0.97864f},  {3, 1, 18, -0.00129f}, {3, 2, 1, -0.97055f}, {3, 2, 18, 0.05948f},
    {4, 1, 1, -1.53473f},  {4, 1, 18, 0.10572f},  {4, 2, 1, -1.42596f}, {4, 2, 18, -0.01285f},
    {5, 1, 1, -1.27638f},  {5, 1, 18, 0.00844f},  {5, 2, 1, -1.35963f}, {5, 2, 18, -0.06493f},
    {2, 2, 10, -1.75744f},
};

TEST(MltData, MeanLogitsAndComponentByPatternSexAndGroup) {
    for (const LogitSpot& s : kLogitSpots) {
        SCOPED_TRACE(testing::Message()
                     << "pattern " << s.pattern << " sex " << s.sex << " group " << s.group);
        EXPECT_EQ(logitMean(s.pattern, s.sex, s.group), double(s.mean));
    }
    EXPECT_EQ(logitComponent(1, 1), double(0.23686f));
    EXPECT_EQ(logitComponent(1, 18), double(0.08878f));
    EXPECT_EQ(logitComponent(2, 1), double(0.18289f));
    EXPECT_EQ(logitComponent(2, 18), double(0.09772f));
}

TEST(MltData, StoredOrder) {
    ASSERT_EQ(storedCdCoef().size(), 544u);
    ASSERT_EQ(storedLogitMean().size(), 180u);
    ASSERT_EQ(storedLogitComp().size(), 36u);
    ASSERT_EQ(storedAgeRow().size(), 22u);
    // South males come first, West males last; Far Eastern males first, Latin American females
    // last; the component's males first.
    EXPECT_EQ(storedCdCoef()[0], 0.61903f);
    EXPECT_EQ(storedCdCoef()[68], 0.52069f);
    EXPECT_EQ(storedCdCoef()[136], 0.78219f);
    EXPECT_EQ(storedCdCoef()[543], -0.00895f);
    EXPECT_EQ(storedLogitMean()[0], -1.53473f);
    EXPECT_EQ(storedLogitMean()[36], -1.27638f);
    EXPECT_EQ(storedLogitMean()[179], -0.08623f);
    EXPECT_EQ(storedLogitComp()[18], 0.18289f);
    for (int k = 1; k <= 22; ++k)
        EXPECT_EQ(ageRow(k), k == 1 ? 1 : k == 2 ? 2 : 5 * (k - 2) + 1) << k;
}

// Reading every family, sex, group and coefficient through the lookups yields the stored values
// as a whole, each once: no block overlaps another or is left out.
TEST(MltData, LookupsCoverEveryStoredValueOnce) {
    std::vector<double> cd;
    for (int f = 6; f <= 9; ++f)
        for (int s = 1; s <= 2; ++s)
            for (int g = 1; g <= kCdGroups; ++g) {
                CdCoefficients c = cdCoef(f, s, g);
                cd.insert(cd.end(), {c.A, c.B, c.A2, c.B2});
            }
    ASSERT_EQ(cd.size(), 544u);
    std::vector<double> stored(storedCdCoef().begin(), storedCdCoef().end());
    std::vector<double> readSorted = cd;
    std::sort(readSorted.begin(), readSorted.end());
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(readSorted, stored);

    std::vector<double> lm;
    for (int p = 1; p <= 5; ++p)
        for (int s = 1; s <= 2; ++s)
            for (int g = 1; g <= kLogitGroups; ++g) lm.push_back(logitMean(p, s, g));
    std::vector<double> storedLm(storedLogitMean().begin(), storedLogitMean().end());
    std::sort(lm.begin(), lm.end());
    std::sort(storedLm.begin(), storedLm.end());
    EXPECT_EQ(lm, storedLm);
}

// The two worked values: West males 0-1 at e(10) = 50, and the South Asian female 0-1 group at
// level 0 of the logit system.
TEST(MltData, WorkedValues) {
    CdCoefficients c = cdCoef(6, 1, 1);
    EXPECT_NEAR(c.A + c.B * 50, 0.13936, kSinglePrecision);
    EXPECT_NEAR(std::pow(10.0, c.A2 + c.B2 * 50) / 10000, 0.1371, kPrintedTo4Decimals);
    double y = 2 * logitMean(3, 2, 1);
    EXPECT_NEAR(std::exp(y) / (1 + std::exp(y)), 0.1255, kPrintedTo4Decimals);
}

}  // namespace mltdata_tests
}  // namespace
