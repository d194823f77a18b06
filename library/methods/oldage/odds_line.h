// The least-squares line Y = A + B Z through six points, on which the old-age closures of the
// life tables rest (Z being the powers of the curvature, Y the odds of dying).
#pragma once

#include <span>

namespace kalv::lib::oldage {

struct OddsLine {
    double A = 0, B = 0;
    double S = 0;  // sum of squared residuals
};

// With sums Sz, Sy, Szz, Szy and D = 6 Szz - Sz^2: A = (Sy Szz - Sz Szy) / D,
// B = (6 Szy - Sz Sy) / D.
OddsLine fitOddsLine(std::span<const double, 6> z, std::span<const double, 6> y);

}  // namespace kalv::lib::oldage
