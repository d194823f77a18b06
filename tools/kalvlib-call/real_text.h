// A real number as kalvlib-call prints it: 17 significant digits, the shortest of the fixed and
// exponent forms as "%.17g" chooses, so that reading the text back gives the same number.
#pragma once

#include <charconv>
#include <string>

namespace kalv::tools {

inline void appendRealText(std::string& out, double v) {
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 17);
    out.append(buf, r.ptr);
}

}  // namespace kalv::tools
