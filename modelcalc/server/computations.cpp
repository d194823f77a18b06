// The computations behind the methods, each checked at compile time against its parameter
// list.
#include <utility>

#include "combinx.h"
#include "component_state.h"
#include "matchx.h"
#include "qfivex.h"

namespace kalv::modelcalc {

namespace {

// Compares, at compile time, the routine's parameter count and each parameter's kind with the
// method's MethodSpec; the static_asserts below stop the build on any mismatch, so the method
// table and the routine stay in step.
template <class... P>
consteval bool signatureMatches(MethodId id, void (*)(P...)) {
    const MethodSpec& spec = methodSpec(id);
    if (spec.params.size() != sizeof...(P)) return false;
    ParamKind kinds[] = {lib::detail::ArgTraits<P>::kind...};
    for (std::size_t i = 0; i < sizeof...(P); ++i)
        if (kinds[i] != spec.params[i].kind) return false;
    return true;
}

static_assert(signatureMatches(MethodId::QFIVEX, &QFIVEX));
static_assert(signatureMatches(MethodId::MATCHX, &MATCHX));
static_assert(signatureMatches(MethodId::COMBINX, &COMBINX));

}  // namespace

// Each thunk is instantiated for its own routine; an id outside these cases gives nullptr, which
// object.cpp hands on to runEntry.
lib::ComputationThunk computationOf(MethodId id) {
    switch (id) {
        case MethodId::QFIVEX:
            return &lib::detail::thunk<&QFIVEX>;
        case MethodId::MATCHX:
            return &lib::detail::thunk<&MATCHX>;
        case MethodId::COMBINX:
            return &lib::detail::thunk<&COMBINX>;
    }
    return nullptr;
}

}  // namespace kalv::modelcalc
