// BENHR: completeness of death registration by age and an adjusted life table, from two
// censuses and the deaths registered between them (Bennett-Horiuchi technique).
#pragma once

#include <cstdint>
#include <span>

namespace kalv::lib {

void BENHR(std::span<char> LABEL, std::int32_t& MONTH1, std::int32_t& IYEAR1, std::int32_t& MONTH2,
           std::int32_t& IYEAR2, std::int32_t& NVAL, std::span<double> POP1, std::span<double> POP2,
           std::span<double> DEATHS, std::span<double> R, std::span<double> AM,
           std::span<double> COMP, std::span<double> ADJM, std::span<double> E0,
           std::span<double> OUTDAT, std::int32_t& IOPENF, std::int32_t& IERROR);

}  // namespace kalv::lib
