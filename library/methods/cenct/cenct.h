// CENCT: completeness of the second census relative to the first, completeness of the
// intercensal deaths relative to the first census and an adjusted growth rate, by a growth
// balance regression over the ages above each exact age.
#pragma once

#include <cstdint>
#include <span>

namespace kalv::lib {

// NOPT 1 takes the deaths from the model table chosen by NSEX, NREG, NPARM, NAGE, CMP (AVE and
// LBLAVE the caller's pattern for NREG 0) and returns them in DEATHS; NOPT 2 takes them as given
// in DEATHS(18). NVAL 14-18 is the open group; POP1(18), POP2(18) the censuses. Returns
// DTHCMP(3,3), CENCMP(3,3), PRGRP1(20,10) and PRGRP2(9,9).
void CENCT(std::span<char> LABEL, std::int32_t& MONTH1, std::int32_t& IYEAR1, std::int32_t& MONTH2,
           std::int32_t& IYEAR2, std::int32_t& NVAL, std::int32_t& NOPT, std::int32_t& NSEX,
           std::int32_t& NREG, std::int32_t& NPARM, std::int32_t& NAGE, double& CMP,
           std::span<double> POP1, std::span<double> POP2, std::span<double> AVE,
           std::span<double> DEATHS, std::span<double> DTHCMP, std::span<double> CENCMP,
           std::span<char> LBLAVE, std::span<double> PRGRP1, std::span<double> PRGRP2,
           std::int32_t& IOPENF, std::int32_t& IERROR);

// Codes of IERROR beyond those of the input checks: the second census not after the first, a
// population that is not above zero, deaths that are negative or absent at the oldest ages, a
// regression that gives no estimate, and (a warning) points that leave the plot no scale.
inline constexpr std::int32_t kCenctPeriodNotPositive = 15;
inline constexpr std::int32_t kCenctPopulationNotPositive = 16;
inline constexpr std::int32_t kCenctDeathsUnusable = 17;
inline constexpr std::int32_t kCenctNoEstimate = 18;
inline constexpr std::int32_t kCenctPlotWithoutScale = 19;

}  // namespace kalv::lib
