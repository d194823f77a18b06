// MULT: the product C = A x B of the leading blocks of two 8 by 8 matrices (stored by columns).
#pragma once

#include <cstdint>
#include <span>

namespace kalv::lib {

// C(1..NR, 1..NC) = A(1..NR, 1..NB) x B(1..NB, 1..NC); nothing else of C is touched. A count
// above 8 would leave the 8 by 8 arrays, so such a call leaves C as passed.
void MULT(std::span<double> A, std::span<double> B, std::int32_t& NR, std::int32_t& NB,
          std::int32_t& NC, std::span<double> C);

}  // namespace kalv::lib
