/*
 * Turns a survivorship into the e(0) and e(20) of a model family through a cubic in its logit, and
 * flags e(0) values outside 20 to 80. It also dates a time before a survey and prints the two
 * tables of corresponding life expectancies that WIDOW and ORPHAN share.
 */
#include "widow/corresponding.h"

#include <cmath>
#include <vector>

#include "report.h"
#include "single_precision.h"

namespace kalv::lib::corresponding {

namespace {

// Life expectancies at birth outside 20 to 80 lie beyond the model families' range; the
// stand-ins print as 20.0 and 80.0 beside the flag.
constexpr double kLowestE0 = 20.0;
constexpr double kHighestE0 = 80.0;
const double kBelowStandIn = single(19.98f);
const double kAboveStandIn = single(80.02f);

constexpr std::array<std::string_view, 12> kMonthName = {
    "JAN ", "FEB ", "MAR ", "APR ", "MAY ", "JUN ", "JUL ", "AUG ", "SEP ", "OCT ", "NOV ", "DEC "};

constexpr std::string_view kDatedLine =
    R"L(b3 i2 "-" i2 b9 a4 i4 b6 a3 f4.1 4(b4 a3 f4.1) b4 a3 f4.1 3(b4 a3 f4.1))L";
constexpr std::string_view kUndatedLine =
    R"L(b3 i2 "-" i2 b13 "XXXX" b6 a3 f4.1 4(b4 a3 f4.1) b4 a3 f4.1 3(b4 a3 f4.1))L";

void writeLine(const GroupLine& g, const std::array<double, kFamilies>& e) {
    std::vector<report::Value> v{g.lower, g.upper};
    if (g.dated) {
        v.emplace_back(monthName(g.date.month));
        v.emplace_back(g.date.year);
    }
    for (int j = 0; j < kFamilies; ++j) {
        v.emplace_back(flagText(g.flag[j]));
        v.emplace_back(e[j]);
    }
    report::write(g.dated ? kDatedLine : kUndatedLine, v);
}

// The member pointer picks the e(20) or the e(0) column; two passes put every dated line before
// every undated one.
void writeLines(std::span<const GroupLine> lines, std::array<double, kFamilies> GroupLine::*e) {
    for (const GroupLine& g : lines)
        if (g.dated) writeLine(g, g.*e);
    for (const GroupLine& g : lines)
        if (!g.dated) writeLine(g, g.*e);
}

}  // namespace

double lifeExpectancy(double s, const Coefficients& c) {
    // y is the logit of s, defined only for 0 < s < 1.
    const double y = std::log(s / (1 - s));
    const double b0 = c[0], b1 = c[1], b2 = c[2], b3 = c[3], k = c[4];
    return k / (1 + std::exp(b0 + b1 * y + b2 * y * y + b3 * y * y * y));
}

Expectancies lifeExpectancies(double s, const Coefficients& e0, const Coefficients& e20) {
    // e(20) is evaluated only when e(0) lies within range.
    const double e = lifeExpectancy(s, e0);
    if (e < kLowestE0) return {kBelow, kBelowStandIn, kBelowStandIn};
    if (e > kHighestE0) return {kAbove, kAboveStandIn, kAboveStandIn};
    return {kInside, e, lifeExpectancy(s, e20)};
}

std::string_view flagText(Flag flag) {
    switch (flag) {
        case kBelow:
            return "LT";
        case kAbove:
            return "GT";
        default:
            return "  ";
    }
}

// Indexes by month - 1, so month must be 1 to 12.
std::string_view monthName(int month) { return kMonthName[month - 1]; }

bool referenceDate(std::int32_t MONTH, std::int32_t NYEAR, double t, Date& date) {
    // A survey in June 1990 sits at 1990.4583. With t = 5.2 the date is 1985.2583, giving year
    // 1985, and m = 12·0.2583 + 1 ≈ 4.1 gives month 4.
    const double survey = NYEAR + (MONTH - 0.5) / 12;
    const double r = survey - t;
    // A year that a 4-byte integer cannot hold has no meaning as a date.
    if (!(r > -2147483648.0 && r < 2147483648.0)) return false;
    date.year = static_cast<std::int32_t>(r);
    double m = 12 * (r - date.year) + 1;
    int month = static_cast<int>(m);
    // The clamps keep the month inside the name table.
    if (month < 1) month = 1;
    if (month > 12) month = 12;
    date.month = month;
    return true;
}

void writeTables(std::string_view e20Title, std::string_view e0Title,
                 std::span<const GroupLine> lines) {
    report::write(e20Title);
    writeLines(lines, &GroupLine::e20);
    report::write(e0Title);
    writeLines(lines, &GroupLine::e0);
}

}  // namespace kalv::lib::corresponding
