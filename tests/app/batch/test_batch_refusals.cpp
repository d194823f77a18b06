// What a failed batch run leaves of the output file the user chose.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "batch/batch_output.h"
#include "batch_test_support.h"
#include "files/line_parsers.h"
#include "program/commands.h"

namespace kalv::app {
namespace {

using test::BatchEnvironment;
using test::dataSetHeader;

// A data file that cannot be read ends a merged run before its first line: the file the user
// chose keeps what it held.
TEST(BatchRefusals, AMergedRunThatFailsBeforeItsFirstLineKeepsTheChosenFile) {
    const std::string precious = "PRECIOUS EARLIER MERGED RESULTS\r\n";
    const char* kinds[] = {"fifo", "folder", "too long"};
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        BatchEnvironment env;
        const std::string input = env.path("in.kvl").toStdString();
        if (std::string(kind) == "fifo") {
            ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);
        } else if (std::string(kind) == "folder") {
            std::filesystem::create_directory(input);
        } else {
            env.write(QStringLiteral("in.kvl"), dataSetHeader("CENCT"));
            std::filesystem::resize_file(input, std::uintmax_t(kDataFileLimit) + 1);
        }
        env.write(QStringLiteral("out.csv"), precious);
        env.dialogs.choose({env.path("in.kvl")});
        env.dialogs.choose({env.path("out.csv")});
        runCommand(Command::mnuRunBatchMerge);
        ASSERT_EQ(env.boxes.prompts().size(), 1u);
        EXPECT_TRUE(env.boxes.prompts()[0].startsWith(
            QStringLiteral("Error handler was activated when saving file,")));
        EXPECT_EQ(env.read(QStringLiteral("out.csv")), precious);
    }
}

}  // namespace
}  // namespace kalv::app
