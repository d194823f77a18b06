// The shipped model-table files loaded into the arrays that the program hands to the
// component: MODTAB(2, 9, 100, 21) from block 1 of "MLTQMA.csv" and NQTAB(9), QTAB(100, 8, 9,
// 3) from "qtables.txt", read by their layouts.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kalv::test {

inline const std::string kDataDir = std::string(KALV_SOURCE_DIR) + "/data/";

// Element (s, f, L, k) of MODTAB, all from 1.
inline std::size_t modtabIndex(int s, int f, int L, int k) {
    return static_cast<std::size_t>((s - 1) + 2 * (f - 1) + 18 * (L - 1) + 1800 * (k - 1));
}

// Every data line of "MLTQMA.csv" as its 21 values, in file order (block, sex, family, level).
inline std::vector<std::vector<double>> mltqmaLines() {
    std::ifstream in(kDataDir + "MLTQMA.csv", std::ios::binary);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    std::vector<std::vector<double>> lines;
    while (std::getline(in, line)) {
        std::stringstream fields(line);
        std::string field;
        std::vector<double> values;
        for (int i = 1; std::getline(fields, field, ','); ++i)
            if (i >= 5 && i <= 25) values.push_back(std::strtod(field.c_str(), nullptr));
        lines.push_back(values);
    }
    return lines;
}

// The values of block b (1 q, 2 m, 3 a), sex s, family f, level L.
inline const std::vector<double>& mltqmaTable(const std::vector<std::vector<double>>& lines, int b,
                                              int s, int f, int L) {
    return lines[static_cast<std::size_t>(1458 * (b - 1) + 729 * (s - 1) + 81 * (f - 1) + L - 1)];
}

inline std::vector<double> loadModtab() {
    const auto lines = mltqmaLines();
    std::vector<double> modtab(2 * 9 * 100 * 21, 0.0);
    for (int s = 1; s <= 2; ++s)
        for (int f = 1; f <= 9; ++f)
            for (int L = 1; L <= 81; ++L)
                for (int k = 1; k <= 21; ++k)
                    modtab[modtabIndex(s, f, L, k)] =
                        mltqmaTable(lines, 1, s, f, L)[static_cast<std::size_t>(k - 1)];
    return modtab;
}

// MODTAB of the shipped files, loaded once.
inline const std::vector<double>& shippedModtab() {
    static const std::vector<double> modtab = loadModtab();
    return modtab;
}

// The number at the start of a text, blanks ignored (0 when there is none).
inline double leadingNumber(const std::string& text) {
    std::string packed;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') packed += c;
    return std::strtod(packed.c_str(), nullptr);
}

struct Qtables {
    std::vector<std::int32_t> nqtab = std::vector<std::int32_t>(9, 0);
    std::vector<double> qtab = std::vector<double>(100 * 8 * 9 * 3, 0.0);
    double& at(int i, int k, int j, int r) {
        return qtab[static_cast<std::size_t>((i - 1) + 100 * (k - 1) + 800 * (j - 1) +
                                             7200 * (r - 1))];
    }
};

inline Qtables loadQtables() {
    Qtables t;
    std::ifstream in(kDataDir + "qtables.txt", std::ios::binary);
    std::string line;
    std::getline(in, line);
    const int headings = static_cast<int>(leadingNumber(line.substr(0, 3)));
    for (int i = 0; i < headings; ++i) std::getline(in, line);
    // Characters (first, width) of fields 1 to 8.
    const int starts[8] = {13, 22, 31, 49, 58, 67, 76, 8};
    const int widths[8] = {8, 8, 8, 8, 8, 8, 8, 5};
    for (int j = 1; j <= 9; ++j) {
        std::getline(in, line);
        const int n = static_cast<int>(leadingNumber(line));
        t.nqtab[static_cast<std::size_t>(j - 1)] = n;
        for (int r = 1; r <= 2; ++r)
            for (int i = 1; i <= n; ++i) {
                std::getline(in, line);
                for (int k = 1; k <= 8; ++k) {
                    const std::size_t first = static_cast<std::size_t>(starts[k - 1] - 1);
                    t.at(i, k, j, r) = first < line.size()
                                           ? leadingNumber(line.substr(
                                                 first, static_cast<std::size_t>(widths[k - 1])))
                                           : 0.0;
                }
            }
    }
    return t;
}

}  // namespace kalv::test
