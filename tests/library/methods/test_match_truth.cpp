// MATCH given back a value of one of its own tables: whatever column and age the value is taken
// from, the search must find the level the table was made at. The search stops when the value
// is matched to 5e-6 of itself, which leaves the level uncertain by that much over the value's
// change with the level: least sensitive is l(40) at high levels, where every family, sex and level
// below comes back within 0.00065 years of e(0) and 7.5e-5 of each l(x) (the test allows 0.002
// years and 2e-4).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "match_call.h"

using namespace kalv::test;

// The level and the survivors found again, with room above the worst case measured (0.00065
// years of e(0) and 7.5e-5 of l(x)) left by the search's stop at 5e-6 of the value.
constexpr double kLevelFoundAgain = 0.002;
constexpr double kSurvivorsFoundAgain = 2e-4;

namespace {

// Column numbers of MATCH's parameter (1 m, 2 q, 3 l, 4 e) and of the life-table array.
struct Measure {
    std::int32_t nparm, age, column;
};

}  // namespace

TEST(MatchKnownTruth, AValueOfAModelTableGivesBackTheLevelItWasMadeAt) {
    const Measure measures[] = {{1, 60, 1}, {2, 15, 2}, {3, 40, 3}, {4, 20, 8}, {2, 0, 2}};
    for (std::int32_t nreg = 1; nreg <= 9; ++nreg) {
        for (std::int32_t nsex : {1, 2}) {
            for (double level : {35.0, 55.0, 75.0}) {
                MatchCall made;
                made.nreg = nreg;
                made.nsex = nsex;
                made.cmp = level;
                made.run();
                ASSERT_EQ(made.ierror, 0);
                for (const Measure& m : measures) {
                    SCOPED_TRACE("family " + std::to_string(nreg) + ", sex " +
                                 std::to_string(nsex) + ", e(0) " + std::to_string(level) +
                                 ", column " + std::to_string(m.nparm) + " at age " +
                                 std::to_string(m.age));
                    MatchCall found;
                    found.nreg = nreg;
                    found.nsex = nsex;
                    found.nparm = m.nparm;
                    found.nage = m.age;
                    found.cmp = made.at(m.age, m.column);
                    found.run();
                    ASSERT_EQ(found.ierror, 0) << found.report;
                    EXPECT_NEAR(found.at(0, 8), level, kLevelFoundAgain);
                    for (int x = 0; x <= 100; x += 5)
                        EXPECT_NEAR(found.at(x, 3) / made.at(x, 3), 1.0, kSurvivorsFoundAgain)
                            << "l(" << x << ")";
                }
            }
        }
    }
}
