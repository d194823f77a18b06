// A merged run reads the data files the user chose through a colleague's link: nobody's file
// through nobody's link to it or to its folder, in a group folder and in a folder open to all.
#include <gtest/gtest.h>

#include "batch_test_support.h"
#include "colleagues_file.h"
#include "program/commands.h"

namespace kalv::app {
namespace {

using test::BatchEnvironment;
using test::dataSetHeader;

TEST(BatchColleaguesLink, AMergedRunReadsTheColleaguesDataFile) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const std::string contents = dataSetHeader("CENCT") + "Title=              theirs\r\n";
    for (const auto& c : test::kColleaguesLinkCases) {
        SCOPED_TRACE(c.what);
        BatchEnvironment env;
        const test::PlantingTree tree;
        const auto planted = test::plantColleaguesFile(tree, c, "census.kvl", contents);
        ASSERT_TRUE(planted.ok);
        const QString chosen = QString::fromStdString(planted.chosen);
        env.dialogs.choose({chosen});
        env.dialogs.choose({env.path("out.csv")});

        runCommand(Command::mnuRunBatchMerge);

        if (!test::kernelFollows(c)) {
            // The kernel's rule stands: the file is not read, and the run says it was opening it.
            ASSERT_EQ(env.boxes.prompts().size(), 1u);
            EXPECT_TRUE(env.boxes.prompts()[0].startsWith(QStringLiteral(
                "Error handler was activated when opening new file,\nerror number is 75")))
                << env.boxes.prompts()[0].toStdString();
            continue;
        }
        EXPECT_EQ(env.boxes.prompts(),
                  std::vector<QString>{
                      QStringLiteral("The results have been sent to your selected output file.")});
        // Read as the data set it is: an application not run in batches, named with the file.
        EXPECT_EQ(env.lines(QStringLiteral("out.csv")),
                  (QStringList{QStringLiteral(" "),
                               QStringLiteral("The data for application CENCT was found in file ") +
                                   chosen + u'.',
                               QStringLiteral("This application is not supported for batch "
                                              "processing."),
                               QStringLiteral("Batch processing is stopped for this input file."),
                               QStringLiteral(" ")}));
        EXPECT_EQ(test::readFile(planted.file), contents);
    }
}

}  // namespace
}  // namespace kalv::app
