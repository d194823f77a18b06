// Every folder and file the system and its tools make for themselves where they are missing
// (the registry's folder, store and lock, made by the registration command and by start-up; the
// settings and program folders and what start-up copies into them; the runs' own temporary
// folder) is made under umask 002, the setting of many users and research groups, and still lets
// no one but the user write it: no write for its group or everyone, whatever the umask.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QString>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../qt_application.h"
#include "bin_dir.h"
#include "common/message_box.h"
#include "common/owned_fd.h"
#include "run/temporary_folders.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "temp_dir.h"

namespace kalv::app {
namespace {

// Sets an environment variable for the scope, and puts back what it was.
class VariableSet {
  public:
    VariableSet(const char* name, const std::string& value) : name_(name) {
        if (const char* was = std::getenv(name)) was_ = was;
        ::setenv(name, value.c_str(), 1);
    }
    explicit VariableSet(const char* name) : name_(name) {
        if (const char* was = std::getenv(name)) was_ = was;
        ::unsetenv(name);
    }
    ~VariableSet() {
        if (was_)
            ::setenv(name_, was_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    VariableSet(const VariableSet&) = delete;
    VariableSet& operator=(const VariableSet&) = delete;

  private:
    const char* name_;
    std::optional<std::string> was_;
};

// One maker of the system's own folders and files, acting on an empty folder `root`.
struct Maker {
    const char* what;
    std::function<void(const std::string& root)> make;
};

const std::vector<Maker> kMakers{
    {"the registration command, registering into the registry of a home without one",
     [](const std::string& root) {
         const VariableSet registry("KALVENO_REGISTRY");
         const VariableSet config("XDG_CONFIG_HOME");
         const VariableSet home("HOME", root);
         EXPECT_EQ(
             std::system(
                 (test::kBin + "/kalv-regsvr " + test::kBin + "/Kalvlib4.so >/dev/null").c_str()),
             0);
         EXPECT_TRUE(std::filesystem::exists(root + "/.config/kalveno/registry"));
     }},
    {"start-up, with the settings, program and registry folders missing",
     [](const std::string& root) {
         kalv::test::application();
         const VariableSet config("XDG_CONFIG_HOME", root + "/config");
         const VariableSet data("XDG_DATA_HOME", root + "/data");
         const VariableSet program("KALVENO_PROGRAM_FOLDER", root + "/program/");
         const VariableSet registry("KALVENO_REGISTRY", root + "/registry/registry");
         RecordedMessageBoxes boxes;
         delete Main();
         EXPECT_TRUE(std::filesystem::exists(root + "/program/MLTQMA.csv"));
         EXPECT_TRUE(std::filesystem::exists(root + "/registry/registry"));
     }},
    {"the runs' own temporary folder, with the cache folder missing",
     [](const std::string& root) {
         const VariableSet cache("XDG_CACHE_HOME", root + "/cache");
         QString why;
         EXPECT_GE(OpenTemporaryFolder(OwnTemporaryFolder(), why).get(), 0) << why.toStdString();
         EXPECT_TRUE(std::filesystem::exists(root + "/cache/kalveno"));
     }},
};

TEST(OwnFoldersMade, NoFolderOrFileTheSystemMakesForItselfLetsOthersWriteUnderUmask002) {
    for (const Maker& maker : kMakers) {
        SCOPED_TRACE(maker.what);
        const kalv::test::TempDir dir;
        const std::string root = dir.path().string();
        const mode_t was = ::umask(002);
        maker.make(root);
        ::umask(was);
        int made = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            struct stat st {};
            ASSERT_EQ(::lstat(entry.path().c_str(), &st), 0);
            if (S_ISLNK(st.st_mode)) continue;
            ++made;
            EXPECT_EQ(st.st_mode & (S_IWGRP | S_IWOTH), 0u)
                << entry.path() << " was made " << std::oct << (st.st_mode & 07777);
        }
        EXPECT_GT(made, 0);
    }
}

}  // namespace
}  // namespace kalv::app
