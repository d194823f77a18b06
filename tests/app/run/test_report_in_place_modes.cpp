// The program folder's report put in place over a file of another user's (nobody, played by
// root's children), in a folder shared with nobody's group (2775) and in one open to all (1777):
// the new report is the user's, with the mode the user's umask gives, never the mode of nobody's
// file, which could leave it open to every user's writes or carrying nobody's setuid bit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <string>

#include "planted_targets.h"
#include "run/run_report.h"

namespace kalv::app {
namespace {

using kalv::test::asNobody;
using kalv::test::PlantingTree;
using kalv::test::readFile;
using kalv::test::writeFile;

std::string octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", unsigned(mode & 07777));
    return text;
}

TEST(ReportInPlaceModes, TheReportTakesNoModeFromAFileOfAnotherUsers) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const struct {
        const char* what;
        bool groupFolder;
        bool throughUsersLink;  // the name is the user's own link to nobody's file beside it
    } cases[] = {
        {"nobody's file at the name in a group folder", true, false},
        {"nobody's file at the name in a folder open to all", false, false},
        {"the user's link at the name to nobody's file in a group folder", true, true},
    };
    const mode_t mask = ::umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PlantingTree tree;
        const std::string folder = c.groupFolder ? tree.shared : tree.open;
        const std::string name = folder + "/output.res";
        const std::string nobodys = c.throughUsersLink ? folder + "/nobodys.res" : name;
        ASSERT_EQ(kalv::test::writeAsNobody(nobodys, "nobody's", 06777), 0);
        if (c.throughUsersLink) {
            ASSERT_EQ(::symlink(nobodys.c_str(), name.c_str()), 0);
        }

        const auto failure =
            PutReportInPlace(QString::fromStdString(name), QByteArray("the run's report"));

        EXPECT_FALSE(failure.has_value());
        EXPECT_EQ(readFile(nobodys), "the run's report");
        struct stat st {};
        ASSERT_EQ(::lstat(nobodys.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(octal(st.st_mode), "0644") << "from the umask, never from nobody's file";
    }
    ::umask(mask);
}

}  // namespace
}  // namespace kalv::app
