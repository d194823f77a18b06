// Every input that made a fuzz harness find a fault, replayed through the interface in a fresh
// process: fuzz/regressions/METHOD/NAME is a fuzz input of METHOD, one call or a few in a row
// (decoded as call_args.h says). Each call must come back S_OK, or E_INVALIDARG when an array
// is not of its declared shape, with every array unlocked and the report files closed; in the
// sanitizer build the sanitizers watch the calls as they did in the harness. NAME.expect, when
// present, holds lines "PARAM = value" of scalar results the last call must give (IERROR = 7).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "call_args.h"
#include "report.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kalv::fuzz::CallArgs;

std::vector<fs::path> regressionInputs() {
    std::vector<fs::path> inputs;
    const fs::path root = fs::path(KALV_SOURCE_DIR) / "fuzz" / "regressions";
    if (!fs::is_directory(root)) return inputs;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() != ".expect" &&
            entry.path().filename() != "README.md")
            inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
}

class Regression : public testing::TestWithParam<fs::path> {};

TEST_P(Regression, IsRefusedOrComputedSafely) {
    const fs::path input = GetParam();
    const std::string method = input.parent_path().filename().string();
    const kalv::lib::MethodSpec* spec = kalv::lib::findMethod(method);
    ASSERT_NE(spec, nullptr) << "no method is called " << method;
    const std::string bytes = readAll(input);
    std::vector<CallArgs> calls = kalv::fuzz::decodeCalls(
        spec->id, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});

    kalv::test::InTempDir dir;
    auto object = kalv::fuzz::createObject();
    ASSERT_TRUE(object);
    for (CallArgs& args : calls) {
        SCOPED_TRACE(args.caseText());
        const kalv::com::HRESULT hr = args.invoke(*object);
        if (args.allArraysDeclared())
            EXPECT_EQ(hr, kalv::com::S_OK);
        else
            EXPECT_EQ(hr, kalv::com::E_INVALIDARG);
        EXPECT_TRUE(args.arraysUnlocked());
        EXPECT_FALSE(kalv::report::reportIsOpen());
        EXPECT_FALSE(kalv::report::tableIsOpen());
    }

    fs::path expect = input;
    expect += ".expect";
    if (!fs::exists(expect)) return;
    // The results of the last call as its case text shows them, line by line.
    const std::string after = calls.back().caseText();
    std::string line;
    std::ifstream lines(expect);
    while (std::getline(lines, line)) {
        line = trimmed(line);
        if (line.empty() || line.front() == '#') continue;
        const std::string name = trimmed(line.substr(0, line.find('=')));
        std::string found;
        std::size_t at = 0;
        while (at < after.size()) {
            std::size_t end = after.find('\n', at);
            std::string l = after.substr(at, end - at);
            if (trimmed(l.substr(0, l.find('='))) == name) found = trimmed(l);
            at = end == std::string::npos ? after.size() : end + 1;
        }
        EXPECT_EQ(found, line);
    }
}

std::string testName(const testing::TestParamInfo<fs::path>& info) {
    std::string name =
        info.param.parent_path().filename().string() + "_" + info.param.filename().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Regression, testing::ValuesIn(regressionInputs()), testName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Regression);

}  // namespace
