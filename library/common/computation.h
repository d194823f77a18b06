// How a method's computation plugs into the library: a plain C++ function over the method's
// parameters (std::span<char> for a string's fixed-length text, int32_t& and double& for
// scalars, std::span<double> and std::span<int32_t> over an array's whole data), registered
// once with KALV_REGISTER_COMPUTATION(NAME, function). The entry calls it with the caller's
// own memory after its checks; a method whose computation is not registered answers E_NOTIMPL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>

#include "kalvlib4/method_table.h"

namespace kalv::lib {

// One parameter as the entry hands it over: a string's text and length, a scalar's address, or
// an array's data and element count.
struct ResolvedArg {
    void* data = nullptr;
    std::size_t count = 0;
};

using ComputationThunk = void (*)(const ResolvedArg* args);

bool registerComputation(MethodId id, ComputationThunk thunk);
// nullptr while the method is not built.
ComputationThunk registeredComputation(MethodId id);

namespace detail {

template <class T>
struct ArgTraits;
template <>
struct ArgTraits<std::span<char>> {
    static constexpr ParamKind kind = ParamKind::String;
    static std::span<char> get(const ResolvedArg& a) {
        return {static_cast<char*>(a.data), a.count};
    }
};
template <>
struct ArgTraits<std::int32_t&> {
    static constexpr ParamKind kind = ParamKind::Integer;
    static std::int32_t& get(const ResolvedArg& a) { return *static_cast<std::int32_t*>(a.data); }
};
template <>
struct ArgTraits<double&> {
    static constexpr ParamKind kind = ParamKind::Real;
    static double& get(const ResolvedArg& a) { return *static_cast<double*>(a.data); }
};
template <>
struct ArgTraits<std::span<double>> {
    static constexpr ParamKind kind = ParamKind::RealArray;
    static std::span<double> get(const ResolvedArg& a) {
        return {static_cast<double*>(a.data), a.count};
    }
};
template <>
struct ArgTraits<std::span<std::int32_t>> {
    static constexpr ParamKind kind = ParamKind::IntegerArray;
    static std::span<std::int32_t> get(const ResolvedArg& a) {
        return {static_cast<std::int32_t*>(a.data), a.count};
    }
};

template <class... P>
consteval bool signatureMatches(MethodId id, void (*)(P...)) {
    const MethodSpec& spec = methodSpec(id);
    if (spec.params.size() != sizeof...(P)) return false;
    ParamKind kinds[] = {ArgTraits<P>::kind...};
    for (std::size_t i = 0; i < sizeof...(P); ++i)
        if (kinds[i] != spec.params[i].kind) return false;
    return true;
}

template <class... P, std::size_t... I>
void callWith(void (*fn)(P...), const ResolvedArg* args, std::index_sequence<I...>) {
    fn(ArgTraits<P>::get(args[I])...);
}

template <auto Fn>
void thunk(const ResolvedArg* args) {
    [&]<class... P>(void (*fn)(P...)) { callWith(fn, args, std::index_sequence_for<P...>{}); }(Fn);
}

}  // namespace detail

}  // namespace kalv::lib

// Registers FN as the computation of method NAME; the build fails when FN's parameters do not
// match the method's parameter list.
#define KALV_REGISTER_COMPUTATION(NAME, FN)                                                       \
    static_assert(::kalv::lib::detail::signatureMatches(::kalv::lib::MethodId::NAME, &FN),        \
                  "the computation's parameters differ from the method's parameter list");        \
    [[maybe_unused]] static const bool kalv_registered_##NAME = ::kalv::lib::registerComputation( \
        ::kalv::lib::MethodId::NAME, &::kalv::lib::detail::thunk<&FN>)
