// Saves on every kind of file system a user saves to, each mounted by the test where it runs as
// root: the test's own disk, tmpfs, ramfs (no user attributes, no access control lists), and
// exFAT, NTFS and FAT images (no unnamed files, modes fixed by the mount; FAT's driver refuses
// any change of mode). On the disks that do not record who made their entries, a link that
// another user may have made leads no save, and a save refused because the disk was mounted for
// another user says so.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../child_process.h"
#include "common/run_error.h"
#include "common/save/helper_files.h"
#include "common/save/safe_save.h"
#include "files/data_file_writer.h"
#include "kalv/platform/registry.h"
#include "kalv/platform/write_target.h"
#include "mounted_file_system.h"
#include "print/printer_output.h"
#include "run/run_report.h"

using namespace kalv::app;
using kalv::test::answerInChild;
using kalv::test::FileSystem;
using kalv::test::kNobody;
using kalv::test::onMounted;
using kalv::test::readFile;
using kalv::test::writeFile;

namespace {

// Who saves: the user the disk is mounted for, or root saving that user's file.
enum class Saver { Owner, Colleague };

// Each way the program saves: the file there before (none for a new one), and whether it is
// written whole (a data file, a settings file) or piece by piece (a PDF, the batch's CSV).
struct Way {
    const char* what;
    Saver saver;
    bool fileBefore;
    bool inPieces;
};
const Way kWays[] = {
    {"File Save of one's own data file", Saver::Owner, true, false},
    {"a colleague's data file, written in place", Saver::Colleague, true, false},
    {"Save As a new data file", Saver::Owner, false, false},
    {"a PDF printed into a new file", Saver::Owner, false, true},
    {"the batch's CSV over an earlier one", Saver::Owner, true, true},
};

// Each durable step of a way, at which a save is killed in one of the runs; none in the first.
std::vector<int> stepsOf(const Way& way) {
    using S = DurableStep;
    if (way.saver == Saver::Colleague)
        return {-1,
                int(S::CopySynced),
                int(S::CopyNamed),
                int(S::FileCut),
                int(S::FileSynced),
                int(S::CopyRemoved)};
    return {-1, int(S::HelperSynced), int(S::HelperInPlace)};
}

int killAt = -1;
void killAtTheStep(DurableStep step) {
    if (int(step) == killAt) ::raise(SIGKILL);
}

// Runs `body` in a child as the saver, whose folder of copies lies outside the disk; the
// body's result, -1 when it was killed.
int asSaver(Saver saver, const std::string& copies, const std::function<int()>& body) {
    return kalv::test::runInChild([&] {
        if (saver == Saver::Owner && kalv::test::runningAsRoot() && !kalv::test::becomeNobody())
            return 250;
        ::setenv("XDG_STATE_HOME", copies.c_str(), 1);
        return body();
    });
}

void save(const std::string& file, const std::string& text, bool inPieces) {
    const QString path = QString::fromStdString(file);
    if (!inPieces) return writeWholeFile(path, QByteArray::fromStdString(text));
    FileSave pieces(path);
    const std::size_t half = text.size() / 2;
    if (pieces.append(std::string_view(text).substr(0, half)) != 0 ||
        pieces.append(std::string_view(text).substr(half)) != 0 || pieces.finish() != 0)
        throw RunError(err::PathFileAccess);
}

std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        names.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return "[" + text + "]";
}

// Each way of saving on the disk at `at`, killed at each of its durable steps and saved again:
// what was found wrong, one line each.
std::string saveEachWay(FileSystem kind, const std::string& at) {
    std::string wrong;
    const auto expect = [&wrong](bool held, const std::string& what) {
        if (!held) wrong += what + "\n";
    };
    const std::string copies = std::filesystem::path(at).parent_path() / "copies";
    for (const Way& way : kWays) {
        // Every file on an exFAT or NTFS disk is the user's it is mounted for; and only root
        // saves as another user. On FAT root's save is kept, being the one written in place.
        if (way.saver == Saver::Colleague &&
            (kind == FileSystem::ExFat || kind == FileSystem::Ntfs || !kalv::test::runningAsRoot()))
            continue;
        for (const int step : stepsOf(way)) {
            const std::string trace =
                std::string(way.what) + ", killed at step " + std::to_string(step) + ": ";
            std::filesystem::remove_all(copies);
            ::mkdir(copies.c_str(), 0700);
            ::chown(copies.c_str(), way.saver == Saver::Owner ? kNobody : 0, kNobody);
            const std::string file = at + "/data " + std::to_string(step) + ".kvl";
            const std::string old = "the old contents", made = "the new contents";
            if (way.fileBefore) {
                asSaver(Saver::Owner, copies, [&] {
                    writeFile(file, old);
                    return 0;
                });
            }
            killAt = step;
            const int saved = asSaver(way.saver, copies, [&] {
                watchDurableSteps(killAtTheStep);
                save(file, made, way.inPieces);
                return 0;
            });
            killAt = -1;
            expect(saved == (step < 0 ? 0 : -1),
                   trace + "the save ended with " + std::to_string(saved));
            const bool inPlace = way.saver == Saver::Colleague;
            const bool newThere = step < 0 || step == int(DurableStep::HelperInPlace) ||
                                  step >= int(DurableStep::FileSynced);
            const bool cut = step == int(DurableStep::FileCut);
            const std::string there = readFile(file);
            expect(there == (newThere         ? made
                             : cut            ? ""
                             : way.fileBefore ? old
                                              : ""),
                   trace + "the file holds \"" + there + "\"");
            const bool offered = inPlace && (cut || step == int(DurableStep::FileSynced));
            const int copy = asSaver(way.saver, copies, [&] {
                const QString path = WholeCopyOfOldContents(QString::fromStdString(file));
                if (path.isEmpty()) return 0;
                return readFile(path.toStdString()) == old ? 1 : 2;
            });
            expect(copy == (offered ? 1 : 0), trace + "File Open's copy " + std::to_string(copy) +
                                                  ", expected " +
                                                  (offered ? "a whole copy" : "none"));

            // A colleague's copy is the file's owner's, and goes with the owner's next save.
            const int again = asSaver(Saver::Owner, copies, [&] {
                save(file, "saved again", way.inPieces);
                return 0;
            });
            expect(again == 0, trace + "the next save ended with " + std::to_string(again));
            expect(readFile(file) == "saved again", trace + "the next save was not kept");
            const auto left = entriesOf(at);
            expect(left == std::vector<std::string>{std::filesystem::path(file).filename()},
                   trace + "left beside the file: " + listed(left));
            expect(entriesOf(copies).empty() ||
                       entriesOf(copies) ==
                           std::vector<std::string>{"kalveno", "kalveno/old-contents"},
                   trace + "left in the folder of copies: " + listed(entriesOf(copies)));
            std::filesystem::remove(file);
        }
    }
    return wrong;
}

class SaveFileSystems : public ::testing::TestWithParam<FileSystem> {};

TEST_P(SaveFileSystems, EveryWayOfSavingEndsWholeAndLeavesNothingBehind) {
    const FileSystem kind = GetParam();
    const auto run = onMounted(kind, kNobody, kNobody,
                               [kind](const std::string& at) { return saveEachWay(kind, at); });
    KALV_REQUIRE_MOUNTED(run);
    EXPECT_EQ(run.failures, "");
}

// The writers that replace a file whole by a new file renamed over it: each writes the file at
// `path` to hold `text`, and answers the text it then reads back, or nothing when it failed.
// The registry keeps its lock file beside its file.
struct WholeWriter {
    const char* what;
    std::vector<std::string> files;
    std::function<std::optional<std::string>(const std::string& path, const std::string& text)>
        write;
};
const WholeWriter kWholeWriters[] = {
    {"the run's report",
     {"written"},
     [](const std::string& path, const std::string& text) -> std::optional<std::string> {
         if (PutReportInPlace(QString::fromStdString(path), QByteArray::fromStdString(text)))
             return std::nullopt;
         return readFile(path);
     }},
    {"the registry",
     {"written", "written.lock"},
     [](const std::string& path, const std::string& text) -> std::optional<std::string> {
         using kalv::reg::Root;
         if (kalv::reg::Registry(path).setValue(Root::CurrentUser, "Software\\Test", "v", text) !=
             kalv::com::S_OK)
             return std::nullopt;
         return kalv::reg::Registry(path).getValue(Root::CurrentUser, "Software\\Test", "v");
     }},
    {"the tools' tables",
     {"written"},
     [](const std::string& path, const std::string& text) -> std::optional<std::string> {
         if (!kalv::paths::ReplaceWholeFile(path, text).ok()) return std::nullopt;
         return readFile(path);
     }},
};

// Each writer that replaces a file whole, run by the user the disk is mounted for, writes a new
// file and then goes over it, and leaves nothing else there: FAT's driver refuses even a change
// of mode to the mode the file has.
TEST_P(SaveFileSystems, EveryWriterOfWholeFilesGoesOverAnEarlierFile) {
    const auto run = onMounted(GetParam(), kNobody, kNobody, [](const std::string& at) {
        std::string wrong;
        const std::string copies = std::filesystem::path(at).parent_path() / "copies";
        for (const WholeWriter& writer : kWholeWriters) {
            const std::string file = at + "/written";
            for (const char* text : {"the first text", "the second text"}) {
                const int written = asSaver(Saver::Owner, copies, [&] {
                    const auto read = writer.write(file, text);
                    return !read ? 1 : *read == text ? 0 : 2;
                });
                if (written != 0)
                    wrong += std::string(writer.what) + ", \"" + text +
                             "\": " + (written == 1 ? "not written" : "not read back") + "\n";
            }
            const auto left = entriesOf(at);
            if (left != writer.files)
                wrong += std::string(writer.what) + ": left " + listed(left) + "\n";
            for (const std::string& name : left) std::filesystem::remove(at + "/" + name);
        }
        return wrong;
    });
    KALV_REQUIRE_MOUNTED(run);
    EXPECT_EQ(run.failures, "");
}

// The file systems are what the table says they are, so that each case below meets what it is
// meant to: a folder's mode fixed by the exFAT, NTFS and FAT mounts, no user attributes on ramfs,
// exFAT or FAT, FAT's driver refusing even a change of mode to the mode a file has, and no
// symbolic links on exFAT or FAT (so NTFS is the one of them a link is carried on).
TEST_P(SaveFileSystems, EachFileSystemIsTheKindItStandsFor) {
    const FileSystem kind = GetParam();
    const auto run = onMounted(kind, 0, 0, [kind](const std::string& at) {
        std::string wrong;
        const bool fat = kind == FileSystem::Fat;
        const std::string folder = at + "/private";
        struct stat st {};
        if (::mkdir(folder.c_str(), 0700) != 0 || (::chmod(folder.c_str(), 0700) != 0 && !fat) ||
            ::stat(folder.c_str(), &st) != 0)
            return std::string("cannot make a folder\n");
        const bool modeKept = (st.st_mode & 0777) == 0700;
        if (modeKept != (kind != FileSystem::ExFat && kind != FileSystem::Ntfs && !fat))
            wrong += "a folder's mode " + std::to_string(st.st_mode & 0777) + "\n";
        const bool attributes = ::setxattr(folder.c_str(), "user.probe", "1", 1, 0) == 0;
        if (attributes == (kind == FileSystem::Ramfs || kind == FileSystem::ExFat || fat))
            wrong += "user attributes where none were expected, or the other way round\n";
        const bool sameModeRefused =
            ::chmod(folder.c_str(), st.st_mode & 07777) != 0 && errno == ENOSYS;
        if (sameModeRefused != fat)
            wrong += std::string("a change of mode to the same mode ") +
                     (sameModeRefused ? "refused\n" : "made\n");
        const bool links = ::symlink("private", (at + "/link").c_str()) == 0;
        if (links == (kind == FileSystem::ExFat || fat))
            wrong += std::string("symbolic links ") + (links ? "made\n" : "refused\n");
        return wrong;
    });
    KALV_REQUIRE_MOUNTED(run);
    EXPECT_EQ(run.failures, "");
}

// The ways a save reaches its file through a link: the program's data file, written whole, and
// its CSV, written in pieces, a PDF printed into a file, and a file replaced whole as the report,
// the registry and the tools' tables are. Each answers what it said when it did not write;
// nothing when it did.
struct LinkedWrite {
    const char* what;
    std::function<std::string(const std::string& path)> write;
};
std::string refusalOf(const std::function<void()>& write) {
    try {
        write();
    } catch (const RunError& e) {
        return std::to_string(e.number()) + ": " + e.description().toStdString();
    }
    return {};
}
const LinkedWrite kLinkedWrites[] = {
    {"a data file saved",
     [](const std::string& path) { return refusalOf([&] { save(path, "saved", false); }); }},
    {"a file saved in pieces",
     [](const std::string& path) { return refusalOf([&] { save(path, "saved", true); }); }},
    {"a PDF printed into a file",
     [](const std::string& path) {
         return refusalOf([&] { WritePrintedFile(QString::fromStdString(path), "saved"); });
     }},
    {"a file replaced whole",
     [](const std::string& path) {
         const kalv::paths::Replaced replaced = kalv::paths::ReplaceWholeFile(path, "saved");
         return replaced.ok() ? std::string()
                              : kalv::paths::WhyNotWritten(replaced.error, replaced.refusal);
     }},
};

// A private folder of root's beside the disk mounted at `at`, holding root's private file w.kvl,
// with root's folder of copies beside it too; the folder's path.
std::string rootsPrivateFolderBeside(const std::string& at) {
    const std::string beside = std::filesystem::path(at).parent_path();
    ::setenv("XDG_STATE_HOME", (beside + "/copies").c_str(), 1);
    const std::string secret = beside + "/private";
    ::mkdir(secret.c_str(), 0700);
    writeFile(secret + "/w.kvl", "root's private file");
    return secret;
}

// A path whose link another user may have made, and what every refusal of a save through it
// says.
struct LinkOnTheDisk {
    const char* what;
    std::string path;
    std::string link;
    std::vector<std::string> says;
};

// Each way of saving through each link, as root: what was found wrong, one line each. None may
// write root's private file or leave anything in root's private folder, and the link stays.
std::string savedThroughNone(const std::vector<LinkOnTheDisk>& links, const std::string& secret) {
    std::string wrong;
    for (const LinkOnTheDisk& c : links) {
        for (const LinkedWrite& write : kLinkedWrites) {
            const std::string trace = std::string(write.what) + " through a link as " + c.what;
            const std::string said = write.write(c.path);
            for (const std::string& words : c.says)
                if (said.find(words) == std::string::npos)
                    wrong += trace + ": said \"" + said + "\", not " + words + "\n";
            if (readFile(secret + "/w.kvl") != "root's private file")
                wrong += trace + ": root's private file was written\n";
            if (entriesOf(secret) != std::vector<std::string>{"w.kvl"})
                wrong +=
                    trace + ": left in root's private folder " + listed(entriesOf(secret)) + "\n";
            if (!std::filesystem::is_symlink(c.link))
                wrong += trace + ": the link is a link no more\n";
        }
    }
    return wrong;
}

// NTFS as root mounts it by default shows every entry as root's and lets every local user
// write: a link nobody made there, as a folder on the way or as the last name, shows as root's,
// and leads no save of root's into root's private folder beside the disk.
TEST(SaveOnDisksWithoutOwners, NoLinkThatAnotherUserMayHaveMadeLeadsASave) {
    const auto run = onMounted(FileSystem::NtfsAsRootMountsIt, 0, 0, [](const std::string& at) {
        const std::string secret = rootsPrivateFolderBeside(at);
        if (kalv::test::asNobody([&] {
                return ::symlink(secret.c_str(), (at + "/results").c_str()) |
                       ::symlink((secret + "/w.kvl").c_str(), (at + "/w.kvl").c_str());
            }) != 0)
            return std::string("nobody could not make the links\n");
        struct stat shown {};
        if (::lstat((at + "/w.kvl").c_str(), &shown) != 0 || shown.st_uid != 0)
            return std::string("nobody's link does not show as root's\n");
        const std::string unrecorded = "on a disk that does not record who made it";
        return savedThroughNone(
            {{"a folder on the way",
              at + "/results/w.kvl",
              at + "/results",
              {'"' + at + "/results\" is a symbolic link", unrecorded, "Save in another folder."}},
             {"the last name",
              at + "/w.kvl",
              at + "/w.kvl",
              {'"' + at + "/w.kvl\" is a symbolic link", unrecorded, "Save under another name."}}},
            secret);
    });
    KALV_REQUIRE_MOUNTED(run);
    EXPECT_EQ(run.failures, "");
}

// NTFS mounted for a colleague (nobody), as a desktop mounts the colleague's USB disk: the disk
// shows every entry as the colleague's, folders 0755. The colleague may write every folder of it,
// so a link there, as a folder on the way or as the last name, leads no save of root's into
// root's private folder beside the disk.
TEST(SaveOnDisksWithoutOwners, NoLinkOnADiskMountedForAColleagueLeadsRootsSave) {
    const auto run = onMounted(FileSystem::Ntfs, kNobody, kNobody, [](const std::string& at) {
        const std::string secret = rootsPrivateFolderBeside(at);
        const std::string shared = at + "/shared";
        if (kalv::test::asNobody([&] {
                return ::mkdir(shared.c_str(), 0755) |
                       ::symlink(secret.c_str(), (shared + "/results").c_str()) |
                       ::symlink((secret + "/w.kvl").c_str(), (shared + "/w.kvl").c_str());
            }) != 0)
            return std::string("the colleague could not make the links\n");
        struct stat folder {};
        if (::stat(shared.c_str(), &folder) != 0 || folder.st_uid != kNobody ||
            (folder.st_mode & 07777) != 0755)
            return std::string("the disk's folders are not shown as the colleague's 0755\n");
        return savedThroughNone(
            {{"a folder on the way",
              shared + "/results/w.kvl",
              shared + "/results",
              {'"' + shared + "/results\""}},
             {"the last name", shared + "/w.kvl", shared + "/w.kvl", {'"' + shared + "/w.kvl\""}}},
            secret);
    });
    KALV_REQUIRE_MOUNTED(run);
    EXPECT_EQ(run.failures, "");
}

// NTFS mounted for the user, whose folders no other user may write: the user's own links there,
// as a folder on the way and as the last name, still lead the user's saves.
TEST(SaveOnDisksWithoutOwners, TheUsersOwnLinksInTheUsersOwnFoldersStillLeadTheSave) {
    const auto run = onMounted(FileSystem::Ntfs, kNobody, kNobody, [](const std::string& at) {
        return answerInChild([&] {
            if (!kalv::test::becomeNobody()) return std::string("not nobody\n");
            ::setenv("XDG_STATE_HOME", (at + "/copies").c_str(), 1);
            const std::string mine = at + "/mine";
            if (::mkdir(mine.c_str(), 0755) != 0 ||
                ::symlink("real.kvl", (mine + "/link.kvl").c_str()) != 0 ||
                ::symlink("mine", (at + "/way").c_str()) != 0)
                return std::string("the user could not make the links\n");
            std::string wrong;
            for (const LinkedWrite& write : kLinkedWrites) {
                writeFile(mine + "/real.kvl", "old");
                const std::string said = write.write(at + "/way/link.kvl");
                if (!said.empty() || readFile(mine + "/real.kvl") != "saved")
                    wrong +=
                        std::string(write.what) + ": not saved through the links (" + said + ")\n";
                if (!std::filesystem::is_symlink(mine + "/link.kvl"))
                    wrong += std::string(write.what) + ": the link is a link no more\n";
            }
            return wrong;
        });
    });
    KALV_REQUIRE_MOUNTED(run);
    EXPECT_EQ(run.failures, "");
}

// NTFS mounted for the user and a group that may write its folders: the disk shows a link a
// member of the group made as the user's, so no link in a folder the group may write leads the
// user's save, as a folder on the way or as the last name.
TEST(SaveOnDisksWithoutOwners, NoLinkInAFolderItsGroupMayWriteLeadsASave) {
    const auto run =
        onMounted(FileSystem::NtfsForItsGroup, kNobody, kNobody, [](const std::string& at) {
            return answerInChild([&] {
                if (!kalv::test::becomeNobody()) return std::string("not nobody\n");
                ::setenv("XDG_STATE_HOME", (at + "/copies").c_str(), 1);
                const std::string shared = at + "/shared";
                if (::mkdir(shared.c_str(), 0755) != 0 ||
                    ::symlink("real.kvl", (shared + "/link.kvl").c_str()) != 0 ||
                    ::symlink("shared", (at + "/way").c_str()) != 0)
                    return std::string("the links could not be made\n");
                struct stat folder {};
                if (::stat(shared.c_str(), &folder) != 0 || (folder.st_mode & 07777) != 0775)
                    return std::string("the group may not write the disk's folders\n");
                const struct {
                    const char* what;
                    std::string path;
                    std::string link;
                } cases[] = {
                    {"a folder on the way", at + "/way/real.kvl", at + "/way"},
                    {"the last name", shared + "/link.kvl", shared + "/link.kvl"},
                };
                std::string wrong;
                for (const auto& c : cases) {
                    for (const LinkedWrite& write : kLinkedWrites) {
                        const std::string trace =
                            std::string(write.what) + " through a link as " + c.what;
                        writeFile(shared + "/real.kvl", "old");
                        const std::string said = write.write(c.path);
                        for (const std::string& words :
                             {'"' + c.link + "\" is a symbolic link",
                              std::string("on a disk that does not record who made it")})
                            if (said.find(words) == std::string::npos)
                                wrong += trace + ": said \"" + said + "\", not " + words + "\n";
                        if (readFile(shared + "/real.kvl") != "old")
                            wrong += trace + ": the file the link leads to was written\n";
                    }
                }
                return wrong;
            });
        });
    KALV_REQUIRE_MOUNTED(run);
    EXPECT_EQ(run.failures, "");
}

// An absolute link on a disk that records no owners, which no save follows, and the save its
// refusal advises.
struct AdvisedLink {
    const char* what;
    std::string path;
    std::string link;
    std::string advice;
    std::string advised;  // the save the advice names
};

// Each way of saving through each link, then as its refusal advises: what was found wrong, one
// line each. The refusal says why an absolute link there is not followed, and not that the way
// leads off the disk; the link stays, the save advised works, and `untouched` (what went wrong
// elsewhere, else empty) holds after each.
std::string savedAsAdvisedPastAbsoluteLinks(const std::vector<AdvisedLink>& links,
                                            const std::function<std::string()>& untouched) {
    std::string wrong;
    for (const AdvisedLink& c : links) {
        for (const LinkedWrite& write : kLinkedWrites) {
            const std::string trace = std::string(write.what) + " through a link as " + c.what;
            const std::string said = write.write(c.path);
            for (const std::string& words :
                 {'"' + c.link + "\" is a symbolic link",
                  std::string("on a disk that does not record who made it, and it names an "
                              "absolute path, which belongs to the machine that made the link; no "
                              "absolute link on such a disk is followed"),
                  c.advice})
                if (said.find(words) == std::string::npos)
                    wrong += trace + ": said \"" + said + "\", not " + words + "\n";
            if (said.find("leads off") != std::string::npos)
                wrong += trace + ": said the way leads off the disk\n";
            if (const std::string elsewhere = untouched(); !elsewhere.empty())
                wrong += trace + ": " + elsewhere + "\n";
            if (!std::filesystem::is_symlink(c.link))
                wrong += trace + ": the link is a link no more\n";
            const std::string advised = write.write(c.advised);
            if (!advised.empty() || readFile(c.advised) != "saved")
                wrong += trace + ": not saved as advised (" + advised + ")\n";
            std::filesystem::remove(c.advised);
        }
    }
    return wrong;
}

// An NTFS disk carried from a mount for another user (root) to one for the user shows every
// folder as the user's, whoever made the links written there before: "proj/results" to a folder
// of the user's home beside the disk, "proj/report.kvl" to the user's notes, both by absolute
// paths. No way of saving follows them off the disk, each says why, and saving as the words
// advise, in the folder that holds the link or under another name, works.
TEST(SaveOnDisksWithoutOwners, NoLinkCarriedOnTheDiskLeadsASaveOffIt) {
    const kalv::test::EarlierMount forAnotherUser{
        FileSystem::Ntfs, [](const std::string& at) {
            const std::string home = std::filesystem::path(at).parent_path() / "home";
            ::mkdir(home.c_str(), 0755);
            ::mkdir((home + "/results").c_str(), 0755);
            writeFile(home + "/notes.txt", "the user's notes");
            ::mkdir((at + "/proj").c_str(), 0755);
            if (::symlink((home + "/results").c_str(), (at + "/proj/results").c_str()) != 0 ||
                ::symlink((home + "/notes.txt").c_str(), (at + "/proj/report.kvl").c_str()) != 0)
                return std::string("the links could not be made\n");
            return std::string();
        }};
    const auto run = onMounted(
        FileSystem::Ntfs, kNobody, kNobody,
        [](const std::string& at) {
            const std::string home = std::filesystem::path(at).parent_path() / "home";
            for (const std::string& mine : {home, home + "/results", home + "/notes.txt"})
                ::chown(mine.c_str(), kNobody, kNobody);
            return answerInChild([&] {
                if (!kalv::test::becomeNobody()) return std::string("not nobody\n");
                ::setenv("XDG_STATE_HOME", (at + "/copies").c_str(), 1);
                const std::string proj = at + "/proj";
                return savedAsAdvisedPastAbsoluteLinks(
                    {{"a folder on the way", proj + "/results/report.pdf", proj + "/results",
                      "Saving in \"" + proj + "\", the folder that holds the link, works.",
                      proj + "/report.pdf"},
                     {"the last name", proj + "/report.kvl", proj + "/report.kvl",
                      "Saving under another name in \"" + proj +
                          "\", the folder that holds the link, works.",
                      proj + "/report 2.kvl"}},
                    [&] {
                        return readFile(home + "/notes.txt") == "the user's notes" &&
                                       entriesOf(home) ==
                                           std::vector<std::string>{"notes.txt", "results"}
                                   ? std::string()
                                   : std::string("the user's home beside the disk was written");
                    });
            });
        },
        &forAnotherUser);
    KALV_REQUIRE_MOUNTED(run);
    EXPECT_EQ(run.failures, "");
}

// The user's own absolute links on the user's own NTFS stick, to a folder and a file on the
// stick, are not followed, since an absolute path belongs to the machine that made the link; the
// words say so, not that the way leads off the disk, and name where the link's path lies on the
// stick as this machine mounts it, where saving as they advise works.
TEST(SaveOnDisksWithoutOwners, AnAbsoluteLinkToTheDiskNamesWhereSavingWorksOnIt) {
    const auto run = onMounted(FileSystem::Ntfs, kNobody, kNobody, [](const std::string& at) {
        return answerInChild([&] {
            if (!kalv::test::becomeNobody()) return std::string("not nobody\n");
            ::setenv("XDG_STATE_HOME", (at + "/copies").c_str(), 1);
            const std::string proj = at + "/proj";
            const std::string shared = at + "/shared";
            if (::mkdir(proj.c_str(), 0755) != 0 || ::mkdir(shared.c_str(), 0755) != 0 ||
                ::symlink(shared.c_str(), (proj + "/data").c_str()) != 0 ||
                ::symlink((shared + "/table.kvl").c_str(), (proj + "/table.kvl").c_str()) != 0)
                return std::string("the user could not make the links\n");
            return savedAsAdvisedPastAbsoluteLinks(
                {{"a folder on the way", proj + "/data/report.pdf", proj + "/data",
                  "Saving in \"" + shared + "\", the folder the link names on this disk, works.",
                  shared + "/report.pdf"},
                 {"the last name", proj + "/table.kvl", proj + "/table.kvl",
                  "Saving as \"" + shared +
                      "/table.kvl\", the file the link names on this disk, works.",
                  shared + "/table.kvl"}},
                [] { return std::string(); });
        });
    });
    KALV_REQUIRE_MOUNTED(run);
    EXPECT_EQ(run.failures, "");
}

// Absolute links carried on an NTFS stick from another machine, whose paths end in names the
// stick holds too, unrelated to them: a worksheet, a PDF and a folder at its top, and a folder
// named as the one where the stick was mounted there. A path of another machine names no place
// on the stick, whatever names they share: the advice names the folder that holds the link, and
// no save, through the link or as advised, writes the stick's unrelated files.
TEST(SaveOnDisksWithoutOwners, AnAbsoluteLinkMadeElsewhereNamesNoPlaceOnTheDisk) {
    static constexpr const char* kUnrelated[] = {"/survey.kvl", "/report.pdf",
                                                 "/results/summary.pdf", "/shared/summary.pdf"};
    const kalv::test::EarlierMount elsewhere{
        FileSystem::Ntfs, [](const std::string& at) {
            const std::string proj = at + "/proj";
            ::mkdir(proj.c_str(), 0755);
            ::mkdir((at + "/results").c_str(), 0755);
            ::mkdir((at + "/shared").c_str(), 0755);
            for (const char* unrelated : kUnrelated) writeFile(at + unrelated, "unrelated");
            const std::pair<const char*, const char*> links[] = {
                {"latest.kvl", "/home/someone/work/survey.kvl"},
                {"report.pdf", "/home/someone/out/report.pdf"},
                {"outcome", "/home/someone/results"},
                {"theirs", "/media/them/STICK/shared"}};
            for (const auto& [name, target] : links)
                if (::symlink(target, (proj + '/' + name).c_str()) != 0)
                    return std::string("the links could not be made\n");
            return std::string();
        }};
    const auto run = onMounted(
        FileSystem::Ntfs, kNobody, kNobody,
        [](const std::string& at) {
            return answerInChild([&] {
                if (!kalv::test::becomeNobody()) return std::string("not nobody\n");
                ::setenv("XDG_STATE_HOME", (at + "/copies").c_str(), 1);
                const std::string proj = at + "/proj";
                const std::string beside = "\", the folder that holds the link, works.";
                return savedAsAdvisedPastAbsoluteLinks(
                    {{"a worksheet", proj + "/latest.kvl", proj + "/latest.kvl",
                      "Saving under another name in \"" + proj + beside, proj + "/latest 2.kvl"},
                     {"a PDF", proj + "/report.pdf", proj + "/report.pdf",
                      "Saving under another name in \"" + proj + beside, proj + "/report 2.pdf"},
                     {"a folder on the way", proj + "/outcome/summary.pdf", proj + "/outcome",
                      "Saving in \"" + proj + beside, proj + "/summary.pdf"},
                     {"a folder on the way, made where the stick was mounted elsewhere",
                      proj + "/theirs/summary.pdf", proj + "/theirs",
                      "Saving in \"" + proj + beside, proj + "/summary.pdf"}},
                    [&] {
                        for (const char* unrelated : kUnrelated)
                            if (readFile(at + unrelated) != "unrelated")
                                return std::string("the stick's unrelated ") + (unrelated + 1) +
                                       " was written";
                        return std::string();
                    });
            });
        },
        &elsewhere);
    KALV_REQUIRE_MOUNTED(run);
    EXPECT_EQ(run.failures, "");
}

// A disk mounted for root, which nobody may not write: nobody's save of a new file and over
// root's file is refused as a read-only file is, and on a disk that records no owners (exFAT,
// NTFS, FAT) the read-only words are followed by the reason, which their steps would not mend;
// on one that records them, the reason follows them for root's file, which only root may let
// nobody write.
class SaveOnDiskOfAnotherUser : public ::testing::TestWithParam<FileSystem> {};

TEST_P(SaveOnDiskOfAnotherUser, TheRefusalSaysTheDiskWasMountedForThatUser) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const FileSystem kind = GetParam();
    const auto run = onMounted(kind, 0, 0, [kind](const std::string& at) {
        writeFile(at + "/old.kvl", "root's");
        std::string wrong;
        for (const std::string& file : {at + "/new.kvl", at + "/old.kvl"}) {
            const std::string said = answerInChild([&] {
                if (!kalv::test::becomeNobody()) return std::string("not nobody");
                try {
                    save(file, "nobody's", false);
                } catch (const RunError& e) {
                    return std::to_string(e.number()) + '|' + ReadOnlyMessage(e).toStdString();
                }
                return std::string("saved");
            });
            const std::string readOnly = "75|" + kReadOnlyMessage.toStdString();
            bool held = said == readOnly;
            if (kind == FileSystem::TestDisk && file == at + "/old.kvl") {
                held = said.starts_with(readOnly + "\n\n");
                for (const std::string& words :
                     {'"' + file + '"', std::string("user \"root\"'s file"),
                      std::string("Save As in a folder you may write")})
                    held = held && said.find(words, readOnly.size()) != std::string::npos;
            } else if (kind != FileSystem::TestDisk) {
                held = said.starts_with(readOnly + "\n\n");
                for (const std::string& words :
                     {'"' + file + '"', std::string("user \"root\"'s"),
                      std::string("does not record who owns"), std::string("mounted for")})
                    held = held && said.find(words, readOnly.size()) != std::string::npos;
            }
            if (!held) wrong += file + ": said \"" + said + "\"\n";
        }
        if (readFile(at + "/old.kvl") != "root's") wrong += "root's file was written\n";
        return wrong;
    });
    KALV_REQUIRE_MOUNTED(run);
    EXPECT_EQ(run.failures, "");
}

INSTANTIATE_TEST_SUITE_P(, SaveOnDiskOfAnotherUser,
                         ::testing::Values(FileSystem::TestDisk, FileSystem::ExFat,
                                           FileSystem::Ntfs, FileSystem::Fat),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

INSTANTIATE_TEST_SUITE_P(, SaveFileSystems, ::testing::ValuesIn(kalv::test::allFileSystems()),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

}  // namespace
