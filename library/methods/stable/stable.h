// STABLE: the stable population that a life table and a constant rate of natural increase imply.
#pragma once

#include <cstdint>
#include <span>

namespace kalv::lib {

void STABLE(std::span<char> LABEL, double& R, std::int32_t& NFIN, std::int32_t& NUMOUT,
            std::int32_t& NTYPE, std::int32_t& NSEX, std::int32_t& NPLT, std::span<double> QXMX,
            std::span<double> ARRAY, std::span<double> C, std::span<double> CUM, double& BR,
            std::int32_t& IOPENF, std::int32_t& IERROR);

}  // namespace kalv::lib
