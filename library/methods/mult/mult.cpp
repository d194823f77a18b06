#include "mult/mult.h"

#include "fortran_array.h"
#include "computation.h"

namespace kalv::lib {

namespace {
constexpr std::int32_t kOrder = 8;  // the matrices are 8 by 8
}

void MULT(std::span<double> A, std::span<double> B, std::int32_t& NR, std::int32_t& NB,
          std::int32_t& NC, std::span<double> C) {
    if (NR <= 0) return;
    // A count above 8 would read and write past the 8 by 8 arrays: refused, C as passed.
    if (NR > kOrder || NB > kOrder || NC > kOrder) return;
    const Array2<double> a(A, kOrder), b(B, kOrder), c(C, kOrder);
    for (int i = 1; i <= NR; ++i) {
        for (int j = 1; j <= NC; ++j) {
            c(i, j) = 0.0;
            for (int k = 1; k <= NB; ++k) c(i, j) += a(i, k) * b(k, j);
        }
    }
}

KALV_REGISTER_COMPUTATION(MULT, kalv::lib::MULT);

}  // namespace kalv::lib
