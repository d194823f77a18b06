// Another user names a file as a copy that a save of root's whole file left, in a shared sticky
// folder: File Open offers it only where that user could have written the file, so that a save
// of theirs could have made it, never when it is dated after now, never a hard link (which
// keeps the owner of the file it links to), and never from a folder of copies that is not
// root's own and shut to others.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <filesystem>

#include "../common/child_process.h"
#include "../common/save/copy_access_cases.h"
#include "../common/save/save_fixtures.h"
#include "common/save/helper_names.h"
#include "common/save/old_contents_copies.h"
#include "files_test_support.h"
#include "temp_dir.h"

namespace kalv::app::test {
namespace {

using OpenPlanted = FilesTest;
using namespace kalv::test::copy_people;

std::string plantedLocal(const QString& path) { return QFile::encodeName(path).toStdString(); }

// How nobody plants the copy.
enum class Plant {
    OwnFile,                  // a file of nobody's own beside root's file
    LinkToRootsTeamFile,      // a hard link to root's file that anyone may write, beside it
    InNobodysFolderOfCopies,  // root's folder of copies made by nobody
    InFolderOfCopiesOthersMayWrite,
    FolderOfCopiesLinkedToNobodys,
};

struct PlantedCase {
    const char* what;
    mode_t fileMode;           // root's file
    gid_t fileGroup;           // root's group, or nobody's own
    bool listLetsNobodyWrite;  // an entry of the file's list lets nobody write
    long long secondsFromNow;  // when the planted copy says its save began
    bool offered;
    Plant plant = Plant::OwnFile;
};

void PrintTo(const PlantedCase& c, std::ostream* out) { *out << c.what; }

constexpr long long kMinute = 60;

const PlantedCase kPlanted[] = {
    {"NobodyMayNotWriteDatedAhead", 0644, 0, false, kMinute, false},
    {"NobodyMayNotWriteDatedBefore", 0644, 0, false, -kMinute, false},
    {"OthersMayWriteDatedAhead", 0646, 0, false, kMinute, false},
    {"OthersMayWriteDatedBefore", 0646, 0, false, -kMinute, true},
    // The group the user database gives nobody.
    {"NobodysGroupMayWriteDatedBefore", 0664, kalv::test::kNobody, false, -kMinute, true},
    {"NobodysGroupMayNotWriteOthersMay", 0646, kalv::test::kNobody, false, -kMinute, false},
    {"ListLetsNobodyWriteDatedBefore", 0644, 0, true, -kMinute, true},
    {"HardLinkToRootsTeamFile", 0644, 0, false, -1, false, Plant::LinkToRootsTeamFile},
    // nobody could have saved the file, but not into root's folder of copies.
    {"InNobodysFolderOfCopies", 0646, 0, false, -kMinute, false, Plant::InNobodysFolderOfCopies},
    {"InAFolderOfCopiesOthersMayWrite", 0646, 0, false, -kMinute, false,
     Plant::InFolderOfCopiesOthersMayWrite},
    {"FolderOfCopiesLinkedToNobodys", 0646, 0, false, -kMinute, false,
     Plant::FolderOfCopiesLinkedToNobodys},
};

// Root's folder of copies under `state`, planted as the case says; the folder nobody writes
// the copy into.
std::string plantFolderOfCopies(const std::string& state, Plant plant) {
    const std::string kalveno = state + "/kalveno", copies = kalveno + "/old-contents";
    std::filesystem::create_directories(kalveno);
    switch (plant) {
        case Plant::InNobodysFolderOfCopies:
            std::filesystem::create_directory(copies);
            EXPECT_EQ(::chown(copies.c_str(), kalv::test::kNobody, kalv::test::kNobody), 0);
            EXPECT_EQ(::chmod(copies.c_str(), 0700), 0);
            return copies;
        case Plant::InFolderOfCopiesOthersMayWrite:
            std::filesystem::create_directory(copies);
            EXPECT_EQ(::chmod(copies.c_str(), 0777), 0);
            return copies;
        case Plant::FolderOfCopiesLinkedToNobodys: {
            const std::string nobodys = state + "/nobodys";
            std::filesystem::create_directory(nobodys);
            EXPECT_EQ(::chown(nobodys.c_str(), kalv::test::kNobody, kalv::test::kNobody), 0);
            std::filesystem::create_directory_symlink(nobodys, copies);
            return nobodys;
        }
        default:
            return {};
    }
}

class OpenPlantedCopy : public OpenPlanted, public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(OpenPlantedCopy, OfferedOnlyWhenItsOwnerCouldHaveSavedTheFile) {
    KALV_REQUIRE_ROOT("only root can play root and nobody");
    const PlantedCase& c = GetParam();
    const QString folder = path(QStringLiteral("shared/"));
    std::filesystem::create_directory(plantedLocal(folder));
    ASSERT_EQ(::chmod(plantedLocal(path(QString())).c_str(), 0711), 0);
    ASSERT_EQ(::chmod(plantedLocal(folder).c_str(), 01777), 0);
    const std::string state = plantedLocal(path(QStringLiteral("state")));
    std::filesystem::create_directory(state);
    const kalv::test::ScopedVariable stateHome("XDG_STATE_HOME", state);
    // Root's whole file, written as any program would (no save of the program ever ended on it).
    const QString file = folder + QStringLiteral("w.kvl");
    const QByteArray whole =
        toFileText(stableDataFile().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    kalv::test::writeFile(plantedLocal(file), whole.toStdString());
    ASSERT_EQ(::chown(plantedLocal(file).c_str(), 0, c.fileGroup), 0);
    ASSERT_EQ(::chmod(plantedLocal(file).c_str(), c.fileMode), 0);
    if (c.listLetsNobodyWrite) {
        using namespace kalv::test;
        const std::string list =
            accessControlList({{kListOwner, 6, kListNoId},
                               {kListUser, 6, kNobody},
                               {kListOwningGroup, std::uint16_t((c.fileMode >> 3) & 7), kListNoId},
                               {kListMask, 6, kListNoId},
                               {kListOthers, std::uint16_t(c.fileMode & 7), kListNoId}});
        if (::setxattr(plantedLocal(file).c_str(), "system.posix_acl_access", list.data(),
                       list.size(), 0) != 0)
            GTEST_SKIP() << "the file system keeps no access control lists";
    }

    // nobody names a LIFTB file of theirs as a copy of root's file, as stat tells anyone.
    const int fd = ::open(plantedLocal(file).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string identity = fileIdentity(fd);
    ::close(fd);
    const CopyName name{4242, timeNow() + c.secondsFromNow * 1000000000LL, identity};
    const std::string copies = plantFolderOfCopies(state, c.plant);
    const QString planted =
        (copies.empty() ? folder : QString::fromStdString(copies + '/')) +
        QString::fromStdString(
            copyName(copies.empty() ? "w.kvl" : stemInCopiesFolder(plantedLocal(file)), name));
    const QByteArray plantedText =
        toFileText(dataFileHeader("LIFTB").join(QStringLiteral("\r\n")) +
                   QStringLiteral("\r\nTitle=              PLANTED\r\n"));
    const QString team = folder + QStringLiteral("team.kvl");
    if (c.plant == Plant::LinkToRootsTeamFile) {
        kalv::test::writeFile(plantedLocal(team), "root's team file");
        ASSERT_EQ(::chmod(plantedLocal(team).c_str(), 0666), 0);
    }
    ASSERT_EQ(kalv::test::runInChild([&] {
                  if (!kalv::test::becomeNobody()) return 250;
                  if (c.plant == Plant::LinkToRootsTeamFile &&
                      ::link(plantedLocal(team).c_str(), plantedLocal(planted).c_str()) != 0)
                      return 251;
                  kalv::test::writeFile(plantedLocal(planted), plantedText.toStdString());
                  return 0;
              }),
              0);

    ASSERT_NE(open(file), nullptr);
    const std::vector<QString> prompts = boxes.prompts();
    ASSERT_LE(prompts.size(), 1u);
    const bool named = !prompts.empty() && prompts[0].contains(planted);
    EXPECT_EQ(named, c.offered) << (prompts.empty() ? "" : prompts[0].toStdString());
    if (named) {
        EXPECT_TRUE(prompts[0].contains(QStringLiteral("belongs to user \"nobody\"")))
            << prompts[0].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(ByRootsFile, OpenPlantedCopy, ::testing::ValuesIn(kPlanted),
                         [](const auto& info) { return std::string(info.param.what); });

class OpenPlantedCopyOfEach : public OpenPlanted,
                              public ::testing::WithParamInterface<AccessCase> {};

// Each person in turn names a file of theirs as a copy of the owner's file: File Open offers it
// only where that person may open the file for writing, or owns it.
TEST_P(OpenPlantedCopyOfEach, OfferedWhereItsOwnerMayWriteTheFile) {
    KALV_REQUIRE_ROOT("only root can play the other users");
    const AccessCase& c = GetParam();
    const std::optional<Project> found = findProject(c.colleagueInGroup);
    if (!found) GTEST_SKIP() << "the system lacks a user or the group \"users\"";
    const Project project = peopleOf(c, *found);
    // File Open reads the groups of a copy's owner from the user database.
    const ProjectGroupsListed listed(project, plantedLocal(path(QStringLiteral("group"))));
    ASSERT_EQ(listed.failure, "");
    const QString folder = path(QStringLiteral("shared/"));
    std::filesystem::create_directory(plantedLocal(folder));
    ASSERT_EQ(::chmod(plantedLocal(path(QString())).c_str(), 0711), 0);
    ASSERT_EQ(::chmod(plantedLocal(folder).c_str(), 01777), 0);
    // The owner's whole file, written as any program would (no save of the program ever ended
    // on it).
    const QString file = folder + QStringLiteral("w.kvl");
    kalv::test::writeFile(
        plantedLocal(file),
        toFileText(stableDataFile().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))
            .toStdString());
    ASSERT_EQ(giveAccess(plantedLocal(file), c, project), "");
    const int fd = ::open(plantedLocal(file).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string identity = fileIdentity(fd);
    ::close(fd);
    const QByteArray plantedText =
        toFileText(dataFileHeader("LIFTB").join(QStringLiteral("\r\n")) +
                   QStringLiteral("\r\nTitle=              PLANTED\r\n"));

    for (const Person p : kPeople) {
        SCOPED_TRACE(kPersonNames[p]);
        const kalv::test::Identity& who = project.people[p];
        const CopyName name{4242, timeNow() - 60 * 1000000000LL, identity};
        const QString planted = folder + QString::fromStdString(copyName("w.kvl", name));
        ASSERT_EQ(kalv::test::runInChild([&] {
                      if (!kalv::test::become(who)) return 250;
                      kalv::test::writeFile(plantedLocal(planted), plantedText.toStdString());
                      return 0;
                  }),
                  0);
        const bool mayWrite = p == Owner || opensAs(who, plantedLocal(file), O_WRONLY) == 0;
        boxes.shown.clear();
        open(file);
        // The file is open already from the turn before: File Open says so first.
        const std::vector<QString> prompts = boxes.prompts();
        const bool named = std::any_of(prompts.begin(), prompts.end(),
                                       [&](const QString& m) { return m.contains(planted); });
        EXPECT_EQ(named, mayWrite) << (prompts.empty() ? "" : prompts.back().toStdString());
        std::filesystem::remove(plantedLocal(planted));
    }
}

INSTANTIATE_TEST_SUITE_P(, OpenPlantedCopyOfEach, ::testing::ValuesIn(kAccessCases),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace kalv::app::test
