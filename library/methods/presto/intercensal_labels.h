// Label texts of the two intercensal methods, PRESTO and CENCT, blank-padded as they print them.
#pragma once

#include <array>
#include <string_view>

namespace kalv::lib::intercensal {

// Family print names of families 1-9, two 8-character halves (2*a8); entry 0 is CENCT's name of
// the caller's own table.
inline constexpr std::array<std::array<std::string_view, 2>, 10> kFamilyName = {{
    {" EMPIRIC", "AL TABLE"},
    {" LATIN A", "MERICAN "},
    {" CHILEAN", "        "},
    {" SOUTH A", "SIAN    "},
    {" FAR EAS", "TERN    "},
    {" GENERAL", "        "},
    {" WEST   ", "        "},
    {" NORTH  ", "        "},
    {" EAST   ", "        "},
    {" SOUTH  ", "        "},
}};

// Sex names by sex code 1-2 (a8); index 0 unused.
inline constexpr std::array<std::string_view, 3> kSexName = {"", " MALE   ", " FEMALE "};

// Letter of the matched column by column code 1-4 (m, q, l, e), printed a1; index 0 unused.
inline constexpr std::array<std::string_view, 5> kColumnLetter = {"", "M", "Q", "I", "E"};

// Month names by month 1-12 (a3); index 0 unused.
inline constexpr std::array<std::string_view, 13> kMonthName = {
    "", "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

}  // namespace kalv::lib::intercensal
