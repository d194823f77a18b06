// LIFTB: the abridged life table of radix 100000 from q(x,n) or m(x,n), closed at old ages by a
// Gompertz-type fit to the odds of dying of the last six closed groups.
#pragma once

#include <cstdint>
#include <span>

namespace kalv::lib {

// LABEL is the data-set title; QXMX(101) holds the input by starting age; ARRAY(101, 9) receives
// the life table (columns m, q, l, d, L, S, T, e, a; row r is age r). Other methods call this
// directly with IOPENF 0.
void LIFTB(std::span<char> LABEL, std::int32_t& NPG, std::int32_t& NFIN, std::int32_t& NUMOUT,
           std::int32_t& NTYPE, std::int32_t& NSEX, std::int32_t& NPLT, std::span<double> QXMX,
           std::span<double> ARRAY, std::int32_t& IOPENF, std::int32_t& IERROR);

}  // namespace kalv::lib
