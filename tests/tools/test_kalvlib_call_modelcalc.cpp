// The command-line driver calling the model-calculation component's methods by name, run as
// built against the built component registered into a temporary registry.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../modelcalc/model_files.h"
#include "bin_dir.h"
#include "temp_dir.h"

using kalv::test::readFile;
using kalv::test::TempDir;
using kalv::test::writeFile;

namespace {

using kalv::test::kBin;

struct ComponentOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

class KalvlibCallComponent : public testing::Test {
  protected:
    // setenv with overwrite set points KALVENO_REGISTRY at a file in this test's own temporary
    // folder, so each test starts with an empty registry; the shells started by std::system
    // inherit it.
    void SetUp() override { ::setenv("KALVENO_REGISTRY", dir.file("registry").c_str(), 1); }

    void registerComponent() {
        const std::string command =
            kBin + "/kalv-regsvr " + kBin + "/KalvModelCalc.so >" + dir.file("regsvr.txt");
        // Asserting a zero exit status ends the test here if registration fails, so no run is made
        // against a registry without the component.
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    ComponentOutcome run(const std::string& caseText) {
        writeFile(dir.file("in.case"), caseText);
        // The driver is run from the temporary folder because it reads in.case by relative name,
        // and the report is then looked for there as output.res.
        const std::string command = "cd '" + dir.path().string() + "' && " + kBin +
                                    "/kalvlib-call in.case >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        // The status from std::system is a wait status: a normal exit gives its exit code, and a
        // run ended by a signal gives -1.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir.file("out.txt")),
                readFile(dir.file("err.txt"))};
    }

    TempDir dir;
};

std::string numbers(const std::vector<double>& values) {
    std::string s;
    char buf[40];
    for (double v : values) {
        // %.17g prints enough digits for each double to be read back unchanged; the leading space
        // makes "MODTAB =" plus these values read "MODTAB = v1 v2 ...".
        std::snprintf(buf, sizeof buf, " %.17g", v);
        s += buf;
    }
    return s;
}

// The line of one parameter in the driver's output.
std::string lineOf(const std::string& out, const std::string& name) {
    // Searching with the leading newline matches the name only at the start of a line, so a name
    // that ends another parameter's name is not taken for it; an absent name yields "", which
    // fails the comparison.
    const std::size_t at = out.find("\n" + name + " =");
    if (at == std::string::npos) return "";
    // When the line is the last one and has no newline, find gives npos, and substr stops at the
    // end of the text.
    return out.substr(at + 1, out.find('\n', at + 1) - at - 1);
}

TEST_F(KalvlibCallComponent, CallsTheThreeMethodsByTheirArgumentNames) {
    registerComponent();
    ComponentOutcome matchx =
        run("MATCHX\nLABEL = By name\nNSEX = 2\nNREG = 6\nNPARM = 4\nNAGE = 0\n"
            "CMP = 60\nCMP2 = 70\nRNGE = 5\nNLEVEL = 81\nIOPENF = 1\nMODTAB =" +
            numbers(kalv::test::loadModtab()) + "\n");
    ASSERT_EQ(matchx.status, 0) << matchx.err;
    // 21 is the length of "HRESULT = 0x00000000\n", so the output must begin with a success
    // result.
    EXPECT_EQ(matchx.out.substr(0, 21), "HRESULT = 0x00000000\n");
    EXPECT_EQ(lineOf(matchx.out, "IERROR"), "IERROR = 0");
    // Only the first five flags are compared; the rest of the line may hold any values.
    EXPECT_EQ(lineOf(matchx.out, "IQFLAG").substr(0, 21), "IQFLAG = 22 22 22 0 0");
    EXPECT_EQ(lineOf(matchx.out, "CMPVAL").substr(0, 22), "CMPVAL = 60 65 70 0 0 ");
    EXPECT_EQ(lineOf(matchx.out, "LABEL"), "LABEL = By name");
    EXPECT_NE(readFile(dir.file("output.res")).find("NEW WEST MODEL LIFE TABLE"),
              std::string::npos);

    // A single E20 value with these settings gives IERROR 1 and an all-zero CMBOUT.
    ComponentOutcome combinx = run("COMBINX\nNSEX = 0\nNREG = 3\nNSLX = 1\nNE20 = 1\nE20 = 50\n");
    ASSERT_EQ(combinx.status, 0) << combinx.err;
    EXPECT_EQ(lineOf(combinx.out, "IERROR"), "IERROR = 1");
    EXPECT_NE(combinx.out.find("\nCMBOUT = 0 0 0 0 0 0 0 0 0 0\n"), std::string::npos);

    // No tables given: every family block is unusable, and the code says so.
    ComponentOutcome qfivex =
        run("QFIVEX\nMONTH = 6\nNYEAR = 1990\nNSEX = 1\nAGE = 27\n"
            "CEB = 0.2 1.1 2.4 3.6 4.5 4.9 5.0\nCS = 0.18 1.0 2.2 3.2 3.9 4.3 4.3\n");
    ASSERT_EQ(qfivex.status, 0) << qfivex.err;
    EXPECT_EQ(lineOf(qfivex.out, "IERROR"), "IERROR = 6");
    EXPECT_EQ(lineOf(qfivex.out, "IAGE"), "IAGE = 1 2 3 5 10 15 20");
}

// The component's report is asked of the component's own object: one that could not be written
// is said, and the driver exits with 1.
TEST_F(KalvlibCallComponent, SaysAReportTheComponentCouldNotWrite) {
    registerComponent();
    // A directory named output.res makes the report unwritable, yet the method itself still
    // returns S_OK.
    std::filesystem::create_directory(dir.file("output.res"));
    const ComponentOutcome r =
        run("MATCHX\nNSEX = 2\nNREG = 6\nNPARM = 4\nCMP = 60\nNLEVEL = 81\n"
            "IOPENF = 1\nMODTAB =" +
            numbers(kalv::test::loadModtab()) + "\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.substr(0, 21), "HRESULT = 0x00000000\n");
    EXPECT_EQ(r.err,
              "kalvlib-call: MATCHX did not write its report whole into output.res: Is a "
              "directory\n");
}

TEST_F(KalvlibCallComponent, RefusesWhatTheMethodDoesNotTake) {
    registerComponent();
    ComponentOutcome unknown = run("MATCHX\nNQTAB = 81\n");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("MATCHX has no parameter called \"NQTAB\""), std::string::npos);
    // IAGE has seven elements, as the QFIVEX output above shows, so eight values are one too many.
    ComponentOutcome tooMany = run("QFIVEX\nIAGE = 1 2 3 4 5 6 7 8\n");
    EXPECT_EQ(tooMany.status, 1);
    EXPECT_NE(tooMany.err.find("IAGE has 7 elements, but 8 values are given"), std::string::npos);
}

TEST_F(KalvlibCallComponent, SaysWhenTheComponentIsNotRegistered) {
    // registerComponent is not called, so the fresh registry has no entry and the object cannot be
    // created.
    ComponentOutcome r = run("COMBINX\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot create the model-calculation component object"),
              std::string::npos);
    EXPECT_NE(r.err.find("is KalvModelCalc.so registered"), std::string::npos);
}

}  // namespace
