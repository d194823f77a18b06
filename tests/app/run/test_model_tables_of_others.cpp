// The runs that compute with the model tables, with the program folder in a folder every user
// may write (1777) where another user (nobody, played by root's children) has put tables of
// their own with every probability times 0.97: each run shows what it shows with the shipped
// tables, or, where no shipped copy can be had, stops saying which file and why and leaves the
// worksheet as it was. The built library and component are registered and created by class
// id, as the program does.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "applications/combin_layout.h"
#include "applications/cormor_layout.h"
#include "applications/match_layout.h"
#include "applications/timser_layout.h"
#include "bin_dir.h"
#include "planted_targets.h"
#include "program/folders.h"
#include "qfive_input.h"
#include "run/run_command.h"
#include "run_test_support.h"
#include "worksheet/frm_ss.h"

namespace kalv::app {
namespace {

using test::Choose;
using test::Type;

std::string shippedTables(const char* name) {
    return test::readFile(std::string(KALV_SOURCE_DIR) + "/data/" + name);
}

// The text with every number "0.ddd..." (the probabilities of both files) times 0.97, written
// with as many decimals, so that every column stays where the file's layout has it.
std::string timesPoint97(const std::string& text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const bool starts = text.compare(i, 2, "0.") == 0 && i + 2 < text.size() &&
                            std::isdigit(static_cast<unsigned char>(text[i + 2])) &&
                            (i == 0 || !std::isdigit(static_cast<unsigned char>(text[i - 1])));
        if (!starts) {
            out += text[i++];
            continue;
        }
        std::size_t end = i + 2;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        const int decimals = int(end - i - 2);
        char scaled[64];
        std::snprintf(scaled, sizeof scaled, "%.*f", decimals,
                      0.97 * std::strtod(text.substr(i, end - i).c_str(), nullptr));
        out += scaled;
        i = end;
    }
    return out;
}

struct TableRun {
    const char* name;
    const char* tables;  // the file the run computes with
    std::function<std::unique_ptr<Worksheet>()> worksheet;
};

std::unique_ptr<Worksheet> timser() {
    auto ws = test::TemplateWorksheet(20);
    Choose(*ws, timser::kSex, QStringLiteral("Females"));
    Choose(*ws, timser::kFamily, QStringLiteral("New Coale-Demeny West"));
    Choose(*ws, timser::kIndicator, QStringLiteral("e(x)"));
    ws->SS.SetText(timser::kAge, QStringLiteral("0"));
    Choose(*ws, timser::kOutputColumn, QStringLiteral("l(x)"));
    ws->SS.SetText(5, 8, QStringLiteral("45"));
    ws->SS.SetText(7, 8, QStringLiteral("60"));
    return ws;
}

std::unique_ptr<Worksheet> cormor() {
    auto ws = test::TemplateWorksheet(19);
    Choose(*ws, cormor::kSex, QStringLiteral("Females"));
    ws->SS.SetText(cormor::kMatchedValue, QStringLiteral("60"));
    Choose(*ws, cormor::kIndicator, QStringLiteral("e(x)"));
    ws->SS.SetText(cormor::kAge, QStringLiteral("0"));
    return ws;
}

std::unique_ptr<Worksheet> match() {
    auto ws = test::TemplateWorksheet(11);
    Choose(*ws, match::kSex, QStringLiteral("Males"));
    Choose(*ws, match::kFamily, QStringLiteral("New Coale-Demeny West"));
    Choose(*ws, match::kIndicator, QStringLiteral("e(x)"));
    Type(*ws, match::kMatchedValue, QStringLiteral("60"));
    Type(*ws, match::kAge, QStringLiteral("0"));
    Type(*ws, match::kFinalValue, QStringLiteral("70"));
    Type(*ws, match::kIncrement, QStringLiteral("5"));
    return ws;
}

std::unique_ptr<Worksheet> combin() {
    auto ws = test::TemplateWorksheet(5);
    ws->ComboVariableSex = 2;
    ws->ComboVariableRegion = 7;
    ws->ComboVariableE20 = 1;
    ws->ComboVariableSLX = 1;
    ws->SS.SetText(combin::kAdultValue, QStringLiteral("52.5"));
    ws->SS.SetText(combin::kEarly1, QStringLiteral("95000"));
    ws->SS.SetText(combin::kEarly5, QStringLiteral("93000"));
    return ws;
}

std::unique_ptr<Worksheet> qfive() {
    auto ws = test::TemplateWorksheet(18);
    test::TypeQfiveInput(*ws);
    return ws;
}

struct ModelTablesOfOthers : ::testing::Test {
    ModelTablesOfOthers() {
        const std::string registry = env.programFolder().toStdString() + "registry";
        ::setenv("KALVENO_REGISTRY", registry.c_str(), 1);
        for (const char* library : {"Kalvlib4.so", "KalvModelCalc.so"})
            registered = registered && test::RegisterBuiltLibrary(library);
    }
    // Every cell and the report, after the run of a fresh worksheet.
    struct Shown {
        std::vector<QString> cells;
        QString report;
        std::vector<QString> messages;
    };
    Shown runOf(const TableRun& run) {
        auto ws = run.worksheet();
        env.boxes.shown.clear();
        RunWorksheetCommand(*ws);
        return {test::AllTexts(*ws), ws->DocStyleOutput.Text.Get(), env.boxes.prompts()};
    }

    test::RunEnvironment env;
    bool registered = true;
};

TEST_F(ModelTablesOfOthers, RunsComputeWithTheShippedTablesOrStopSayingWhy) {
    if (!test::runningAsRoot()) GTEST_SKIP() << "only root can act as another user";
    ASSERT_TRUE(registered);
    const TableRun runs[] = {
        {"QFIVE", "qtables.txt", qfive},  {"MATCH, a New family", "MLTQMA.csv", match},
        {"TIMSER", "MLTQMA.csv", timser}, {"CORMOR", "MLTQMA.csv", cormor},
        {"COMBIN", "MLTQMA.csv", combin},
    };
    Globals& g = globals();
    for (const TableRun& run : runs) {
        SCOPED_TRACE(run.name);
        const std::string file = run.tables;
        // The shipped tables in a program folder of the user's own.
        const test::PlantingTree tree;
        const test::TempDir shipped, noneShipped;
        ::chmod(shipped.path().c_str(), 0755);
        test::writeFile(shipped.file(file), shippedTables(run.tables));
        g.ProgramFolder = QString::fromStdString(tree.secret) + u'/';
        test::writeFile(tree.secret + "/" + file, shippedTables(run.tables));
        ShippedFolder() = QString::fromStdString(shipped.path().string());
        const Shown own = runOf(run);
        ASSERT_TRUE(own.messages.empty()) << own.messages.front().toStdString();

        // The program folder open to all, nobody's tables in it.
        const std::string planted = tree.open + "/" + file;
        ASSERT_EQ(test::writeAsNobody(planted, timesPoint97(shippedTables(run.tables)), 0644), 0);
        g.ProgramFolder = QString::fromStdString(tree.open) + u'/';
        const Shown fromShared = runOf(run);
        EXPECT_TRUE(fromShared.messages.empty()) << fromShared.messages.front().toStdString();
        EXPECT_EQ(fromShared.cells, own.cells) << "the results of the shipped tables";
        EXPECT_EQ(fromShared.report, own.report);

        // No other copy to be had: the run stops, says which file and why, and shows nothing.
        // Where the program folder is the program's own folder (the program may write there),
        // no copy was shipped apart from the refused one.
        struct NoOtherCopy {
            const char* what;
            std::string shippedFolder;
            QString saysOfIt;  // what the refusal says of the shipped copy
        };
        const NoOtherCopy noOtherCopies[] = {
            {"none shipped", noneShipped.path().string(),
             QStringLiteral("; the copy shipped beside the program, \"") +
                 QString::fromStdString(noneShipped.file(file)) +
                 QStringLiteral("\", cannot be used either: File not found")},
            {"shipped in the program folder", tree.open,
             QStringLiteral("; no copy was shipped apart from it.")},
        };
        for (const NoOtherCopy& none : noOtherCopies) {
            SCOPED_TRACE(none.what);
            ShippedFolder() = QString::fromStdString(none.shippedFolder);
            auto ws = run.worksheet();
            const std::vector<QString> before = test::AllTexts(*ws);
            env.boxes.shown.clear();
            RunWorksheetCommand(*ws);
            EXPECT_EQ(test::AllTexts(*ws), before);
            const std::vector<QString> prompts = env.boxes.prompts();
            EXPECT_EQ(prompts.size(), 1u);
            const QString said = prompts.empty() ? QString() : prompts.front();
            EXPECT_TRUE(said.contains(QStringLiteral("error number is 75"))) << said.toStdString();
            for (const QString& words :
                 {u'"' + QString::fromStdString(planted) +
                      QStringLiteral("\" is a file that user \"nobody\" owns"),
                  none.saysOfIt,
                  QStringLiteral("No results were calculated.  Remove the file, or keep the "
                                 "system's files in a folder of the user's own.  Runs use a copy "
                                 "of \"") +
                      QString::fromStdString(file) +
                      QStringLiteral("\" that is the user's own or root's, in the program folder "
                                     "or beside the program.")})
                EXPECT_TRUE(said.contains(words)) << said.toStdString();
        }
        EXPECT_EQ(test::readFile(planted), timesPoint97(shippedTables(run.tables)));
    }
}

// Where the program folder's tables are another user's, the copy shipped beside the program is
// taken under the same rule: one that someone but the user or root could have written stops the
// run as a missing copy does, saying why.
TEST_F(ModelTablesOfOthers, AShippedCopySomeoneElseMayHaveWrittenIsNotComputedWith) {
    if (!test::runningAsRoot()) GTEST_SKIP() << "only root can act as another user";
    ASSERT_TRUE(registered);
    const struct {
        const char* what;
        uid_t owner;
        gid_t group;
        mode_t mode;
        const char* said;  // after the copy's quoted path
    } copies[] = {
        {"nobody's copy", test::kNobody, test::kNobody, 0644,
         " is a file that user \"nobody\" owns"},
        {"root's copy that nobody's group may write", 0, test::kNobody, 0664,
         " is a file that other users than its owner may write"},
        {"root's copy everyone may write", 0, 0, 0666,
         " is a file that other users than its owner may write"},
    };
    const TableRun run{"QFIVE", "qtables.txt", qfive};
    const std::string others = timesPoint97(shippedTables(run.tables));
    Globals& g = globals();
    for (const auto& copy : copies) {
        SCOPED_TRACE(copy.what);
        const test::PlantingTree tree;
        const test::TempDir shipped;
        ::chmod(shipped.path().c_str(), 0755);
        const std::string shippedCopy = shipped.file(run.tables);
        test::writeFile(shippedCopy, others);
        ASSERT_EQ(::chown(shippedCopy.c_str(), copy.owner, copy.group), 0);
        ASSERT_EQ(::chmod(shippedCopy.c_str(), copy.mode), 0);
        ASSERT_EQ(test::writeAsNobody(tree.open + "/" + run.tables, others, 0644), 0);
        g.ProgramFolder = QString::fromStdString(tree.open) + u'/';
        ShippedFolder() = QString::fromStdString(shipped.path().string());

        auto ws = run.worksheet();
        const std::vector<QString> before = test::AllTexts(*ws);
        env.boxes.shown.clear();
        RunWorksheetCommand(*ws);
        EXPECT_EQ(test::AllTexts(*ws), before) << "results of tables someone else wrote";
        const std::vector<QString> prompts = env.boxes.prompts();
        ASSERT_EQ(prompts.size(), 1u);
        const QString said = prompts.front();
        EXPECT_TRUE(said.contains(QStringLiteral("error number is 75"))) << said.toStdString();
        const QString quoted = u'"' + QString::fromStdString(shippedCopy) + u'"';
        EXPECT_TRUE(said.contains(QStringLiteral("the copy shipped beside the program, ") + quoted +
                                  QStringLiteral(", cannot be used either: ") + quoted +
                                  QString::fromUtf8(copy.said)))
            << said.toStdString();
    }
}

}  // namespace
}  // namespace kalv::app
