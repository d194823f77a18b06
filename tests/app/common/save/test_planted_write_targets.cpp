// Every writer of the program (a data file as Save and Save As write it, a PDF, the merged
// batch's CSV, a settings file) against what another user (nobody, in a child of root's) put
// under the chosen name in a sticky folder open to all before the user chose it: a link of
// theirs to a device node of the test's own, to a pipe or to a private file of the user's, a
// pipe of their own, and, as a system that does not protect hard links lets anyone make, a
// second name of the user's private file. Nothing is written through, and each refusal names
// what it found. The user's own pipe and device are still written by the batch, which writes
// where such a file is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <functional>
#include <string>

#include "../child_process.h"
#include "batch/batch_output.h"
#include "common/owned_fd.h"
#include "common/run_error.h"
#include "common/save/write_target.h"
#include "files/data_file_writer.h"
#include "print/printer_output.h"
#include "program/globals.h"
#include "program/settings.h"
#include "save_fixtures.h"
#include "temp_dir.h"

using namespace kalv::app;
using kalv::test::becomeNobody;
using kalv::test::kNobody;
using kalv::test::q;
using kalv::test::readFile;
using kalv::test::runInChild;
using kalv::test::TempDir;
using kalv::test::writeFile;

namespace {

constexpr const char* kWritten = "the user's results";

// What is read from the descriptor now, without waiting.
std::string readWaiting(int fd) {
    std::string bytes;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) bytes.append(chunk, std::size_t(n));
    return bytes;
}

// A terminal pair the test opened: its near end, a device node of the test's own (under
// /dev/pts), passes what is written to the far end, which the test reads. Nothing on the
// machine but the pair sees a write.
struct TerminalPair {
    OwnedFd far{::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK)};
    OwnedFd near;  // held open, so that what is written stays to be read
    std::string device;
    TerminalPair() {
        if (far.get() < 0 || ::grantpt(far.get()) != 0 || ::unlockpt(far.get()) != 0) return;
        const char* name = ::ptsname(far.get());
        if (!name) return;
        near = OwnedFd(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
        termios raw{};
        if (near.get() < 0 || ::tcgetattr(near.get(), &raw) != 0) return;
        ::cfmakeraw(&raw);
        if (::tcsetattr(near.get(), TCSANOW, &raw) == 0) device = name;
    }
    bool ready() const { return !device.empty(); }
    std::string written() const {
        // A moment for the terminal's line to pass on what was written.
        ::usleep(20000);
        return readWaiting(far.get());
    }
};

// The writers of the program, each writing `kWritten` under its own name in the folder; they
// raise their refusal.
struct Writer {
    const char* what;
    QString name;
    std::function<void(const QString& folder)> write;
};

const Writer kWriters[] = {
    {"a data file, as Save and Save As write it", QStringLiteral("data.kvl"),
     [](const QString& folder) {
         WriteDataFileText(folder + QStringLiteral("/data.kvl"), QString::fromUtf8(kWritten));
     }},
    {"a PDF", QStringLiteral("print.pdf"),
     [](const QString& folder) {
         WritePrintedFile(folder + QStringLiteral("/print.pdf"), QByteArray(kWritten));
     }},
    {"the merged batch's CSV", QStringLiteral("out.csv"),
     [](const QString& folder) {
         BatchOutput out;
         out.open(folder + QStringLiteral("/out.csv"));
         out.print(QString::fromUtf8(kWritten));
         out.close();
     }},
    {"a settings file", kOptionSetFile,
     [](const QString& folder) {
         globals().ProgramFolder = folder + u'/';
         WriteOptionSettings();
     }},
};

// The refusal a writer raised; empty when it wrote.
QString refusalOf(const Writer& writer, const QString& folder) {
    try {
        writer.write(folder);
    } catch (const BatchWriteError& e) {
        return e.message();
    } catch (const RunError& e) {
        return e.description();
    }
    return {};
}

TEST(PlantedWriteTargets, NoWriterWritesThroughWhatAnotherUserPutUnderTheName) {
    if (!kalv::test::runningAsRoot()) GTEST_SKIP() << "only root can act as another user";
    enum class Planted { LinkToDevice, LinkToPipe, LinkToPrivateFile, OwnPipe, SecondName };
    const struct {
        const char* what;
        Planted planted;
        const char* says;  // a part of every writer's refusal
    } cases[] = {
        {"a link to a device node of the test's", Planted::LinkToDevice,
         "is a symbolic link that another user made"},
        {"a link to a pipe", Planted::LinkToPipe, "is a symbolic link that another user made"},
        {"a link to a private file of the user's", Planted::LinkToPrivateFile,
         "is a symbolic link that another user made"},
        {"a pipe of their own", Planted::OwnPipe, "is a pipe that user \"nobody\" owns"},
        {"a second name of a private file of the user's", Planted::SecondName,
         "is one of 2 names of a file"},
    };
    // This system lets nobody name only files nobody may write; one that does not lets
    // anyone name any file, which root plays here.
    const struct HardLinksUnprotected {
        HardLinksUnprotected() { assumeHardLinksUnprotected(true); }
        ~HardLinksUnprotected() { assumeHardLinksUnprotected(false); }
    } unprotected;
    for (const Writer& writer : kWriters) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(writer.what) + ", " + c.what);
            const TempDir own;
            const TempDir sticky;  // on the same disk as `own`
            ASSERT_EQ(::chmod(sticky.path().c_str(), 01777), 0);
            const std::string name = sticky.file(writer.name.toStdString());
            // The user's: a private file and a device node.
            const std::string secret = own.file("secret");
            writeFile(secret, "private");
            ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
            const TerminalPair terminal;
            ASSERT_TRUE(terminal.ready());
            const std::string& device = terminal.device;
            // nobody's: a pipe, and what nobody puts under the name.
            const std::string pipe = sticky.file("nobody.fifo");
            ASSERT_EQ(runInChild([&] {
                          if (!becomeNobody()) return 250;
                          if (::mkfifo(pipe.c_str(), 0644) != 0) return 1;
                          switch (c.planted) {
                              case Planted::LinkToDevice:
                                  return ::symlink(device.c_str(), name.c_str());
                              case Planted::LinkToPipe:
                                  return ::symlink(pipe.c_str(), name.c_str());
                              case Planted::LinkToPrivateFile:
                                  return ::symlink(secret.c_str(), name.c_str());
                              case Planted::OwnPipe:
                                  return ::rename(pipe.c_str(), name.c_str());
                              case Planted::SecondName:
                                  return 0;
                          }
                          return 2;
                      }),
                      0);
            if (c.planted == Planted::SecondName) {
                ASSERT_EQ(::link(secret.c_str(), name.c_str()), 0);
            }
            struct stat before {};
            ASSERT_EQ(::lstat(name.c_str(), &before), 0);
            // nobody waits at the pipe for what comes (the test reads in nobody's place).
            const std::string readAt = c.planted == Planted::OwnPipe ? name : pipe;
            const OwnedFd reader(::open(readAt.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
            ASSERT_GE(reader.get(), 0);

            const QString refusal = refusalOf(writer, q(sticky.path().string()));

            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.says)) &&
                        refusal.contains(writer.name))
                << refusal.toStdString();
            EXPECT_EQ(readWaiting(reader.get()), "");
            EXPECT_EQ(terminal.written(), "");
            EXPECT_EQ(readFile(secret), "private");
            struct stat after {};
            ASSERT_EQ(::lstat(name.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino) << "what nobody put there stays";
            EXPECT_EQ(after.st_mode, before.st_mode);
        }
    }
}

// The batch writes where a pipe or device of the user's own is, through the user's link too.
TEST(PlantedWriteTargets, TheBatchStillWritesIntoThePipeAndDeviceOfTheUsersOwn) {
    const TempDir own;
    const std::string pipe = own.file("pipe.csv");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const OwnedFd reader(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_GE(reader.get(), 0);
    BatchOutput out;
    out.open(q(pipe));
    out.print(QString::fromUtf8(kWritten));
    out.close();
    EXPECT_EQ(readWaiting(reader.get()), std::string(kWritten) + "\r\n");

    const TerminalPair terminal;
    ASSERT_TRUE(terminal.ready());
    const std::string& device = terminal.device;
    const std::string link = own.file("device.csv");
    ASSERT_EQ(::symlink(device.c_str(), link.c_str()), 0);
    for (const std::string& path : {device, link}) {
        SCOPED_TRACE(path);
        out.open(q(path));
        out.print(QString::fromUtf8(kWritten));
        out.close();
        EXPECT_EQ(terminal.written(), std::string(kWritten) + "\r\n");
    }
}

}  // namespace
