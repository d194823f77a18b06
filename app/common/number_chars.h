// Number texts written into a small character buffer, for the output paths that write many
// numbers (the batch CSV rows): the same texts as Str, without building strings.
#pragma once

#include <string_view>

namespace kalv::app {

// A number text of at most 24 characters, held in place.
class NumberChars {
  public:
    std::string_view view() const { return {chars_, std::size_t(size_)}; }

  private:
    friend NumberChars strChars(double value);
    friend NumberChars roundedStrChars(double value, int decimals);
    char chars_[32];
    int size_ = 0;
};

// The text Str gives for the value: " 100", " .987", "-.5", " 1E-05".
NumberChars strChars(double value);
// The text Str gives for the value rounded to the decimals (halves to even, as roundHalfEven).
NumberChars roundedStrChars(double value, int decimals);

}  // namespace kalv::app
