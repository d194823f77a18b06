// corresponding-e0 WIDOW_FILE ORPHAN_FILE
//
// Fits the coefficient tables of the life expectancies that correspond to a survivorship, for
// WIDOW and ORPHAN, to the model life tables of this library, and writes them as the source files
// of the library's data (library/methods/widow/widow_e0_coefficients.cpp and
// library/methods/orphan/orphan_e0_coefficients.cpp). The program never runs it; after a change
// to the model tables, run it and commit the files it writes.
#include <cstdio>
#include <exception>
#include <string>

#include "corresponding_e0.h"
#include "kalv/platform/write_target.h"

namespace {

// Replaces the file whole, never through what another user put on its path; says why not.
bool writeText(const char* path, const std::string& text) {
    const kalv::paths::Replaced replaced = kalv::paths::ReplaceWholeFile(path, text);
    if (replaced.ok()) return true;
    std::fprintf(stderr, "corresponding-e0: cannot write %s: %s\n", replaced.path.c_str(),
                 kalv::paths::WhyNotWritten(replaced.error, replaced.refusal).c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: corresponding-e0 WIDOW_FILE ORPHAN_FILE\n");
        return 2;
    }
    try {
        const kalv::tools::e0fit::Tables tables = kalv::tools::e0fit::fitAll();
        if (!writeText(argv[1], kalv::tools::e0fit::widowSource(tables))) return 1;
        if (!writeText(argv[2], kalv::tools::e0fit::orphanSource(tables))) return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corresponding-e0: %s\n", e.what());
        return 1;
    }
    return 0;
}
