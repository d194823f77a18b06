/*
 * Makes, enters and removes the tests' scratch folders, and reads or writes whole files in binary
 * mode so their bytes come back unchanged.
 */
#include "temp_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kalv::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kalv-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so afterwards pattern holds the created folder's
    // name.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::filesystem::remove_all(path_, ec);
}

InTempDir::InTempDir() : previous_(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)) {
    // The TempDir base is already built, so throwing here still runs its destructor and removes
    // the fresh folder.
    if (previous_ < 0) throw std::runtime_error("the current directory cannot be opened");
    std::filesystem::current_path(path());
}

InTempDir::~InTempDir() {
    // The result is ignored because a destructor has no way to report it.
    [[maybe_unused]] const int back = ::fchdir(previous_);
    ::close(previous_);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace kalv::test
