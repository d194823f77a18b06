// COMBIN: a model life table consistent with an adult index, e(20), and child survivorship to
// age 1 and/or age 5.
#pragma once

#include <cstdint>
#include <span>

namespace kalv::lib {

void COMBIN(std::span<char> LABEL, std::int32_t& NSEX, std::int32_t& NREG, double& E20, double& SL1,
            double& SL5, std::span<double> ARRAY, std::int32_t& NPLT, std::int32_t& IOPENF,
            std::int32_t& IERROR);

}  // namespace kalv::lib
