// The report into a pipe of the user's own under its name: written only while a process reads
// the pipe. Without a reader the call waits for nothing and tells it; a reader that reads
// everything gets the whole report; a reader that goes away mid-report makes a failed write that
// the call tells, and neither ends the caller nor changes how the caller's process takes the
// signal that a broken pipe raises.
//
// Each call runs in a child process that is stopped after 20 seconds, so that a call that waits
// for a reader fails the test instead of hanging it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "kalv/platform/owned_fd.h"
#include "pipe_reading.h"
#include "report.h"
#include "temp_dir.h"

using namespace kalv::report;

namespace {

// Lines enough for a report of some 2 MB: more than the writer holds before it writes (1 MB)
// and many times what a pipe holds unread (64 KB).
constexpr int kPipeReportLines = 100000;

std::string pipeReportLine(int i) { return "REPORT LINE " + std::to_string(1000000 + i); }

std::string wholePipeReport(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += pipeReportLine(i) + '\n';
    return text;
}

// What the child saw of its call.
struct PipeCall {
    bool endedByItself = false;  // not ended by a signal, nor stopped
    int error = -1;              // the failure the call told
    int file = -1;
    bool signalAsBefore = false;  // the caller's handling of SIGPIPE, its mask, nothing pending
};

// Whether SIGPIPE is handled by default, not held back in this thread, and not waiting.
bool brokenPipeSignalUntouched() {
    struct sigaction action {};
    sigset_t mask, pending;
    return ::sigaction(SIGPIPE, nullptr, &action) == 0 && action.sa_handler == SIG_DFL &&
           ::pthread_sigmask(SIG_SETMASK, nullptr, &mask) == 0 && !::sigismember(&mask, SIGPIPE) &&
           ::sigpending(&pending) == 0 && !::sigismember(&pending, SIGPIPE);
}

// A call that writes `lines` lines into the report, in a child whose current folder is `folder`;
// the child first closes `notItsOwn` (the test's end of the pipe). `asReader` plays the reader
// while the call runs.
template <class Reader>
PipeCall callIntoPipe(const std::string& folder, int lines, int notItsOwn, Reader asReader) {
    int result[2];
    if (::pipe2(result, O_CLOEXEC) != 0) return {};
    const pid_t pid = ::fork();
    if (pid < 0) return {};
    if (pid == 0) {
        ::alarm(20);
        ::close(result[0]);
        if (notItsOwn >= 0) ::close(notItsOwn);
        if (::chdir(folder.c_str()) != 0) ::_exit(2);
        {
            ReportFiles files(1, Files::Report);
            for (int i = 0; i < lines; ++i) write("a", {pipeReportLine(i)});
        }
        const ReportFailure failure = takeReportFailure();
        const int said[3] = {failure.error, failure.file, brokenPipeSignalUntouched() ? 1 : 0};
        ::_exit(::write(result[1], said, sizeof said) == sizeof said ? 0 : 3);
    }
    ::close(result[1]);
    asReader();
    int said[3] = {-1, -1, 0};
    const bool told = ::read(result[0], said, sizeof said) == sizeof said;
    ::close(result[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    PipeCall call;
    call.endedByItself = told && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    call.error = said[0];
    call.file = said[1];
    call.signalAsBefore = said[2] == 1;
    return call;
}

// A pipe of the user's own under the report's name, in a folder of its own.
struct ReportPipe {
    kalv::test::TempDir dir;
    bool made = ::mkfifo(dir.file("output.res").c_str(), 0600) == 0;
    std::string folder() const { return dir.path().string(); }
    // The reading end held by the test, opened without waiting for a writer.
    kalv::OwnedFd openReader() const {
        return kalv::OwnedFd(
            ::open(dir.file("output.res").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    }
};

TEST(ReportIntoPipes, WithoutAReaderNothingWaitsAndTheCallTellsIt) {
    for (const int lines : {1, kPipeReportLines}) {
        SCOPED_TRACE(std::to_string(lines) + " lines");
        const ReportPipe pipe;
        ASSERT_TRUE(pipe.made);

        const PipeCall call = callIntoPipe(pipe.folder(), lines, -1, [] {});

        EXPECT_TRUE(call.endedByItself);
        EXPECT_EQ(call.error, ENXIO);
        EXPECT_EQ(call.file, kalv::lib::kReportFile);
    }
}

TEST(ReportIntoPipes, AReaderThatReadsEverythingGetsTheWholeReport) {
    for (const int lines : {1, kPipeReportLines}) {
        SCOPED_TRACE(std::to_string(lines) + " lines");
        const ReportPipe pipe;
        const kalv::OwnedFd reader = pipe.openReader();
        ASSERT_GE(reader.get(), 0);
        std::string arrived;

        const PipeCall call = callIntoPipe(pipe.folder(), lines, reader.get(), [&] {
            arrived = kalv::test::readWhileWritten(reader.get(), 30);
        });

        EXPECT_TRUE(call.endedByItself);
        EXPECT_EQ(call.error, 0);
        EXPECT_TRUE(arrived == wholePipeReport(lines))
            << arrived.size() << " bytes arrived of " << wholePipeReport(lines).size();
    }
}

TEST(ReportIntoPipes, AReaderThatGoesAwayMidReportMakesAFailedWriteThatIsTold) {
    const ReportPipe pipe;
    kalv::OwnedFd reader = pipe.openReader();
    ASSERT_GE(reader.get(), 0);
    std::string arrived;

    const PipeCall call = callIntoPipe(pipe.folder(), kPipeReportLines, reader.get(), [&] {
        // The first part of the report, then the reader goes.
        pollfd ready{reader.get(), POLLIN, 0};
        if (::poll(&ready, 1, 20000) == 1) {
            char chunk[4096];
            const ssize_t n = ::read(reader.get(), chunk, sizeof chunk);
            if (n > 0) arrived.assign(chunk, std::size_t(n));
        }
        reader = kalv::OwnedFd();
    });

    EXPECT_FALSE(arrived.empty());
    EXPECT_TRUE(call.endedByItself) << "the caller was ended or stopped";
    EXPECT_EQ(call.error, EPIPE);
    EXPECT_EQ(call.file, kalv::lib::kReportFile);
    EXPECT_TRUE(call.signalAsBefore);
}

}  // namespace
