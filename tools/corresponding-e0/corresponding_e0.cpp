#include "corresponding_e0.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "match/match.h"

namespace kalv::tools::e0fit {

namespace {

constexpr int kAges = 101;
constexpr int kColL = 3, kColE = 8;

constexpr std::string_view kFamilyName[kFamilies] = {"Latin American", "Chilean", "South Asian",
                                                     "Far Eastern",    "General", "West",
                                                     "North",          "East",    "South"};

// Least squares of z on the columns 1, y, y^2, y^3 by modified Gram-Schmidt; false when the
// columns are dependent.
bool cubicLeastSquares(const std::vector<double>& y, const std::vector<double>& z,
                       std::array<double, 4>& b) {
    const std::size_t n = y.size();
    std::array<std::vector<double>, 4> q;
    for (int c = 0; c < 4; ++c) {
        q[c].resize(n);
        for (std::size_t i = 0; i < n; ++i) q[c][i] = std::pow(y[i], c);
    }
    std::array<std::array<double, 4>, 4> r{};
    for (int c = 0; c < 4; ++c) {
        for (int p = 0; p < c; ++p) {
            double dot = 0;
            for (std::size_t i = 0; i < n; ++i) dot += q[p][i] * q[c][i];
            r[p][c] = dot;
            for (std::size_t i = 0; i < n; ++i) q[c][i] -= dot * q[p][i];
        }
        double norm = 0;
        for (std::size_t i = 0; i < n; ++i) norm += q[c][i] * q[c][i];
        norm = std::sqrt(norm);
        if (!(norm > 0)) return false;
        r[c][c] = norm;
        for (std::size_t i = 0; i < n; ++i) q[c][i] /= norm;
    }
    std::array<double, 4> qz{};
    for (int c = 0; c < 4; ++c)
        for (std::size_t i = 0; i < n; ++i) qz[c] += q[c][i] * z[i];
    for (int c = 3; c >= 0; --c) {
        double s = qz[c];
        for (int p = c + 1; p < 4; ++p) s -= r[c][p] * b[p];
        b[c] = s / r[c][c];
    }
    return true;
}

double curveAtY(const Coefficients& c, double y) {
    return c[4] / (1 + std::exp(c[0] + c[1] * y + c[2] * y * y + c[3] * y * y * y));
}

std::string number(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);
    return s;
}

std::string entryLine(const Coefficients& c, int k) {
    std::string line = "    {";
    for (int i = 0; i < 5; ++i) {
        std::string v = number(c[i], i < 4 ? 5 : 1) + "f";
        const std::size_t width = i < 4 ? 9 : 6;
        if (v.size() < width) v.insert(0, width - v.size(), ' ');
        line += v;
        line += i < 4 ? ", " : "},";
    }
    return line + "  // k = " + std::to_string(k) + "\n";
}

// The given column that holds an entry, or nullptr.
const Coefficients* given(bool orphan, int sex, Target target, int family, int k) {
    for (const GivenColumn& g : givenColumns())
        if (g.orphan == orphan && g.sex == sex && g.target == target && g.family == family)
            return &g.entries[k - 1];
    return nullptr;
}

std::string familyBlock(const Coefficients* fitted, int entries, bool orphan, int sex,
                        Target target, int family) {
    std::string s = "   {  // " + std::string(kFamilyName[family - 1]);
    const bool isGiven = given(orphan, sex, target, family, 1) != nullptr;
    s += isGiven ? " (as published)\n" : "\n";
    for (int k = 1; k <= entries; ++k) {
        const Coefficients* g = given(orphan, sex, target, family, k);
        s += entryLine(g ? *g : fitted[k - 1], k);
    }
    return s + "   },\n";
}

constexpr std::string_view kHowMade = R"(//
// How the numbers were made (by tools/corresponding-e0, which writes this file; do not edit it by
// hand): for each model family 1-9 and sex, MATCH of this library builds the model tables with
// e(0) = 20, 21, ..., 80. Each table gives, for entry k, the survivorship S and its e(0) and e(20).
// For each whole K from the first above the largest of these life expectancies up to 200, b0 to b3
// are the least-squares fit of ln(K / e - 1) on 1, Y, Y^2 and Y^3; the K kept is the one whose
// curve has the least sum of squared differences from the tables' e. The numbers are rounded to
// five decimals and held as single-precision values. The columns marked "as published" are the
// values published with the method, which this fit reproduces (the same K, every b within 5e-5).
)";

}  // namespace

ModelTable modelTable(int family, int sex, double e0) {
    std::string label(8, ' '), lblave(8, ' ');
    std::int32_t nsex = sex, nreg = family, nparm = 4, nage = 0, nplt = 2, iopenf = 0, ierror = 0;
    double cmp = e0, cmp2 = 0, rnge = 0;
    std::vector<double> ave(18, 0.0), array(kAges * 9, 0.0), qres(19 * 9 * 50, 0.0),
        cmpval(50, 0.0);
    std::vector<std::int32_t> iqflag(50, 0);
    kalv::lib::MATCH(label, nsex, nreg, nparm, nage, cmp, cmp2, rnge, ave, array, nplt, qres,
                     cmpval, iqflag, lblave, iopenf, ierror);
    if (ierror != 0)
        throw std::runtime_error("MATCH refused family " + std::to_string(family) + ", sex " +
                                 std::to_string(sex) + ", e(0) " + std::to_string(e0) +
                                 " with code " + std::to_string(ierror));
    ModelTable t;
    t.e0 = array[0 + kAges * (kColE - 1)];
    t.e20 = array[20 + kAges * (kColE - 1)];
    for (int x = 0; x < kAges; ++x) t.l[x] = array[x + kAges * (kColL - 1)];
    return t;
}

std::vector<ModelTable> modelTables(int family, int sex) {
    std::vector<ModelTable> tables;
    for (int e0 = kLowestE0; e0 <= kHighestE0; ++e0) tables.push_back(modelTable(family, sex, e0));
    return tables;
}

double curve(const Coefficients& c, double s) { return curveAtY(c, std::log(s / (1 - s))); }

Coefficients fit(const std::vector<ModelTable>& tables, int from, int to, Target target) {
    std::vector<double> y, e;
    double largest = 0;
    for (const ModelTable& t : tables) {
        const double s = t.l[to] / t.l[from];
        y.push_back(std::log(s / (1 - s)));
        e.push_back(target == Target::E0 ? t.e0 : t.e20);
        largest = std::max(largest, e.back());
    }
    Coefficients best{};
    double bestSquares = INFINITY;
    std::vector<double> z(y.size());
    for (int k = static_cast<int>(std::floor(largest)) + 1; k <= kLargestK; ++k) {
        for (std::size_t i = 0; i < y.size(); ++i) z[i] = std::log(k / e[i] - 1);
        std::array<double, 4> b{};
        if (!cubicLeastSquares(y, z, b)) continue;
        const Coefficients c{b[0], b[1], b[2], b[3], double(k)};
        double squares = 0;
        for (std::size_t i = 0; i < y.size(); ++i) {
            const double d = curveAtY(c, y[i]) - e[i];
            squares += d * d;
        }
        if (squares < bestSquares) {
            bestSquares = squares;
            best = c;
        }
    }
    if (!(bestSquares < INFINITY)) throw std::runtime_error("no curve could be fitted");
    return best;
}

Tables fitAll() {
    Tables t{};
    for (int family = 1; family <= kFamilies; ++family)
        for (int sex = 1; sex <= 2; ++sex) {
            const std::vector<ModelTable> tables = modelTables(family, sex);
            for (Target target : {Target::E0, Target::E20}) {
                const int ti = static_cast<int>(target);
                for (int k = 1; k <= kWidowEntries; ++k)
                    t.widow[sex - 1][ti][family - 1][k - 1] =
                        fit(tables, widowFrom(), widowTo(k), target);
                if (sex == 2)
                    for (int k = 1; k <= kOrphanEntries; ++k)
                        t.orphan[ti][family - 1][k - 1] =
                            fit(tables, orphanFrom(), orphanTo(k), target);
            }
        }
    return t;
}

const std::vector<GivenColumn>& givenColumns() {
    static const std::vector<GivenColumn> columns = {
        {false,
         2,
         Target::E0,
         1,
         {{3.97879, -1.74714, 0.20098, -0.01116, 89},
          {2.71309, -1.38111, 0.15731, -0.00843, 94},
          {2.01889, -1.18575, 0.1285, -0.00693, 94},
          {1.56653, -1.07373, 0.1056, -0.00559, 93},
          {1.26274, -1.00923, 0.08753, -0.004, 93},
          {1.00465, -0.9676, 0.06983, -0.002, 93},
          {0.7499, -0.93941, 0.0521, 0.00058, 93},
          {0.48044, -0.91618, 0.0379, 0.00463, 94}}},
        {false,
         1,
         Target::E0,
         6,
         {{6.60705, -3.16505, 0.41893, -0.02204, 85},
          {4.15307, -2.37838, 0.33082, -0.01938, 85},
          {2.88995, -1.90917, 0.26933, -0.01594, 87},
          {2.07109, -1.58745, 0.22073, -0.01307, 88},
          {1.95238, -1.23201, 0.23903, -0.01683, 135},
          {1.99356, -0.94576, 0.20335, -0.01573, 200},
          {0.54907, -1.03226, 0.04286, 0.00502, 86},
          {0.17987, -0.99875, -0.0105, 0.01669, 86}}},
        {true,
         2,
         Target::E0,
         1,
         {{1.58061, -1.1596, 0.12304, -0.00675, 94},
          {1.2336, -1.09441, 0.10075, -0.00506, 93},
          {0.91926, -1.0426, 0.07908, -0.00234, 93},
          {0.59781, -0.99638, 0.06019, 0.00207, 94},
          {0.21977, -0.96647, 0.04426, 0.00642, 94},
          {-0.20186, -0.93221, 0.04212, 0.01133, 95},
          {-0.67116, -0.867, 0.05181, 0.01357, 96}}},
        {true,
         2,
         Target::E20,
         6,
         {{2.05161, -0.64256, 0.12733, -0.0095, 200},
          {1.84579, -0.53807, 0.1028, -0.00744, 200},
          {0.13484, -0.69979, 0.01204, 0.00442, 68},
          {-0.11007, -0.66218, -0.02541, 0.01129, 68},
          {-0.42423, -0.68142, -0.05182, 0.01508, 67},
          {-0.9042, -0.81644, -0.11697, -0.00331, 64},
          {-1.5146, -1.10869, -0.25288, -0.02944, 63}}},
    };
    return columns;
}

std::string widowSource(const Tables& tables) {
    std::string s =
        "// Corresponding life expectancies of WIDOW: for the sex estimated, the target e(0) or "
        "e(20),\n"
        "// the model family and entry k (survival from age 20 to age 20 + 5k), the numbers b0, "
        "b1, b2,\n"
        "// b3 and K of e = K / (1 + exp(b0 + b1 Y + b2 Y^2 + b3 Y^3)), Y = ln(S / (1 - S)).\n";
    s += kHowMade;
    s += "// clang-format off\n"
         "#include \"widow/widow_e0_coefficients.h\"\n\n"
         "namespace kalv::lib {\n\n"
         "const corresponding::Coefficients kWidowE0Coefficients[2][2][corresponding::kFamilies]"
         "[kWidowEntries] = {\n";
    for (int sex = 1; sex <= 2; ++sex) {
        s += std::string(" {  // ") + (sex == 1 ? "males" : "females") + "\n";
        for (Target target : {Target::E0, Target::E20}) {
            const int ti = static_cast<int>(target);
            s += std::string("  {  // ") + (ti == 0 ? "e(0)" : "e(20)") + "\n";
            for (int family = 1; family <= kFamilies; ++family)
                s += familyBlock(tables.widow[sex - 1][ti][family - 1], kWidowEntries, false, sex,
                                 target, family);
            s += "  },\n";
        }
        s += " },\n";
    }
    s += "};\n\n}  // namespace kalv::lib\n// clang-format on\n";
    return s;
}

std::string orphanSource(const Tables& tables) {
    std::string s =
        "// Corresponding life expectancies of ORPHAN: for the target e(0) or e(20), the model "
        "family\n"
        "// and entry k (female survival from age 25 to age 40 + 5k), the numbers b0, b1, b2, b3 "
        "and K\n"
        "// of e = K / (1 + exp(b0 + b1 Y + b2 Y^2 + b3 Y^3)), Y = ln(S / (1 - S)).\n";
    s += kHowMade;
    s += "// clang-format off\n"
         "#include \"orphan/orphan_e0_coefficients.h\"\n\n"
         "namespace kalv::lib {\n\n"
         "const corresponding::Coefficients kOrphanE0Coefficients[2][corresponding::kFamilies]"
         "[kOrphanEntries] = {\n";
    for (Target target : {Target::E0, Target::E20}) {
        const int ti = static_cast<int>(target);
        s += std::string("  {  // ") + (ti == 0 ? "e(0)" : "e(20)") + "\n";
        for (int family = 1; family <= kFamilies; ++family)
            s +=
                familyBlock(tables.orphan[ti][family - 1], kOrphanEntries, true, 2, target, family);
        s += "  },\n";
    }
    s += "};\n\n}  // namespace kalv::lib\n// clang-format on\n";
    return s;
}

}  // namespace kalv::tools::e0fit
