// A fresh temporary folder that the test works in; the previous working folder and the folder's
// contents are restored and removed when it goes.
#pragma once

#include <filesystem>
#include <string>

namespace kalv::test {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// Makes the folder the current directory for the scope.
class InTempDir : public TempDir {
  public:
    InTempDir();
    ~InTempDir();

  private:
    std::filesystem::path previous_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

}  // namespace kalv::test
