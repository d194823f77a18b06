// The command-line driver, run as built against the built library registered into a
// temporary registry.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bin_dir.h"
#include "temp_dir.h"

using kalv::test::readFile;
using kalv::test::TempDir;
using kalv::test::writeFile;

namespace {

using kalv::test::kBin;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

class KalvlibCall : public testing::Test {
  protected:
    void SetUp() override {
        ::setenv("KALVENO_REGISTRY", dir.file("registry").c_str(), 1);
        std::string command =
            kBin + "/kalv-regsvr " + kBin + "/Kalvlib4.so >" + dir.file("regsvr.txt");
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // Runs the driver on a case in the temporary folder, which is its current directory; a
    // driver that has not ended after 60 seconds is stopped (status 137).
    Outcome run(const std::string& caseText) {
        writeFile(dir.file("in.case"), caseText);
        std::string command = "cd '" + dir.path().string() + "' && timeout -s KILL 60 " + kBin +
                              "/kalvlib-call in.case >out.txt 2>err.txt";
        int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir.file("out.txt")),
                readFile(dir.file("err.txt"))};
    }

    TempDir dir;
};

std::string zeros(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += " 0";
    return s;
}

TEST_F(KalvlibCall, CallsTheMethodAndPrintsEveryParameter) {
    // A = [[1, 0], [2, 0]] and B the unit matrix, stored column by column in 8 by 8 arrays.
    Outcome r = run("MULT\nA = 1 2\nB = 1 0 0 0 0 0 0 0 0 1\r\nNR = 2\n\nnb = +2\nNC = 2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string expected =
        "HRESULT = 0x00000000\n"
        "A = 1 2" +
        zeros(62) +
        "\n"
        "B = 1 0 0 0 0 0 0 0 0 1" +
        zeros(54) +
        "\n"
        "NR = 2\nNB = 2\nNC = 2\n"
        "C = 1 2" +
        zeros(62) + "\n";
    EXPECT_EQ(r.out, expected);

    // The output under the method's name is again a case, and gives the same output.
    Outcome again = run("MULT\n" + r.out);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, r.out);
}

TEST_F(KalvlibCall, RealsAreWrittenToBeReadBackExactly) {
    Outcome r = run("MULT\nA = 0.1 -2.5e-300 nan\nB = 1\nNR = 3\nNB = 1\nNC = 1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nA = 0.10000000000000001 -2.5e-300 nan 0"), std::string::npos) << r.out;
    Outcome again = run("MULT\n" + r.out);
    EXPECT_EQ(again.out, r.out);
}

TEST_F(KalvlibCall, TextsRoundTripAndTheReportLandsInTheCurrentDirectory) {
    Outcome r = run("LIFTB\nLABEL =   Caf\xc3\xa9 \xe2\x82\xac 1   \nIOPENF = 1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    if (r.out.rfind("HRESULT = 0x80004001", 0) == 0) GTEST_SKIP() << "LIFTB is not built yet";
    EXPECT_EQ(r.out.rfind("HRESULT = 0x00000000\n", 0), 0u) << r.out;
    // Trailing blanks dropped, leading ones kept, characters of the code page unchanged.
    EXPECT_NE(r.out.find("\nLABEL =   Caf\xc3\xa9 \xe2\x82\xac 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nIERROR = "), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir.file("output.res")));
}

std::string benchCase(const std::string& name) {
    return readFile(std::string(KALV_SOURCE_DIR) + "/bench/cases/" + name + ".case");
}

// The output blocks of the calls, each beginning with its HRESULT line.
std::vector<std::string> blocks(const std::string& out) {
    std::vector<std::string> found;
    for (std::size_t at = 0; at < out.size();) {
        std::size_t next = out.find("\nHRESULT = ", at);
        next = next == std::string::npos ? out.size() : next + 1;
        found.push_back(out.substr(at, next - at));
        at = next;
    }
    return found;
}

TEST_F(KalvlibCall, SeveralCallsRunInOrderOnOneObject) {
    const std::string liftb = benchCase("LIFTB"), split = benchCase("SPLIT");
    const Outcome once = run(liftb);
    ASSERT_EQ(once.status, 0) << once.err;
    EXPECT_EQ(readFile(dir.file("output.res")).rfind("$ ", 0), 0u);
    const Outcome alone = run(split);
    ASSERT_EQ(alone.status, 0) << alone.err;

    // LIFTB on a new page twice, then SPLIT: the second LIFTB counts the first one's run and
    // puts its title on an even page; SPLIT writes no report, so the second LIFTB's stays.
    const Outcome r = run(liftb + liftb + split);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> b = blocks(r.out);
    ASSERT_EQ(b.size(), 3u) << r.out;
    EXPECT_EQ(b[0], once.out);
    EXPECT_EQ(b[1], once.out);
    EXPECT_EQ(b[2], alone.out);
    const std::string report = readFile(dir.file("output.res"));
    EXPECT_EQ(report.rfind("\n\n\n ", 0), 0u);
    EXPECT_NE(report.find("Males, national life table"), std::string::npos);
}

// Every number of the output is the text "%.17g" writes for it.
void expectPrintfNumbers(const std::string& out, const std::string& what) {
    std::istringstream words(out);
    std::string word;
    while (words >> word) {
        double v = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
        if (ec != std::errc() || end != word.data() + word.size()) continue;
        char printed[40];
        std::snprintf(printed, sizeof printed, "%.17g", v);
        ASSERT_EQ(word, printed) << what;
    }
}

TEST_F(KalvlibCall, RunsEveryBenchmarkCase) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(KALV_SOURCE_DIR) + "/bench/cases")) {
        const Outcome r = run(readFile(entry.path().string()));
        EXPECT_EQ(r.status, 0) << entry.path() << ": " << r.err;
        EXPECT_EQ(r.out.rfind("HRESULT = 0x00000000\n", 0), 0u) << entry.path();
        EXPECT_EQ(r.out.find("\nIERROR = "), r.out.find("\nIERROR = 0\n")) << entry.path();
        expectPrintfNumbers(r.out, entry.path().string());
    }
}

// Where the store or the library it names is refused, the driver says the registry's refusal
// with its command, not that the library may need registering (which would not help); the
// command done, the call is made.
TEST_F(KalvlibCall, SaysWhyTheStoreOrTheLibraryWasRefused) {
    const std::string store = dir.file("registry");
    const std::string library = dir.file("Kalvlib4.so");
    std::filesystem::copy_file(kBin + "/Kalvlib4.so", library);
    ::chmod(library.c_str(), 0755);
    ASSERT_EQ(std::system(("KALVENO_REGISTRY='" + store + "' " + kBin + "/kalv-regsvr '" + library +
                           "' >/dev/null")
                              .c_str()),
              0);
    for (const std::string& refused : {store, library}) {
        SCOPED_TRACE(refused);
        ASSERT_EQ(::chmod(refused.c_str(), 0666), 0);
        const Outcome r = run("MULT\nNR = 1\nNB = 1\nNC = 1\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("cannot create the library object"), std::string::npos) << r.err;
        EXPECT_NE(
            r.err.find('"' + refused + "\" is a file that other users than its owner may write"),
            std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("(chmod go-w '" + refused + "')"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("registered"), std::string::npos) << r.err;

        ASSERT_EQ(std::system(("chmod go-w '" + refused + "'").c_str()), 0);
        const Outcome followed = run("MULT\nNR = 1\nNB = 1\nNC = 1\n");
        EXPECT_EQ(followed.status, 0) << followed.err;
    }
}

// A report file that does not take a call's text: the call's block is printed still, the
// library's reason is said with the file's name, and the driver exits with 1, also when a later
// call's report goes whole.
TEST_F(KalvlibCall, AReportFileThatDidNotTakeTheTextIsSaid) {
    const struct {
        const char* what;
        const char* method;
        void (*prepare)(const std::string& folder);
        const char* said;
        const char* needs = nullptr;  // a file the case cannot be played without
        const char* then = nullptr;   // a method called after, whose report goes whole
    } cases[] = {
        {"the report's name a folder", "LIFTB",
         [](const std::string& folder) {
             std::filesystem::create_directory(folder + "/output.res");
         },
         "kalvlib-call: LIFTB did not write its report whole into output.res: Is a directory\n"},
        {"the table's name a folder", "MATCH",
         [](const std::string& folder) {
             std::filesystem::create_directory(folder + "/output.csv");
         },
         "kalvlib-call: MATCH did not write its table whole into output.csv: Is a directory\n"},
        {"the table's name a folder, then a call whose report goes whole", "MATCH",
         [](const std::string& folder) {
             std::filesystem::create_directory(folder + "/output.csv");
         },
         "kalvlib-call: MATCH did not write its table whole into output.csv: Is a directory\n",
         nullptr, "LIFTB"},
        {"the report's name a link to a full drive", "LIFTB",
         [](const std::string& folder) {
             std::filesystem::create_symlink("/dev/full", folder + "/output.res");
         },
         "kalvlib-call: LIFTB did not write its report whole into output.res: No space left on "
         "device\n",
         "/dev/full"},
        {"the report's name a pipe without a reader", "LIFTB",
         [](const std::string& folder) {
             ASSERT_EQ(::mkfifo((folder + "/output.res").c_str(), 0600), 0);
         },
         "kalvlib-call: LIFTB did not write its report whole into output.res: the pipe has no "
         "reader (a pipe is written only while a process reads it)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needs && !std::filesystem::exists(c.needs)) continue;
        for (const char* name : {"output.res", "output.csv"})
            std::filesystem::remove(dir.file(name));
        c.prepare(dir.path().string());
        const std::string caseText = benchCase(c.method) + (c.then ? benchCase(c.then) : "");

        const Outcome r = run(caseText);

        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.said);
        EXPECT_EQ(r.out.rfind("HRESULT = 0x00000000\n", 0), 0u) << r.out;
        if (c.then) {
            EXPECT_EQ(blocks(r.out).size(), 2u) << r.out;
            EXPECT_NE(readFile(dir.file("output.res")).find("Males, national life table"),
                      std::string::npos);
        }
    }
}

// A report whose name is the user's link to a descriptor the driver was started with goes into
// that descriptor, as a shell's redirection does: after what a file opened for appending held,
// or into a pipe, whole, with exit status 0 and nothing said.
TEST_F(KalvlibCall, AReportLinkedToADescriptorGoesIntoIt) {
    const Outcome alone = run(benchCase("LIFTB"));
    ASSERT_EQ(alone.status, 0) << alone.err;
    const std::string report = readFile(dir.file("output.res"));
    ASSERT_FALSE(report.empty());
    const std::string earlier = "earlier lines of the log\n";
    // A log that held more than the report before: none of it is cut.
    const std::string longer = report + earlier + report;
    const std::string driver = "timeout -s KILL 60 " + kBin + "/kalvlib-call in.case";
    const std::string appended = driver + " 3>>log.txt >out.txt 2>err.txt; echo $? >status.txt";
    // Each command leaves the driver's standard error in err.txt and its exit status in
    // status.txt; what the test reads back is in log.txt or piped.txt.
    const struct {
        const char* name;
        const char* target;
        std::string command;
        std::string expected;  // what log.txt, or else piped.txt, holds afterwards
        bool piped;
        std::string held;  // what log.txt holds before
    } cases[] = {
        {"/dev/fd/3 appending to a file", "/dev/fd/3", appended, earlier + report, false, earlier},
        {"/proc/self/fd/3 appending to a file", "/proc/self/fd/3", appended, earlier + report,
         false, earlier},
        {"/dev/fd/3 appending to a file longer than the report", "/dev/fd/3", appended,
         longer + report, false, longer},
        {"/dev/fd/4 a pipe", "/dev/fd/4",
         "{ " + driver + " 4>&1 >out.txt 2>err.txt; echo $? >status.txt; } | cat >piped.txt",
         report, true, earlier},
        {"/dev/stdout a pipe", "/dev/stdout",
         "{ " + driver + " 2>err.txt; echo $? >status.txt; } | cat >piped.txt", report + alone.out,
         true, earlier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"output.res", "log.txt", "piped.txt", "status.txt"})
            std::filesystem::remove(dir.file(name));
        writeFile(dir.file("log.txt"), c.held);
        std::filesystem::create_symlink(c.target, dir.file("output.res"));

        const std::string command = "cd '" + dir.path().string() + "' && " + c.command;
        ASSERT_EQ(std::system(command.c_str()), 0);

        EXPECT_EQ(readFile(dir.file("status.txt")), "0\n");
        EXPECT_EQ(readFile(dir.file("err.txt")), "");
        EXPECT_EQ(readFile(dir.file(c.piped ? "piped.txt" : "log.txt")), c.expected);
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file("output.res")));
    }
}

struct BadCase {
    const char* name;
    const char* text;
    const char* message;  // part of what the driver says
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class KalvlibCallRefuses : public KalvlibCall, public testing::WithParamInterface<BadCase> {};

TEST_P(KalvlibCallRefuses, MalformedCases) {
    Outcome r = run(GetParam().text);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KalvlibCallRefuses,
    testing::Values(
        BadCase{"UnknownMethod", "MULTIPLY\nA = 1\n", "no method is called \"MULTIPLY\""},
        BadCase{"UnknownName", "MULT\nD = 1\n", "MULT has no parameter called \"D\""},
        BadCase{"NoMethod", "\n\n", "names no method"},
        BadCase{"NotAnInteger", "MULT\nNR = 2.5\n", "\"2.5\" is not a 4-byte integer"},
        BadCase{"IntegerTooLarge", "MULT\nNR = 2147483648\n", "is not a 4-byte integer"},
        BadCase{"NotAReal", "INVER\nEPS = 1e-5x\n", "\"1e-5x\" is not a real number"},
        BadCase{"NotARealInAnArray", "MULT\nA = 1 2 three\n", "in.case:2"},
        BadCase{"TwoValuesForOne", "MULT\nNR = 1 2\n", "NR takes one value, not 2"},
        BadCase{"NoValue", "MULT\nNR =\n", "NR takes one value, not 0"},
        BadCase{"ArrayTooLong", "SPLIT\nP = 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19\n",
                "P has 18 elements, but 19 values are given"},
        BadCase{"GivenTwice", "MULT\nNR = 1\nNR = 2\n", "NR is given twice"},
        BadCase{"NoEqualsSign", "MULT\nNR 1\n", "expected NAME = values"},
        BadCase{"UnknownSecondMethod", "MULT\nNR = 1\nMULTIPLY\n",
                "in.case:3: no method is called \"MULTIPLY\""},
        BadCase{"FaultInTheSecondCall", "# two calls\nMULT\nNR = 1\nINVER\nN = x\n",
                "in.case:5: \"x\" is not a 4-byte integer"},
        BadCase{"OnlyNotes", "# nothing but a note\n", "names no method"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KalvlibCallUsage, WithoutRegistrationOrCaseFile) {
    TempDir dir;
    std::string tool = kBin + "/kalvlib-call";
    EXPECT_EQ(WEXITSTATUS(std::system((tool + " 2>/dev/null").c_str())), 2);
    EXPECT_NE(
        WEXITSTATUS(std::system((tool + " " + dir.file("none.case") + " 2>/dev/null").c_str())), 0);
    writeFile(dir.file("a.case"), "MULT\n");
    std::string command = "KALVENO_REGISTRY=" + dir.file("empty-registry") + " " + tool + " " +
                          dir.file("a.case") + " >" + dir.file("out.txt") + " 2>" +
                          dir.file("err.txt");
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
    EXPECT_EQ(readFile(dir.file("out.txt")), "");
    EXPECT_NE(readFile(dir.file("err.txt")).find("cannot create the library object"),
              std::string::npos);
}

}  // namespace
