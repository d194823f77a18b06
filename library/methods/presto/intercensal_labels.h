// Label texts of the two intercensal methods, PRESTO and CENCT, blank-padded as they print them.
#pragma once

#include <array>
#include <string_view>

namespace kalv::lib::intercensal {

// Sex names by sex code 1-2 (a8); index 0 unused.
inline constexpr std::array<std::string_view, 3> kSexName = {"", " MALE   ", " FEMALE "};

// Letter of the matched column by column code 1-4 (m, q, l, e), printed a1; index 0 unused.
inline constexpr std::array<std::string_view, 5> kColumnLetter = {"", "M", "Q", "I", "E"};

// Month names by month 1-12 (a3); index 0 unused.
inline constexpr std::array<std::string_view, 13> kMonthName = {
    "", "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

}  // namespace kalv::lib::intercensal
