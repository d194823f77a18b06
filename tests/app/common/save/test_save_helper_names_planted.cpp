// What another user (nobody, in a child of root's) put beside a file of root's under the name a
// helper of a fixed name would have, the file's name with ".tmp", in a folder shared with
// nobody's group (2775) and in one open to all (1777), before root saves the file where the file
// system makes no unnamed files: the save's helper takes a fresh name of its own, and what nobody
// put there is neither written nor made root's file, nor is anything it leads to.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <string>

#include "common/run_error.h"
#include "common/save/helper_files.h"
#include "common/save/safe_save.h"
#include "kalv/platform/owned_fd.h"
#include "planted_targets.h"
#include "save_fixtures.h"

using kalv::OwnedFd;
using kalv::test::asNobody;
using kalv::test::PlantingTree;
using kalv::test::q;
using kalv::test::readFile;
using kalv::test::readWaiting;
using kalv::test::writeFile;

namespace {

enum class AtFixedName { NobodysFile, SecondNameOfPrivateFile, NobodysPipe };

TEST(SaveHelperNamesPlanted, NothingAnotherUserPutAtAFixedHelperNameIsWrittenOrTaken) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const struct {
        const char* what;
        AtFixedName planted;
    } cases[] = {
        {"nobody's file", AtFixedName::NobodysFile},
        {"a second name of root's private file", AtFixedName::SecondNameOfPrivateFile},
        {"nobody's pipe", AtFixedName::NobodysPipe},
    };
    const struct NamedHelpersOnly {
        NamedHelpersOnly() { kalv::app::makeOnlyNamedHelpers(true); }
        ~NamedHelpersOnly() { kalv::app::makeOnlyNamedHelpers(false); }
    } namedOnly;
    for (const bool groupFolder : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in a " +
                         (groupFolder ? "group folder" : "folder open to all"));
            const PlantingTree tree;
            const std::string file = (groupFolder ? tree.shared : tree.open) + "/data.kvl";
            const std::string fixed = file + ".tmp";
            writeFile(file, "old");
            ASSERT_EQ(asNobody([&] {
                          switch (c.planted) {
                              case AtFixedName::NobodysFile:
                                  writeFile(fixed, "nobody's");
                                  return ::chmod(fixed.c_str(), 0644);
                              case AtFixedName::NobodysPipe:
                                  return ::mkfifo(fixed.c_str(), 0644);
                              case AtFixedName::SecondNameOfPrivateFile:
                                  return 0;
                          }
                          return 1;
                      }),
                      0);
            // Made by root, as a system that lets anyone name any file lets nobody.
            if (c.planted == AtFixedName::SecondNameOfPrivateFile) {
                ASSERT_EQ(::link(tree.privateFile.c_str(), fixed.c_str()), 0);
            }
            struct stat before {};
            ASSERT_EQ(::lstat(fixed.c_str(), &before), 0);
            const OwnedFd reader(c.planted == AtFixedName::NobodysPipe
                                     ? ::open(fixed.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)
                                     : -1);

            QString refusal;
            try {
                kalv::app::writeWholeFile(q(file), "new");
            } catch (const kalv::app::RunError& e) {
                refusal = e.description();
            }

            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
            EXPECT_EQ(readFile(file), "new");
            struct stat saved {};
            EXPECT_EQ(::lstat(file.c_str(), &saved), 0);
            EXPECT_EQ(saved.st_uid, 0u);
            EXPECT_NE(saved.st_ino, before.st_ino);
            struct stat after {};
            EXPECT_EQ(::lstat(fixed.c_str(), &after), 0) << "what nobody put there stays";
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(readFile(tree.privateFile), "root's private file");
            if (c.planted == AtFixedName::NobodysFile) {
                EXPECT_EQ(readFile(fixed), "nobody's");
            }
            if (c.planted == AtFixedName::NobodysPipe) {
                EXPECT_EQ(readWaiting(reader.get()), "");
            }
        }
    }
}

}  // namespace
