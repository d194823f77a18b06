// SRATE: one-year survival ratios by single year of age that reproduce a target life expectancy
// at birth, for the population projection.
#pragma once

#include <cstdint>
#include <span>

namespace kalv::lib {

// NSEX 3 (males) or 4 (females) prepares the sex: model tables at e(0) = E0, at the middle of
// [E0, E02] and at E02 (MATCH, then UNABR), turned into survival ratios and kept until the
// library is unloaded. NSEX 1 or 2 then interpolates the kept tables for the target E0 into
// SR(1..NFIN+2) and returns the kept q(0) values in QX0. NFIN is the open age (65, 70, ..., 85).
// Failure texts go into the caller's open report. IERROR: 1/2 graduation failed, 3/4 model
// table failed, 5/6 the target was not reached in 50 iterations (males/females); 7 a sex code
// or open age that the tables do not cover.
void SRATE(std::int32_t& NSEX, double& E0, double& E02, std::int32_t& NREG, std::span<double> AVE,
           std::int32_t& NFIN, std::span<double> ARRAY, std::span<double> QX0, std::span<double> SR,
           std::int32_t& IERROR);

}  // namespace kalv::lib
