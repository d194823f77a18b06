// Label texts that the model-life-table methods print, blank-padded exactly as they print them.
#pragma once

#include <array>
#include <string_view>

namespace kalv::report {

// Family names by family code 0-9, two 8-character halves printed side by side (2*a8).
inline constexpr std::array<std::array<std::string_view, 2>, 10> kFamilyName = {{
    {" EMPIRIC", "AL      "},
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

// The name of a caller's own table where a report calls it a table rather than a pattern
// (the intercensal methods and the projection).
inline constexpr std::array<std::string_view, 2> kEmpiricalTableName = {" EMPIRIC", "AL TABLE"};

// The two halves of a family's print name, family 0 named as a table.
constexpr const std::array<std::string_view, 2>& tableFamilyName(int family) {
    return family == 0 ? kEmpiricalTableName : kFamilyName[family];
}

// Model system names, index 1 for families 1-5 and 2 for families 6-9 (printed a8 a7).
inline constexpr std::array<std::array<std::string_view, 2>, 3> kModelSystemName = {{
    {"", ""},
    {"ORVANTA ", "        "},
    {"COALE & ", "DEMENY  "},
}};

// The model system of family 1-9: the Orvanta patterns are families 1-5, the Coale-Demeny
// regions 6-9.
constexpr const std::array<std::string_view, 2>& modelSystemName(int family) {
    return kModelSystemName[family <= 5 ? 1 : 2];
}

// Sex names by sex code 1-2 (printed a8); index 0 unused.
inline constexpr std::array<std::string_view, 3> kSexName = {"", "  MALE  ", " FEMALE "};

// Letter of the matched column by column code 1-4 (m, q, l, e), stored in 4 characters and
// printed a1; index 0 unused.
inline constexpr std::array<std::string_view, 5> kColumnLetter = {"", "M   ", "Q   ", "I   ",
                                                                  "E   "};

}  // namespace kalv::report
