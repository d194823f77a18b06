// When the report and table files are opened and closed: by the outermost method only (IOPENF
// non-zero), at its entry, and again closed at every one of its exits.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "report.h"
#include "temp_dir.h"

using namespace kalv::report;
using kalv::test::InTempDir;
using kalv::test::readFile;
using kalv::test::writeFile;

namespace {

// A method shaped like the library's: opens at entry, may leave early, calls an inner method.
void innerMethod(std::int32_t IOPENF) {
    ReportFiles files(IOPENF, Files::ReportAndTable);
    write(R"(b1 "INNER")");
    writeTable(R"(i1 "," i1)", {1, 2});
}

void outerMethod(std::int32_t IOPENF, bool failEarly, bool* openDuringCall = nullptr) {
    ReportFiles files(IOPENF, Files::ReportAndTable);
    if (openDuringCall) *openDuringCall = reportIsOpen() && tableIsOpen();
    write(R"(b1 "OUTER " i1)", {1});
    if (failEarly) {
        write(R"(" " / b5 "*** ERROR IN OUTER")");
        return;
    }
    innerMethod(0);
    EXPECT_TRUE(reportIsOpen());  // the inner call left the caller's files open
    EXPECT_TRUE(tableIsOpen());
    write(R"(b1 "OUTER " i1)", {2});
}

TEST(ReportFiles, TopLevelCallOpensAtEntryAndClosesOnEveryExit) {
    for (bool failEarly : {false, true}) {
        SCOPED_TRACE(failEarly);
        InTempDir dir;
        bool open = false;
        outerMethod(1, failEarly, &open);
        EXPECT_TRUE(open);
        EXPECT_FALSE(reportIsOpen());
        EXPECT_FALSE(tableIsOpen());
        std::string expected =
            failEarly ? " OUTER 1\n \n     *** ERROR IN OUTER\n" : " OUTER 1\n INNER\n OUTER 2\n";
        EXPECT_EQ(readFile("output.res"), expected);
        EXPECT_EQ(readFile("output.csv"), failEarly ? "" : "1,2\n");
    }
}

TEST(ReportFiles, FilesHaveLowerCaseNamesAndReplaceThePreviousRun) {
    InTempDir dir;
    writeFile("output.res", "A PREVIOUS RUN'S REPORT, LONGER THAN THE NEW ONE\n");
    outerMethod(1, true);
    outerMethod(1, false);
    EXPECT_EQ(readFile("output.res"), " OUTER 1\n INNER\n OUTER 2\n");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"output.csv", "output.res"}));
}

TEST(ReportFiles, ReportOnlyMethodsLeaveTheTableAlone) {
    InTempDir dir;
    {
        ReportFiles files(1, Files::Report);
        EXPECT_TRUE(reportIsOpen());
        EXPECT_FALSE(tableIsOpen());
        writeTable(R"("LOST")");
        write(R"("KEPT")");
    }
    EXPECT_EQ(readFile("output.res"), "KEPT\n");
    EXPECT_FALSE(std::filesystem::exists("output.csv"));
}

TEST(ReportFiles, WithoutAnOpeningCallerNothingIsWritten) {
    InTempDir dir;
    innerMethod(0);
    EXPECT_FALSE(reportIsOpen());
    EXPECT_FALSE(std::filesystem::exists("output.res"));
    EXPECT_FALSE(std::filesystem::exists("output.csv"));
}

}  // namespace

namespace {

// A method that must notice a full drive: the writes so far are pushed out and checked, and on
// failure the report starts again with only its message.
TEST(ReportFiles, AFullDriveIsNoticedAndTheReportRestarted) {
    InTempDir dir;
    writeFile("output.res", "A PREVIOUS RUN'S REPORT, LONGER THAN THE NEW ONE\n");
    {
        ReportFiles files(1, Files::Report);
        write(R"(b1 "YEAR " i1)", {1});
        EXPECT_TRUE(reportWritesSucceeded());
        write(R"(b1 "YEAR " i1)", {2});
        restartReport();
        write(R"(b1 "STOPPED")");
    }
    EXPECT_EQ(readFile("output.res"), " STOPPED\n");

    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    std::filesystem::remove("output.res");
    std::filesystem::create_symlink("/dev/full", "output.res");
    ReportFiles files(1, Files::Report);
    write(R"(b1 "YEAR " i1)", {1});
    EXPECT_FALSE(reportWritesSucceeded());
    restartReport();
    EXPECT_TRUE(reportWritesSucceeded());  // nothing written since
}

}  // namespace

namespace {

// A report file that cannot be opened takes nothing and is not an error of the call: the method
// runs to its end, nothing stays open, and the other file is written as usual.
TEST(ReportFiles, AFileThatCannotBeOpenedTakesNothing) {
    struct Case {
        const char* what;
        void (*prepare)(const std::filesystem::path& folder);
        bool tableWritten;
        bool superuserWrites;  // the superuser writes into any folder
    };
    const Case cases[] = {
        {"the report's name is a folder's",
         [](const std::filesystem::path& folder) {
             std::filesystem::create_directory(folder / "output.res");
         },
         true, false},
        {"the working folder has been deleted",
         [](const std::filesystem::path& folder) { std::filesystem::remove_all(folder); }, false,
         false},
        {"the working folder may not be written",
         [](const std::filesystem::path& folder) {
             std::filesystem::permissions(
                 folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.superuserWrites && ::geteuid() == 0) continue;
        InTempDir dir;
        c.prepare(dir.path());
        {
            ReportFiles files(1, Files::ReportAndTable);
            EXPECT_FALSE(reportIsOpen());
            EXPECT_EQ(tableIsOpen(), c.tableWritten);
            write(R"("LOST")");
            writeTable(R"("ROW")");
            EXPECT_TRUE(reportWritesSucceeded());  // nothing was written that could fail
        }
        EXPECT_FALSE(reportIsOpen());
        EXPECT_FALSE(tableIsOpen());
        if (c.tableWritten) {
            EXPECT_EQ(readFile("output.csv"), "ROW\n");
        }
    }
}

// A new report file takes the mode the process's umask leaves of read and write for all; a file
// already there keeps its own mode, since it is written over rather than made anew.
TEST(ReportFiles, ANewFileFollowsTheUmaskAndAnOldOneKeepsItsMode) {
    InTempDir dir;
    const mode_t previousMask = ::umask(027);
    {
        ReportFiles files(1, Files::Report);
        write(R"("NEW")");
    }
    ::umask(previousMask);
    const auto modeOf = [](const char* name) {
        struct stat st {};
        EXPECT_EQ(::stat(name, &st), 0);
        return st.st_mode & 07777;
    };
    EXPECT_EQ(modeOf("output.res"), 0640u);
    ::chmod("output.res", 0604);
    outerMethod(1, false);
    EXPECT_EQ(modeOf("output.res"), 0604u);
    EXPECT_EQ(readFile("output.res"), " OUTER 1\n INNER\n OUTER 2\n");
}

}  // namespace
