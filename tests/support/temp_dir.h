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

// Makes the folder the current directory for the scope. The previous one comes back through a
// descriptor: a child that has taken another user's identity meanwhile may not walk the name of
// a folder in a checkout that only its owner may enter, but may still return to it.
class InTempDir : public TempDir {
  public:
    InTempDir();
    ~InTempDir();

  private:
    int previous_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

}  // namespace kalv::test
