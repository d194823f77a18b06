// Texts that the component's reports share.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kalv::modelcalc {

// The New families 1-9 by name, printed a15; index 0 unused.
inline constexpr std::array<std::string_view, 10> kFamilyName = {
    "",        "LATIN AMERICAN", "CHILEAN", "SOUTH ASIAN", "FAR EAST ASIAN",
    "GENERAL", "WEST",           "NORTH",   "EAST",        "SOUTH"};

// Sex names by sex code 1-3; index 0 unused.
inline constexpr std::array<std::string_view, 4> kSexName = {"", "MALE", "FEMALE", "BOTH SEXES"};

// How an indicator reads in a report: "E(0)", "I(5)", "Q(15,45)", "M(60,5)".
inline std::string indicatorText(int column, int age, int width) {
    static constexpr std::array<std::string_view, 5> kLetter = {"", "M", "Q", "I", "E"};
    std::string text(kLetter[static_cast<std::size_t>(column)]);
    text += "(" + std::to_string(age);
    if ((column == 1 || column == 2) && width != 0) text += "," + std::to_string(width);
    return text + ")";
}

}  // namespace kalv::modelcalc
