// INVER: the inverse of the leading N by N block of an 8 by 8 matrix (stored by columns), by
// Gauss-Jordan elimination with row pivoting.
#pragma once

#include <cstdint>
#include <span>

namespace kalv::lib {

// B(1..N, 1..N) = inverse of A(1..N, 1..N), IFLAG 0; IFLAG 1 when a pivot's magnitude is at or
// below EPS (B then holds the partly transformed identity) or when N is above 8 (B as passed).
// A is never changed.
void INVER(std::span<double> A, double& EPS, std::int32_t& N, std::span<double> B,
           std::int32_t& IFLAG);

}  // namespace kalv::lib
