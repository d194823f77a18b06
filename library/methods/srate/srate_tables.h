// The fixed limit tables of SRATE: survival ratios of a very low mortality, towards which the
// interpolation runs for life expectancies beyond the modelled range.
#pragma once

#include <array>
#include <span>

#include "single_precision.h"

namespace kalv::lib::srate {

inline constexpr int kLimitEntries = 87;

// e(0) implied by the limit tables of males and females: the interpolation anchors.
inline constexpr double kAnchorMales = single(92.525f);
inline constexpr double kAnchorFemales = single(92.653f);

// The limit table of a sex (1 males, 2 females) for open age nfin (65, 70, ..., 85): the stored
// ratios with the open-group ratio of that open age in entry nfin+2.
std::array<double, kLimitEntries> limitRatios(int sex, int nfin);

// The life expectancy at birth that the ratios SR(1..nfin+2) imply.
double impliedLifeExpectancy(std::span<const double> SR, int nfin);

}  // namespace kalv::lib::srate
