// The computation library as a run procedure uses it: the library object, created by class id
// just before the first call and released at the end of the procedure; the fixed-size arrays
// passed to its methods; the title argument; and the check of each call's result.
//
//     Kalvlib4Object lib = Kalvlib4Object::Create();
//     CheckCall(lib->ICM(LABEL.slot(), QXMX.ref(), SLX.ref(), &NPLT, T.ref(), QS.ref(),
//                        &IOPENF, &IERROR));
//     ...
//     lib.Release();
//
// How the object is made can be replaced (SetKalvlib4Factory), so that tests hand the run
// procedures an object of their own and the benchmark one made without the registry.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>

#include "kalv/platform/bstr.h"
#include "kalv/platform/com.h"
#include "kalv/platform/safearray.h"
#include "run/run_report.h"
#include "kalvlib4/kalvlib4.h"

namespace kalv::app {

class Worksheet;

// The library's class and interface identifiers. The program does not link the library, so it
// holds its own copy of them.
extern const com::CLSID kClsidKalvlib4;  // {81EB6023-B8DC-11D5-98E0-00B0D0C5236B}
extern const com::IID kIidKalvlib4;      // {81EB6024-B8DC-11D5-98E0-00B0D0C5236B}

// Makes one library object: stores an IKalvlib4 reference in *object and returns the result.
using Kalvlib4Factory = std::function<com::HRESULT(void** object)>;
// Replaces the factory; an empty one goes back to creation by class id through the registry.
// Returns the factory it replaced (empty for the registry).
Kalvlib4Factory SetKalvlib4Factory(Kalvlib4Factory factory);

// Error 429 (the library object cannot be created).
inline constexpr int kCannotCreateObject = 429;

// One reference to the library object; released by Release() or when it goes.
class Kalvlib4Object {
  public:
    // Raises 429 when no object can be made (the class is not registered, its library does
    // not load, or it refuses), as CreateLibraryObject says it.
    static Kalvlib4Object Create();

    Kalvlib4Object(Kalvlib4Object&&) = default;
    Kalvlib4Object& operator=(Kalvlib4Object&&) = default;

    // Raises 91 after Release().
    lib::IKalvlib4* operator->() const;
    void Release() { object_.reset(); }

  private:
    Kalvlib4Object() = default;
    // Says what the calls made of their report files as it lets the object go.
    ReportingReference<lib::IKalvlib4> object_;
};

// A failure result of a method call becomes a run-time error: E_INVALIDARG (an array of the
// wrong rank or size) is 5, E_OUTOFMEMORY 7, any other failure the result itself as the error
// number with the description "Automation error".
void CheckCall(com::HRESULT result);

// An array passed to the library: 8-byte reals or 4-byte integers of fixed extents, all zero
// when made, indexed from 1 with the first index running fastest. An index outside the extents
// is error 9 (Subscript out of range).
template <class T>
class LibraryArray {
  public:
    explicit LibraryArray(std::uint32_t n1) : LibraryArray(Extents{}, {n1}) {}
    LibraryArray(std::uint32_t n1, std::uint32_t n2) : LibraryArray(Extents{}, {n1, n2}) {}
    LibraryArray(std::uint32_t n1, std::uint32_t n2, std::uint32_t n3)
        : LibraryArray(Extents{}, {n1, n2, n3}) {}

    T& operator()(int i) { return data_()[offset(i, 1, 1)]; }
    T& operator()(int i, int j) { return data_()[offset(i, j, 1)]; }
    T& operator()(int i, int j, int k) { return data_()[offset(i, j, k)]; }
    T operator()(int i) const { return data_()[offset(i, 1, 1)]; }
    T operator()(int i, int j) const { return data_()[offset(i, j, 1)]; }
    T operator()(int i, int j, int k) const { return data_()[offset(i, j, k)]; }

    // Every element, first index fastest.
    std::span<T> elements() const { return data_(); }
    // What the interface method takes: the address of the caller's array reference.
    com::SAFEARRAY** ref() { return array_.ref(); }

  private:
    struct Extents {};
    LibraryArray(Extents, std::initializer_list<std::uint32_t> extents);
    std::span<T> data_() const { return array_.data(); }
    std::size_t offset(int i, int j, int k) const;

    com::SafeArrayOf<T> array_;
    std::uint32_t n1_ = 1, n2_ = 1, n3_ = 1;
};

using RealArray = LibraryArray<double>;
using IntegerArray = LibraryArray<std::int32_t>;

extern template class LibraryArray<double>;
extern template class LibraryArray<std::int32_t>;

// The title argument LABEL: the text of the title cell (1, 1) followed by 80 blanks, untrimmed.
com::BStr TitleArgument(const Worksheet& ws);
// A text as a string argument.
com::BStr StringArgument(const QString& text);

}  // namespace kalv::app
