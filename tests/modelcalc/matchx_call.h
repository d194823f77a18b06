// One MATCHX call's arguments as the program passes them, over the shipped New-family tables,
// for the component's tests and benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "matchx.h"
#include "model_files.h"

namespace kalv::test {

// West females, e(0) 60, one table, no report.
struct Matchx {
    std::string label = "Test data set" + std::string(80, ' ');
    std::int32_t nsex = 2, nreg = 6, nparm = 4, nage = 0, nage2 = 0, nlevel = 81, nplt = 0,
                 iopenf = 0, ierror = -1;
    double cmp = 60, cmp2 = 0, rnge = 0;
    std::vector<double> modtab = shippedModtab();
    std::vector<double> array = std::vector<double>(101 * 9, 0.0);
    std::vector<double> qres = std::vector<double>(22 * 9 * 50, 0.0);
    std::vector<double> cmpval = std::vector<double>(50, 0.0);
    std::vector<std::int32_t> iqflag = std::vector<std::int32_t>(50, 0);

    std::int32_t run() {
        modelcalc::MATCHX(label, nsex, nreg, nparm, nage, cmp, cmp2, rnge, nage2, modtab, nlevel,
                          array, nplt, qres, cmpval, iqflag, iopenf, ierror);
        return ierror;
    }
    // QRES(r, c, k), all from 1.
    double res(int r, int c, int k) const {
        return qres[static_cast<std::size_t>((r - 1) + 22 * ((c - 1) + 9 * (k - 1)))];
    }
    int tables() const {
        int n = 0;
        while (n < 50 && iqflag[static_cast<std::size_t>(n)] != 0) ++n;
        return n;
    }
};

}  // namespace kalv::test
