// kalveno-sheet's own output: a dump that cannot be written whole is exit status 1 with the
// reason, whatever stops it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QProcess>
#include <functional>

#include "kalveno_sheet_support.h"
#include "temp_dir.h"

namespace kalv::app {
namespace {

// Runs kalveno-sheet --new LIFTB --dump with standard output made unwritable in two ways, a file
// under a 1024-byte size limit and a pipe whose reading end is closed. Each case expects a normal
// exit with status 1 and one line on standard error naming the write error.
TEST(KalvenoSheetOutput, ADumpThatCannotBeWrittenIsExitOneWithTheReason) {
    kalv::test::TempDir dir;
    const QString limitedFile = QString::fromStdString(dir.file("dump.json"));
    int pipeEnds[2] = {-1, -1};
    // O_CLOEXEC closes the original ends at exec; dup2 makes fd 1 a copy without that flag, so the
    // tool keeps only its standard output on the pipe.
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    ::close(pipeEnds[0]);  // the reader stops before the tool writes
    const int pipeWriter = pipeEnds[1];
    const struct {
        const char* name;
        std::function<void(QProcess&)> setUp;
        const char* reason;
    } cases[] = {
        {"a file under a file-size limit",
         [&](QProcess& p) {
             p.setStandardOutputFile(limitedFile);
             p.setChildProcessModifier([] {
                 const rlimit limit{1024, 1024};
                 ::setrlimit(RLIMIT_FSIZE, &limit);
             });
         },
         "File too large"},
        {"a pipe whose reader has gone",
         [&](QProcess& p) { p.setChildProcessModifier([pipeWriter] { ::dup2(pipeWriter, 1); }); },
         "Broken pipe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess p;
        p.setProcessEnvironment(test::withoutDisplay(QProcessEnvironment::systemEnvironment()));
        c.setUp(p);
        p.start(QStringLiteral(KALV_BIN_DIR "/kalveno-sheet"),
                {QStringLiteral("--new"), QStringLiteral("LIFTB"), QStringLiteral("--dump")});
        ASSERT_TRUE(p.waitForFinished(60000));
        // A normal exit means neither SIGXFSZ nor SIGPIPE ended the tool.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()),
                  QStringLiteral("kalveno-sheet: cannot write the standard output: %1\n")
                      .arg(QLatin1String(c.reason)));
    }
    ::close(pipeWriter);
}

}  // namespace
}  // namespace kalv::app
