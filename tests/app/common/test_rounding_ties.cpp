// Exact ties at every decimal count the program rounds to, both signs. A value rounded to d
// decimals before it is written (roundHalfEven, and its text form roundedStrChars that the
// batch files use) takes a half to the even neighbour; a column's display format takes a half
// of its 15-digit decimal form away from zero. Each tie has an even digit before its final 5,
// so that the two rules give different results. Exact binary ties are odd multiples of
// 2^-(d+1).
#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "common/number_chars.h"
#include "common/numbers.h"

namespace kalv::app {
namespace {

struct EvenTie {
    int decimals;
    double value;
    double rounded;
    const char* text;  // the general number text form of the rounded value
};

// The decimal counts of the runs' and batch files' rounding: 0 to 5 and 7.
const EvenTie kEvenTies[] = {
    {0, 4.5, 4, " 4"},
    {0, -4.5, -4, "-4"},
    {1, 4.25, 4.2, " 4.2"},
    {1, -4.25, -4.2, "-4.2"},
    {2, 4.125, 4.12, " 4.12"},
    {2, -4.125, -4.12, "-4.12"},
    {3, 4.0625, 4.062, " 4.062"},
    {3, -4.0625, -4.062, "-4.062"},
    {4, 4.03125, 4.0312, " 4.0312"},
    {4, -4.03125, -4.0312, "-4.0312"},
    {5, 4.015625, 4.01562, " 4.01562"},
    {5, -4.015625, -4.01562, "-4.01562"},
    {5, 0.015625, 0.01562, " .01562"},
    {5, -0.015625, -0.01562, "-.01562"},
    {7, 4.00390625, 4.0039062, " 4.0039062"},
    {7, -4.00390625, -4.0039062, "-4.0039062"},
};

TEST(RoundingTies, RoundedValuesTakeHalvesToEven) {
    for (const EvenTie& t : kEvenTies) {
        EXPECT_EQ(roundHalfEven(t.value, t.decimals), t.rounded) << t.value << " to " << t.decimals;
        EXPECT_EQ(std::string(roundedStrChars(t.value, t.decimals).view()), t.text)
            << t.value << " to " << t.decimals;
    }
}

TEST(RoundingTies, DisplayFormatsTakeHalvesAwayFromZero) {
    struct Case {
        double value;
        const char* pattern;
        const char* text;
    };
    // The patterns the worksheets' columns carry, 0 to 5 decimals; the 15-digit decimal form of
    // each value ends in the 5.
    const Case cases[] = {
        {4.5, "0.", "5."},
        {-4.5, "0.", "-5."},
        {4.5, "0", "5"},
        {-4.5, "0", "-5"},
        {4.25, "0.0", "4.3"},
        {-4.25, "0.0", "-4.3"},
        {4.125, "0.00", "4.13"},
        {-4.125, "0.00", "-4.13"},
        {4.0625, "0.000", "4.063"},
        {-4.0625, "0.000", "-4.063"},
        {4.03125, "0.0000", "4.0313"},
        {-4.03125, "0.0000", "-4.0313"},
        {4.015625, "0.00000", "4.01563"},
        {-4.015625, "0.00000", "-4.01563"},
        {0.123425, "0.00000", "0.12343"},
        {-0.123425, "0.00000", "-0.12343"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text))
            << c.value << " " << c.pattern;
}

}  // namespace
}  // namespace kalv::app
