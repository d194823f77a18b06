// Reports checked against lines typed from their layouts: the report file's lines, and whether
// a block of expected lines stands in it, one after another.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace kalv::test {

// What the report's fields hold, written here with printf so that the expected lines do not come
// from the report's own writer: blanks (bN), fW.D with the zero before the point dropped where
// the width leaves no room for it, and iW.
inline std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

inline std::string fixedField(int width, int decimals, double x) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f%s", decimals, x, decimals == 0 ? "." : "");
    std::string s = text;
    if (static_cast<int>(s.size()) > width && s.rfind("0.", 0) == 0) s.erase(0, 1);
    if (static_cast<int>(s.size()) > width && s.rfind("-0.", 0) == 0) s.erase(1, 1);
    if (static_cast<int>(s.size()) > width)
        return std::string(static_cast<std::size_t>(width), '*');
    return blanks(width - static_cast<int>(s.size())) + s;
}

inline std::string intField(int width, long long n) {
    const std::string s = std::to_string(n);
    return blanks(width - static_cast<int>(s.size())) + s;
}

// The header and a row of the life table that LIFTB prints: the age, then m, q, l, d, L, S, T,
// e and a of the row; `note` is " /A/" for age 0, " /B/" for age 1, "" for the rows after.
inline std::string lifeTableHeader() {
    return blanks(4) + "AGE" + blanks(8) + "M(X,N)" + blanks(7) + "Q(X,N)" + blanks(8) + "I(X)" +
           blanks(8) + "D(X,N)" + blanks(7) + "L(X,N)" + blanks(5) + "S(X,N)" + blanks(10) +
           "T(X)" + blanks(8) + "E(X)" + blanks(7) + "A(X,N)";
}

inline std::string lifeTableRow(int age, const std::array<double, 9>& v, const std::string& note) {
    return blanks(4) + intField(3, age) + blanks(8) + fixedField(6, 5, v[0]) + blanks(7) +
           fixedField(6, 5, v[1]) + blanks(6) + fixedField(7, 0, v[2]) + blanks(7) +
           fixedField(6, 0, v[3]) + blanks(6) + fixedField(7, 0, v[4]) + blanks(5) +
           fixedField(6, 5, v[5]) + (note.empty() ? blanks(7) : note + blanks(3)) +
           fixedField(8, 0, v[6]) + blanks(5) + fixedField(6, 3, v[7]) + blanks(7) +
           fixedField(6, 3, v[8]);
}

inline std::vector<std::string> reportLines(const std::string& file = "output.res") {
    std::vector<std::string> lines;
    std::istringstream in(readFile(file));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Success when the block's lines follow one another somewhere in the report; else the report,
// for the reader to compare.
inline ::testing::AssertionResult holdsBlock(const std::vector<std::string>& report,
                                             const std::vector<std::string>& block) {
    for (std::size_t start = 0; start + block.size() <= report.size(); ++start) {
        if (std::equal(block.begin(), block.end(), report.begin() + std::ptrdiff_t(start)))
            return ::testing::AssertionSuccess();
    }
    auto failure = ::testing::AssertionFailure()
                   << "the report lacks the block starting\n  ["
                   << (block.empty() ? "" : block.front()) << "]\nreport:\n";
    for (const std::string& line : report) failure << "  [" << line << "]\n";
    return failure;
}

}  // namespace kalv::test
