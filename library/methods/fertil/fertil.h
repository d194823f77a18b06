// FERTIL: age-specific fertility rates from average parities at one or two enumerations, alone
// (procedure 0) or adjusting a recorded age pattern of fertility (procedure 1).
#pragma once

#include <cstdint>
#include <span>

namespace kalv::lib {

void FERTIL(std::span<char> LABEL, std::int32_t& NPAT, std::int32_t& MONTH1, std::int32_t& IYEAR1,
            std::int32_t& NTAB1, std::int32_t& MONTH2, std::int32_t& IYEAR2, std::int32_t& NTAB2,
            std::span<double> CEB1, std::span<double> ASFP1, std::span<double> CEB2,
            std::span<double> ASFP2, std::span<double> ASFR, std::span<double> OUTDAT,
            std::int32_t& IOPENF, std::int32_t& IERROR);

namespace fertil_detail {

// The average parity at exact age x (15 to 50) of the polynomial fitted to the seven average
// parities `ceb` of women 15-19 ... 45-49.
double parityAt(std::span<const double> ceb, double x);

}  // namespace fertil_detail

}  // namespace kalv::lib
