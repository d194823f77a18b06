// The program as the run script leaves it on a newcomer's machine: the libraries of the fresh
// build registered by the script's own registration (scripts/register-libraries.sh, which
// scripts/run.sh runs), and the program computing under umask 002, the mask Debian and Ubuntu
// give a user with a group of their own. A build under that mask leaves the libraries 0775, so
// where the suite runs under it (scripts/test.sh) this is the run command's proof. What the
// start command builds is asked of the build system itself, so that a fresh tree holds
// everything the program loads or reads beside itself, not only a tree where every target was
// built.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QRegularExpression>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bin_dir.h"
#include "program/folders.h"
#include "qfive_input.h"
#include "run/library_classes.h"
#include "run/run_command.h"
#include "run_test_support.h"

namespace kalv::app {
namespace {

// Probabilities of dying of a male life table, ages 0, 1, 5, ... 95.
constexpr std::array<double, 21> kScriptRunQ = {
    0.04500, 0.01100, 0.00340, 0.00364, 0.00402, 0.00462, 0.00559,
    0.00712, 0.00955, 0.01342, 0.01953, 0.02920, 0.04438, 0.06807,
    0.10457, 0.15976, 0.24069, 0.35375, 0.50005, 0.66776, 0.82665};

// Runs the registration script on the folder, its standard error into `said`; its status.
int registerWithTheScript(const std::string& folder, const std::string& said) {
    const std::string registration =
        "'" KALV_SOURCE_DIR "/scripts/register-libraries.sh' '" + folder + "' 2>'" + said + "'";
    const int status = std::system(registration.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RunScriptSetUp, AnApplicationComputesWithTheLibrariesTheScriptRegisteredUnderUmask002) {
    const test::RunEnvironment env;
    const mode_t previousMask = ::umask(002);
    const std::string registry = env.programFolder().toStdString() + "registry";
    ::setenv("KALVENO_REGISTRY", registry.c_str(), 1);
    const std::string said = env.programFolder().toStdString() + "registration.txt";
    EXPECT_EQ(registerWithTheScript(test::kBin, said), 0) << test::readFile(said);

    auto ws = test::TemplateWorksheet(10);
    ASSERT_NE(ws, nullptr);
    test::Type(*ws, 1, 1, QStringLiteral("As the run script leaves it"));
    test::Choose(*ws, 3, 2, QStringLiteral("Males"));
    test::Choose(*ws, 4, 2, QStringLiteral("q(x,n)"));
    test::Choose(*ws, 5, 2, QStringLiteral("Same as input data"));
    for (std::size_t i = 0; i < kScriptRunQ.size(); ++i)
        test::Type(*ws, 9 + int(i), 1, QString::number(kScriptRunQ[i], 'f', 5));
    RunWorksheetCommand(*ws);
    ::umask(previousMask);

    for (const QString& shown : env.boxes.prompts()) ADD_FAILURE() << shown.toStdString();
    // l(1) = 100000 (1 - 0.045) and l(5) = l(1) (1 - 0.011).
    EXPECT_NEAR(ws->SS.Value(10, 6), 95500.0, 0.5);
    EXPECT_NEAR(ws->SS.Value(11, 6), 94449.5, 0.5);
}

// The targets the start command builds: the words after "--target" in scripts/run.sh.
std::vector<std::string> startTargets() {
    std::ifstream script(KALV_SOURCE_DIR "/scripts/run.sh");
    std::string line;
    std::vector<std::string> targets;
    while (std::getline(script, line)) {
        const std::size_t at = line.find("--target ");
        if (at == std::string::npos || line.starts_with('#')) continue;
        std::istringstream words(line.substr(at + 9));
        for (std::string word; words >> word;) targets.push_back(word);
    }
    return targets;
}

// Every file the build system builds or reads on the way to the targets, as its graph of them
// labels them: paths relative to the build folder ("bin/Kalvlib4.so"); nullopt where the tree
// is not Ninja's.
std::optional<std::set<std::string>> filesBuiltFor(const std::vector<std::string>& targets) {
    const std::filesystem::path build = std::filesystem::path(test::kBin).parent_path();
    if (!std::filesystem::exists(build / "build.ninja")) return std::nullopt;
    std::string command = "ninja -C '" + build.string() + "' -t graph";
    for (const std::string& target : targets) command += " '" + target + "'";
    FILE* graph = ::popen(command.c_str(), "r");
    if (!graph) return std::nullopt;
    std::string dot;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, graph)) > 0;) dot.append(chunk, n);
    if (::pclose(graph) != 0) return std::nullopt;
    std::set<std::string> files;
    const std::string label = "label=\"";
    for (std::size_t at = dot.find(label); at != std::string::npos; at = dot.find(label, at)) {
        at += label.size();
        files.insert(dot.substr(at, dot.find('"', at) - at));
    }
    return files;
}

// What the program loads or reads beside itself, as the program names it: the library of each
// class it creates, the registration command its advice names, the shipped model-table files
// and every help page.
std::vector<std::string> besideTheProgram() {
    std::vector<std::string> files;
    for (const LibraryClass& c : LibraryClasses()) files.push_back(c.library);
    files.push_back(kRegistrationCommand);
    for (const QString& name : shippedDataFiles()) files.push_back(name.toStdString());
    const std::filesystem::path data = KALV_SOURCE_DIR "/data";
    for (const auto& page : std::filesystem::recursive_directory_iterator(data / "help"))
        if (page.is_regular_file())
            files.push_back(std::filesystem::relative(page.path(), data).string());
    return files;
}

// A fresh tree that builds only the start command's targets holds everything the program
// needs: the component that QFIVE creates, registered by the script from such a folder,
// computes, reading the model tables shipped beside it.
TEST(RunScriptSetUp, TheStartCommandBuildsEverythingTheProgramLoadsAndAComponentRunComputes) {
    const std::vector<std::string> targets = startTargets();
    ASSERT_FALSE(targets.empty()) << "scripts/run.sh names no --target";
    const std::optional<std::set<std::string>> built = filesBuiltFor(targets);
    if (!built) GTEST_SKIP() << "the build tree is not Ninja's: its graph cannot be asked";

    const test::RunEnvironment env;
    const mode_t previousMask = ::umask(002);
    const std::filesystem::path fresh = env.programFolder().toStdString() + "fresh";
    std::filesystem::create_directories(fresh / "help");
    for (const std::string& file : besideTheProgram()) {
        if (!built->contains("bin/" + file)) {
            ADD_FAILURE() << "the start command does not build bin/" << file;
            continue;
        }
        std::filesystem::create_directories((fresh / file).parent_path());
        std::filesystem::copy_file(test::kBin + '/' + file, fresh / file);
    }
    const std::string registry = env.programFolder().toStdString() + "registry";
    ::setenv("KALVENO_REGISTRY", registry.c_str(), 1);
    const std::string said = env.programFolder().toStdString() + "registration.txt";
    EXPECT_EQ(registerWithTheScript(fresh.string(), said), 0) << test::readFile(said);

    const QString shippedBefore = ShippedFolder();
    ShippedFolder() = QString::fromStdString(fresh.string());
    auto ws = test::TemplateWorksheet(18);
    ASSERT_NE(ws, nullptr);
    test::Type(*ws, 1, 1, QStringLiteral("As the start command leaves it"));
    test::TypeQfiveInput(*ws);
    RunWorksheetCommand(*ws);
    ShippedFolder() = shippedBefore;
    ::umask(previousMask);

    for (const QString& shown : env.boxes.prompts()) ADD_FAILURE() << shown.toStdString();
    // Brass's multiplier of the proportion dead of women 20-25 is close to 1 in every family:
    // q(2) near that proportion, 0.10.
    for (int family = 1; family <= 9; ++family) {
        ASSERT_TRUE(ws->SS.IsNumber(16, 2 * family + 6)) << family;
        EXPECT_NEAR(ws->SS.Value(16, 2 * family + 6), 0.10, 0.02) << family;
    }
}

// A library the script expected in the folder and did not find is named, and the status says
// that not everything was registered.
TEST(RunScriptSetUp, TheScriptNamesEachLibraryThatIsNotThere) {
    const test::RunEnvironment env;
    const std::string registry = env.programFolder().toStdString() + "registry";
    ::setenv("KALVENO_REGISTRY", registry.c_str(), 1);
    struct Case {
        std::vector<std::string> present;
        std::vector<std::string> missing;
    };
    const Case cases[] = {
        {{"Kalvlib4.so", "KalvModelCalc.so"}, {}},
        {{"Kalvlib4.so"}, {"KalvModelCalc.so"}},
        {{"KalvModelCalc.so"}, {"Kalvlib4.so"}},
        {{}, {"Kalvlib4.so", "KalvModelCalc.so"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::filesystem::path folder =
            env.programFolder().toStdString() + "bin" + std::to_string(++n);
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(test::kBin + "/kalv-regsvr", folder / "kalv-regsvr");
        for (const std::string& library : c.present)
            std::filesystem::copy_file(test::kBin + '/' + library, folder / library);
        const std::string said = (folder / "said.txt").string();
        EXPECT_EQ(registerWithTheScript(folder.string(), said), c.missing.empty() ? 0 : 1) << n;
        std::string expected;
        for (const std::string& library : c.missing)
            expected += (folder / library).string() +
                        " is not there: it is not registered, and what needs it cannot run\n";
        EXPECT_EQ(test::readFile(said), expected) << n;
    }
}

}  // namespace
}  // namespace kalv::app
