// The parameter lists of IModelCalcLib's methods as data, generated from methods.def in the
// form the library's parameter tables take.
#pragma once

#include <span>
#include <string_view>

#include "kalvlib4/method_table.h"

namespace kalv::modelcalc {

using lib::ParamKind;
using lib::ParamSpec;

// A method's slot in the method table after IUnknown's operations.
enum class MethodId {
#define KALV_METHOD(slot, name, params) name = slot,
#define KALV_RESERVED(slot)
#include "modelcalc/methods.def"
#undef KALV_METHOD
#undef KALV_RESERVED
};
constexpr int kMethodCount = 3;

namespace detail {
#define KALV_METHOD(slot, name, params) \
    inline constexpr ParamSpec params_##name[] = {KALV_FOR_EACH(KALV_SPEC_, params)};
#define KALV_RESERVED(slot)
#include "modelcalc/methods.def"
#undef KALV_METHOD
#undef KALV_RESERVED
}  // namespace detail

using MethodSpec = lib::MethodSpecOf<MethodId>;

inline constexpr MethodSpec kMethods[kMethodCount] = {
#define KALV_METHOD(slot, name, params) MethodSpec{MethodId::name, #name, detail::params_##name},
#define KALV_RESERVED(slot)
#include "modelcalc/methods.def"
#undef KALV_METHOD
#undef KALV_RESERVED
};

constexpr const MethodSpec& methodSpec(MethodId id) {
    for (const auto& m : kMethods)
        if (m.id == id) return m;
    return kMethods[0];
}

// The method of that name, or nullptr.
constexpr const MethodSpec* findMethod(std::string_view name) {
    for (const auto& m : kMethods)
        if (m.name == name) return &m;
    return nullptr;
}

}  // namespace kalv::modelcalc
