#include <cmath>

#include "cebcs/cebcs.h"
#include "cebcs/cebcs_tables.h"
#include "computation.h"
#include "fortran_array.h"
#include "single_precision.h"

namespace kalv::lib {

namespace {

using namespace cebcs_tables;

// The smallest estimate CEBCS ever passes; a direct caller's q of 0 or below (or not a number)
// is evaluated as this one, so the logarithm of q always exists.
const double kSmallestQ = single(0.0000001f);

double evaluate(const float (&c)[4], double q, double logTerm) {
    return double(c[0]) + double(c[1]) * q + double(c[2]) * logTerm + double(c[3]) * std::exp(q);
}

// The three indices of family `row` (1-9) at column `col` (1-8, x = 1, 2, 3, 5, 10, 15, 20, 25).
void setCell(int row, int col, const Array2<double>& qi, const Array2<double>& amr,
             const Array2<double>& cmr, const Array2<double>& eab) {
    double q = qi(row, col);
    if (!(q > 0.0)) q = kSmallestQ;
    const double logShifted = std::log(q + single(0.08f));
    const int f = row - 1, x = col - 1;
    amr(row, col) = col == 1 ? q : evaluate(kInfantCoef[x - 1][f], q, logShifted);
    cmr(row, col) = evaluate(kChildCoef[x][f], q, logShifted);
    eab(row, col) = evaluate(kLifeCoef[x][f], q, std::log(q));
}

bool inCebcs2Block(int row, int col) { return row >= 3 && row <= 6 && col >= 2 && col <= 7; }

}  // namespace

void CEBCS2(std::span<double> QI, std::span<double> AMR, std::span<double> CMR,
            std::span<double> EAB) {
    Array2<double> qi(QI, 9), amr(AMR, 9), cmr(CMR, 9), eab(EAB, 9);
    for (int row = 3; row <= 6; ++row)
        for (int col = 2; col <= 7; ++col) setCell(row, col, qi, amr, cmr, eab);
}

void CEBCS1(std::int32_t& NOPT, std::span<double> QI, std::span<double> AMR, std::span<double> CMR,
            std::span<double> EAB) {
    Array2<double> qi(QI, 9), amr(AMR, 9), cmr(CMR, 9), eab(EAB, 9);
    const bool byDuration = NOPT == 2;
    const int first = byDuration ? 2 : 1, last = byDuration ? 8 : 7;
    for (int row = 1; row <= 9; ++row)
        for (int col = first; col <= last; ++col)
            if (!inCebcs2Block(row, col)) setCell(row, col, qi, amr, cmr, eab);
    CEBCS2(QI, AMR, CMR, EAB);
    if (!byDuration) return;
    // Duration group j was estimated at column j + 1; move every array back so that column j
    // holds group j. Column 8 keeps its value.
    for (Array2<double>* a : {&qi, &amr, &cmr, &eab})
        for (int row = 1; row <= 9; ++row)
            for (int col = 1; col <= 7; ++col) (*a)(row, col) = (*a)(row, col + 1);
}

}  // namespace kalv::lib

KALV_REGISTER_COMPUTATION(CEBCS2, kalv::lib::CEBCS2);
KALV_REGISTER_COMPUTATION(CEBCS1, kalv::lib::CEBCS1);
