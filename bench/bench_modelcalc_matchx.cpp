// MATCHX of the model-calculation component on the shipped New-family tables: one table of e(0)
// found between two levels, with the report closed and with every table printed into it as
// TIMSER asks; the search among the levels that MATCHX makes, beside the scan of every level
// it replaced; and the life table of one level on its own, the unit a search is paid in.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "family_tables.h"
#include "matchx_call.h"
#include "temp_dir.h"

namespace {

using namespace kalv;
using test::Matchx;
using test::shippedModtab;

// e(0) of West females from 40 to 75 in steps of 0.5, the values of the TIMSER benchmark.
void matchSeries(benchmark::State& state, std::int32_t nplt, std::int32_t iopenf) {
    test::InTempDir dir;
    Matchx call;
    call.nplt = nplt;
    call.iopenf = iopenf;
    int step = 0;
    for (auto _ : state) {
        call.cmp = 40 + 0.5 * (step <= 35 ? step : 70 - step);
        step = (step + 1) % 70;
        if (call.run() != 0) state.SkipWithError("MATCHX refused the value");
    }
}

void BM_MatchxOneTable(benchmark::State& state) { matchSeries(state, 2, 0); }
void BM_MatchxOneTablePrinted(benchmark::State& state) { matchSeries(state, 0, 1); }
BENCHMARK(BM_MatchxOneTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchxOneTablePrinted)->Unit(benchmark::kMicrosecond);

// One value's table as MATCHX finds it (a new matcher a call), by the search or by the scan.
void findTable(benchmark::State& state, modelcalc::LevelSearch search) {
    const modelcalc::FamilyTables tables(shippedModtab(), 2, 6, 81);
    std::string label(80, ' ');
    int step = 0;
    for (auto _ : state) {
        modelcalc::LevelMatcher matcher(tables, {4, 0, 0}, label, search);
        modelcalc::GroupValues q{};
        const double e0 = 40 + 0.5 * (step <= 35 ? step : 70 - step);
        step = (step + 1) % 70;
        if (matcher.match(e0, q) != modelcalc::Match::Found) state.SkipWithError("no table");
        benchmark::DoNotOptimize(q);
    }
}
void BM_FindTableBySearch(benchmark::State& state) {
    findTable(state, modelcalc::LevelSearch::Bisection);
}
void BM_FindTableByScan(benchmark::State& state) { findTable(state, modelcalc::LevelSearch::Scan); }
BENCHMARK(BM_FindTableBySearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindTableByScan)->Unit(benchmark::kMicrosecond);

void BM_LevelLifeTable(benchmark::State& state) {
    const modelcalc::FamilyTables tables(shippedModtab(), 2, 6, 81);
    const modelcalc::GroupValues q = tables.level(41);
    std::string label(80, ' ');
    modelcalc::LifeTable table;
    for (auto _ : state) {
        modelcalc::buildLifeTable(q, 2, 2, label, table);
        benchmark::DoNotOptimize(table.data().data());
    }
}
BENCHMARK(BM_LevelLifeTable)->Unit(benchmark::kMicrosecond);

}  // namespace
