// Speed of every method through its interface entry, as the program calls it: one benchmark per
// case file in bench/cases/ (METHOD.case, or METHOD_what.case for a further case of a method),
// run in a temporary folder where the method writes its report. Every call starts from the
// case's own arguments again, since some methods change their inputs in place.
//
// Targets on the development machine (Release build): LIFTB, ICM, BENHR, WIDOW, ORPHAN, CEBCS,
// FERTIL and SPLIT under 0.2 ms a call; MATCH of one table under 1 ms and of 50 tables under
// 20 ms; UNABR under 10 ms; PROJCT of 100 years under 50 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "call_args.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kalv::fuzz::CallArgs;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void runCase(benchmark::State& state, const fs::path& casePath) {
    const CallArgs original = CallArgs::fromCase(readAll(casePath));
    CallArgs args = CallArgs::fromCase(readAll(casePath));
    const bool reportsError = args.spec().indexOf("IERROR") >= 0;
    auto object = kalv::fuzz::createObject();
    kalv::test::InTempDir dir;
    for (auto _ : state) {
        args.restore(original);
        if (args.invoke(*object) != kalv::com::S_OK) {
            state.SkipWithError("the call was refused");
            break;
        }
        if (reportsError && args.integer("IERROR") != 0) {
            state.SkipWithError(("IERROR " + std::to_string(args.integer("IERROR"))).c_str());
            break;
        }
    }
}

// Registered before main runs, like the BENCHMARK macro's benchmarks.
const bool registered = [] {
    std::vector<fs::path> cases;
    for (const auto& entry : fs::directory_iterator(KALV_BENCH_CASES_DIR))
        if (entry.path().extension() == ".case") cases.push_back(entry.path());
    std::sort(cases.begin(), cases.end());
    for (const fs::path& path : cases)
        benchmark::RegisterBenchmark(path.stem().string().c_str(), runCase, path)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
