// Number texts written into a small character buffer, for the output paths that write many
// numbers (the batch CSV rows): the same texts as Str, without building strings.
#pragma once

#include <string_view>

namespace kalv::app {

// A number text of at most 24 characters, held in place.
struct NumberChars {
    std::string_view view() const { return {chars, std::size_t(size)}; }

    char chars[32];
    int size = 0;
};

// The text Str gives for the value: " 100", " .987", "-.5", " 1E-05".
NumberChars strChars(double value);
// The text Str gives for the value rounded to the decimals (halves to even, as roundHalfEven).
NumberChars roundedStrChars(double value, int decimals);

}  // namespace kalv::app
