// The program as the run script leaves it on a newcomer's machine: the libraries of the fresh
// build registered by the script's own registration (scripts/register-libraries.sh, which
// scripts/run.sh runs), and the program computing under umask 002, the mask Debian and Ubuntu
// give a user with a group of their own. A build under that mask leaves the libraries 0775, so
// where the suite runs under it (scripts/test.sh) this is the run command's proof.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <string>

#include "bin_dir.h"
#include "run/run_command.h"
#include "run_test_support.h"

namespace kalv::app {
namespace {

// Probabilities of dying of a male life table, ages 0, 1, 5, ... 95.
constexpr std::array<double, 21> kScriptRunQ = {
    0.04500, 0.01100, 0.00340, 0.00364, 0.00402, 0.00462, 0.00559,
    0.00712, 0.00955, 0.01342, 0.01953, 0.02920, 0.04438, 0.06807,
    0.10457, 0.15976, 0.24069, 0.35375, 0.50005, 0.66776, 0.82665};

TEST(RunScriptSetUp, AnApplicationComputesWithTheLibrariesTheScriptRegisteredUnderUmask002) {
    const test::RunEnvironment env;
    const mode_t previousMask = ::umask(002);
    const std::string registry = env.programFolder().toStdString() + "registry";
    ::setenv("KALVENO_REGISTRY", registry.c_str(), 1);
    const std::string registration = "'" KALV_SOURCE_DIR "/scripts/register-libraries.sh' '" +
                                     test::kBin + "' 2>" + env.programFolder().toStdString() +
                                     "registration.txt";
    EXPECT_EQ(std::system(registration.c_str()), 0)
        << test::readFile(env.programFolder().toStdString() + "registration.txt");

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

    for (const QString& said : env.boxes.prompts()) ADD_FAILURE() << said.toStdString();
    // l(1) = 100000 (1 - 0.045) and l(5) = l(1) (1 - 0.011).
    EXPECT_NEAR(ws->SS.Value(10, 6), 95500.0, 0.5);
    EXPECT_NEAR(ws->SS.Value(11, 6), 94449.5, 0.5);
}

}  // namespace
}  // namespace kalv::app
