// What a test runs or reads as another user, from a folder that user may enter. The checkout,
// and the build in it, may lie in a folder only its owner may enter (a home of mode 0700), so a
// build's program or library and a source tree's fixture that another user runs, loads or reads
// is copied first, by the test, into a scratch folder of the test program's own that every user
// may enter. The copies are made before the test takes the other user's identity (that user
// could not read the originals) and go with the test program.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "temp_dir.h"

namespace kalv::test {

class OpenCopies {
  public:
    OpenCopies() { open(dir_.path()); }

    // The copy of the build's program or library `name` ("kalv-regsvr", "Kalvlib4.so").
    std::string bin(const std::string& name) {
        return copied(std::filesystem::path(KALV_BIN_DIR) / name, "bin/" + name);
    }
    // The copy of the source tree's file at `relative` ("bench/cases/LIFTB.case").
    std::string source(const std::string& relative) {
        return copied(std::filesystem::path(KALV_SOURCE_DIR) / relative, "source/" + relative);
    }

  private:
    // The folders are 0755 whatever the umask: every user may enter them, only the owner write.
    static void open(const std::filesystem::path& folder) {
        if (::chmod(folder.c_str(), 0755) != 0)
            throw std::runtime_error("cannot open " + folder.string() + " to every user");
    }
    // The copy keeps the original's mode, as the build or the checkout left it. Where there is
    // no original (a program this build leaves out) there is no copy either.
    std::string copied(const std::filesystem::path& from, const std::string& relative) {
        const auto made = made_.find(relative);
        if (made != made_.end()) return made->second;
        const std::filesystem::path to = dir_.path() / relative;
        if (!std::filesystem::exists(from)) return to.string();
        for (std::filesystem::path folder = dir_.path();
             const auto& part : to.parent_path().lexically_relative(dir_.path())) {
            folder /= part;
            if (std::filesystem::create_directory(folder)) open(folder);
        }
        std::filesystem::copy_file(from, to);
        return made_[relative] = to.string();
    }

    TempDir dir_;
    std::map<std::string, std::string> made_;
};

// The copies of the test program.
inline OpenCopies& openCopies() {
    static OpenCopies copies;
    return copies;
}

}  // namespace kalv::test
