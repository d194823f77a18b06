// What a batch run refuses before it writes anything, and what a failed run leaves of the
// output file the user chose: an extender that leads out of the data folder, an output that is
// one of the data files, and a merged run whose data file cannot be read.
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

// The form answers with the extender, and with Cancel when the form stays open after OK.
void answerOnce(const QString& extender) {
    SetFileNameExtensionShower([extender](FileNameExtensionForm& form) {
        form.setText(extender);
        form.clickOK();
    });
}

// A write stopped because another user changed the folder's entries says so in words.
TEST(BatchRefusals, AWriteStoppedByAnotherUsersChangeSaysSo) {
    const QString said = BatchWriteError(QStringLiteral("/shared/out.csv"), 4096).message();
    EXPECT_EQ(said, QStringLiteral("The file /shared/out.csv could not be written: another user "
                                   "changed the folder's entries while it was written; try "
                                   "again. The batch run was stopped."));
}

TEST(BatchRefusals, AnExtenderThatLeadsElsewhereIsRefusedBeforeTheRun) {
    const struct {
        std::string extender;
        const char* says;
    } cases[] = {
        {"x/../..", "folder separator"},
        {"/tmp", "folder separator"},
        {"a\\b", "folder separator"},
        {"..", "\"..\""},
        {"a..b", "\"..\""},
        {std::string("a\0b", 3), "no file name can hold"},
        {std::string(300, 'x'), "longer than a file name can be"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        BatchEnvironment env;
        std::filesystem::create_directory(env.path("data").toStdString());
        env.write(QStringLiteral("data/a.kvl"), dataSetHeader("CENCT"));
        const QString extender = QString::fromUtf8(c.extender.data(), qsizetype(c.extender.size()));
        env.dialogs.choose({env.path("data/a.kvl")});
        answerOnce(extender);
        runCommand(Command::mnuRunBatch);
        ASSERT_EQ(env.boxes.prompts().size(), 1u);
        const QString message = env.boxes.prompts()[0];
        EXPECT_TRUE(message.startsWith(QStringLiteral("The file name extender \"") + extender +
                                       QStringLiteral("\" cannot be used: it ")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
        // The form stayed open (the test's Cancel closed it): nothing was run or written.
        EXPECT_TRUE(batchState().FileNameExtender.isEmpty());
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(env.folder().toStdString()),
                                std::filesystem::directory_iterator()),
                  1);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(env.path("data").toStdString()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

TEST(BatchRefusals, AnOutputThatIsADataFileIsRefusedNamingIt) {
    const std::string precious = dataSetHeader("CENCT") + "Title=              precious\r\n";
    // Merged: the output chosen is a link to the second data file.
    {
        BatchEnvironment env;
        env.write(QStringLiteral("a.kvl"), dataSetHeader("CENCT"));
        env.write(QStringLiteral("b.kvl"), precious);
        ASSERT_EQ(::symlink(env.path("b.kvl").toLocal8Bit().constData(),
                            env.path("out.csv").toLocal8Bit().constData()),
                  0);
        env.dialogs.choose({env.path("a.kvl"), env.path("b.kvl")});
        env.dialogs.choose({env.path("out.csv")});
        runCommand(Command::mnuRunBatchMerge);
        EXPECT_EQ(env.boxes.prompts(),
                  std::vector<QString>{QStringLiteral("The output file ") + env.path("out.csv") +
                                       QStringLiteral(" is one of the selected data files (") +
                                       env.path("b.kvl") +
                                       QStringLiteral(").  Nothing was written.  Please choose "
                                                      "another output file.")});
        EXPECT_EQ(env.read(QStringLiteral("b.kvl")), precious);
        EXPECT_TRUE(std::filesystem::is_symlink(env.path("out.csv").toStdString()));
    }
    // Merged: the output chosen is the data file itself.
    {
        BatchEnvironment env;
        env.write(QStringLiteral("b.kvl"), precious);
        env.dialogs.choose({env.path("b.kvl")});
        env.dialogs.choose({env.path("b.kvl")});
        runCommand(Command::mnuRunBatchMerge);
        ASSERT_EQ(env.boxes.prompts().size(), 1u);
        EXPECT_TRUE(env.boxes.prompts()[0].startsWith(QStringLiteral("The output file ") +
                                                      env.path("b.kvl") + QStringLiteral(" is ")));
        EXPECT_EQ(env.read(QStringLiteral("b.kvl")), precious);
    }
    // Separate: the first file's output name is the second data file (a hard link to it here).
    {
        BatchEnvironment env;
        env.write(QStringLiteral("a.kvl"), dataSetHeader("CENCT"));
        env.write(QStringLiteral("b.kvl"), precious);
        ASSERT_EQ(::link(env.path("b.kvl").toLocal8Bit().constData(),
                         env.path("a_KVL1.csv").toLocal8Bit().constData()),
                  0);
        env.dialogs.choose({env.path("a.kvl"), env.path("b.kvl")});
        answerOnce(QStringLiteral("KVL"));
        runCommand(Command::mnuRunBatch);
        ASSERT_EQ(env.boxes.prompts().size(), 1u);
        EXPECT_TRUE(env.boxes.prompts()[0].startsWith(QStringLiteral("The output file ") +
                                                      env.path("a_KVL1.csv") +
                                                      QStringLiteral(" is one of the selected")));
        EXPECT_TRUE(batchState().FileNameExtender.isEmpty());
        EXPECT_EQ(env.read(QStringLiteral("b.kvl")), precious);
    }
}

// A data file that cannot be read ends a merged run before its first line, with the message of
// an opening: the file the user chose keeps what it held.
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
        EXPECT_TRUE(env.boxes.prompts()[0].startsWith(QStringLiteral(
            "Error handler was activated when opening new file,\nerror number is 75")))
            << env.boxes.prompts()[0].toStdString();
        EXPECT_EQ(env.read(QStringLiteral("out.csv")), precious);
    }
}

}  // namespace
}  // namespace kalv::app
