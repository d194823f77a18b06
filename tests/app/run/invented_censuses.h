// The invented censuses that the end-to-end tests of CENCT, PRESTO and the population runs enter:
// females by five-year group, 0-5 to 85+, counted in July 1960 and October 1970.
#pragma once

#include <array>

namespace kalv::test {

constexpr std::array<double, 18> kInventedFemales1960 = {
    165641, 151828, 128014, 106750, 95411, 83438, 66623, 59805, 47842,
    44181,  34112,  29807,  22092,  18744, 12953, 9090,  5236,  4141};
constexpr std::array<double, 18> kInventedFemales1970 = {
    218478, 196271, 165454, 140772, 125770, 106824, 87865, 78834, 63103,
    57124,  44070,  38532,  29446,  24232,  16736,  11749, 6904,  5297};

}  // namespace kalv::test
