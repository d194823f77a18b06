/*
 * Keeps one computation per method in a table built on first use and indexed by method id minus
 * one; registering again replaces the earlier entry.
 */
#include <array>

#include "computation.h"

namespace kalv::lib {

namespace {

std::array<ComputationThunk, kMethodCount>& table() {
    static std::array<ComputationThunk, kMethodCount> computations{};
    return computations;
}

}  // namespace

bool registerComputation(MethodId id, ComputationThunk thunk) {
    table()[static_cast<int>(id) - 1] = thunk;
    return true;
}

ComputationThunk registeredComputation(MethodId id) { return table()[static_cast<int>(id) - 1]; }

}  // namespace kalv::lib
