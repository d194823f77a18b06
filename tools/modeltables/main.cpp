// kalv-modeltables FOLDER
//
// Builds the New families' model life tables from the library and writes "MLTQMA.csv" and
// "qtables.txt" into FOLDER (the copies under data/ are made this way).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "model_tables.h"

namespace {

bool writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) std::fprintf(stderr, "kalv-modeltables: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kalv-modeltables FOLDER\n");
        return 2;
    }
    try {
        const kalv::modeltables::TableSet tables = kalv::modeltables::generate();
        const std::filesystem::path folder = argv[1];
        const bool written =
            writeFile(folder / "MLTQMA.csv", kalv::modeltables::mltqmaText(tables)) &&
            writeFile(folder / "qtables.txt", kalv::modeltables::qtablesText(tables));
        return written ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kalv-modeltables: %s\n", e.what());
        return 1;
    }
}
