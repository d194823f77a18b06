// The methods' constants are single-precision values: the literal is rounded to float first and
// then widened, and that rounding is part of every result the reports print. single(0.95f)
// says so where a bare double(0.95f) would read like a slip.
#pragma once

namespace kalv::lib {

constexpr double single(float value) { return static_cast<double>(value); }

}  // namespace kalv::lib
