// kalvlib-call's numbers: the same text as "%.17g" for every kind of real, ordinary and
// special, on the values of the reference cases and on random bit patterns.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "real_text.h"

namespace {

// The reference text: snprintf with "%.17g", which keeps 17 significant digits and drops trailing
// zeros; 40 bytes hold the longest such text, for example "-1.2345678901234567e-308".
std::string printed(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// Starts from an empty string, so the comparison sees only what appendRealText appends.
std::string written(double v) {
    std::string out;
    kalv::tools::appendRealText(out, v);
    return out;
}

TEST(RealText, IsWhatPrintfWrites) {
    using limits = std::numeric_limits<double>;
    // Covers both zeros, both infinities, NaN of each sign, the double extremes and the switch of
    // form: 1e16 has exponent 16 and prints as "10000000000000000", while 1e17 has exponent 17 and
    // prints as "1e+17".
    for (double v : {0.0,
                     -0.0,
                     1.0,
                     -1.0,
                     0.1,
                     0.045,
                     100000.0,
                     1e16,
                     1e17,
                     123456789012345678.0,
                     1e-4,
                     9.9999999999999995e-5,
                     1e-5,
                     2.5e-300,
                     limits::min(),
                     limits::denorm_min(),
                     limits::max(),
                     limits::infinity(),
                     -limits::infinity(),
                     limits::quiet_NaN(),
                     -limits::quiet_NaN(),
                     65.125,
                     478901.25})
        EXPECT_EQ(written(v), printed(v)) << printed(v);

    // A fixed seed, so a failing value comes back on every run.
    std::mt19937_64 random(20261212);
    std::uniform_real_distribution<double> ordinary(-1e6, 1e6);
    for (int i = 0; i < 200000; ++i) {
        // Any 64-bit pattern, so subnormals, infinities and NaNs with any payload are drawn along
        // with ordinary values.
        const double bits = std::bit_cast<double>(random());
        // ASSERT stops at the first mismatch rather than reporting up to 400000 of them.
        ASSERT_EQ(written(bits), printed(bits)) << printed(bits);
        const double v = ordinary(random);
        ASSERT_EQ(written(v), printed(v)) << printed(v);
    }
}

}  // namespace
