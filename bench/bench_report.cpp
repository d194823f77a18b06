// The report writer on the lines a report is made of: a life-table row, a row of ten reals,
// and a heading.
#include <benchmark/benchmark.h>

#include <vector>

#include "report.h"

namespace {

void LifeTableRow(benchmark::State& state) {
    int age = 0;
    for (auto _ : state) {
        std::string line = kalv::report::format(
            "b1 i3 f9.5 f9.5 f8.0 f8.0 f9.0 f9.0 f7.2",
            {age, 0.0123456789, 0.0587654321, 98765.4321, 5432.1, 478901.25, 6543210.5, 65.125});
        benchmark::DoNotOptimize(line);
        age = (age + 5) % 100;
    }
}
BENCHMARK(LifeTableRow);

void TenRealsFromAnArray(benchmark::State& state) {
    std::vector<double> values(18);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = 0.001 * (i + 1) * (i + 3);
    for (auto _ : state) {
        std::string lines = kalv::report::format("/ b5 10*f9.5 / b5 12*f9.5", {values});
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(TenRealsFromAnArray);

// The heading of a life table.
constexpr const char* kHeading =
    "b4 \"AGE\" b8 \"M(X,N)\" b7 \"Q(X,N)\" b8 \"I(X)\" b8 \"D(X,N)\" b7 \"L(X,N)\" b5 "
    "\"S(X,N)\" b10 \"T(X)\" b8 \"E(X)\" b7 \"A(X,N)\" /";

void Heading(benchmark::State& state) {
    for (auto _ : state) {
        std::string lines = kalv::report::format(kHeading);
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(Heading);

}  // namespace
