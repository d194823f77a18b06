// Exact ties in fW.D at every decimal count that the report layouts use (0, 1, 2, 3, 4, 5 and
// 8), both signs: the value exactly halfway goes away from zero. Each tie has an even digit
// before its final 5, so that rounding to even, or cutting the 5 off, gives another text. The
// values of a few digits take the short path, those of many digits the long one, and the last
// at 5 decimals is too large to be scaled exactly. Exact ties are odd multiples of 2^-(D+1).
#include <gtest/gtest.h>

#include <string>

#include "report.h"

namespace {

using kalv::report::format;

struct Tie {
    const char* layout;
    double value;
    const char* expected;
};

TEST(FieldTiesEveryDecimal, HalvesGoAwayFromZero) {
    const Tie ties[] = {
        {"f4.0", 4.5, "  5."},
        {"f5.0", -4.5, "  -5."},
        {"f12.0", 100000000.5, "  100000001."},
        {"f13.0", -100000000.5, "  -100000001."},
        {"f5.1", 4.25, "  4.3"},
        {"f6.1", -4.25, "  -4.3"},
        {"f13.1", 100000000.25, "  100000000.3"},
        {"f14.1", -100000000.25, "  -100000000.3"},
        {"f6.2", 4.125, "  4.13"},
        {"f7.2", -4.125, "  -4.13"},
        {"f12.2", 1000000.125, "  1000000.13"},
        {"f13.2", -1000000.125, "  -1000000.13"},
        {"f7.3", 4.0625, "  4.063"},
        {"f8.3", -4.0625, "  -4.063"},
        {"f13.3", 1000000.0625, "  1000000.063"},
        {"f14.3", -1000000.0625, "  -1000000.063"},
        {"f8.4", 4.03125, "  4.0313"},
        {"f9.4", -4.03125, "  -4.0313"},
        {"f14.4", 1000000.03125, "  1000000.0313"},
        {"f15.4", -1000000.03125, "  -1000000.0313"},
        {"f9.5", 4.015625, "  4.01563"},
        {"f10.5", -4.015625, "  -4.01563"},
        {"f7.5", 0.015625, "0.01563"},
        {"f7.5", -0.015625, "-.01563"},
        {"f19.5", 17179869184.015625, "  17179869184.01563"},
        {"f20.5", -17179869184.015625, "  -17179869184.01563"},
        {"f12.8", 4.001953125, "  4.00195313"},
        {"f13.8", -4.001953125, "  -4.00195313"},
        {"f18.8", 1000000.001953125, "  1000000.00195313"},
        {"f19.8", -1000000.001953125, "  -1000000.00195313"},
    };
    for (const Tie& t : ties)
        EXPECT_EQ(format(t.layout, {t.value}), std::string(t.expected) + "\n")
            << t.value << " in " << t.layout;
}

}  // namespace
