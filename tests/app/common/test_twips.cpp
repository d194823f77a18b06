// A column width times a factor, as the application templates widen their columns: to the
// nearest twip, an exact half to the even neighbour (as an integer property takes a Double).
#include <gtest/gtest.h>

#include "common/twips.h"

namespace kalv::app {
namespace {

struct ScaledWidth {
    int twips;
    double factor;
    int scaled;
};

// Each product worked out by hand; the halves are exact in binary.
const ScaledWidth kScaledWidths[] = {
    {1020, 1.05, 1071},  // 1071 exactly
    {1020, 1.12, 1142},  // 1142.4
    {1111, 1.05, 1167},  // 1166.55: up, where cutting the fraction off gives 1166
    {1000, 1.15, 1150},  // 1150 exactly
    {999, 1.6, 1598},    // 1598.4
    {1001, 1.6, 1602},   // 1601.6: up
    {10, 1.25, 12},      // 12.5: the even neighbour below
    {30, 1.25, 38},      // 37.5: the even neighbour above
    {1021, 1.5, 1532},   // 1531.5
    {1023, 1.5, 1534},   // 1534.5
    {1020, 1.0, 1020},
};

TEST(ScaledTwips, ToTheNearestTwipAHalfToTheEvenOne) {
    for (const ScaledWidth& w : kScaledWidths)
        EXPECT_EQ(scaledTwips(w.twips, w.factor), w.scaled) << w.twips << " x " << w.factor;
}

}  // namespace
}  // namespace kalv::app
