// A separate run of data files on a disk mounted for another user (root), by nobody: the run
// writes beside its data files, where nobody may not write, so its refusal says what does work,
// and the data files copied to a folder of nobody's own then run there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../common/child_process.h"
#include "../common/save/mounted_file_system.h"
#include "batch_test_support.h"
#include "program/commands.h"

namespace kalv::app {
namespace {

using test::BatchEnvironment;

// The run's message boxes, the one that says the results were sent left out.
std::string separateRunSaid(const QString& dataFile) {
    BatchEnvironment env;
    env.dialogs.choose({dataFile});
    env.answerExtender(QStringLiteral("KVL"));
    runCommand(Command::mnuRunBatch);
    std::string said;
    for (const QString& prompt : env.boxes.prompts())
        if (!prompt.startsWith(QStringLiteral("The results have been sent")))
            said += prompt.toStdString() + '\n';
    return said;
}

TEST(BatchOnDiskOfAnotherUser, ASeparateRunSaysToCopyTheDataFilesOrMergeThem) {
    const auto run = test::onMounted(test::FileSystem::ExFat, 0, 0, [](const std::string& at) {
        test::writeFile(at + "/census.kvl",
                        test::dataSetHeader("CENCT") + "Title=              root's\r\n");
        return test::answerInChild([&] {
            if (!test::becomeNobody()) return std::string("not nobody");
            const std::string said = separateRunSaid(QString::fromStdString(at + "/census.kvl"));
            std::string wrong;
            for (const char* words : {"is on a disk that does not record who owns its files",
                                      "copy the data files to a folder of your own",
                                      "run a merged batch with its output file in a folder of "
                                      "your own"})
                if (said.find(words) == std::string::npos)
                    wrong += "lacks: " + std::string(words) + '\n';
            if (said.find("Save on another disk") != std::string::npos)
                wrong += "advises a save it does not make\n";
            // The advice followed: the data file copied to a folder of nobody's own, run there.
            const test::TempDir own;
            std::filesystem::copy_file(at + "/census.kvl", own.file("census.kvl"));
            const std::string again =
                separateRunSaid(QString::fromStdString(own.file("census.kvl")));
            if (!again.empty()) wrong += "then said: " + again;
            return wrong.empty() ? wrong : "said: " + said + wrong;
        });
    });
    KALV_REQUIRE_MOUNTED(run);
    EXPECT_EQ(run.failures, "");
}

}  // namespace
}  // namespace kalv::app
