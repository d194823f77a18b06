// SPLIT: a population in five-year age groups divided into single years of age with Beers'
// ordinary interpolation multipliers.
#pragma once

#include <cstdint>
#include <span>

namespace kalv::lib {

// P(18) holds the five-year groups, group NVAL being the open group at age 5(NVAL-1); PS(86)
// receives ages 0 .. 5(NVAL-1)-1 and, in entry 5(NVAL-1)+1, the open group. Later entries keep
// what the caller passed. An NVAL outside 6..18 needs groups that do not exist, so it is refused
// and PS is left as passed.
void SPLIT(std::span<double> P, std::span<double> PS, std::int32_t& NVAL);

}  // namespace kalv::lib
