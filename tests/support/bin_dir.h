// The build's folder of programs and libraries (KALV_BIN_DIR, a compile definition of every
// test program), which the end-to-end tests run and register.
#pragma once

#include <string>

namespace kalv::test {

inline const std::string kBin = KALV_BIN_DIR;

}  // namespace kalv::test
