// A colleague's save of the owner's file in a shared folder is killed, on the test's disk and on
// ramfs, which keeps neither user attributes nor access control lists. No one whom the file
// shut out reads or writes the copy; whoever could read the file but not the copy is told who
// may; and once the owner has saved the file whole, the copy is no longer offered for it where
// the disk keeps the record of the save's end (ramfs keeps none: there, File Open judges by what
// the file holds), while a copy of a later save that did not end is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "../child_process.h"
#include "common/save/safe_save.h"
#include "copy_people.h"
#include "mounted_file_system.h"
#include "save_fixtures.h"

using kalv::test::FileSystem;
using namespace kalv::test::copy_people;

namespace {

struct ListlessCase {
    const char* what;
    mode_t mode;
    bool colleagueInGroup;
    // Whether a mode (no list) can let in everyone the file let read: not where the file's
    // group is shut out and others are not, for the copy's others take in the file's group.
    bool everyReaderReads;
};

const ListlessCase kListlessCases[] = {
    {"GroupReadsAndWrites", 0660, true, true},
    {"AllRead", 0664, true, true},
    {"OthersReadAndWriteTheGroupNot", 0606, false, false},
    {"AllReadOthersWrite", 0646, false, true},
    {"AllReadAndWrite", 0666, false, true},
};

// What the copy offered for the file is, as the user sees it: its path and who may read it.
struct Offered {
    std::string path, readers;
};

Offered offeredAs(const kalv::test::Identity* who, const std::string& file) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    kalv::test::runInChild([&] {
        if (who && !kalv::test::become(*who)) return 250;
        const auto copy = kalv::app::WholeCopyFromUnfinishedSave(kalv::test::q(file));
        const std::string text =
            copy ? copy->path.toStdString() + '\n' + copy->readers.toStdString() : "\n";
        return ::write(pipeFds[1], text.data(), text.size()) == ssize_t(text.size()) ? 0 : 1;
    });
    ::close(pipeFds[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    ::close(pipeFds[0]);
    const std::size_t line = text.find('\n');
    if (line == std::string::npos) return {};
    return {text.substr(0, line), text.substr(line + 1)};
}

// A whole save of the file as the user: 0, or the error it raised.
int savedWholeAs(const kalv::test::Identity& who, const std::string& file) {
    return kalv::test::runInChild([&] {
        if (!kalv::test::become(who)) return 250;
        kalv::app::writeWholeFile(kalv::test::q(file), "saved whole");
        return 0;
    });
}

std::string copiesOfKilledSaves(const std::string& at, const ListlessCase& c,
                                const Project& project, bool endsRecorded) {
    const auto& people = project.people;
    std::string wrong;
    const std::string folder = at + "/shared";
    const std::string file = folder + "/data.kvl";
    if (::mkdir(folder.c_str(), 01777) != 0 || ::chmod(folder.c_str(), 01777) != 0)
        return "no shared folder\n";
    kalv::test::writeFile(file, "old contents");
    // A second name makes the owner's save, too, write the file in place.
    if (::link(file.c_str(), (folder + "/second.kvl").c_str()) != 0 ||
        ::chown(file.c_str(), people[Owner].user, project.group) != 0 ||
        ::chmod(file.c_str(), c.mode) != 0)
        return "the file cannot be set up\n";
    std::array<int, kPeople.size()> couldRead{}, couldWrite{};
    for (const Person p : kPeople) {
        couldRead[p] = opensAs(people[p], file, O_RDONLY);
        couldWrite[p] = opensAs(people[p], file, O_WRONLY);
    }
    if (couldWrite[Colleague] != 0) return "the colleague may not save\n";

    if (kalv::test::saveKilledPartway(file, &people[Colleague]) != -1)
        return "the colleague's save was not killed\n";
    const std::string copy = offeredAs(nullptr, file).path;
    if (copy.empty()) return "the colleague's copy is not offered\n";
    for (const Person p : kPeople) {
        const std::string who = std::string(kPersonNames[p]);
        if (couldRead[p] == 1 && opensAs(people[p], copy, O_RDONLY) != 1)
            wrong += who + " reads the copy, not the file\n";
        if (couldWrite[p] == 1 && opensAs(people[p], copy, O_WRONLY) != 1)
            wrong += who + " writes the copy, not the file\n";
        if (couldRead[p] == 0 && opensAs(people[p], copy, O_RDONLY) != 0) {
            if (c.everyReaderReads) wrong += who + " could read the file, not the copy\n";
            const Offered offered = offeredAs(&people[p], file);
            if (offered.path != copy)
                wrong += who + " is not offered the copy\n";
            else if (offered.readers.find("user \"bin\"") == std::string::npos)
                wrong += who + " may not read the copy and is not told who may: \"" +
                         offered.readers + "\"\n";
        }
    }

    if (savedWholeAs(people[Owner], file) != 0) return wrong + "the owner cannot save\n";
    if (::access(copy.c_str(), F_OK) != 0) return wrong + "the colleague's copy went\n";
    if (const std::string offered = offeredAs(nullptr, file).path; endsRecorded && !offered.empty())
        wrong += "after the owner's save the file is offered " + offered + "\n";
    if (kalv::test::saveKilledPartway(file, &people[Colleague]) != -1)
        return wrong + "the second save was not killed\n";
    const std::string later = offeredAs(nullptr, file).path;
    if (later.empty() || later == copy)
        wrong += "the later save's copy is not offered, but \"" + later + "\"\n";
    return wrong;
}

void PrintTo(const ListlessCase& c, std::ostream* out) { *out << c.what; }

class ListlessCopies : public ::testing::TestWithParam<std::tuple<FileSystem, ListlessCase>> {};

TEST_P(ListlessCopies, NoOneShutOutReadsTheCopyAndAnOwnersSaveEndsIt) {
    KALV_REQUIRE_ROOT("only root can play the owner, a colleague and the others");
    const FileSystem kind = std::get<0>(GetParam());
    const ListlessCase& c = std::get<1>(GetParam());
    const std::optional<Project> project = findProject(c.colleagueInGroup);
    if (!project) GTEST_SKIP() << "the system lacks a user or the group \"users\"";
    const auto run = kalv::test::onMounted(kind, 0, 0, [&](const std::string& at) {
        return copiesOfKilledSaves(at, c, *project, kind != FileSystem::Ramfs);
    });
    KALV_REQUIRE_MOUNTED(run);
    EXPECT_EQ(run.failures, "");
}

INSTANTIATE_TEST_SUITE_P(, ListlessCopies,
                         ::testing::Combine(::testing::Values(FileSystem::TestDisk,
                                                              FileSystem::Ramfs),
                                            ::testing::ValuesIn(kListlessCases)),
                         [](const auto& info) {
                             return std::string(nameOf(std::get<FileSystem>(info.param))) + "_" +
                                    std::get<ListlessCase>(info.param).what;
                         });

}  // namespace
