// The pieces that WIDOW and ORPHAN share: the life expectancies that correspond to a
// survivorship in each model family, the reference date of a time before the survey, and the two
// report tables of corresponding life expectancies.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace kalv::lib::corresponding {

// b0, b1, b2, b3 and K of e = K / (1 + exp(b0 + b1 Y + b2 Y^2 + b3 Y^3)), Y = ln(S / (1 - S)),
// held as single-precision values and widened when used.
using Coefficients = std::array<float, 5>;

inline constexpr int kFamilies = 9;

// The curve's value at survivorship s (0 < s < 1).
double lifeExpectancy(double s, const Coefficients& c);

// Range flag of a family: 0 inside the range, 1 below it ("LT"), 2 above it ("GT").
enum Flag : std::int32_t { kInside = 0, kBelow = 1, kAbove = 2 };

struct Expectancies {
    Flag flag;
    double e0, e20;
};

// e(0) from the e(0) curve; outside 20 to 80 both values are the flag's stand-in (19.98 or
// 80.02), inside e(20) comes from the e(20) curve.
Expectancies lifeExpectancies(double s, const Coefficients& e0, const Coefficients& e20);

// The flag's text, printed a3.
std::string_view flagText(Flag flag);

// Month name of month 1-12, four characters with a trailing blank.
std::string_view monthName(int month);

struct Date {
    std::int32_t year;
    std::int32_t month;
};

// The date t years before a survey held in MONTH of NYEAR (the survey taken as the middle of its
// month). False when the date's year does not fit a 4-byte integer (t not finite or absurdly
// large): such a group gets no date.
bool referenceDate(std::int32_t MONTH, std::int32_t NYEAR, double t, Date& date);

// One line of the tables: respondents aged lower-upper, their reference date when dated, and by
// family the flag, e(20) and e(0).
struct GroupLine {
    int lower = 0, upper = 0;
    bool dated = false;
    Date date{};
    std::array<Flag, kFamilies> flag{};
    std::array<double, kFamilies> e20{}, e0{};
};

// Writes the e(20) title and lines and the e(0) title and lines; the dated groups come first,
// in the order given, then the undated ones.
void writeTables(std::string_view e20Title, std::string_view e0Title,
                 std::span<const GroupLine> lines);

}  // namespace kalv::lib::corresponding
