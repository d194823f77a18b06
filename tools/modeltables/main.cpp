// kalv-modeltables FOLDER
//
// Builds the New families' model life tables from the library and writes "MLTQMA.csv" and
// "qtables.txt" into FOLDER (the copies under data/ are made this way).
#include <cstdio>
#include <exception>
#include <string>

#include "kalv/platform/write_target.h"
#include "model_tables.h"

namespace {

// Replaces the file whole, never through what another user put on its path; says why not.
bool writeFile(const std::string& path, const std::string& text) {
    const kalv::paths::Replaced replaced = kalv::paths::ReplaceWholeFile(path, text);
    if (replaced.ok()) return true;
    std::fprintf(stderr, "kalv-modeltables: cannot write %s: %s\n", replaced.path.c_str(),
                 kalv::paths::WhyNotWritten(replaced.error, replaced.refusal).c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kalv-modeltables FOLDER\n");
        return 2;
    }
    try {
        const kalv::modeltables::TableSet tables = kalv::modeltables::generate();
        const std::string folder = std::string(argv[1]) + '/';
        const bool written =
            writeFile(folder + "MLTQMA.csv", kalv::modeltables::mltqmaText(tables)) &&
            writeFile(folder + "qtables.txt", kalv::modeltables::qtablesText(tables));
        return written ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kalv-modeltables: %s\n", e.what());
        return 1;
    }
}
