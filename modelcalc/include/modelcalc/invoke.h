// Calls an IModelCalcLib method by its id with an argument list in parameter order, each entry
// the address the interface takes for that parameter (an int32_t*, double*, BSTR* or
// SAFEARRAY**). For drivers and tests that handle every method alike.
#pragma once

#include "modelcalc/imodelcalc.h"
#include "modelcalc/method_table.h"

namespace kalv::modelcalc {

#define KALV_MC_ARG_S(n) static_cast<BSTR*>(args[spec.indexOf(#n)])
#define KALV_MC_ARG_I(n) static_cast<std::int32_t*>(args[spec.indexOf(#n)])
#define KALV_MC_ARG_D(n) static_cast<double*>(args[spec.indexOf(#n)])
#define KALV_MC_ARG_R(n, ...) static_cast<SAFEARRAY**>(args[spec.indexOf(#n)])
#define KALV_MC_ARG_N(n, ...) static_cast<SAFEARRAY**>(args[spec.indexOf(#n)])

inline HRESULT invokeMethod(IModelCalcLib& object, MethodId id, void* const* args) {
    switch (id) {
#define KALV_METHOD(slot, name, params)                           \
    case MethodId::name: {                                        \
        [[maybe_unused]] const MethodSpec& spec = methodSpec(id); \
        return object.name(KALV_FOR_EACH(KALV_MC_ARG_, params));  \
    }
#define KALV_RESERVED(slot)
#include "modelcalc/methods.def"
#undef KALV_METHOD
#undef KALV_RESERVED
    }
    return com::E_NOTIMPL;
}

}  // namespace kalv::modelcalc
