// The character plot of regression points: points are placed on a 55 by 55 grid by rounding,
// a point whose cell is taken is counted as a coincidence and listed beside the lower lines, and
// a point off the grid is reported at once.
#include "scatter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "report.h"

namespace kalv::lib {

namespace {

constexpr int kCells = 55;
constexpr int kMaxListed = 5;

// The vertical label: grid line r shows its r-th character.
constexpr std::string_view kVerticalLabel =
    "                  DEPENDENT VARIABLE                   ";
static_assert(kVerticalLabel.size() == kCells);

constexpr std::string_view kOutside =
    R"L(b30 "--- WARNING --- POINT " i2 " FALLS OUTSIDE OF THE " "GRAPH.")L";
constexpr std::string_view kNoScaleX =
    R"L(b30 "--- WARNING --- NO GRAPH IS DRAWN: THE LARGEST INDEPENDENT VARIABLE IS" f10.5)L";
constexpr std::string_view kNoScaleY =
    R"L(b30 "--- WARNING --- NO GRAPH IS DRAWN: THE LARGEST DEPENDENT VARIABLE IS" f10.5)L";
constexpr std::string_view kLabelledLine = R"L(b4 a1 f9.2 " ." 110*a1)L";
constexpr std::string_view kNoteLine1 = R"L(b4 a1 b10 "*" 80*a1 b2 "THE FOLLOWING AGES COINCIDE")L";
constexpr std::string_view kNoteLine2 = R"L(b4 a1 b10 "*" 80*a1 b5 "(MAXIMUM OF 5 LISTED)")L";
constexpr std::string_view kNoteLine3 = R"L(b4 a1 b10 "*" 80*a1 b1 29("-"))L";
constexpr std::string_view kPairLine =
    R"L(b4 a1 b10 "*" 80*a1 b1 "AGE " i2 " FALLS ON TOP OF AGE " i2)L";
constexpr std::string_view kOrdinaryLine = R"L(b4 a1 b10 "*" 110*a1)L";
constexpr std::string_view kAxis = R"L(b15 "*" 110*a1)L";
constexpr std::string_view kAxisLabels = R"L(b8 10(b2 f10.2) / / b62 "INDEPENDENT VARIABLE")L";

// The largest value; values that are not numbers are passed over.
double largest(std::span<const double> v) {
    double m = -std::numeric_limits<double>::infinity();
    for (double a : v)
        if (a > m) m = a;
    return m;
}

// The list of a write: the given leading values, then `count` one-character texts of `chars`.
std::vector<report::Value> withCharacters(std::initializer_list<report::Value> lead,
                                          std::string_view chars, std::size_t count) {
    std::vector<report::Value> values(lead);
    for (std::size_t i = 0; i < count; ++i) values.emplace_back(chars.substr(i, 1));
    return values;
}

}  // namespace

bool plotRegressionPoints(std::span<const double> x, std::span<const double> y) {
    const std::size_t n = std::min(x.size(), y.size());
    const double xmax = largest(x.first(n));
    const double ymax = largest(y.first(n));
    // Without a scale the positions would be divisions by zero or by no number at all.
    if (!std::isfinite(xmax) || xmax == 0) {
        report::write(kNoScaleX, {xmax});
        return false;
    }
    if (!std::isfinite(ymax) || ymax == 0) {
        report::write(kNoScaleY, {ymax});
        return false;
    }

    std::array<std::array<std::int16_t, kCells + 1>, kCells + 1> grid{};
    int coincidences = 0;
    std::array<std::array<int, 2>, kMaxListed> pairs{};
    for (std::size_t i = 0; i < n; ++i) {
        const int age = 5 * static_cast<int>(i + 1);
        // Positions stay in double until they are known to lie on the grid, so a far-off or
        // undefined value never reaches an integer conversion.
        const double c = std::trunc(x[i] / xmax * 54 + 0.5) + 1;
        const double r = kCells - std::trunc(y[i] / ymax * 54 + 0.5);
        if (!(c >= 1 && c <= kCells && r >= 1 && r <= kCells)) {
            report::write(kOutside, {age});
            continue;
        }
        std::int16_t& cell = grid[static_cast<int>(r)][static_cast<int>(c)];
        if (cell != 0) {
            ++coincidences;
            if (coincidences <= kMaxListed) pairs[coincidences - 1] = {age, cell};
            continue;
        }
        cell = static_cast<std::int16_t>(age);
    }

    double v = ymax;
    for (int r = 1; r <= kCells; ++r) {
        std::string b(2 * kCells, ' ');
        for (int c = 1; c <= kCells; ++c) {
            const int value = grid[r][c];
            if (value == 0) continue;
            const int tens = value / 10 % 10;
            b[2 * c - 2] = tens == 0 ? ' ' : static_cast<char>('0' + tens);
            b[2 * c - 1] = static_cast<char>('0' + value % 10);
        }
        const std::string_view label = kVerticalLabel.substr(r - 1, 1);
        if (r % 6 == 1) {
            report::write(kLabelledLine, withCharacters({label, v}, b, 2 * kCells));
            v -= ymax / 9;
        } else if (coincidences > 0 && r == 46) {
            report::write(kNoteLine1, withCharacters({label}, b, 80));
        } else if (coincidences > 0 && r == 47) {
            report::write(kNoteLine2, withCharacters({label}, b, 80));
        } else if (coincidences > 0 && r == 48) {
            report::write(kNoteLine3, withCharacters({label}, b, 80));
        } else if (coincidences > 0 && r >= 50 && r <= 54 && r - 49 <= coincidences) {
            std::vector<report::Value> values = withCharacters({label}, b, 80);
            values.emplace_back(pairs[r - 50][0]);
            values.emplace_back(pairs[r - 50][1]);
            report::write(kPairLine, values);
        } else {
            report::write(kOrdinaryLine, withCharacters({label}, b, 2 * kCells));
        }
    }

    std::string axis(2 * kCells, '*');
    for (int p = 2; p <= 2 * kCells; p += 12) axis[p - 1] = '.';
    report::write(kAxis, withCharacters({}, axis, 2 * kCells));

    std::array<double, 10> marks{};
    for (int j = 1; j < 10; ++j) marks[j] = marks[j - 1] + xmax / 9;
    report::write(kAxisLabels, {std::span<const double>(marks)});
    return true;
}

}  // namespace kalv::lib
