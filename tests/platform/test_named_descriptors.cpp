// Names that stand for a descriptor the process holds open, told from every other name in one
// place: which descriptor, and whether it takes a write.
#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "kalv/platform/write_target.h"
#include "temp_dir.h"

using namespace kalv;
using paths::NamedDescriptor;
using test::readFile;
using test::TempDir;
using test::writeFile;

namespace {

TEST(NamedDescriptors, TheNamesOfTheProcesssOwnDescriptorsAndNoOthers) {
    TempDir dir;
    const std::string log = dir.file("log.txt");
    writeFile(log, "earlier\n");
    // Given as a program is given descriptors by its starter: open across the start of another
    // program. One the process opens for itself is closed then.
    const int appending = ::open(log.c_str(), O_WRONLY | O_APPEND);
    const int reading = ::open(log.c_str(), O_RDONLY);
    // Open for reading and writing, as a terminal given as standard output is.
    const int both = ::open(log.c_str(), O_RDWR | O_APPEND);
    const int own = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(appending, 0);
    ASSERT_GE(reading, 0);
    ASSERT_GE(both, 0);
    ASSERT_GE(own, 0);
    std::filesystem::create_symlink("/dev/fd/" + std::to_string(appending), dir.file("link"));
    int notOpen = 900;
    while (::fcntl(notOpen, F_GETFD) >= 0) ++notOpen;
    const std::string a = std::to_string(appending);
    using State = NamedDescriptor::State;
    const struct {
        std::string name;
        std::optional<int> number;  // none: the name stands for no descriptor of the process
        State state = State::Writable;
    } cases[] = {
        {"/dev/fd/" + a, appending},
        {"/proc/self/fd/" + a, appending},
        {"/proc/" + std::to_string(::getpid()) + "/fd/" + a, appending},
        {"//dev/./fd/../fd/" + a, appending},
        {dir.file("link"), appending},
        {"/dev/fd/" + std::to_string(reading), reading, State::ReadOnly},
        {"/dev/fd/" + std::to_string(both), both},
        {"/dev/fd/" + std::to_string(own), own, State::NotGiven},
        {"/dev/fd/" + std::to_string(notOpen), notOpen, State::NotGiven},
        {log, std::nullopt},
        {dir.file("missing"), std::nullopt},
        {"/dev/null", std::nullopt},
        {"/dev/fd", std::nullopt},
        // Another process's descriptor is not this one's to write.
        {"/proc/" + std::to_string(::getppid()) + "/fd/0", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<NamedDescriptor> named = paths::DescriptorNamed(c.name);
        ASSERT_EQ(named.has_value(), c.number.has_value());
        if (!named) continue;
        EXPECT_EQ(named->number, *c.number);
        EXPECT_EQ(named->state, c.state);
        EXPECT_EQ(named->ok(), c.state == State::Writable);
        if (c.state != State::Writable) {
            const std::string said = paths::DescriptorRefusalText(c.name, *named);
            EXPECT_NE(
                said.find('"' + c.name + "\" stands for descriptor " + std::to_string(*c.number)),
                std::string::npos)
                << said;
            EXPECT_NE(said.find(c.state == State::ReadOnly ? "open for reading only"
                                                           : "it was not started with"),
                      std::string::npos)
                << said;
        }
    }
    // The descriptor given is the one open, appending where it stands.
    std::optional<NamedDescriptor> named = paths::DescriptorNamed("/dev/fd/" + a);
    ASSERT_TRUE(named && named->ok());
    ASSERT_EQ(::write(named->fd.get(), "new\n", 4), 4);
    EXPECT_EQ(readFile(log), "earlier\nnew\n");
    ::close(appending);
    ::close(reading);
    ::close(both);
    ::close(own);
}

}  // namespace

namespace {

// A whole file written under a name that stands for a descriptor goes into that descriptor where
// it stands, as a redirection's output does: the file it leads to is neither cut nor replaced by
// another under its name, and what it held stays. One the process was not started with is
// refused before anything is written.
TEST(NamedDescriptors, AWholeFileGoesIntoTheDescriptorAndReplacesNothing) {
    TempDir dir;
    const std::string log = dir.file("log.txt");
    writeFile(log, "earlier\n");
    const int appending = ::open(log.c_str(), O_WRONLY | O_APPEND);
    const int own = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(appending, 0);
    ASSERT_GE(own, 0);
    struct stat before {};
    ASSERT_EQ(::stat(log.c_str(), &before), 0);

    const paths::Replaced written =
        paths::ReplaceWholeFile("/dev/fd/" + std::to_string(appending), "tables\n");

    EXPECT_TRUE(written.ok()) << paths::WhyNotWritten(written.error, written.refusal);
    EXPECT_EQ(readFile(log), "earlier\ntables\n");
    struct stat after {};
    ASSERT_EQ(::stat(log.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);

    const paths::Replaced refused =
        paths::ReplaceWholeFile("/proc/self/fd/" + std::to_string(own), "more\n");

    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(readFile(log), "earlier\ntables\n");

    // A descriptor that takes no more says the system's reason: a pipe whose reader has gone,
    // which leads to no file a fault could replace, as a device of the machine's would.
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    ::close(pipe[0]);
    const int unread = ::fcntl(pipe[1], F_DUPFD, 10);  // given to the process, as a shell does
    ::close(pipe[1]);
    ASSERT_GE(unread, 0);
    const auto previous = ::signal(SIGPIPE, SIG_IGN);
    const paths::Replaced noRoom =
        paths::ReplaceWholeFile("/dev/fd/" + std::to_string(unread), "tables\n");
    ::signal(SIGPIPE, previous);
    EXPECT_EQ(noRoom.error, EPIPE);
    ::close(unread);
    ::close(appending);
    ::close(own);
}

}  // namespace
