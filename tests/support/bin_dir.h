// The build's folder of programs and libraries (KALV_BIN_DIR, a compile definition of every
// test program), which the end-to-end tests run and register.
#pragma once

#include <cstdlib>
#include <string>

namespace kalv::test {

inline const std::string kBin = KALV_BIN_DIR;

// Registers the built library `library` ("Kalvlib4.so") with the registration command, into
// the registry $KALVENO_REGISTRY names: whether it succeeded.
inline bool RegisterBuiltLibrary(const std::string& library) {
    return std::system((kBin + "/kalv-regsvr " + kBin + "/" + library + " >/dev/null").c_str()) ==
           0;
}

}  // namespace kalv::test
