// A colleague's save of the owner's file, in a shared folder, is killed before it ends: the copy
// of the old contents it leaves can be read by whoever could read the file, and by no one else.
// Each user's access is tried by opening the file, then the copy, as that user.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../child_process.h"
#include "common/save/safe_save.h"
#include "copy_people.h"
#include "save_fixtures.h"
#include "temp_dir.h"

using namespace kalv::app;
using kalv::test::accessControlList;
using kalv::test::Identity;
using kalv::test::q;
using kalv::test::readFile;
using kalv::test::TempDir;
using kalv::test::writeFile;

namespace {

using namespace kalv::test::copy_people;

// Who saves the owner's file.
enum class Saver { Colleague, Root };

struct AccessCase {
    const char* what = "";
    mode_t mode = 0;  // with a list, its group bits are those of the list's entry for the group
    std::vector<std::pair<Person, std::uint16_t>> listed = {};  // users the file's list names
    bool colleagueInGroup = true;
    Saver saver = Saver::Colleague;
    bool folderListLetsStrangerIn = false;  // the folder's default list
};

const AccessCase kCases[] = {
    {.what = "GroupReadsAndWrites", .mode = 0660},
    {.what = "AllRead", .mode = 0664},
    {.what = "OwnerOnlyColleagueListedOutsideTheGroup",
     .mode = 0600,
     .listed = {{Colleague, 6}},
     .colleagueInGroup = false},
    {.what = "OwnerOnlySavedByRoot", .mode = 0600, .saver = Saver::Root},
    {.what = "ListLetsAThirdUserRead", .mode = 0660, .listed = {{Third, 4}}},
    {.what = "ListShutsOutAMemberOfTheGroup", .mode = 0664, .listed = {{Member, 0}}},
    {.what = "FolderDefaultListLetsAStrangerIn", .mode = 0660, .folderListLetsStrangerIn = true},
    // The colleague, outside the file's group, cannot give the copy that group: a member of the
    // file's group must not fall under the copy's bits for others, which let in what the file's
    // bits for the group refused.
    {.what = "GroupMayWriteButNotReadOthersMayBoth", .mode = 0626, .colleagueInGroup = false},
    {.what = "OthersMayReadAndWriteTheGroupNot", .mode = 0606, .colleagueInGroup = false},
    {.what = "OthersMayReadTheGroupNotColleagueListed",
     .mode = 0604,
     .listed = {{Colleague, 6}},
     .colleagueInGroup = false},
    // The file's list taken as it is would make its entry for the owner stand for the copy's
    // owner, the colleague, and leave the file's owner under the group's entry, which refuses.
    {.what = "OwnerOnlyColleagueListed", .mode = 0600, .listed = {{Colleague, 6}}},
};

// The file's access control list: the mode's bits for its owner, group and others, the listed
// users, and a mask that lets each have what the list gives.
std::string listOf(const AccessCase& c, const Project& project) {
    std::vector<std::tuple<std::uint16_t, std::uint16_t, std::uint32_t>> entries{
        {kalv::test::kListOwner, std::uint16_t((c.mode >> 6) & 7), kalv::test::kListNoId}};
    std::uint16_t mask = (c.mode >> 3) & 7;
    auto listed = c.listed;
    std::sort(listed.begin(), listed.end(), [&](const auto& a, const auto& b) {
        return project.people[a.first].user < project.people[b.first].user;
    });
    for (const auto& [person, permissions] : listed) {
        entries.emplace_back(kalv::test::kListUser, permissions, project.people[person].user);
        mask |= permissions;
    }
    entries.emplace_back(kalv::test::kListOwningGroup, std::uint16_t((c.mode >> 3) & 7),
                         kalv::test::kListNoId);
    entries.emplace_back(kalv::test::kListMask, mask, kalv::test::kListNoId);
    entries.emplace_back(kalv::test::kListOthers, std::uint16_t(c.mode & 7), kalv::test::kListNoId);
    return accessControlList(entries);
}

// A default list for the folder that lets the stranger read and write what is made in it.
std::string strangerLetInList(const Project& project) {
    return accessControlList({{kalv::test::kListOwner, 7, kalv::test::kListNoId},
                              {kalv::test::kListUser, 6, project.people[Stranger].user},
                              {kalv::test::kListOwningGroup, 7, kalv::test::kListNoId},
                              {kalv::test::kListMask, 7, kalv::test::kListNoId},
                              {kalv::test::kListOthers, 5, kalv::test::kListNoId}});
}

void PrintTo(const AccessCase& c, std::ostream* out) { *out << c.what; }

class SafeSaveCopyAccess : public ::testing::TestWithParam<AccessCase> {};

}  // namespace

TEST_P(SafeSaveCopyAccess, WhoeverCouldReadTheFileReadsTheCopyAndNoOneElse) {
    if (!kalv::test::runningAsRoot())
        GTEST_SKIP() << "only root can play the owner, a colleague and the others";
    const AccessCase& c = GetParam();
    const std::optional<Project> project = findProject(c.colleagueInGroup);
    if (!project) GTEST_SKIP() << "the system lacks a user or the group \"users\"";
    const auto& people = project->people;

    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const std::string file = dir.file("data.kvl");
    const std::string old = "old contents";
    writeFile(file, old);
    ASSERT_EQ(::chown(file.c_str(), people[Owner].user, project->group), 0);
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    const auto setList = [](const std::string& path, const char* name, const std::string& list) {
        return ::setxattr(path.c_str(), name, list.data(), list.size(), 0) == 0;
    };
    if (!c.listed.empty() && !setList(file, "system.posix_acl_access", listOf(c, *project)))
        GTEST_SKIP() << "the file system keeps no access control lists: " << std::strerror(errno);
    if (c.folderListLetsStrangerIn &&
        !setList(dir.path(), "system.posix_acl_default", strangerLetInList(*project)))
        GTEST_SKIP() << "the file system keeps no access control lists: " << std::strerror(errno);

    // Who could read and who could write the file, tried as each user.
    std::array<int, kPeople.size()> couldRead{}, couldWrite{};
    for (const Person p : kPeople) {
        couldRead[p] = opensAs(people[p], file, O_RDONLY);
        couldWrite[p] = opensAs(people[p], file, O_WRONLY);
        ASSERT_LE(couldRead[p], 1) << kPersonNames[p];
        ASSERT_LE(couldWrite[p], 1) << kPersonNames[p];
    }
    const Identity* saver = c.saver == Saver::Root ? nullptr : &people[Colleague];
    if (saver) {
        ASSERT_EQ(opensAs(*saver, file, O_RDWR), 0) << "the colleague may not save";
    }
    ASSERT_EQ(kalv::test::saveKilledPartway(file, saver), -1);
    ASSERT_NE(readFile(file), old) << "the save was killed before it wrote";
    const std::string copy = WholeCopyOfOldContents(q(file)).toStdString();
    ASSERT_FALSE(copy.empty()) << "the killed save left no copy";
    EXPECT_EQ(std::filesystem::path(copy).parent_path(), dir.path());
    EXPECT_EQ(readFile(copy), old);

    for (const Person p : kPeople) {
        EXPECT_EQ(opensAs(people[p], copy, O_RDONLY), couldRead[p])
            << kPersonNames[p]
            << (couldRead[p] == 0 ? " could read the file, not the copy"
                                  : " reads the copy, not the file");
        if (couldWrite[p] == 1) {
            EXPECT_EQ(opensAs(people[p], copy, O_WRONLY), 1)
                << kPersonNames[p] << " writes the copy, not the file";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ModesAndLists, SafeSaveCopyAccess, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.what); });
