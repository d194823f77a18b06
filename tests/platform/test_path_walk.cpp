// The walk to a name that every writer uses, and the opening and replacing built on it, against
// what another user (nobody, played by root's children) put on the way: links are followed only
// when the user or root made them, wherever they stand, and nothing another user put at a name
// is written, taken a mode from or waited on.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../app/common/save/mounted_file_system.h"
#include "kalv/platform/path_walk.h"
#include "kalv/platform/write_target.h"
#include "dead_process.h"
#include "other_user.h"
#include "scratch_group.h"
#include "temp_dir.h"

using namespace kalv;
using paths::Refusal;
using test::asNobody;
using test::kNobody;
using test::readFile;
using test::TempDir;
using test::writeFile;

namespace {

// A tree of root's with a folder shared with nobody's group (2775, where the kernel's sticky
// folder protections do not apply) and one open to all (1777).
struct Tree {
    TempDir dir;
    std::string base = dir.path().string();
    std::string shared = base + "/shared";
    std::string open = base + "/open";
    std::string secret = base + "/private";  // root's 0700 folder
    Tree() {
        ::chmod(base.c_str(), 0755);
        ::mkdir(shared.c_str(), 0775);
        ::chown(shared.c_str(), 0, kNobody);
        ::chmod(shared.c_str(), 02775);
        ::mkdir(open.c_str(), 0777);
        ::chmod(open.c_str(), 01777);
        ::mkdir(secret.c_str(), 0700);
        writeFile(secret + "/w.kvl", "root's worksheet");
        ::mkdir((base + "/real").c_str(), 0755);
    }
};

}  // namespace

TEST(PathWalk, FollowsOnlyLinksTheUserOrRootMade) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    using Plant = bool (*)(const Tree&);
    const struct {
        const char* what;
        Plant byNobody;                      // what nobody puts in the tree first (or nothing)
        std::string (*byRoot)(const Tree&);  // what root puts there; gives the path walked
        const char* refusedLink;             // relative to the tree; nullptr: not refused
        bool onTheWay;
        const char* walkedTo;  // where a walk that is not refused ends, relative to the tree
        int error;
    } cases[] = {
        {"root's link as a folder on the way", nullptr,
         [](const Tree& t) {
             ::symlink("real", (t.base + "/rootlink").c_str());
             return t.base + "/rootlink/w.kvl";
         },
         nullptr, false, "/real/w.kvl", 0},
        {"root's link as the last name, to a file not there yet", nullptr,
         [](const Tree& t) {
             ::symlink("../real/new.kvl", (t.shared + "/mine.kvl").c_str());
             return t.shared + "/mine.kvl";
         },
         nullptr, false, "/real/new.kvl", 0},
        {"a path with .. after a link", nullptr,
         [](const Tree& t) {
             ::symlink(t.base.c_str(), (t.base + "/real/up").c_str());
             return t.base + "/real/up/real/../private/w.kvl";
         },
         nullptr, false, "/private/w.kvl", 0},
        {"nobody's link in place of root's subfolder of a group folder",
         [](const Tree& t) {
             return ::symlink(t.secret.c_str(), (t.shared + "/results").c_str()) == 0;
         },
         [](const Tree& t) { return t.shared + "/results/w.kvl"; }, "/shared/results", true, "", 0},
        {"nobody's link as the last name in a group folder",
         [](const Tree& t) {
             return ::symlink((t.secret + "/w.kvl").c_str(), (t.shared + "/w.kvl").c_str()) == 0;
         },
         [](const Tree& t) { return t.shared + "/w.kvl"; }, "/shared/w.kvl", false, "", 0},
        {"nobody's link as the last name in a folder open to all",
         [](const Tree& t) {
             return ::symlink((t.secret + "/w.kvl").c_str(), (t.open + "/w.kvl").c_str()) == 0;
         },
         [](const Tree& t) { return t.open + "/w.kvl"; }, "/open/w.kvl", false, "", 0},
        {"nobody's link in nobody's own folder, reached through root's link",
         [](const Tree& t) {
             const std::string own = t.open + "/nobodys";
             return ::mkdir(own.c_str(), 0755) == 0 &&
                    ::symlink(t.secret.c_str(), (own + "/to").c_str()) == 0;
         },
         [](const Tree& t) {
             ::symlink((t.open + "/nobodys").c_str(), (t.base + "/viaroot").c_str());
             return t.base + "/viaroot/to/w.kvl";
         },
         "/open/nobodys/to", true, "", 0},
        {"links that lead round in a circle", nullptr,
         [](const Tree& t) {
             ::symlink("b", (t.base + "/a").c_str());
             ::symlink("a", (t.base + "/b").c_str());
             return t.base + "/a/w.kvl";
         },
         nullptr, false, "", ELOOP},
        {"a folder that is not there", nullptr,
         [](const Tree& t) { return t.base + "/none/w.kvl"; }, nullptr, false, "", ENOENT},
        {"a file on the way", nullptr, [](const Tree& t) { return t.secret + "/w.kvl/x"; }, nullptr,
         false, "", ENOTDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Tree tree;
        if (c.byNobody) {
            ASSERT_EQ(asNobody([&] { return c.byNobody(tree) ? 0 : 1; }), 0);
        }
        const paths::Walked walked = paths::WalkToName(c.byRoot(tree));
        if (c.refusedLink) {
            ASSERT_TRUE(walked.refusal);
            EXPECT_EQ(walked.refusal->kind, Refusal::Kind::AnotherUsersLink);
            EXPECT_EQ(walked.refusal->path, tree.base + c.refusedLink);
            EXPECT_EQ(walked.refusal->owner, kNobody);
            EXPECT_EQ(walked.refusal->onTheWay, c.onTheWay);
            const std::string text = paths::RefusalText(*walked.refusal);
            EXPECT_NE(text.find("user \"nobody\""), std::string::npos) << text;
            // No name in a folder reached through the link would do.
            EXPECT_TRUE(
                text.ends_with(c.onTheWay ? "Save in another folder." : "Save under another name."))
                << text;
            EXPECT_EQ(text.find(tree.secret), std::string::npos)
                << "the place another user's link points to is never proposed: " << text;
            EXPECT_LT(walked.folder.get(), 0);
        } else if (c.error != 0) {
            EXPECT_EQ(walked.error, c.error);
        } else {
            ASSERT_TRUE(walked.ok()) << walked.error;
            EXPECT_EQ(std::filesystem::weakly_canonical(walked.path()).string(),
                      std::filesystem::weakly_canonical(tree.base + c.walkedTo).string());
        }
        EXPECT_EQ(readFile(tree.secret + "/w.kvl"), "root's worksheet");
    }
}

namespace {

// A home on the machine where links carried on a disk were made, which this one does not have.
const std::string kElsewhere = "/home/someone";

// For the walks of a test that must be root again afterwards (to unmount a disk): the process
// acts as nobody, without root's groups, until the end of the scope.
struct ActingAsNobody {
    const bool acting =
        ::setgroups(0, nullptr) == 0 && ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
    ~ActingAsNobody() {
        ::seteuid(0);
        ::setegid(0);
    }
};

// What a carried disk holds, written under root's earlier mount: a project whose links lead to
// a folder and a file of the user's home beside the disk, out of the disk by "..", to another
// link of the disk, back onto the disk by an absolute path, and onto the disk's own "shared";
// and links made on another machine, whose paths end in names the disk holds too: a worksheet, a
// PDF and a folder at its top, unrelated to them, and its own "shared/table.kvl".
std::string writeTheCarriedProject(const std::string& at) {
    const std::string home = std::filesystem::path(at).parent_path() / "home";
    const std::string proj = at + "/proj";
    bool made = ::mkdir(home.c_str(), 0755) == 0 && ::mkdir((home + "/results").c_str(), 0755) == 0;
    writeFile(home + "/notes.txt", "the user's notes");
    for (const std::string& mine : {home, home + "/results", home + "/notes.txt"})
        made = made && ::chown(mine.c_str(), kNobody, kNobody) == 0;
    made = made && ::mkdir(proj.c_str(), 0755) == 0 && ::mkdir((at + "/shared").c_str(), 0755) == 0;
    writeFile(at + "/shared/table.kvl", "on the disk");
    writeFile(at + "/survey.kvl", "another worksheet");
    writeFile(at + "/report.pdf", "another report");
    made = made && ::mkdir((at + "/results").c_str(), 0755) == 0;
    const std::pair<std::string, std::string> links[] = {
        {"results", home + "/results"},
        {"report.kvl", home + "/notes.txt"},
        {"up", "../.."},
        {"hop", "results"},
        {"same", at + "/shared"},
        {"data", "../shared"},
        {"table.kvl", "../shared/table.kvl"},
        {"new.kvl", "../shared/new.kvl"},
        {"chain", "data"},
        {"same.kvl", at + "/shared/table.kvl"},
        {"there", "/media/them/STICK/shared"},
        {"self", at + "/proj/self/inner"},
        {"latest.kvl", kElsewhere + "/work/survey.kvl"},
        {"report.pdf", kElsewhere + "/out/report.pdf"},
        {"outcome", kElsewhere + "/results"},
        {"deep.kvl", kElsewhere + "/shared/table.kvl"}};
    for (const auto& [name, target] : links)
        made = made && ::symlink(target.c_str(), (proj + '/' + name).c_str()) == 0;
    return made ? "" : "the project could not be written\n";
}

}  // namespace

// A disk that does not record who made its entries, carried from root's earlier mount and now
// mounted for the user, shows every folder as the user's, whoever made the links in it. A link
// there is followed only where the way through it stays on the disk; one that leads off it is
// refused, whatever walks through it, as a folder on the way or as the last name, and nothing is
// made or written off the disk. An absolute link is refused for what it is, its path the machine's
// that made it, with the advice to save where that path, walked on this machine, reaches the
// disk, where it does; a path that merely ends in names the disk holds names no place on it.
TEST(PathWalk, OnACarriedDiskOnlyALinkThatStaysOnTheDiskIsFollowed) {
    using test::FileSystem;
    enum class Way { ToName, ToNameKeepingTheLink, ToFolder, ToFolderMakingIt };
    const struct {
        const char* what;
        const char* path;  // relative to the disk, as are the two below
        Way way;
        const char* refusedLink;  // nullptr: not refused
        bool onTheWay;
        const char* walkedTo;
        bool absolute = false;
        const char* advised = "proj";  // where saving works, as the advice names it
    } cases[] = {
        {"an absolute link to a folder of the user's home, on the way", "proj/results/out.pdf",
         Way::ToName, "proj/results", true, nullptr, true},
        {"an absolute link to the user's file, as the last name", "proj/report.kvl", Way::ToName,
         "proj/report.kvl", false, nullptr, true},
        {"an absolute link to a folder of the user's home, walked to", "proj/results",
         Way::ToFolder, "proj/results", true, nullptr, true},
        {"the same, with folders to make beyond it", "proj/results/new/sub", Way::ToFolderMakingIt,
         "proj/results", true, nullptr, true},
        {"a link that climbs off the disk by ..", "proj/up/home/notes.txt", Way::ToName, "proj/up",
         true, nullptr},
        {"the same, walked to", "proj/up", Way::ToFolder, "proj/up", true, nullptr},
        {"the same, to a name not there yet", "proj/up/new.pdf", Way::ToName, "proj/up", true,
         nullptr},
        {"a link to an absolute link of the disk", "proj/hop/out.pdf", Way::ToName, "proj/results",
         true, nullptr, true},
        {"an absolute link back onto the disk, on the way", "proj/same/table.kvl", Way::ToName,
         "proj/same", true, nullptr, true, "shared"},
        {"an absolute link back onto the disk, walked to", "proj/same", Way::ToFolder, "proj/same",
         true, nullptr, true, "shared"},
        {"an absolute link back onto the disk, as the last name", "proj/same.kvl", Way::ToName,
         "proj/same.kvl", false, nullptr, true, "shared/table.kvl"},
        {"an absolute link made where the disk was mounted elsewhere", "proj/there/table.kvl",
         Way::ToName, "proj/there", true, nullptr, true},
        {"a link made elsewhere to a worksheet, whose name the disk's top holds", "proj/latest.kvl",
         Way::ToName, "proj/latest.kvl", false, nullptr, true},
        {"a link made elsewhere to a PDF, whose name the disk's top holds", "proj/report.pdf",
         Way::ToName, "proj/report.pdf", false, nullptr, true},
        {"a link made elsewhere to a folder, whose name the disk's top holds",
         "proj/outcome/summary.pdf", Way::ToName, "proj/outcome", true, nullptr, true},
        {"the same, walked to", "proj/outcome", Way::ToFolder, "proj/outcome", true, nullptr, true},
        {"a link made elsewhere to a file, whose last two names the disk holds", "proj/deep.kvl",
         Way::ToName, "proj/deep.kvl", false, nullptr, true},
        {"an absolute link whose path runs through itself", "proj/self/table.kvl", Way::ToName,
         "proj/self", true, nullptr, true},
        {"a link onto the disk, on the way", "proj/data/table.kvl", Way::ToName, nullptr, false,
         "shared/table.kvl"},
        {"a link to a link onto the disk", "proj/chain/table.kvl", Way::ToName, nullptr, false,
         "shared/table.kvl"},
        {"a link onto the disk as the last name", "proj/table.kvl", Way::ToName, nullptr, false,
         "shared/table.kvl"},
        {"a link onto the disk to a name not there yet", "proj/new.kvl", Way::ToName, nullptr,
         false, "shared/new.kvl"},
        {"a link onto the disk, with a folder to make beyond it", "proj/data/made",
         Way::ToFolderMakingIt, nullptr, false, "shared/made"},
        {"a link that leads off, kept as the name", "proj/report.kvl", Way::ToNameKeepingTheLink,
         nullptr, false, "proj/report.kvl"},
    };
    const test::EarlierMount asRootMountsIt{FileSystem::NtfsAsRootMountsIt, writeTheCarriedProject};
    const auto run = test::onMounted(
        FileSystem::Ntfs, kNobody, kNobody,
        [&](const std::string& at) {
            const std::string home = std::filesystem::path(at).parent_path() / "home";
            std::string wrong;
            for (const auto& c : cases) {
                const std::string trace = std::string(c.what) + ": ";
                paths::Walked walked;
                {
                    const ActingAsNobody nobody;
                    if (!nobody.acting) return std::string("cannot act as nobody\n");
                    const std::string path = at + '/' + c.path;
                    walked = c.way == Way::ToName ? paths::WalkToName(path)
                             : c.way == Way::ToNameKeepingTheLink
                                 ? paths::WalkToName(path, paths::LastLink::Keep)
                                 : paths::WalkToFolder(path, paths::LastLink::Follow,
                                                       c.way == Way::ToFolderMakingIt, 0755);
                }
                if (!c.refusedLink) {
                    if (!walked.ok())
                        wrong += trace + "not walked (" + std::to_string(walked.error) + ")\n";
                    else if (walked.path() != at + '/' + c.walkedTo)
                        wrong += trace + "walked to " + walked.path() + "\n";
                    continue;
                }
                if (!walked.refusal) {
                    wrong += trace + "not refused\n";
                    continue;
                }
                const Refusal& refusal = *walked.refusal;
                if (refusal.path != at + '/' + c.refusedLink || refusal.onTheWay != c.onTheWay)
                    wrong += trace + "refused as kind " + std::to_string(int(refusal.kind)) + ", " +
                             refusal.path + (refusal.onTheWay ? ", on the way\n" : "\n");
                const std::string text = paths::RefusalText(refusal);
                const std::string advised = at + '/' + c.advised;
                const std::string advice =
                    std::string(c.advised) != "proj"
                        ? (c.onTheWay ? "Saving in \"" : "Saving as \"") + advised + "\", the "
                    : c.onTheWay ? "Saving in \"" + advised + '"'
                                 : "Saving under another name in \"" + advised + '"';
                const std::string why =
                    c.absolute ? "names an absolute path, which belongs to the machine that made "
                                 "the link; no absolute link on such a disk is followed"
                               : "leads off that disk";
                for (const std::string& words :
                     {'"' + at + '/' + c.refusedLink + "\" is a symbolic link",
                      std::string("on a disk that does not record who made it"), why, advice})
                    if (text.find(words) == std::string::npos)
                        wrong += trace + "said \"" + text + "\", not " + words + "\n";
                if (c.absolute && text.find("leads off") != std::string::npos)
                    wrong += trace + "said the way leads off the disk: " + text + "\n";
                if (text.find(home) != std::string::npos)
                    wrong += trace + "the words name where the link leads\n";
                if (walked.folder.get() >= 0) wrong += trace + "a folder is open\n";
            }
            std::vector<std::string> left;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
                left.push_back(std::filesystem::relative(entry.path(), home).string());
            std::sort(left.begin(), left.end());
            if (left != std::vector<std::string>{"notes.txt", "results"})
                wrong += "made off the disk, beside the user's notes and results\n";
            if (readFile(home + "/notes.txt") != "the user's notes")
                wrong += "the user's notes were written\n";
            return wrong;
        },
        &asRootMountsIt);
    KALV_REQUIRE_MOUNTED(run);
    EXPECT_EQ(run.failures, "");
}

// An absolute link's path names a place on the disk only as this machine walks it: through any
// mount of the disk, under a name with a blank and a backslash (which the mount table writes as
// a backslash and three octal digits) as under another, the advice names the place as the
// link's path reaches it.
TEST(PathWalk, TheAdviceNamesThePlaceAsTheLinksPathReachesIt) {
    using test::FileSystem;
    const struct {
        const char* path;  // relative to the disk mounted again, as is the one below
        const char* advice;
    } cases[] = {
        {"proj/spaced/table.kvl", "Saving in \"%n/shared\", the folder the link names"},
        {"proj/spaced.kvl", "Saving as \"%n/shared/table.kvl\", the file the link names"},
        {"proj/same/table.kvl", "Saving in \"%a/shared\", the folder the link names"},
        {"proj/same.kvl", "Saving as \"%a/shared/table.kvl\", the file the link names"},
    };
    const test::EarlierMount asRootMountsIt{FileSystem::NtfsAsRootMountsIt, writeTheCarriedProject};
    const auto run = test::onMounted(
        FileSystem::Ntfs, kNobody, kNobody,
        [&](const std::string& at) {
            // The same disk, mounted again in this namespace where its name has a blank and a
            // backslash, and links made through that name.
            const std::string named =
                std::filesystem::path(at).parent_path() / "the stick\\of nobody";
            if (::mkdir(named.c_str(), 0755) != 0 ||
                ::mount(at.c_str(), named.c_str(), nullptr, MS_BIND, nullptr) != 0)
                return std::string("cannot mount the disk again under a name with a blank\n");
            if (::symlink((named + "/shared").c_str(), (named + "/proj/spaced").c_str()) != 0 ||
                ::symlink((named + "/shared/table.kvl").c_str(),
                          (named + "/proj/spaced.kvl").c_str()) != 0)
                return std::string("cannot make the links through the name with a blank\n");
            std::string wrong;
            for (const auto& c : cases) {
                paths::Walked walked;
                {
                    const ActingAsNobody nobody;
                    if (!nobody.acting) return std::string("cannot act as nobody\n");
                    walked = paths::WalkToName(named + '/' + c.path);
                }
                std::string advice = c.advice;
                const std::size_t mount = advice.find('%');
                advice.replace(mount, 2, advice[mount + 1] == 'n' ? named : at);
                const std::string text = walked.refusal ? paths::RefusalText(*walked.refusal) : "";
                if (text.find(advice) == std::string::npos)
                    wrong += std::string(c.path) + ": said \"" + text + "\", not " + advice + "\n";
            }
            ::umount2(named.c_str(), 0);
            return wrong;
        },
        &asRootMountsIt);
    KALV_REQUIRE_MOUNTED(run);
    EXPECT_EQ(run.failures, "");
}

// A FUSE disk's program, run by the user who mounted it, gives every owner and mode it shows;
// the kernel checks them for it only with default_permissions, and lets in users other than
// the one who mounted it only with allow_other (allow_root shows in the mount table as
// allow_other, the driver itself turning the others away). The modes shown decide only where the
// user (nobody here) or root mounted it and no one else is let past them.
TEST(FuseMountOptions, ShownModesDecideOnlyOnTheUsersOrRootsDiskThatChecksThem) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    constexpr uid_t kAnotherUser = 1;
    const struct {
        const char* mounter;
        uid_t uid;
        const char* option;
        bool decide;
    } cases[] = {
        {"the user", kNobody, "default_permissions", true},
        {"the user", kNobody, "allow_other", false},
        {"the user", kNobody, "allow_root", false},
        {"the user", kNobody, "", true},
        {"root", 0, "default_permissions", true},
        {"root", 0, "allow_other", false},
        {"root", 0, "allow_root", false},
        {"root", 0, "", true},
        {"another user", kAnotherUser, "default_permissions", false},
        {"another user", kAnotherUser, "allow_other", false},
        {"another user", kAnotherUser, "allow_root", false},
        {"another user", kAnotherUser, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("mounted by ") + c.mounter + " with \"" + c.option + '"');
        const std::string options = std::string("rw+") + (*c.option ? "," : "") + c.option;
        const auto run = test::onMounted(
            test::FileSystem::Fat, kNobody, kNobody,
            [&](const std::string& at) {
                const ActingAsNobody nobody;
                if (!nobody.acting) return std::string("cannot act as nobody\n");
                const OwnedFd disk(::open(at.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (disk.get() < 0) return std::string("the disk cannot be opened\n");
                return paths::ShownModesDecide(disk.get()) == c.decide
                           ? std::string()
                           : std::string(c.decide ? "the modes do not decide\n"
                                                  : "the modes decide\n");
            },
            nullptr, options, c.uid);
        KALV_REQUIRE_MOUNTED(run);
        EXPECT_EQ(run.failures, "");
    }
}

// Another user mounts an NTFS image of their own with ntfs-3g (setuid root, so any user may) to
// show every entry as root's 0755, checked by the kernel: still nothing on it is root's. A link
// there leads no walk of root's and a file there is no file of root's own, in words that name
// whose disk it is; the same disk mounted by root serves.
TEST(FuseMountOptions, NothingOnADiskAnotherUserServesIsTheUsers) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const std::string asRoot = "no_detach,uid=0,gid=0,umask=022,default_permissions,allow_other";
    for (const uid_t mounter : {kNobody, uid_t(0)}) {
        SCOPED_TRACE(mounter == 0 ? "mounted by root" : "mounted by nobody");
        const auto run = test::onMounted(
            test::FileSystem::Ntfs, 0, 0,
            [&](const std::string& at) {
                std::string wrong;
                if (::mkdir((at + "/shared").c_str(), 0755) != 0 ||
                    ::mkdir((at + "/proj").c_str(), 0755) != 0 ||
                    ::symlink("../shared", (at + "/proj/data").c_str()) != 0)
                    return std::string("the disk could not be written\n");
                writeFile(at + "/shared/registry", "; KALVENO registry\n");
                struct stat shown {};
                if (::stat((at + "/shared/registry").c_str(), &shown) != 0 || shown.st_uid != 0 ||
                    (shown.st_mode & 07777) != 0755)
                    wrong += "the disk does not show root's 0755\n";
                const paths::Walked walked = paths::WalkToName(at + "/proj/data/registry");
                const paths::Opened opened =
                    paths::OpenOwnRegularForReading(at + "/shared/registry");
                if (mounter == 0) {
                    if (!walked.ok()) wrong += "root's link was not followed\n";
                    if (!opened.ok()) wrong += "root's own file was refused\n";
                    return wrong;
                }
                const std::string link =
                    walked.refusal ? paths::RefusalText(*walked.refusal) : "not refused";
                for (const std::string& words :
                     {'"' + at + "/proj/data\" is a symbolic link, a folder on the way",
                      std::string("on a disk that user \"nobody\" mounted"),
                      std::string("Save in another folder.")})
                    if (link.find(words) == std::string::npos)
                        wrong += "the link: said \"" + link + "\", not " + words + "\n";
                const std::string file =
                    opened.refusal ? paths::RefusalText(*opened.refusal) : "not refused";
                for (const std::string& words :
                     {'"' + at + "/shared/registry\" is on a disk that user \"nobody\" mounted",
                      std::string("on a disk that the user or root mounted")})
                    if (file.find(words) == std::string::npos)
                        wrong += "the file: said \"" + file + "\", not " + words + "\n";
                if (opened.fd.get() >= 0) wrong += "the file is open\n";
                return wrong;
            },
            nullptr, asRoot, mounter);
        KALV_REQUIRE_MOUNTED(run);
        EXPECT_EQ(run.failures, "");
    }
}

// The user a FUSE disk is served for is the one the mount names as having mounted it, whatever
// group that user mounted it with, and is told apart from the user who reads it by user, not by
// group: a disk root or the reader mounted is no other user's.
TEST(FuseMountOptions, TheUserWhoMountedTheDiskServesItWhateverTheGroups) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    constexpr uid_t kDaemon = 1;
    const struct {
        const char* what;
        uid_t mounter;
        std::optional<gid_t> mounterGroup;
        uid_t reader;
        gid_t readerGroup;
        std::optional<uid_t> served;
    } cases[] = {
        {"nobody mounted it in root's group, root reads", kNobody, gid_t(0), 0, 0, kNobody},
        {"root mounted it, nobody reads", 0, std::nullopt, kNobody, kNobody, std::nullopt},
        {"nobody mounted it, nobody reads", kNobody, std::nullopt, kNobody, kNobody, std::nullopt},
        {"daemon mounted it, nobody reads in daemon's group", kDaemon, std::nullopt, kNobody,
         gid_t(kDaemon), kDaemon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = test::onMounted(
            test::FileSystem::Fat, kNobody, kNobody,
            [&](const std::string& at) {
                // Root again after, to take the disk down.
                const struct Reading {
                    bool acting;
                    ~Reading() { ::seteuid(0), ::setegid(0); }
                } reading{::setgroups(0, nullptr) == 0 && ::setegid(c.readerGroup) == 0 &&
                          ::seteuid(c.reader) == 0};
                if (!reading.acting) return std::string("cannot act as the reader\n");
                const OwnedFd disk(::open(at.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (disk.get() < 0) return std::string("the disk cannot be opened\n");
                const std::optional<uid_t> served = paths::AnotherUserServes(disk.get());
                if (served == c.served) return std::string();
                return "served by " + (served ? std::to_string(*served) : std::string("no one")) +
                       '\n';
            },
            nullptr, std::string("rw+"), c.mounter, c.mounterGroup);
        KALV_REQUIRE_MOUNTED(run);
        EXPECT_EQ(run.failures, "");
    }
}

// On a disk that records no owners, where the mount gives every folder to root and lets its group
// write, a link is followed only where that group holds no one but root: another member could
// have made it.
TEST(PathWalk, OnADiskWithoutOwnersALinkIsFollowedOnlyWhereTheFoldersGroupHoldsNoOneElse) {
    KALV_REQUIRE_ROOT("only root can make a group and mount a disk");
    const test::ScratchGroup listingRoot({"root"});
    const test::ScratchGroup listingNobody({"nobody"});
    KALV_REQUIRE_SCRATCH_GROUP(listingRoot);
    KALV_REQUIRE_SCRATCH_GROUP(listingNobody);
    for (const test::ScratchGroup* group : {&listingRoot, &listingNobody}) {
        const bool followed = group == &listingRoot;
        SCOPED_TRACE(followed ? "a group that lists only root" : "a group that lists nobody");
        const auto run = test::onMounted(
            test::FileSystem::NtfsForItsGroup, 0, group->id(), [&](const std::string& at) {
                if (::mkdir((at + "/shared").c_str(), 0775) != 0 ||
                    ::mkdir((at + "/proj").c_str(), 0775) != 0 ||
                    ::symlink("../shared", (at + "/proj/data").c_str()) != 0)
                    return std::string("the disk could not be written\n");
                struct stat proj {};
                if (::stat((at + "/proj").c_str(), &proj) != 0 || proj.st_gid != group->id() ||
                    !(proj.st_mode & S_IWGRP))
                    return std::string("the mount does not let the group write\n");
                const paths::Walked walked = paths::WalkToName(at + "/proj/data/table.kvl");
                if (followed != walked.ok())
                    return std::string(followed ? "the link was not followed: " +
                                                      (walked.refusal
                                                           ? paths::RefusalText(*walked.refusal)
                                                           : std::to_string(walked.error))
                                                : "the link was followed") +
                           '\n';
                if (!followed && (!walked.refusal ||
                                  walked.refusal->kind != Refusal::Kind::LinkOthersMayHaveMade))
                    return std::string("refused for another reason\n");
                return std::string();
            });
        KALV_REQUIRE_MOUNTED(run);
        EXPECT_EQ(run.failures, "");
    }
}

TEST(PathWalk, ARelativePathStartsAtTheCurrentFolder) {
    test::InTempDir here;
    ::mkdir("sub", 0755);
    ::symlink("sub", "link");
    const paths::Walked walked = paths::WalkToName("link/../sub/w.kvl");
    ASSERT_TRUE(walked.ok()) << walked.error;
    EXPECT_EQ(walked.name, "w.kvl");
    struct stat folder {
    }, sub{};
    ASSERT_EQ(::fstat(walked.folder.get(), &folder), 0);
    ASSERT_EQ(::stat("sub", &sub), 0);
    EXPECT_EQ(folder.st_ino, sub.st_ino);
}

TEST(PathWalk, MakesMissingFoldersButNeverThroughAnotherUsersLink) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const Tree tree;
    const paths::Walked made =
        paths::WalkToFolder(tree.base + "/real/a/b", paths::LastLink::Follow, true, 0700);
    ASSERT_TRUE(made.ok()) << made.error;
    EXPECT_TRUE(std::filesystem::is_directory(tree.base + "/real/a/b"));
    ASSERT_EQ(
        asNobody([&] { return ::symlink(tree.secret.c_str(), (tree.shared + "/cfg").c_str()); }),
        0);
    const paths::Walked refused =
        paths::WalkToFolder(tree.shared + "/cfg/kalveno", paths::LastLink::Follow, true, 0700);
    ASSERT_TRUE(refused.refusal);
    EXPECT_FALSE(std::filesystem::exists(tree.secret + "/kalveno"));
    // A folder that is itself a link is taken only when asked to follow it.
    ::symlink("real", (tree.base + "/toreal").c_str());
    EXPECT_EQ(paths::WalkToFolder(tree.base + "/toreal", paths::LastLink::Keep).error, ELOOP);
    EXPECT_TRUE(paths::WalkToFolder(tree.base + "/toreal").ok());
}

TEST(WriteTargets, NothingAnotherUserPutAtTheNameIsWrittenTakenAModeFromOrWaitedOn) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const Tree tree;
    const std::string pipe = tree.open + "/out.res";
    ASSERT_EQ(asNobody([&] { return ::mkfifo(pipe.c_str(), 0666); }), 0);
    // nobody's pipe: refused by every way of writing, before it is opened.
    const paths::Opened opened =
        paths::OpenForWriting(pipe, O_WRONLY, true, 0666, paths::Takes::PipesAndDevices);
    ASSERT_TRUE(opened.refusal);
    EXPECT_EQ(opened.refusal->kind, Refusal::Kind::AnotherUsersPipeOrDevice);
    EXPECT_TRUE(opened.refusal->pipe);
    EXPECT_EQ(paths::ReplaceWholeFile(pipe, "x").error, paths::kNotARegularFile);
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    // Nor read from: a read would wait for nobody to write.
    EXPECT_LT(paths::OpenRegularForReading(pipe).get(), 0);
    EXPECT_EQ(errno, paths::kNotARegularFile);

    // The user's own pipe without a reader is not waited on.
    const std::string own = tree.base + "/own.fifo";
    ASSERT_EQ(::mkfifo(own.c_str(), 0600), 0);
    EXPECT_EQ(paths::OpenForWriting(own, O_WRONLY, true, 0666, paths::Takes::PipesAndDevices).error,
              ENXIO);
    EXPECT_EQ(paths::OpenForWriting(own, O_WRONLY, true, 0666).error, paths::kNotARegularFile);
}

// A read walks as a write does: through another user's link, as the name or as a folder on the
// way, the user would read a file of the user's that may then be written where that user reads
// it. The user's own link is followed.
TEST(WriteTargets, AReadFollowsNoLinkAnotherUserMade) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const Tree tree;
    ASSERT_EQ(asNobody([&] {
                  return ::symlink((tree.secret + "/w.kvl").c_str(),
                                   (tree.shared + "/registry").c_str()) |
                         ::symlink(tree.secret.c_str(), (tree.shared + "/folder").c_str());
              }),
              0);
    for (const std::string& path : {tree.shared + "/registry", tree.shared + "/folder/w.kvl"}) {
        SCOPED_TRACE(path);
        EXPECT_LT(paths::OpenRegularForReading(path).get(), 0);
        EXPECT_EQ(errno, EACCES);
    }
    ASSERT_EQ(::symlink((tree.secret + "/w.kvl").c_str(), (tree.base + "/own").c_str()), 0);
    const OwnedFd own = paths::OpenRegularForReading(tree.base + "/own");
    ASSERT_GE(own.get(), 0);
    char bytes[64] = {};
    EXPECT_EQ(std::string(bytes, std::size_t(::read(own.get(), bytes, sizeof bytes))),
              "root's worksheet");
}

// The readers that need no walk open only to read: an entry of a folder already opened keeps or
// follows a link as the last name as asked, and neither waits for a pipe's writer. The bytes of a
// file come whole, however many reads they take.
TEST(WriteTargets, ReadersOpenOnlyToRead) {
    const TempDir dir;
    const std::string base = dir.path().string();
    const std::string text(200000, 'k');
    writeFile(base + "/file", text);
    ASSERT_EQ(::symlink("file", (base + "/link").c_str()), 0);
    ASSERT_EQ(::mkfifo((base + "/fifo").c_str(), 0600), 0);
    const OwnedFd folder(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const struct {
        const char* name;
        paths::LastLink last;
        int error;  // 0: opened
    } cases[] = {
        {"file", paths::LastLink::Keep, 0},           {"link", paths::LastLink::Follow, 0},
        {"link", paths::LastLink::Keep, ELOOP},       {"fifo", paths::LastLink::Keep, 0},
        {"missing", paths::LastLink::Follow, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OwnedFd fd = paths::OpenEntryForReading(folder.get(), c.name, c.last);
        if (c.error != 0) {
            EXPECT_LT(fd.get(), 0);
            EXPECT_EQ(errno, c.error);
            continue;
        }
        ASSERT_GE(fd.get(), 0);
        EXPECT_EQ(::fcntl(fd.get(), F_GETFL) & O_ACCMODE, O_RDONLY);
    }
    EXPECT_GE(paths::OpenEntryForReading(AT_FDCWD, base + "/link", paths::LastLink::Follow).get(),
              0);

    EXPECT_EQ(paths::ReadRegularFile(base + "/link"), text);
    // A read may give a single byte: the file's last, or its only one.
    writeFile(base + "/one", "k");
    EXPECT_EQ(paths::ReadRegularFile(base + "/one"), "k");
    EXPECT_EQ(paths::ReadRegularFile(base + "/fifo"), std::nullopt);
    EXPECT_EQ(errno, paths::kNotARegularFile);
    EXPECT_EQ(paths::ReadRegularFile(base + "/missing"), std::nullopt);
    EXPECT_EQ(errno, ENOENT);
}

// A replacement removes the new files that replacements of the same name by processes that
// have ended left beside it (a process killed while it wrote one), which nothing else would ever
// remove; not one of a process that runs, another user's, or one of another name.
TEST(WriteTargets, AReplacementRemovesTheNewFilesEndedReplacementsOfTheNameLeft) {
    const TempDir dir;
    const std::string store = dir.file("output.res");
    writeFile(store, "old");
    const std::string ended = std::to_string(test::deadProcess());
    const std::string left = store + ".tmp" + ended + "-7";
    const std::string kept[] = {
        store + ".tmp" + std::to_string(::getppid()) + "-8",  // a process that runs
        store + ".tmp" + ended + "-7-8",                      // not a name the writer gives
        dir.file("output.csv.tmp") + ended + "-7",            // of another file
    };
    for (const std::string& name : kept) writeFile(name, "kept");
    writeFile(left, "cut short");
    std::string anotherUsers;
    if (test::runningAsRoot()) {
        anotherUsers = store + ".tmp" + ended + "-9";
        writeFile(anotherUsers, "nobody's");
        ASSERT_EQ(::chown(anotherUsers.c_str(), kNobody, kNobody), 0);
    }

    ASSERT_TRUE(paths::ReplaceWholeFile(store, "new").ok());
    EXPECT_EQ(readFile(store), "new");
    EXPECT_FALSE(std::filesystem::exists(left));
    for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(name)) << name;
    EXPECT_TRUE(anotherUsers.empty() || std::filesystem::exists(anotherUsers));
}

TEST(WriteTargets, AWholeFileIsReplacedUnderAFreshNameKeepingTheModeOfTheFileItself) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const Tree tree;
    const std::string store = tree.shared + "/registry";
    writeFile(store, "old");
    ::chmod(store.c_str(), 0600);
    // nobody puts links where a writer with a fixed helper name would write.
    ASSERT_EQ(asNobody([&] {
                  return ::symlink((tree.secret + "/w.kvl").c_str(), (store + ".tmp").c_str()) |
                         ::symlink((tree.secret + "/w.kvl").c_str(), (store + ".lock").c_str());
              }),
              0);
    const paths::Replaced replaced = paths::ReplaceWholeFile(store, "new contents");
    ASSERT_TRUE(replaced.ok()) << replaced.error;
    EXPECT_EQ(readFile(store), "new contents");
    struct stat st {};
    ASSERT_EQ(::stat(store.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(readFile(tree.secret + "/w.kvl"), "root's worksheet");
    EXPECT_TRUE(std::filesystem::is_symlink(store + ".tmp"));
    const paths::Opened lock = paths::OpenForWriting(store + ".lock", O_RDWR, true, 0600);
    EXPECT_TRUE(lock.refusal) << "another user's link as the lock is refused";
    EXPECT_LT(lock.fd.get(), 0);
}

TEST(WriteTargets, AnEntryIsMovedNeverOverAnythingNorThroughAnotherUsersLink) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const Tree tree;
    const std::string made = tree.base + "/real";
    writeFile(made + "/output.res", "report");
    const OwnedFd from(::open(made.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_EQ(asNobody([&] {
                  return ::symlink(tree.secret.c_str(), (tree.shared + "/results").c_str());
              }),
              0);
    const paths::Moved refused =
        paths::MoveEntry(from.get(), "output.res", tree.shared + "/results/output.res");
    EXPECT_TRUE(refused.refusal);
    EXPECT_FALSE(std::filesystem::exists(tree.secret + "/output.res"));
    const paths::Moved taken = paths::MoveEntry(from.get(), "output.res", tree.secret + "/w.kvl");
    EXPECT_EQ(taken.error, EEXIST);
    EXPECT_EQ(readFile(tree.secret + "/w.kvl"), "root's worksheet");
    const paths::Moved moved = paths::MoveEntry(from.get(), "output.res", tree.open + "/out.res");
    ASSERT_TRUE(moved.ok()) << moved.error;
    EXPECT_EQ(readFile(tree.open + "/out.res"), "report");
}
