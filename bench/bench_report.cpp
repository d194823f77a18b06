// The report writer on the lines a report is made of: a life-table row, a row of ten reals,
// and a heading.
#include <benchmark/benchmark.h>

#include <vector>

#include "report.h"
#include "text_buffer.h"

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

namespace {

// One row of each of the reports that bench_report_files times, rendered into the report
// buffer as the open report file takes it; "ns_per_field" weighs the time by the row's fields.
void RenderRow(benchmark::State& state, const char* layout, std::vector<kalv::report::Value> values,
               int fields) {
    kalv::report::TextBuffer out;
    for (auto _ : state) {
        out.clear();
        kalv::report::formatInto(out, layout, values);
        benchmark::DoNotOptimize(out.view().data());
    }
    state.counters["ns_per_field"] =
        benchmark::Counter(static_cast<double>(fields) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const std::vector<double> kRates = {0.0523, 0.0611, 0.0587, 0.0702, 0.0655,
                                    0.0498, 0.0512, 0.0533, 0.0577};

BENCHMARK_CAPTURE(RenderRow, LifeTable,
                  "b4 i3 b8 f6.5 b7 f6.5 b6 f7.0 b7 f6.0 b6 f7.0 b5 f6.5 b7 f8.0 b5 f6.3 b7 f6.3",
                  {35, 0.00212345, 0.01055432, 93456.789, 986.54321, 464812.25, 0.98756789,
                   4087654.3, 43.71234, 2.5123},
                  10);
BENCHMARK_CAPTURE(RenderRow, Completeness,
                  "b5 i2 \"-\" i2 2*f14.0 f14.5 f14.0 b7 f6.5 f13.3 b10 f6.5 f13.1",
                  {35, 40, 1234567.4, 1356789.6, 0.0187654, 8765.4321, 0.0067891, 0.923456,
                   0.0072345, 38.654321},
                  10);
BENCHMARK_CAPTURE(RenderRow, MortalityIndices,
                  "b3 i2 \"-\" i2 b10 a4 i4 b1 a3 f4.3 4(b2 a3 f4.3) b11 a4 i4 b1 a3 f4.3 "
                  "3(b2 a3 f4.3)",
                  {20,     25,        "JUN ", 1986,      "    ", kRates[0], "LT  ", kRates[1],
                   "    ", kRates[2], "    ", kRates[3], "GT  ", kRates[4], "JUN ", 1987,
                   "    ", kRates[5], "    ", kRates[6], "    ", kRates[7], "    ", kRates[8]},
                  24);

}  // namespace
