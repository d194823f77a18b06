// The parameter lists of the 22 methods as data, generated from methods.def.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "kalvlib4/foreach.h"

namespace kalv::lib {

// The five kinds match the letters S, I, D, R and N of methods.def, through the KALV_SPEC_ macros
// below.
enum class ParamKind { String, Integer, Real, RealArray, IntegerArray };

struct ParamSpec {
    std::string_view name;
    ParamKind kind;
    int rank = 0;  // 0 for strings and scalars
    // Only the first rank extents are used; the unused ones stay 0.
    std::array<int, 4> extents{};

    // Multiplies the first rank extents, so extents {8, 8, 0, 0} with rank 2 give 64. A string or
    // scalar, with rank 0, gives 1.
    constexpr std::size_t elementCount() const {
        std::size_t n = 1;
        for (int d = 0; d < rank; ++d) n *= static_cast<std::size_t>(extents[d]);
        return n;
    }
    constexpr bool isArray() const {
        return kind == ParamKind::RealArray || kind == ParamKind::IntegerArray;
    }
};

constexpr ParamSpec arrayParam(std::string_view name, ParamKind kind, int e1, int e2 = 0,
                               int e3 = 0, int e4 = 0) {
    // The rank is the position of the last nonzero extent, checked from e4 down, and it is at
    // least 1. arrayParam("A", RealArray, 8, 8) gives rank 2 with extents {8, 8, 0, 0}.
    return ParamSpec{name, kind, e4 ? 4 : e3 ? 3 : e2 ? 2 : 1, {e1, e2, e3, e4}};
}

#define KALV_SPEC_S(n) \
    ParamSpec { #n, ParamKind::String }
#define KALV_SPEC_I(n) \
    ParamSpec { #n, ParamKind::Integer }
#define KALV_SPEC_D(n) \
    ParamSpec { #n, ParamKind::Real }
#define KALV_SPEC_R(n, ...) arrayParam(#n, ParamKind::RealArray, __VA_ARGS__)
#define KALV_SPEC_N(n, ...) arrayParam(#n, ParamKind::IntegerArray, __VA_ARGS__)

// One method of an interface: its id, name and parameter list.
template <class Id>
struct MethodSpecOf {
    Id id;
    std::string_view name;
    std::span<const ParamSpec> params;

    // The position of a parameter by name, or -1.
    constexpr int indexOf(std::string_view param) const {
        for (std::size_t i = 0; i < params.size(); ++i)
            if (params[i].name == param) return static_cast<int>(i);
        return -1;
    }
};

// Each id's value is the index column of methods.def. methodSpec relies on these running 1, 2, ...
// in the order the file lists the methods.
enum class MethodId {
#define KALV_METHOD(index, name, params) name = index,
#include "kalvlib4/methods.def"
#undef KALV_METHOD
};
// Must equal the number of entries in methods.def, since kMethods is sized by it.
constexpr int kMethodCount = 22;

namespace detail {
// One static ParamSpec array per method, named params_<name>, which the span of each kMethods
// entry refers to.
#define KALV_METHOD(index, name, params) \
    inline constexpr ParamSpec params_##name[] = {KALV_FOR_EACH(KALV_SPEC_, params)};
#include "kalvlib4/methods.def"
#undef KALV_METHOD
}  // namespace detail

using MethodSpec = MethodSpecOf<MethodId>;

inline constexpr MethodSpec kMethods[kMethodCount] = {
#define KALV_METHOD(index, name, params) MethodSpec{MethodId::name, #name, detail::params_##name},
#include "kalvlib4/methods.def"
#undef KALV_METHOD
};

// Subtracting 1 turns an id of 1 to 22 into its position in kMethods. Any other id indexes outside
// the table.
constexpr const MethodSpec& methodSpec(MethodId id) { return kMethods[static_cast<int>(id) - 1]; }

// The method of that name, or nullptr.
constexpr const MethodSpec* findMethod(std::string_view name) {
    // Searches in methods.def order and returns the first entry whose name matches exactly, case
    // included.
    for (const auto& m : kMethods)
        if (m.name == name) return &m;
    return nullptr;
}

}  // namespace kalv::lib
