// When the report and table files are opened and closed: by the outermost method only (IOPENF
// non-zero), at its entry, and again closed at every one of its exits.
#include <gtest/gtest.h>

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
