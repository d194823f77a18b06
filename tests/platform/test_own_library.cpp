// The loader of the libraries the system chooses by itself, asked why it did not load one: a
// refusal names the file and what was found in a load's words (a load writes nothing) and what
// to do, and a file that is not a library gets the system loader's own reason, without the
// descriptor's name it was handed to the loader by. A library that loads is known by its file's
// real path.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "../app/common/save/mounted_file_system.h"
#include "kalv/platform/own_library.h"
#include "planted_targets.h"

namespace kalv::own_library_tests {
namespace {

// A fresh copy of the marker library at `path` with `mode`: a file loaded once is not loaded
// again in the process, so each case has its own.
void copyMarker(const std::string& path, mode_t mode) {
    std::filesystem::copy_file(std::string(KALV_BIN_DIR) + "/libkalv_test_marker.so", path);
    ::chmod(path.c_str(), mode);
}

struct NotLoaded {
    const char* what;
    // Puts the file in the tree; the name to load.
    std::function<std::string(const test::PlantingTree&)> put;
    std::string said;     // what the words begin with, after the quoted name
    const char* notSaid;  // what the words must not hold
    // What to do, with {} for the quoted name: where only others' write stands in the way, the
    // command that takes it away, else a library of the user's own, registered.
    std::string advice = "register it with kalv-regsvr.";
};

TEST(OwnLibrary, WhatIsNotLoadedIsSaidInALoadsOwnWords) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const NotLoaded cases[] = {
        {"a library nobody owns",
         [](const test::PlantingTree& t) {
             const std::string at = t.open + "/nobodys.so";
             copyMarker(at, 0755);
             ::chown(at.c_str(), test::kNobody, test::kNobody);
             return at;
         },
         " is a file that user \"nobody\" owns", "symbolic link"},
        {"root's library reached through nobody's link",
         [](const test::PlantingTree& t) {
             const std::string own = t.secret + "/own.so";
             copyMarker(own, 0755);
             const std::string at = t.open + "/link.so";
             test::asNobody([&] { return ::symlink(own.c_str(), at.c_str()); });
             return at;
         },
         " is a symbolic link that user \"nobody\" made, and no other user's link is followed",
         "write to any file"},
        {"root's library that nobody's group may write",
         [](const test::PlantingTree& t) {
             const std::string at = t.secret + "/group.so";
             copyMarker(at, 0664);
             ::chown(at.c_str(), 0, test::kNobody);
             return at;
         },
         " is a file that other users than its owner may write", "symbolic link",
         "(chmod go-w {})."},
    };
    for (const NotLoaded& c : cases) {
        SCOPED_TRACE(c.what);
        const test::PlantingTree tree;
        const std::string marker = tree.base + "/loaded";
        ::setenv("KALVENO_TEST_MARKER", marker.c_str(), 1);
        const std::string named = c.put(tree);
        const paths::LoadedLibrary library = paths::LoadOwnLibrary(named, RTLD_NOW | RTLD_LOCAL);
        ::unsetenv("KALVENO_TEST_MARKER");
        EXPECT_FALSE(library.ok());
        EXPECT_FALSE(std::filesystem::exists(marker)) << "the library's code ran";
        const std::string said = paths::WhyNotLoaded(library);
        EXPECT_TRUE(said.starts_with('"' + named + '"' + c.said)) << said;
        EXPECT_EQ(said.find(c.notSaid), std::string::npos) << said;
        std::string advice = c.advice;
        if (const std::size_t at = advice.find("{}"); at != std::string::npos)
            advice.replace(at, 2, '\'' + named + '\'');
        EXPECT_NE(said.find(advice), std::string::npos) << said;
    }
}

// On a disk that nobody mounted to show root's modes, neither a library there nor a link there
// to root's own library is loaded, and the words name whose disk it is, as a load's.
TEST(OwnLibrary, NothingOnADiskAnotherUserServesIsLoaded) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const test::TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string own = dir.file("own.so");
    copyMarker(own, 0755);
    const auto run = test::onMounted(
        test::FileSystem::Ntfs, 0, 0,
        [&](const std::string& at) {
            copyMarker(at + "/served.so", 0755);
            if (::symlink(own.c_str(), (at + "/link.so").c_str()) != 0)
                return std::string("no link could be made\n");
            const struct {
                std::string named;
                std::string said;  // what the words begin with
            } cases[] = {
                {at + "/served.so",
                 '"' + at + "/served.so\" is on a disk that user \"nobody\" mounted"},
                {at + "/link.so", '"' + at +
                                      "/link.so\" is a symbolic link on a disk that user "
                                      "\"nobody\" mounted, whose program gives every entry "
                                      "there, and no link on a disk that another user serves is "
                                      "followed."},
            };
            std::string wrong;
            for (const auto& c : cases) {
                const std::string marker = dir.file("loaded");
                ::setenv("KALVENO_TEST_MARKER", marker.c_str(), 1);
                const paths::LoadedLibrary library =
                    paths::LoadOwnLibrary(c.named, RTLD_NOW | RTLD_LOCAL);
                ::unsetenv("KALVENO_TEST_MARKER");
                const std::string said = paths::WhyNotLoaded(library);
                if (library.ok() || std::filesystem::exists(marker))
                    wrong += c.named + ": loaded\n";
                if (!said.starts_with(c.said) || said.find("lead the write") != std::string::npos)
                    wrong += c.named + ": said " + said + '\n';
            }
            return wrong;
        },
        nullptr, "no_detach,uid=0,gid=0,umask=022,default_permissions,allow_other", test::kNobody);
    KALV_REQUIRE_MOUNTED(run);
    EXPECT_EQ(run.failures, "");
}

TEST(OwnLibrary, AFileTheLoaderCannotTakeIsSaidInTheLoadersWords) {
    const test::TempDir dir;
    struct Case {
        const char* what;
        std::string bytes;
        const char* said;  // the system loader's reason
    } cases[] = {
        {"text", std::string(200, 'x'), "invalid ELF header"},
        {"an empty file", "", "file too short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string named = dir.file(std::string("not-a-library-") + c.what);
        test::writeFile(named, c.bytes);
        ASSERT_EQ(::chmod(named.c_str(), 0644), 0);
        const paths::LoadedLibrary library = paths::LoadOwnLibrary(named, RTLD_NOW | RTLD_LOCAL);
        EXPECT_FALSE(library.ok());
        EXPECT_FALSE(library.refusal);
        EXPECT_EQ(paths::WhyNotLoaded(library), c.said);
    }
}

TEST(OwnLibrary, ALoadedLibraryIsKnownByItsFilesRealPath) {
    const test::TempDir dir;
    const std::string named = dir.file("own.so");
    copyMarker(named, 0644);
    const paths::LoadedLibrary library = paths::LoadOwnLibrary(named, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(library.ok()) << paths::WhyNotLoaded(library);
    EXPECT_TRUE(library.failure.empty()) << library.failure;
    link_map* map = nullptr;
    ASSERT_EQ(::dlinfo(library.handle, RTLD_DI_LINKMAP, &map), 0);
    EXPECT_EQ(paths::LibraryFileOf(map->l_ld), std::filesystem::canonical(named).string());
    // An address of the test's own, not in the library.
    EXPECT_NE(paths::LibraryFileOf(reinterpret_cast<const void*>(&copyMarker)),
              std::filesystem::canonical(named).string());
}

}  // namespace
}  // namespace kalv::own_library_tests
