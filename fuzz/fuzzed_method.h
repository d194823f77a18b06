// The method a fuzz harness drives: each harness program defines it in a file of its own, so
// that the harness's code is compiled once for all of them.
#pragma once

// Declared, not defined: a harness's own file compiles without the parameter lists.
namespace kalv::lib {
enum class MethodId;
}  // namespace kalv::lib

namespace kalv::fuzz {

extern const kalv::lib::MethodId kFuzzedMethod;

}  // namespace kalv::fuzz
