// What the CEBCS run and batch CEBCS both show beside the library's answer: the age x of each
// group's probability of dying, the reference date of each marital duration group under the two
// equation sets, and under-five mortality from the infant and the 1-to-5 probabilities.
#pragma once

#include <cstdint>

namespace kalv::app {

// The equation sets: 0 for the Orvanta families 1 to 5 (Palloni-Heligman equations), 1 for the
// Coale-Demeny families 6 to 9 (Trussell equations).
inline constexpr int kReferenceTimeSets = 2;
// The marital duration groups 0-5, 5-10, ... 30-35.
inline constexpr int kDurationGroups = 7;

// The decimal reference date of duration group `group` (1 to 7) under equation set `set` (0 or
// 1): the survey's year and mid-month less the time before the survey a + b R1 + c R2, with the
// parity ratios R1 = CEB(1)/CEB(2) and R2 = CEB(2)/CEB(3). The month goes in as given, -1
// included.
double ReferenceDate(int set, int group, double R1, double R2, std::int32_t year,
                     std::int32_t month);

// The age x of the probability of dying before age x that group `group` (1 to 7) gives: 2, 3,
// 5, 10, 15, 20, 25 for the marital duration groups; one group earlier (1, 2, 3, 5, ...) for a
// tabulation by age of mother.
int ChildAgeX(int group, bool byDuration);

// Under-five mortality 1 - (1 - 1q0)(1 - 4q1).
double UnderFiveMortality(double infant, double oneToFive);

}  // namespace kalv::app
