// COMBINX: a model life table of a New family (MODTAB) consistent with an adult index, e(20) or
// q(15,n), and with early-age mortality, l(1) and/or l(5) or q(0,1) and/or q(0,5).
#pragma once

#include <cstdint>
#include <span>

namespace kalv::modelcalc {

// NSEX 1-2; NREG New family 1-9; NSLX 1: SL1 and SL5 are l(1) and l(5) (radix 100000), 2: they
// are q(0,1) and q(0,5), 0 meaning not given; NE20 1: E20 is e(20), 2: it is q(15,NQ15).
// MODTAB(2, 9, 100, 21) with levels 1 to NLEVEL filled. With IERROR 0, ARRAY(101, 9) holds the
// table to age 100 (rows 1, 2, 6, 11, ..., 101). CMBOUT is not used. NPLT 0 prints the table
// into the report, any other value only the error texts.
void COMBINX(std::span<char> LABEL, std::int32_t& NSEX, std::int32_t& NREG, std::int32_t& NSLX,
             std::int32_t& NE20, double& E20, double& SL1, double& SL5, std::int32_t& NQ15,
             std::span<double> MODTAB, std::int32_t& NLEVEL, std::span<double> ARRAY,
             std::span<double> CMBOUT, std::int32_t& NPLT, std::int32_t& IOPENF,
             std::int32_t& IERROR);

}  // namespace kalv::modelcalc
