// The in-process classes the program creates, each with the file name of the library that
// serves it (beside the program, where start-up registers it from) and what that library is to
// the user.
#pragma once

#include <span>

#include "kalv/platform/com.h"

namespace kalv::app {

struct LibraryClass {
    const char* library;  // "Kalvlib4.so"
    const com::CLSID& clsid;
    const char* role;  // "the computation library"
};

// The computation library's class and the outside model-calculation component's.
const LibraryClass& Kalvlib4Class();
const LibraryClass& ModelCalcClass();
// Both, the library's first.
std::span<const LibraryClass> LibraryClasses();

// The registration command, built beside the program: "kalv-regsvr LIBRARY" registers the
// library's classes by the library's own DllRegisterServer.
inline constexpr const char* kRegistrationCommand = "kalv-regsvr";

}  // namespace kalv::app
