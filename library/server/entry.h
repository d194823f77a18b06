// The one entry routine behind all 22 interface methods: it checks and gains access to the
// arrays, turns the strings into fixed-length 8-bit text, calls the computation with the
// caller's own memory, and gives the strings back.
#pragma once

#include <span>

#include "computation.h"
#include "kalvlib4/kalvlib4.h"
#include "kalvlib4/method_table.h"

namespace kalv::lib {

// args holds, in parameter order, what the interface method received for each parameter.
HRESULT runEntry(MethodId id, void* const* args);

// The same routine for a method of another interface built on these conventions: its
// parameter list and its computation (nullptr answers E_NOTIMPL).
HRESULT runEntry(std::span<const ParamSpec> params, ComputationThunk computation,
                 void* const* args);

}  // namespace kalv::lib
