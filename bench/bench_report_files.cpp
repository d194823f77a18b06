// What the report costs a call: LIFTB, BENHR and CEBCS through their interface entry with the
// inputs of bench/cases/, each with the report on (IOPENF 1, "output.res" written into a
// temporary folder) and the same call with the report off (IOPENF 0).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "call_args.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kalv::fuzz::CallArgs;

CallArgs readCase(const std::string& method) {
    std::ifstream in(fs::path(KALV_BENCH_CASES_DIR) / (method + ".case"), std::ios::binary);
    return CallArgs::fromCase(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

void runWithReport(benchmark::State& state, const std::string& method, std::int32_t iopenf) {
    CallArgs original = readCase(method);
    original.integer("IOPENF") = iopenf;
    CallArgs args = readCase(method);
    auto object = kalv::fuzz::createObject();
    kalv::test::InTempDir dir;
    for (auto _ : state) {
        args.restore(original);
        if (args.invoke(*object) != kalv::com::S_OK || args.integer("IERROR") != 0) {
            state.SkipWithError("the call failed");
            break;
        }
    }
    if (iopenf == 0) return;
    if (!fs::exists("output.res")) return state.SkipWithError("no report was written");
    // How much one call writes, to weigh its time against.
    state.counters["report_bytes"] = static_cast<double>(fs::file_size("output.res"));
}

void BM_ReportOn(benchmark::State& state, const std::string& method) {
    runWithReport(state, method, 1);
}
void BM_ReportOff(benchmark::State& state, const std::string& method) {
    runWithReport(state, method, 0);
}

BENCHMARK_CAPTURE(BM_ReportOn, LIFTB, std::string("LIFTB"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReportOff, LIFTB, std::string("LIFTB"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReportOn, BENHR, std::string("BENHR"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReportOff, BENHR, std::string("BENHR"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReportOn, CEBCS, std::string("CEBCS"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReportOff, CEBCS, std::string("CEBCS"))->Unit(benchmark::kMicrosecond);

}  // namespace
