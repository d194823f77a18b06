// Inputs and a runner for the life-table builder's tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "liftb/liftb.h"

namespace kalv::test {

// The column indices in the order the tests read LIFTB's table: m, q, l, d, L, S, T, e, a. Column
// c occupies the 101 cells from c*101 in the output array, so kE (7) at age 60 is cell 767.
enum Column : int { kM = 0, kQ, kL, kD, kLL, kS, kT, kE, kA };

// Values for the ages 0, 1, 5, 10, ..., 95.
using Schedule = std::array<double, 21>;

// Probabilities of dying of a Gompertz-Makeham population (males, low infant mortality).
inline const Schedule kMaleQ = {0.04500, 0.01100, 0.00340, 0.00364, 0.00402, 0.00462, 0.00559,
                                0.00712, 0.00955, 0.01342, 0.01953, 0.02920, 0.04438, 0.06807,
                                0.10457, 0.15976, 0.24069, 0.35375, 0.50005, 0.66776, 0.82665};
// The same for females.
inline const Schedule kFemaleQ = {0.03500, 0.00900, 0.00219, 0.00231, 0.00250, 0.00282, 0.00334,
                                  0.00419, 0.00557, 0.00782, 0.01149, 0.01744, 0.02708, 0.04262,
                                  0.06745, 0.10660, 0.16701, 0.25697, 0.38342, 0.54528, 0.72338};
// High mortality: q(0) above 0.1.
inline const Schedule kHighQ = {0.16000, 0.06000, 0.01108, 0.01168, 0.01260, 0.01399, 0.01613,
                                0.01938, 0.02435, 0.03188, 0.04330, 0.06051, 0.08623, 0.12421,
                                0.17928, 0.25689, 0.36165, 0.49403, 0.64541, 0.79414, 0.91039};
// Death rates of a female population.
inline const Schedule kFemaleM = {0.036200, 0.002260, 0.000438, 0.000462, 0.000501, 0.000565,
                                  0.000669, 0.000839, 0.001117, 0.001571, 0.002311, 0.003519,
                                  0.005492, 0.008711, 0.013966, 0.022545, 0.036547, 0.059404,
                                  0.096713, 0.157613, 0.257021};

// Maps a schedule position to its single age: 0 gives 0, 1 gives 1, and from 2 on each position
// adds five years, so position 20 gives 95.
inline int scheduleAge(std::size_t i) {
    return i == 0 ? 0 : i == 1 ? 1 : 5 * static_cast<int>(i - 1);
}

struct LiftbCall {
    std::int32_t npg = 0, nfin = 100, numout = 0, ntype = 1, nsex = 1, nplt = 2, iopenf = 0;
    std::string label = "TEST TABLE";
    // One cell per single age from 0 to 100; input() fills only the 21 schedule ages, and every
    // other age keeps the zero it starts with.
    std::array<double, 101> qxmx{};
    // Nine columns of 101 ages each, laid out column after column as at() reads them.
    std::array<double, 909> array{};
    std::int32_t ierror = -99;

    LiftbCall& input(const Schedule& s) {
        for (std::size_t i = 0; i < s.size(); ++i) qxmx[scheduleAge(i)] = s[i];
        return *this;
    }
    LiftbCall& run() {
        // The label plus 80 blanks, handed over as a writable span of this local copy, so whatever
        // LIFTB writes there never reaches label.
        std::string text = label + std::string(80, ' ');
        kalv::lib::LIFTB(std::span<char>(text), npg, nfin, numout, ntype, nsex, nplt, qxmx, array,
                         iopenf, ierror);
        return *this;
    }
    // The writable overload lets a test set a cell before the call or change one after it, with
    // the same layout as the const overload.
    double& at(int age, Column c) { return array[static_cast<std::size_t>(c) * 101 + age]; }
    double at(int age, Column c) const { return array[static_cast<std::size_t>(c) * 101 + age]; }
};

}  // namespace kalv::test
