// One MATCH call with every argument at hand, run in a fresh folder so that its report and table
// files can be read back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "match/match.h"
#include "temp_dir.h"

namespace kalv::test {

struct MatchCall {
    std::string label = "MATCH TEST";
    std::int32_t nsex = 1, nreg = 1, nparm = 4, nage = 0;
    double cmp = 60, cmp2 = 0, rnge = 0;
    std::array<double, 18> ave{};
    std::vector<double> array = std::vector<double>(101 * 9, 0.0);
    std::int32_t nplt = 2;
    std::vector<double> qres = std::vector<double>(19 * 9 * 50, 0.0);
    std::array<double, 50> cmpval{};
    std::array<std::int32_t, 50> iqflag{};
    std::string lblave = "OWN PATTERN";
    std::int32_t iopenf = 1, ierror = -1;
    std::string report, table;

    void run() {
        InTempDir dir;
        std::string lab = label, lbl = lblave;
        kalv::lib::MATCH(lab, nsex, nreg, nparm, nage, cmp, cmp2, rnge, ave, array, nplt, qres,
                         cmpval, iqflag, lbl, iopenf, ierror);
        report = readFile("output.res");
        table = readFile("output.csv");
    }

    // Cell of the last table by age and column (1 m ... 9 a).
    double at(int age, int column) const { return array[age + 101 * (column - 1)]; }
    // Cell of table k of the series by row (1 = age 0, 2 = age 1, 3 = age 5, ...) and column.
    double res(int row, int column, int k) const {
        return qres[(row - 1) + 19 * ((column - 1) + 9 * (k - 1))];
    }
};

}  // namespace kalv::test
