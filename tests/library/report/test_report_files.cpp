// When the report and table files are opened and closed: by the outermost method only (IOPENF
// non-zero), at its entry, and again closed at every one of its exits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "report.h"
#include "file_permissions.h"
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

namespace {

namespace fs = std::filesystem;

const char* const kFileNames[] = {"output.res", "output.csv"};
const std::string kFirstText = "THE FIRST CALL'S TEXT, LONGER THAN THE SECOND'S\n";
const std::string kSecondText = "SECOND\n";
const std::string kOtherText = "ANOTHER PROGRAM'S TEXT, LONGER THAN EITHER CALL'S\n";

// A method call writing one line into both the report and the table.
void callWriting(const std::string& line) {
    ReportFiles files(1, Files::ReportAndTable);
    write("a", {line.substr(0, line.size() - 1)});
    writeTable("a", {line.substr(0, line.size() - 1)});
}

using kalv::test::setImmutable;

// Between two calls the file under the report's name is changed by someone else. The second
// call writes the file that the name reaches then, as an open of the name would, and the file
// that was written before is touched only when the name still reaches it. A second name for
// the first call's file ("old-" and the name) shows what became of it.
TEST(ReportFiles, EachCallWritesTheFileItsNameReachesThen) {
    struct Case {
        const char* what;
        void (*change)(const std::string& name);
        const char* nameHolds;         // nullptr: the name is left to what is not a regular file
        const char* oldFileHolds;      // what the first call's file holds at the end
        bool superuserWrites = false;  // the superuser writes into any file
    };
    const char* first = kFirstText.c_str();
    const char* second = kSecondText.c_str();
    const Case cases[] = {
        {"nothing changed: the shorter text leaves no tail of the longer",
         [](const std::string&) {}, second, second},
        {"the file deleted", [](const std::string& name) { fs::remove(name); }, second, first},
        {"the file moved away", [](const std::string& name) { fs::rename(name, "moved-" + name); },
         second, first},
        {"the file replaced by another, as a safe save does",
         [](const std::string& name) {
             writeFile(name + ".new", kOtherText);
             fs::rename(name + ".new", name);
         },
         second, first},
        {"the name made a link to another file",
         [](const std::string& name) {
             writeFile("other-" + name, kOtherText);
             fs::remove(name);
             fs::create_symlink("other-" + name, name);
         },
         second, first},
        {"the name made a link to the same file",
         [](const std::string& name) {
             fs::remove(name);
             fs::create_symlink("old-" + name, name);
         },
         second, second},
        {"the file cut short in place", [](const std::string& name) { fs::resize_file(name, 3); },
         second, second},
        {"the file rewritten in place, longer",
         [](const std::string& name) { writeFile(name, kOtherText + kOtherText); }, second, second},
        {"the file made read-only",
         [](const std::string& name) { fs::permissions(name, fs::perms::owner_read); }, first,
         first, true},
        {"the name given to a folder",
         [](const std::string& name) {
             fs::remove(name);
             fs::create_directory(name);
         },
         nullptr, first},
        {"the name given to a pipe",
         [](const std::string& name) {
             fs::remove(name);
             ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
         },
         nullptr, first},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.superuserWrites && ::geteuid() == 0) continue;
        InTempDir dir;
        callWriting(kFirstText);
        for (const std::string name : kFileNames) {
            fs::create_hard_link(name, "old-" + name);
            c.change(name);
        }
        callWriting(kSecondText);
        for (const std::string name : kFileNames) {
            SCOPED_TRACE(name);
            if (c.nameHolds)
                EXPECT_EQ(readFile(name), c.nameHolds);
            else
                EXPECT_FALSE(fs::is_regular_file(name));
            EXPECT_EQ(readFile("old-" + name), c.oldFileHolds);
        }
    }
}

// The length the previous report left is asked for anew at each call: a file that another
// program lengthened after a short report is cut back to the next report's text.
TEST(ReportFiles, AFileLengthenedBetweenCallsIsCutToTheNewText) {
    InTempDir dir;
    callWriting(kSecondText);
    for (const std::string name : kFileNames) writeFile(name, kSecondText + kOtherText);
    callWriting(kSecondText);
    for (const std::string name : kFileNames) EXPECT_EQ(readFile(name), kSecondText);
}

// A file kept open from one call to the next takes each call's text from its beginning, however
// many calls it serves.
TEST(ReportFiles, AKeptFileTakesEveryCallsTextFromItsBeginning) {
    InTempDir dir;
    for (const std::string& text : {kFirstText, kSecondText, kSecondText, kFirstText}) {
        callWriting(text);
        for (const std::string name : kFileNames) EXPECT_EQ(readFile(name), text);
    }
}

// A file that may not be changed at all refuses the call that follows, as it refuses an open:
// nothing is written and nothing is reported as failed.
TEST(ReportFiles, AFileMadeImmutableBetweenCallsTakesNothing) {
    InTempDir dir;
    callWriting(kFirstText);
    if (!setImmutable("output.res", true)) GTEST_SKIP() << "files cannot be made immutable here";
    {
        ReportFiles files(1, Files::Report);
        EXPECT_FALSE(reportIsOpen());
        write("a", {"LOST"});
        EXPECT_TRUE(reportWritesSucceeded());
    }
    EXPECT_TRUE(setImmutable("output.res", false));
    EXPECT_EQ(readFile("output.res"), kFirstText);
}

// Each call writes into the current folder of its own time: the report there replaces that
// folder's previous one, a report left in another folder is not touched again, and a folder
// deleted since leaves the call with nothing to write.
TEST(ReportFiles, EachCallWritesIntoTheCurrentFolderOfItsTime) {
    InTempDir firstFolder;
    callWriting(kFirstText);
    {
        InTempDir secondFolder;
        for (const std::string name : kFileNames) writeFile(name, kOtherText);
        callWriting(kSecondText);
        for (const std::string name : kFileNames) {
            EXPECT_EQ(readFile(name), kSecondText);
            EXPECT_EQ(readFile(firstFolder.file(name)), kFirstText);
        }
    }
    callWriting(kFirstText);
    fs::remove_all(firstFolder.path());
    {
        ReportFiles files(1, Files::ReportAndTable);
        EXPECT_FALSE(reportIsOpen());
        EXPECT_FALSE(tableIsOpen());
        write("a", {"LOST"});
    }
    kalv::test::TempDir thirdFolder;
    fs::current_path(thirdFolder.path());
    callWriting(kSecondText);
    for (const std::string name : kFileNames) EXPECT_EQ(readFile(name), kSecondText);
}

}  // namespace

namespace {

// Sets a file-size limit for the scope, with the signal such a write raises ignored, so that a
// write beyond the limit fails as a write to a full drive does.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    bool active() const { return active_; }

  private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
    bool active_ = false;
};

// A report file that does not take the whole text of its call is told by the system's error
// number and the file, once: the call itself goes on as before (the method's result and error
// code know nothing of it). Only the first failure waits to be told; a method that restarts its
// report after noticing a full drive and then writes it whole has not failed.
TEST(ReportFiles, AFileThatDidNotTakeItsWholeTextIsToldOnce) {
    const std::string longLine(3000, 'X');
    struct Case {
        const char* what;
        // Prepares the folder; false when this cannot be done here.
        bool (*prepare)();
        int error;
        kalv::lib::ReportFileKind file;
    };
    const Case cases[] = {
        {"the report's name is a folder's", [] { return fs::create_directory("output.res"); },
         EISDIR, kalv::lib::kReportFile},
        {"the table's name is a folder's", [] { return fs::create_directory("output.csv"); },
         EISDIR, kalv::lib::kTableFile},
        {"an immutable report file",
         [] {
             writeFile("output.res", "OLD\n");
             return setImmutable("output.res", true);
         },
         EPERM, kalv::lib::kReportFile},
        {"a full drive",
         [] {
             std::error_code ignored;
             fs::create_symlink("/dev/full", "output.res", ignored);
             return fs::exists("/dev/full");
         },
         ENOSPC, kalv::lib::kReportFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InTempDir dir;
        takeReportFailure();
        if (!c.prepare()) continue;
        callWriting(longLine + "\n");
        callWriting("A LATER CALL\n");  // fails again, but is not the first
        const ReportFailure failure = takeReportFailure();
        EXPECT_EQ(failure.error, c.error);
        EXPECT_EQ(failure.file, c.file);
        EXPECT_EQ(takeReportFailure().error, 0);  // told once
        setImmutable("output.res", false);
    }

    SCOPED_TRACE("a file-size limit");
    InTempDir dir;
    writeFile("output.res", std::string(8000, 'O'));  // an earlier, longer report
    {
        FileSizeLimit limit(2048);
        ASSERT_TRUE(limit.active());
        callWriting(longLine + "\n");
    }
    const ReportFailure failure = takeReportFailure();
    EXPECT_EQ(failure.error, EFBIG);
    EXPECT_EQ(failure.file, kalv::lib::kReportFile);

    SCOPED_TRACE("a report restarted after a failure and then written whole");
    fs::remove("output.res");
    fs::create_symlink("/dev/full", "output.res");
    {
        ReportFiles files(1, Files::Report);
        write("a", {longLine});
        EXPECT_FALSE(reportWritesSucceeded());
        restartReport();
    }
    EXPECT_EQ(takeReportFailure().error, 0);
    fs::remove("output.res");
    callWriting("WHOLE\n");
    EXPECT_EQ(takeReportFailure().error, 0);
    EXPECT_EQ(readFile("output.res"), "WHOLE\n");
}

}  // namespace
