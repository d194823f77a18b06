// The number texts written into a buffer must be the texts Str gives, for every magnitude and
// every rounding the CSV columns use.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "common/number_chars.h"
#include "common/numbers.h"

namespace kalv::app {
namespace {

// Str gives a QString; converting it to std::string lets it compare directly with the characters
// strChars writes into its buffer.
std::string viaStr(double value) { return Str(value).toStdString(); }

// strChars must give byte for byte the same text as Str. Any difference would change what a column
// shows depending on which of the two wrote it.
TEST(NumberChars, SameTextAsStr) {
    // The cases include both zeros, the edge of the 15-digit plain form (999999999999999 against
    // 1e15), the smallest and largest exponents, values such as 0.1 + 0.2 that have no exact
    // binary form, NaN and infinity.
    const double cases[] = {0.0,
                            -0.0,
                            1,
                            -1,
                            0.5,
                            -0.25,
                            100000,
                            0.987,
                            1e15,
                            1e14,
                            999999999999999.0,
                            1e-4,
                            0.00001,
                            -0.00012345,
                            1.5e-300,
                            1.7976931348623157e308,
                            123456789012345678.0,
                            0.1 + 0.2,
                            2.0 / 3.0,
                            std::nan(""),
                            INFINITY};
    for (double v : cases) EXPECT_EQ(std::string(strChars(v).view()), viaStr(v)) << v;

    // The fixed seed draws the same 20000 values on every run, so a failure can be repeated.
    std::mt19937_64 random(20261212);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-12, 18);
    for (int i = 0; i < 20000; ++i) {
        // A mantissa below 10 in size, scaled by 10^-12 to 10^18, reaches into both the plain and
        // the exponent forms of the text. ASSERT stops at the first mismatch rather than reporting
        // thousands.
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        ASSERT_EQ(std::string(strChars(v).view()), viaStr(v)) << v;
    }
}

// roundedStrChars(v, d) must equal the text Str gives for roundHalfEven(v, d), so rounding and
// writing in one step match doing them one after the other.
TEST(NumberChars, RoundedSameTextAsStrOfTheRoundedValue) {
    struct Case {
        double value;
        int decimals;
    };
    // These cover exact binary ties (0.125 to 2), near ties that are not exact (0.135), halves at
    // 0 decimals (2.5, 3.5), values that round to zero from either side, carries into a new digit
    // (99999.5, 0.999995), infinity and values too large to have decimals left.
    const Case cases[] = {{0.125, 2},      {0.135, 2},      {-0.125, 2},   {2.5, 0},      {3.5, 0},
                          {-0.000004, 5},  {0.000004, 5},   {0.00003, 5},  {0.0001, 5},   {1e14, 3},
                          {123456.789, 3}, {-1e20, 5},      {99999.5, 0},  {0.999995, 5}, {1e-9, 0},
                          {INFINITY, 5},   {1.23456e13, 5}, {-7.000005, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(roundedStrChars(c.value, c.decimals).view()),
                  viaStr(roundHalfEven(c.value, c.decimals)))
            << c.value << " to " << c.decimals;
    }

    std::mt19937_64 random(12122026);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-8, 16);
    for (int i = 0; i < 20000; ++i) {
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        // Each random value is checked at all six decimal counts, 120000 comparisons in all.
        for (int decimals : {0, 1, 2, 3, 4, 5}) {
            ASSERT_EQ(std::string(roundedStrChars(v, decimals).view()),
                      viaStr(roundHalfEven(v, decimals)))
                << v << " to " << decimals;
        }
    }
}

}  // namespace
}  // namespace kalv::app
