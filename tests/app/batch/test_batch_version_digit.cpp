// Batch processing reads the minor version of a data set's first line as the one character
// after "KALVENO 4.": a digit written after it is not part of it. A version 4.2 MATCH data set,
// which lacks the line that 4.3 added, carries a further digit right after its minor version,
// and the data set after it must still start at its own first line.
#include <gtest/gtest.h>

#include "batch_test_support.h"
#include "program/commands.h"

namespace kalv::app {
namespace {

using test::BatchEnvironment;
using test::dataSetHeader;

TEST(BatchVersionDigit, TheOneCharacterAfterTheVersionPrefixIsTheMinorVersion) {
    // A MATCH data set without a family: refused after its entries are read, before any call.
    std::string match = dataSetHeader("MATCH", "KALVENO 4.27");
    for (const char* v : {"M", "1", "-1", "", "", "60", "4", "0", "0", "0"})
        match += std::string("Key=                ") + v + "\r\n";
    BatchEnvironment env;
    env.write(QStringLiteral("d.kvl"), match + dataSetHeader("CENCT"));
    env.dialogs.choose({env.path("d.kvl")});
    env.answerExtender(QStringLiteral("KVL"));
    runCommand(Command::mnuRunBatch);
    const QStringList lines = env.lines(QStringLiteral("d_KVL1.csv"));
    ASSERT_EQ(lines.size(), 1 + 1 + 5);
    EXPECT_TRUE(lines[1].contains(QStringLiteral("Error: One or more of the following is missing")))
        << lines[1].toStdString();
    EXPECT_EQ(lines[3], QStringLiteral("The data for application CENCT was found in file ") +
                            env.path("d.kvl") + u'.');
    EXPECT_EQ(env.boxes.prompts().size(), 1u);  // the closing message only
}

}  // namespace
}  // namespace kalv::app
