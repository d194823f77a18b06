// The number of the run-time error a piece of code raises.
#pragma once

#include <functional>

#include "common/run_error.h"

namespace kalv::test {

// 0 when the code raises none.
inline int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const app::RunError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace kalv::test
