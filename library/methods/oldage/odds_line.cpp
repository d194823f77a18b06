/*
 * Fits an unweighted least-squares line through six points from four running sums, then records
 * the fit's sum of squared residuals.
 */
#include "oldage/odds_line.h"

namespace kalv::lib::oldage {

OddsLine fitOddsLine(std::span<const double, 6> z, std::span<const double, 6> y) {
    double sz = 0, sy = 0, szz = 0, szy = 0;
    for (int i = 0; i < 6; ++i) {
        sz += z[i];
        sy += y[i];
        szz += z[i] * z[i];
        szy += z[i] * y[i];
    }
    // D vanishes only when all six z are equal.
    const double d = 6.0 * szz - sz * sz;
    OddsLine line;
    line.A = (sy * szz - sz * szy) / d;
    line.B = (6.0 * szy - sz * sy) / d;
    for (int i = 0; i < 6; ++i) {
        const double r = line.B * z[i] + line.A - y[i];
        line.S += r * r;
    }
    return line;
}

}  // namespace kalv::lib::oldage
