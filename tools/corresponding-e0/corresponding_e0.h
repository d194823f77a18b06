// The fit of the curves e = K / (1 + exp(b0 + b1 Y + b2 Y^2 + b3 Y^3)), Y = ln(S / (1 - S)), that
// turn a survivorship S into the corresponding life expectancy at birth or at age 20, to the
// model life tables that MATCH builds, and the source files that hold the fitted tables.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace kalv::tools::e0fit {

// Tables of WIDOW: survival from age 20 to age 20 + 5k, k = 1..8, for either sex.
inline constexpr int kWidowEntries = 8;
// Tables of ORPHAN: female survival from age 25 to age 40 + 5k, k = 1..7.
inline constexpr int kOrphanEntries = 7;
inline constexpr int kFamilies = 9;
// The model tables sampled have e(0) = 20, 21, ..., 80.
inline constexpr int kLowestE0 = 20;
inline constexpr int kHighestE0 = 80;
// The largest K tried.
inline constexpr int kLargestK = 200;

enum class Target { E0 = 0, E20 = 1 };

// b0, b1, b2, b3 and K.
using Coefficients = std::array<double, 5>;

// One model table of the sample: its e(0), e(20) and l(x) at ages 0 to 100.
struct ModelTable {
    double e0 = 0, e20 = 0;
    std::array<double, 101> l{};
};

// The tables of a family (1-9) and sex (1-2) with e(0) = value, as MATCH builds them; throws
// when MATCH refuses one.
ModelTable modelTable(int family, int sex, double e0);
std::vector<ModelTable> modelTables(int family, int sex);

// The curve of the target against S = l(to) / l(from), fitted to the tables: for each whole K
// above the largest e up to kLargestK, the least-squares fit of ln(K / e - 1) on 1, Y, Y^2, Y^3;
// the K whose curve lies nearest the tables' e (least sum of squares) is kept.
Coefficients fit(const std::vector<ModelTable>& tables, int from, int to, Target target);

// The curve's value at S.
double curve(const Coefficients& c, double s);

// Every entry fitted, indexed like the library's tables.
struct Tables {
    // [sex estimated - 1][target][family - 1][k - 1]
    Coefficients widow[2][2][kFamilies][kWidowEntries];
    // [target][family - 1][k - 1]
    Coefficients orphan[2][kFamilies][kOrphanEntries];
};
Tables fitAll();

// The columns that were published with the methods; the data files hold them as published, and
// the fit is checked against them.
struct GivenColumn {
    bool orphan = false;
    int sex = 2;  // sex estimated (always 2 for ORPHAN)
    Target target = Target::E0;
    int family = 1;
    std::vector<Coefficients> entries;  // k = 1, 2, ...
};
const std::vector<GivenColumn>& givenColumns();

// Survival ages of entry k.
inline int widowFrom() { return 20; }
inline int widowTo(int k) { return 20 + 5 * k; }
inline int orphanFrom() { return 25; }
inline int orphanTo(int k) { return 40 + 5 * k; }

// The text of library/methods/widow/widow_e0_coefficients.cpp and
// library/methods/orphan/orphan_e0_coefficients.cpp.
std::string widowSource(const Tables& tables);
std::string orphanSource(const Tables& tables);

}  // namespace kalv::tools::e0fit
