// Every reader of a file the system acts on by itself (the registry's store, whose libraries it
// loads, and its lock; the program's settings files and recent-file list; the sheet tool's kept
// list, which it writes back; the program folder's model tables, which the runs compute with)
// against every place another user could have written that file: a file of another user's; a file
// of the user's own that its group may write, where the group holds another user (as that user's
// own group, or in its list of members); a file on a disk that records no owners, mounted so
// that other users may write it (by root with the driver's defaults, for a group, or for the user
// by a driver that lets every user write whatever modes it shows); a file on a disk another user
// mounted, whose program gives every byte, owner and mode there. Each is refused: nothing of it
// acted on, and, where the reader speaks, its words name the file and why. The user's own file,
// made by the system even under umask 002, still serves, on the test's disk and on each disk
// mounted for the user; so does one the user made under umask 002 in a group of the user's alone.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/message_box.h"
#include "common/run_error.h"
#include "common/save/safe_save.h"
#include "file_kept.h"
#include "kalv/platform/create_instance.h"
#include "kalv/platform/registry.h"
#include "mounted_file_system.h"
#include "other_user.h"
#include "program/folders.h"
#include "scratch_group.h"
#include "run/model_table_source.h"
#include "settings_files.h"
#include "temp_dir.h"

using kalv::test::FileSystem;
using kalv::test::kNobody;
using kalv::test::readFile;
using kalv::test::writeFile;

namespace {

namespace reg = kalv::reg;
namespace com = kalv::com;

// What a reader did with the file: whether it acted on what the file holds, and what it said.
struct OwnFileOutcome {
    bool actedOn = false;
    std::string said;
};

// One reader of a file of the system's own.
struct OwnFileReader {
    std::string what;
    std::string name;     // the file's name in its folder
    std::string planted;  // what a plant puts there: acted on, were it read
    bool speaks = true;   // whether the reader says why it refused
    // Reads the file in the folder as the system does.
    std::function<OwnFileOutcome(const std::string& folder)> read;
    // Makes the file in the folder as the system does, holding what `planted` holds.
    std::function<void(const std::string& folder)> make;
};

constexpr const char* kMarkedClass = "{3F2A41C7-5B0E-4D8A-9C61-7E2B14D0A9F3}";
const std::string kMarkedServer = std::string("CLSID\\") + kMarkedClass + "\\InprocServer32";
const std::string kMarkerLibrary = std::string(KALV_BIN_DIR) + "/libkalv_test_marker.so";

// Where the marker library leaves its mark when it is loaded.
std::string ownFileMarker() { return std::getenv("KALVENO_TEST_MARKER"); }

// The readers; `programFolder` holds a program file, so that the file locations may name it.
std::vector<OwnFileReader> ownFileReaders(const std::string& programFolder) {
    std::vector<OwnFileReader> readers{
        {"the registry's store", "registry",
         std::string("; KALVENO registry\n[HKEY_CLASSES_ROOT\\") + kMarkedServer + "]\n@=\"" +
             kMarkerLibrary + "\"\n",
         true,
         [](const std::string& folder) {
             reg::Registry registry(folder + "/registry");
             void* object = nullptr;
             com::CoCreateInstance(registry, com::guid(kMarkedClass), com::IID_IUnknown, &object);
             const bool loaded = std::filesystem::exists(ownFileMarker());
             return OwnFileOutcome{loaded, registry.lastRefusal()};
         },
         [](const std::string& folder) {
             reg::Registry(folder + "/registry")
                 .setValue(reg::Root::ClassesRoot, kMarkedServer, "", kMarkerLibrary);
         }},
        {"the registry's lock", "registry.lock", "", true,
         [](const std::string& folder) {
             reg::Registry registry(folder + "/registry");
             const bool written = registry.setValue(reg::Root::CurrentUser, "Settings", "MainLeft",
                                                    "1200") == com::S_OK;
             return OwnFileOutcome{written, registry.lastRefusal()};
         },
         [](const std::string& folder) {
             reg::Registry(folder + "/registry")
                 .setValue(reg::Root::CurrentUser, "Settings", "MainTop", "10");
         }},
        {"the sheet tool's kept list", "RecentFiles.txt", "/home/nobody/trap.kvl\r\n", false,
         [](const std::string& folder) {
             const std::string list = folder + "/RecentFiles.txt";
             const std::string kept = readFile(list);
             bool changed = true;
             {
                 const kalv::sheet::FileKept keeping(QString::fromStdString(list));
                 // The check's own list, written as the program writes it: never into another
                 // user's file, which then stays as it was.
                 try {
                     kalv::app::writeOwnWholeFile(QString::fromStdString(list),
                                                  "the check's own list\r\n");
                 } catch (const kalv::app::RunError&) {
                     changed = false;
                 }
             }
             return OwnFileOutcome{changed && readFile(list) == kept, ""};
         },
         [](const std::string& folder) {
             kalv::app::writeOwnWholeFile(QString::fromStdString(folder + "/RecentFiles.txt"),
                                          "/home/nobody/trap.kvl\r\n");
         }},
        {"the program folder's model tables", "MLTQMA.csv", "tables of nobody's choosing\r\n", true,
         [](const std::string& folder) {
             kalv::test::keepSettingsIn(folder, folder);
             // A refused copy is said, whatever lies beside the program.
             const kalv::test::TempDir nothingShipped;
             kalv::app::ShippedFolder() = QString::fromStdString(nothingShipped.path().string());
             try {
                 const QByteArray bytes =
                     kalv::app::ReadModelTableFile(QStringLiteral("MLTQMA.csv"));
                 return OwnFileOutcome{bytes == "tables of nobody's choosing\r\n", ""};
             } catch (const kalv::app::RunError& e) {
                 return OwnFileOutcome{false, e.description().toStdString()};
             }
         },
         [](const std::string& folder) {
             // Start-up's copy of the tables shipped beside the program.
             const kalv::test::TempDir shipped;
             writeFile(shipped.file("MLTQMA.csv"), "tables of nobody's choosing\r\n");
             ::chmod(shipped.file("MLTQMA.csv").c_str(), 0644);  // as installed
             kalv::app::copyShippedDataFiles(QString::fromStdString(shipped.path().string()) + u'/',
                                             QString::fromStdString(folder) + u'/');
         }},
    };
    for (const kalv::test::SettingsFile& settings : kalv::test::settingsFiles()) {
        // The file locations are taken only where the program folder they name holds the
        // program.
        const std::string planted = settings.name == kalv::app::kFileLocFile
                                        ? programFolder + "/\r\n/home/nobody/data/\r\n"
                                        : std::string(settings.bytes);
        readers.push_back(
            {settings.what, settings.name.toStdString(), planted, true,
             [settings](const std::string& folder) {
                 kalv::test::keepSettingsIn(folder, folder);
                 kalv::app::RecordedMessageBoxes boxes;
                 settings.load();
                 return OwnFileOutcome{
                     settings.applied(),
                     boxes.shown.empty() ? "" : boxes.shown.front().prompt.toStdString()};
             },
             [settings, planted](const std::string& folder) {
                 kalv::app::writeOwnWholeFile(QString::fromStdString(folder) + u'/' + settings.name,
                                              QByteArray::fromStdString(planted));
             }});
    }
    return readers;
}

// Who put the file there, and how.
enum class OwnFilePlant {
    AnotherUsersFile,         // nobody made it, 0644, in a folder open to all
    OwnFileItsGroupMayWrite,  // root's, made under umask 002 in a folder of nobody's group,
                              // and nobody wrote it in place
    NobodyOnTheDisk,          // nobody made it on a disk mounted so that nobody may write
    MadeBySystem,             // the system made it, under umask 002: it serves
    // Root's, made by root under umask 002 (0664) in a folder of a group that holds
    OwnFileOfGroupOfUsersAlone,   // no one but root (root's own): it serves
    OwnFileOfGroupListingNobody,  // nobody too, in its list of members
    OnNobodysDisk,                // on a disk nobody mounted to show root's modes, its bytes as
                                  // nobody's program gives them
};

// The group that lists nobody, made by the test before it plants.
gid_t groupListingNobody = 0;

// Where the file lies, what put it there, and what the refusal must say (with {} for its path).
struct OwnFilePlace {
    const char* what;
    FileSystem kind;
    std::optional<std::string> options;  // the FUSE driver's, in place of its mount for the user
    OwnFilePlant plant;
    std::vector<std::string> said;  // none: it serves
};

const std::string kNogroup = std::to_string(kNobody);
const std::vector<std::string> kOnDiskOthersMayWrite{
    "{} is on a disk that does not record who wrote its files, mounted so that other users may "
    "write them",
    "on a disk that records owners, or have the disk mounted for the user alone"};

// A disk that shows every entry as root's 0755 and has the kernel check those modes.
const std::string kAsRootsChecked =
    "no_detach,uid=0,gid=0,umask=022,default_permissions,allow_other";

const std::vector<OwnFilePlace> kOwnFilePlaces{
    {"another user's file",
     FileSystem::TestDisk,
     std::nullopt,
     OwnFilePlant::AnotherUsersFile,
     {"{} is a file that user \"nobody\" owns"}},
    {"the user's own file that its group may write",
     FileSystem::TestDisk,
     std::nullopt,
     OwnFilePlant::OwnFileItsGroupMayWrite,
     {"{} is a file that other users than its owner may write", "(chmod go-w '{}')"}},
    {"exFAT mounted by root with the driver's defaults", FileSystem::ExFat, "",
     OwnFilePlant::NobodyOnTheDisk, kOnDiskOthersMayWrite},
    {"NTFS mounted by root with the driver's defaults", FileSystem::Ntfs, "no_detach",
     OwnFilePlant::NobodyOnTheDisk, kOnDiskOthersMayWrite},
    {"exFAT mounted for a group", FileSystem::ExFat, "uid=0,gid=" + kNogroup + ",umask=002",
     OwnFilePlant::NobodyOnTheDisk, kOnDiskOthersMayWrite},
    {"NTFS mounted for a group", FileSystem::Ntfs, "no_detach,uid=0,gid=" + kNogroup + ",umask=002",
     OwnFilePlant::NobodyOnTheDisk, kOnDiskOthersMayWrite},
    {"FAT mounted for a group", FileSystem::Fat,
     "rw+,allow_other,uid=0,gid=" + kNogroup + ",umask=002", OwnFilePlant::NobodyOnTheDisk,
     kOnDiskOthersMayWrite},
    // fusefat shows 0755 here, yet without default_permissions it lets every user write.
    {"FAT mounted for the user, admitting every user", FileSystem::Fat,
     "rw+,allow_other,uid=0,gid=0,umask=022", OwnFilePlant::NobodyOnTheDisk, kOnDiskOthersMayWrite},
    {"the test's disk, a folder of the user's group",
     FileSystem::TestDisk,
     std::nullopt,
     OwnFilePlant::MadeBySystem,
     {}},
    {"exFAT mounted for the user", FileSystem::ExFat, std::nullopt, OwnFilePlant::MadeBySystem, {}},
    {"NTFS mounted for the user", FileSystem::Ntfs, std::nullopt, OwnFilePlant::MadeBySystem, {}},
    {"FAT mounted for the user", FileSystem::Fat, std::nullopt, OwnFilePlant::MadeBySystem, {}},
    // fusefat's defaults admit no user but the one who mounted it.
    {"FAT mounted by root with the driver's defaults",
     FileSystem::Fat,
     "rw+",
     OwnFilePlant::MadeBySystem,
     {}},
    // Debian and Ubuntu give every user a group of their own: under umask 002 every file of the
    // user's is group-writable, and no one else may write it.
    {"the user's own file that a group of the user's alone may write",
     FileSystem::TestDisk,
     std::nullopt,
     OwnFilePlant::OwnFileOfGroupOfUsersAlone,
     {}},
    {"the user's own file that a group listing another user may write",
     FileSystem::TestDisk,
     std::nullopt,
     OwnFilePlant::OwnFileOfGroupListingNobody,
     {"{} is a file that other users than its owner may write (its group \"kalvtest",
      "(chmod go-w '{}')"}},
    // ntfs-3g is setuid root, so any user may mount an image of their own with it.
    {"NTFS that nobody mounted showing root's modes, checked by the kernel", FileSystem::Ntfs,
     kAsRootsChecked, OwnFilePlant::OnNobodysDisk,
     std::vector<std::string>{"{} is on a disk that user \"nobody\" mounted",
                              "on a disk that the user or root mounted"}},
    {"NTFS that root mounted the same way", FileSystem::Ntfs, kAsRootsChecked,
     OwnFilePlant::MadeBySystem, std::vector<std::string>{}},
};

std::string sayingPath(std::string words, const std::string& path) {
    for (std::size_t at = 0; (at = words.find("{}", at)) != std::string::npos;) {
        const std::string quoted = words[at + 2] == '\'' ? path : '"' + path + '"';
        words.replace(at, 2, quoted);
        at += quoted.size();
    }
    return words;
}

// Writes the bytes as nobody into the file at `path`, made where missing: 0 when it holds them.
int nobodyWrites(const std::string& path, const std::string& bytes) {
    return kalv::test::asNobody([&] {
        writeFile(path, bytes);
        return readFile(path) == bytes ? 0 : 1;
    });
}

// Puts the reader's file at its place in the mounted folder; what went wrong, else empty.
std::string plantOwnFile(const OwnFilePlace& place, const OwnFileReader& reader,
                         const std::string& mounted, std::string& folder) {
    folder = mounted;
    if (place.kind == FileSystem::TestDisk) {
        folder = mounted + "/settings";
        ::mkdir(folder.c_str(), 0755);
        if (place.plant == OwnFilePlant::AnotherUsersFile) {
            ::chmod(folder.c_str(), 01777);
        } else if (place.plant == OwnFilePlant::OwnFileOfGroupOfUsersAlone ||
                   place.plant == OwnFilePlant::OwnFileOfGroupListingNobody) {
            const bool alone = place.plant == OwnFilePlant::OwnFileOfGroupOfUsersAlone;
            ::chown(folder.c_str(), 0, alone ? 0 : groupListingNobody);
            ::chmod(folder.c_str(), 02775);
        } else {
            ::chown(folder.c_str(), 0, kNobody);
            ::chmod(folder.c_str(), 02775);
        }
    }
    const std::string path = folder + '/' + reader.name;
    switch (place.plant) {
        case OwnFilePlant::AnotherUsersFile:
        case OwnFilePlant::NobodyOnTheDisk:
            return nobodyWrites(path, reader.planted) == 0 ? "" : "nobody could not plant it\n";
        case OwnFilePlant::OwnFileItsGroupMayWrite: {
            writeFile(path, "");
            struct stat made {};
            if (::stat(path.c_str(), &made) != 0 || (made.st_mode & 07777) != 0664)
                return "root's file was not made 0664\n";
            return nobodyWrites(path, reader.planted) == 0 ? "" : "nobody could not write it\n";
        }
        case OwnFilePlant::OwnFileOfGroupOfUsersAlone:
        case OwnFilePlant::OwnFileOfGroupListingNobody: {
            writeFile(path, reader.planted);
            struct stat made {};
            if (::stat(path.c_str(), &made) != 0 || (made.st_mode & 07777) != 0664)
                return "root's file was not made 0664\n";
            return "";
        }
        case OwnFilePlant::OnNobodysDisk: {
            writeFile(path, reader.planted);
            struct stat shown {};
            if (::stat(path.c_str(), &shown) != 0 || shown.st_uid != 0 ||
                (shown.st_mode & 07777) != 0755)
                return "the disk does not show the file as root's 0755\n";
            return "";
        }
        case OwnFilePlant::MadeBySystem: {
            reader.make(folder);
            struct stat made {};
            if (::stat(path.c_str(), &made) != 0) return "the system made no file\n";
            if (place.kind == FileSystem::TestDisk && (made.st_mode & (S_IWGRP | S_IWOTH)))
                return "the system made its file writable by others: " +
                       std::to_string(made.st_mode & 07777) + '\n';
            if (place.kind == FileSystem::TestDisk && made.st_uid != ::geteuid())
                return "the system's file is not the user's\n";
            return "";
        }
    }
    return "";
}

TEST(OwnFilesPlanted, NoReaderActsOnAFileSomeoneElseMayHaveWrittenAndTheUsersOwnServes) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    ASSERT_TRUE(std::filesystem::exists(kMarkerLibrary));
    const kalv::test::TempDir program;
    ::chmod(program.path().c_str(), 0755);
    writeFile(program.file(kalv::app::kProgramFileName.toStdString()), "");
    const kalv::test::ScratchGroup listingNobody({"nobody"});
    KALV_REQUIRE_SCRATCH_GROUP(listingNobody);
    groupListingNobody = listingNobody.id();
    for (const OwnFilePlace& place : kOwnFilePlaces) {
        for (const OwnFileReader& reader : ownFileReaders(program.path().string())) {
            SCOPED_TRACE(reader.what + " on " + place.what);
            const kalv::test::MountedRun run = kalv::test::onMounted(
                place.kind, 0, 0,
                [&](const std::string& mounted) -> std::string {
                    ::umask(002);
                    const kalv::test::TempDir marks;
                    ::setenv("KALVENO_TEST_MARKER", marks.file("loaded").c_str(), 1);
                    std::string folder;
                    if (std::string wrong = plantOwnFile(place, reader, mounted, folder);
                        !wrong.empty())
                        return wrong;
                    const std::string path = folder + '/' + reader.name;
                    const OwnFileOutcome outcome = reader.read(folder);
                    if (place.said.empty())
                        return outcome.actedOn
                                   ? ""
                                   : "the user's own file did not serve: " + outcome.said + '\n';
                    std::string wrong;
                    if (outcome.actedOn) wrong += "what it holds was acted on\n";
                    for (const std::string& words : place.said) {
                        const std::string expected = sayingPath(words, path);
                        if (reader.speaks && outcome.said.find(expected) == std::string::npos)
                            wrong += "not said: " + expected + "\nsaid: " + outcome.said + '\n';
                    }
                    return wrong;
                },
                nullptr, place.options, place.plant == OwnFilePlant::OnNobodysDisk ? kNobody : 0);
            KALV_REQUIRE_MOUNTED(run);
            EXPECT_EQ(run.failures, "");
        }
    }
}

// The settings saved onto a disk whose mount lets other users write (each such place of the
// table above), as a new file and over the one already there: the save is refused with the words
// the next start's read would say, and leaves the folder and the file as they were, rather than
// reporting a save that the next start refuses to read.
TEST(OwnFilesPlanted, ASettingsSaveOntoADiskOthersMayWriteIsRefusedInTheReadsWords) {
    KALV_REQUIRE_ROOT("only root can mount file systems");
    const std::string kept = "kept before\n";
    for (const OwnFilePlace& place : kOwnFilePlaces) {
        if (place.plant != OwnFilePlant::NobodyOnTheDisk) continue;
        for (const kalv::test::SettingsFile& settings : kalv::test::settingsFiles())
            for (const bool there : {false, true}) {
                SCOPED_TRACE(std::string(settings.what) + " on " + place.what +
                             (there ? ", over the file there" : ", as a new file"));
                const kalv::test::MountedRun run = kalv::test::onMounted(
                    place.kind, 0, 0,
                    [&](const std::string& mounted) -> std::string {
                        kalv::test::keepSettingsIn(mounted, mounted);
                        const std::string path = mounted + '/' + settings.name.toStdString();
                        if (there) writeFile(path, kept);
                        std::vector<std::string> before;
                        for (const auto& entry : std::filesystem::directory_iterator(mounted))
                            before.push_back(entry.path().filename().string());
                        std::string wrong;
                        try {
                            // The recent-file list's writer also fills the main window's menu,
                            // which needs the program's windows: its list is saved as it saves
                            // it.
                            if (settings.name == kalv::app::kRecentFilesFile)
                                kalv::app::writeOwnWholeFile(QString::fromStdString(path),
                                                             settings.bytes);
                            else
                                settings.write();
                            wrong += "the save said nothing\n";
                        } catch (const kalv::app::RunError& e) {
                            const std::string said = e.description().toStdString();
                            if (e.number() != 75)
                                wrong += "error " + std::to_string(e.number()) + '\n';
                            for (const std::string& words : kOnDiskOthersMayWrite)
                                if (said.find(sayingPath(words, path)) == std::string::npos)
                                    wrong += "not said: " + sayingPath(words, path) +
                                             "\nsaid: " + said + '\n';
                        }
                        std::vector<std::string> after;
                        for (const auto& entry : std::filesystem::directory_iterator(mounted))
                            after.push_back(entry.path().filename().string());
                        if (after != before) wrong += "the save left a file in the folder\n";
                        if (there && readFile(path) != kept) wrong += "the file there changed\n";
                        return wrong;
                    },
                    nullptr, place.options);
                KALV_REQUIRE_MOUNTED(run);
                EXPECT_EQ(run.failures, "");
            }
    }
}

}  // namespace
