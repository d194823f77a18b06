// What the tests of the BENHR, STABLE and PRESTO runs share: the scroll position at each message
// (the input to fix must be in view when the message shows), and array elements of the
// recording library's calls by their 1-based indices.
#pragma once

#include <span>

#include "fake_kalvlib4.h"
#include "view_at_message.h"

namespace kalv::test {

// Element (i, j) of a two-dimensional real array of `rows` rows, as a script sees it.
inline double& element(std::span<double> a, int rows, int i, int j) {
    return a[static_cast<std::size_t>((i - 1) + rows * (j - 1))];
}

}  // namespace kalv::test
