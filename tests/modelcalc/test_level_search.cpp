// The search among a family's levels finds what the scan of every level finds: the same outcome
// and the same table, bit for bit, for values on the levels, between them and beyond the ends, in
// every family and sex of the shipped tables and for each indicator that needs a life table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "family_tables.h"
#include "matchx_call.h"

namespace {

using namespace kalv::modelcalc;
using kalv::test::shippedModtab;

struct IndicatorCase {
    const char* what;
    Indicator indicator;
};

const IndicatorCase kIndicators[] = {
    {"e(0)", {4, 0, 0}},      {"e(20)", {4, 20, 0}},   {"e(65)", {4, 65, 0}},
    {"m(0,1)", {1, 0, 0}},    {"m(30,5)", {1, 30, 0}}, {"m(60,20)", {1, 60, 20}},
    {"m(100+)", {1, 100, 0}},
};

// Values across the whole range of the indicator's levels: every level's own value, points
// between neighbours, one just beside a level and points beyond both ends.
std::vector<double> valuesAcross(const FamilyTables& tables, const Indicator& indicator,
                                 std::span<char> label) {
    std::vector<double> levelValues;
    LifeTable table;
    for (int L = 1; L <= tables.levels(); L += 8)
        levelValues.push_back(
            indicatorValue(indicator, tables.level(L), tables.sex(), label, table));
    std::vector<double> values;
    for (std::size_t i = 0; i + 1 < levelValues.size(); ++i) {
        const double a = levelValues[i], b = levelValues[i + 1];
        values.push_back(a);
        values.push_back(a + 0.37 * (b - a));
        values.push_back(a * (1 + 1e-12));
    }
    const double first = levelValues.front(), last = levelValues.back();
    values.push_back(first - 0.5 * (last - first));
    values.push_back(last + 0.5 * (last - first));
    return values;
}

TEST(LevelSearch, FindsWhatTheScanOfEveryLevelFinds) {
    std::string label(80, ' ');
    for (int sex = 1; sex <= 2; ++sex) {
        for (int family = 1; family <= 9; ++family) {
            const FamilyTables tables(shippedModtab(), sex, family, 81);
            for (const IndicatorCase& c : kIndicators) {
                LevelMatcher scan(tables, c.indicator, label, LevelSearch::Scan);
                LevelMatcher search(tables, c.indicator, label);
                for (double v : valuesAcross(tables, c.indicator, label)) {
                    GroupValues expected{}, found{};
                    const Match expectedOutcome = scan.match(v, expected);
                    const Match outcome = search.match(v, found);
                    ASSERT_EQ(outcome, expectedOutcome)
                        << c.what << " = " << v << ", sex " << sex << ", family " << family;
                    ASSERT_EQ(found, expected)
                        << c.what << " = " << v << ", sex " << sex << ", family " << family;
                }
            }
        }
    }
}

// A family whose values do not fall with the level at every age (two levels swapped) is left
// to the scan, which still takes the first pair of levels around the value.
TEST(LevelSearch, LevelsOutOfOrderAreScanned) {
    using kalv::test::modtabIndex;
    std::vector<double> modtab = shippedModtab();
    for (int k = 1; k <= 21; ++k)
        std::swap(modtab[modtabIndex(2, 6, 30, k)], modtab[modtabIndex(2, 6, 60, k)]);
    std::string label(80, ' ');
    const FamilyTables tables(modtab, 2, 6, 81);
    const Indicator e0{4, 0, 0};
    LevelMatcher scan(tables, e0, label, LevelSearch::Scan);
    LevelMatcher search(tables, e0, label);
    for (double v : {30.5, 48.5, 55.2, 77.7, 78.5}) {
        GroupValues expected{}, found{};
        ASSERT_EQ(search.match(v, found), scan.match(v, expected)) << v;
        EXPECT_EQ(found, expected) << v;
    }
}

}  // namespace
