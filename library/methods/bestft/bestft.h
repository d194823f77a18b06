// BESTFT: one-, two- and three-component fits of observed q(x,n) to a model pattern of mortality
// in the logit scale.
#pragma once

#include <cstdint>
#include <span>

namespace kalv::lib {

void BESTFT(std::span<char> LABEL, std::int32_t& NSEX, std::int32_t& NREG, std::span<double> QXMX,
            std::span<double> AVE, std::span<double> CF, std::int32_t& NPLT, std::int32_t& NMAX,
            std::span<char> LBLAVE, std::int32_t& IOPENF, std::int32_t& IERROR);

}  // namespace kalv::lib
