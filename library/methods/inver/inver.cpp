#include "inver/inver.h"

#include <array>
#include <cmath>
#include <utility>

#include "fortran_array.h"
#include "computation.h"

namespace kalv::lib {

namespace {
constexpr std::int32_t kOrder = 8;  // the matrices are 8 by 8

// The work copy of A, shared by every call.
std::array<double, kOrder * kOrder> work;
}  // namespace

void INVER(std::span<double> A, double& EPS, std::int32_t& N, std::span<double> B,
           std::int32_t& IFLAG) {
    IFLAG = 0;
    if (N <= 0) return;
    // An order above 8 would read and write past the 8 by 8 arrays: refused, B as passed.
    if (N > kOrder) {
        IFLAG = 1;
        return;
    }
    const Array2<double> a(A, kOrder), b(B, kOrder), w(work, kOrder);
    for (int j = 1; j <= N; ++j) {
        for (int i = 1; i <= N; ++i) {
            w(i, j) = a(i, j);
            b(i, j) = (i == j) ? 1.0 : 0.0;
        }
    }
    for (int j = 1; j <= N; ++j) {
        int p = j;
        double magnitude = std::fabs(w(j, j));
        for (int k = j + 1; k <= N; ++k) {
            if (std::fabs(w(k, j)) > magnitude) {
                p = k;
                magnitude = std::fabs(w(k, j));
            }
        }
        // The last column's pivot is tested like the others: a matrix whose singularity shows
        // only there must not come back as an inverse full of infinities. Written so that a
        // pivot that is not a number counts as singular too.
        if (!(magnitude > EPS)) {
            IFLAG = 1;
            return;
        }
        if (p != j) {
            for (int c = 1; c <= N; ++c) {
                std::swap(w(p, c), w(j, c));
                std::swap(b(p, c), b(j, c));
            }
        }
        const double pivot = w(j, j);
        for (int c = 1; c <= N; ++c) {
            w(j, c) /= pivot;
            b(j, c) /= pivot;
        }
        for (int i = 1; i <= N; ++i) {
            if (i == j) continue;
            const double t = w(i, j);
            for (int c = 1; c <= N; ++c) {
                w(i, c) -= t * w(j, c);
                b(i, c) -= t * b(j, c);
            }
        }
    }
}

KALV_REGISTER_COMPUTATION(INVER, kalv::lib::INVER);

}  // namespace kalv::lib
