// The runs that compute with the model tables, against copies of the tables the owner rule
// refuses: another user's (nobody, played by root's children) with every probability times
// 0.97 in a folder every user may write (1777), and the user's own that everyone may write.
// Each run stops, says which file, why and what to do, and leaves the worksheet as it was,
// whatever copy lies beside the program; doing what it says lets the run compute. The copy
// shipped beside the program serves only where the program folder holds none. The built
// library and component are registered and created by class id, as the program does.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "applications/bestft_layout.h"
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

std::unique_ptr<Worksheet> bestft() {
    auto ws = test::TemplateWorksheet(2);
    ws->SS.SetText(bestft::kTitle, QStringLiteral("Fitted"));
    ws->ComboVariableSex = 1;
    ws->ComboVariableRegion = 12;   // a New family
    ws->ComboVariableDataType = 0;  // q(x,n)
    const double q[] = {.045,   .011,   .0034, .00364, .00402, .00462, .00559, .00712, .00955,
                        .01342, .01953, .0292, .04438, .06807, .10457, .15976, .24069, .35375};
    for (int group = 1; group <= 18; ++group)
        ws->SS.SetText(bestft::kObserved.Row1 - 1 + group, bestft::kObserved.Col1,
                       QString::number(q[group - 1]));
    return ws;
}

struct ModelTablesOfOthers : ::testing::Test {
    ModelTablesOfOthers() {
        const std::string registry = env.programFolder().toStdString() + "registry";
        ::setenv("KALVENO_REGISTRY", registry.c_str(), 1);
        for (const char* library : {"Kalvlib4.so", "KalvModelCalc.so"})
            registered = registered && test::RegisterBuiltLibrary(library);
    }
    // The folder of shipped files the cases set lies in a folder gone after them.
    ~ModelTablesOfOthers() override { ShippedFolder() = shippedBefore; }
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
    const QString shippedBefore = ShippedFolder();
};

TEST_F(ModelTablesOfOthers, ARefusedCopyStopsTheRunSayingWhatWorks) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    ASSERT_TRUE(registered);
    const TableRun runs[] = {
        {"QFIVE", "qtables.txt", qfive},  {"MATCH, a New family", "MLTQMA.csv", match},
        {"TIMSER", "MLTQMA.csv", timser}, {"CORMOR", "MLTQMA.csv", cormor},
        {"COMBIN", "MLTQMA.csv", combin}, {"BESTFT, a New family", "MLTQMA.csv", bestft},
    };
    // What was planted where the run takes its tables, and what the refusal says of it after
    // the file's quoted path: what it found and what to do, which `follow` then does.
    struct Plant {
        const char* what;
        std::function<std::string(const test::PlantingTree&, const std::string&)> plant;
        const char* found;
        std::function<QString(const std::string&)> advice;
        std::function<void(const std::string&)> follow;
    };
    const Plant plants[] = {
        {"another user's tables in a folder every user may write",
         [](const test::PlantingTree& tree, const std::string& name) {
             const std::string planted = tree.open + "/" + name;
             EXPECT_EQ(
                 test::writeAsNobody(planted, timesPoint97(shippedTables(name.c_str())), 0644), 0);
             return planted;
         },
         " is a file that user \"nobody\" owns",
         [](const std::string&) {
             return QStringLiteral(
                 "Remove the file, or keep the system's files in a folder of "
                 "the user's own.");
         },
         [](const std::string& planted) { ASSERT_EQ(::unlink(planted.c_str()), 0); }},
        {"the user's own tables everyone may write",
         [](const test::PlantingTree& tree, const std::string& name) {
             const std::string planted = tree.secret + "/" + name;
             test::writeFile(planted, shippedTables(name.c_str()));
             EXPECT_EQ(::chmod(planted.c_str(), 0666), 0);
             return planted;
         },
         " is a file that other users than its owner may write",
         [](const std::string& planted) {
             return QStringLiteral("(chmod go-w '") + QString::fromStdString(planted) +
                    QStringLiteral("')");
         },
         [](const std::string& planted) {
             ASSERT_EQ(std::system(("chmod go-w '" + planted + "'").c_str()), 0);
         }},
    };
    Globals& g = globals();
    for (const TableRun& run : runs) {
        SCOPED_TRACE(run.name);
        const std::string file = run.tables;
        const std::string others = timesPoint97(shippedTables(run.tables));
        // Two copies beside the program, each root's and written by no one else: the shipped
        // tables, and other tables.
        const test::TempDir shipped, shippedOthers, empty;
        for (const test::TempDir* folder : {&shipped, &shippedOthers, &empty})
            ::chmod(folder->path().c_str(), 0755);
        test::writeFile(shipped.file(file), shippedTables(run.tables));
        test::writeFile(shippedOthers.file(file), others);

        // The program folder's own tables are computed with, whatever lies beside the program;
        // where it holds none, the copy beside the program serves.
        const test::PlantingTree tree;
        g.ProgramFolder = QString::fromStdString(tree.secret) + u'/';
        test::writeFile(tree.secret + "/" + file, shippedTables(run.tables));
        ShippedFolder() = QString::fromStdString(shippedOthers.path().string());
        const Shown own = runOf(run);
        ASSERT_TRUE(own.messages.empty()) << own.messages.front().toStdString();
        g.ProgramFolder = QString::fromStdString(shippedOthers.path().string()) + u'/';
        ShippedFolder() = QString::fromStdString(shipped.path().string());
        const Shown ofOthers = runOf(run);
        ASSERT_TRUE(ofOthers.messages.empty()) << ofOthers.messages.front().toStdString();
        EXPECT_NE(ofOthers.cells, own.cells) << "the program folder's tables are computed with";
        g.ProgramFolder = QString::fromStdString(empty.path().string()) + u'/';
        const Shown ofShipped = runOf(run);
        EXPECT_TRUE(ofShipped.messages.empty()) << ofShipped.messages.front().toStdString();
        EXPECT_EQ(ofShipped.cells, own.cells) << "the shipped tables serve where there are none";
        // Neither folder holds a copy (the shipped files' folder is gone): the program folder's
        // is missing.
        ShippedFolder() = QString::fromStdString(empty.file("gone"));
        const Shown ofNone = runOf(run);
        ASSERT_EQ(ofNone.messages.size(), 1u);
        EXPECT_TRUE(ofNone.messages.front().contains(QStringLiteral("error number is 53 ")))
            << ofNone.messages.front().toStdString();
        ShippedFolder() = QString::fromStdString(shipped.path().string());
        ASSERT_EQ(::unlink((tree.secret + "/" + file).c_str()), 0);

        for (const Plant& plant : plants) {
            SCOPED_TRACE(plant.what);
            const std::string planted = plant.plant(tree, file);
            g.ProgramFolder =
                QString::fromStdString(std::filesystem::path(planted).parent_path().string()) +
                u'/';
            // Whether or not a copy lies beside the program apart from the refused one.
            for (const std::string& beside :
                 {shipped.path().string(), std::filesystem::path(planted).parent_path().string()}) {
                ShippedFolder() = QString::fromStdString(beside);
                auto ws = run.worksheet();
                const std::vector<QString> before = test::AllTexts(*ws);
                env.boxes.shown.clear();
                RunWorksheetCommand(*ws);
                EXPECT_EQ(test::AllTexts(*ws), before) << "results of tables the rule refused";
                const std::vector<QString> prompts = env.boxes.prompts();
                ASSERT_EQ(prompts.size(), 1u);
                const QString said = prompts.front();
                for (const QString& words :
                     {QStringLiteral("error number is 75"),
                      u'"' + QString::fromStdString(planted) + u'"' +
                          QString::fromUtf8(plant.found),
                      QStringLiteral("No results were calculated."), plant.advice(planted)})
                    EXPECT_TRUE(said.contains(words)) << said.toStdString();
            }
            // Done as said, the run computes with the user's tables (or the shipped ones where
            // the file was removed).
            ShippedFolder() = QString::fromStdString(shipped.path().string());
            plant.follow(planted);
            const Shown followed = runOf(run);
            EXPECT_TRUE(followed.messages.empty()) << followed.messages.front().toStdString();
            EXPECT_EQ(followed.cells, own.cells);
            EXPECT_EQ(followed.report, own.report);
            ::unlink(planted.c_str());
        }
    }
}

// Where the program folder holds no tables, the copy shipped beside the program is taken under
// the same rule: one that someone but the user or root could have written stops the run, saying
// why.
TEST_F(ModelTablesOfOthers, AShippedCopySomeoneElseMayHaveWrittenIsNotComputedWith) {
    KALV_REQUIRE_ROOT("only root can act as another user");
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
        EXPECT_TRUE(said.contains(quoted + QString::fromUtf8(copy.said))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("No results were calculated.")))
            << said.toStdString();
    }
}

}  // namespace
}  // namespace kalv::app
