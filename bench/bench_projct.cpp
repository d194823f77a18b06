// Speed of the population projection: a 100-year projection by single years of age with every
// year an output (target: well under a second, aim under 50 ms), once with its report written
// into "output.res" and once without report files (the computation alone).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "projct/projct.h"
#include "temp_dir.h"

namespace {

struct Projection {
    std::vector<char> label = std::vector<char>(120, ' ');
    std::vector<char> lblave = std::vector<char>(32, ' ');
    std::int32_t iday = 1, month = 7, iyear1 = 2000, iyear2 = 2100, nfin = 85;
    double srb = 1.05;
    std::int32_t nreg = 6, idispl = 1;
    std::array<double, 21> popm{}, popf{};
    std::array<std::int32_t, 101> iyearm{}, iyearf{}, iyeart{}, iyrmm{}, iyrmf{};
    std::array<double, 101> ezerom{}, ezerof{}, tfr{}, amigrm{}, amigrf{};
    std::array<double, 20> avem{}, avef{};
    std::array<double, 7> asfr1{}, asfr2{};
    std::array<double, 21> dmigrm{}, dmigrf{};
    std::array<double, 50> datout{};
    std::vector<double> prjout = std::vector<double>(132 * 3 * 101);
    std::array<std::int32_t, 101> iprjyr{};
    std::int32_t ierror = 0;

    Projection() {
        for (int g = 0; g < 18; ++g) {
            popm[g] = 600000.0 - 32000.0 * g;
            popf[g] = 590000.0 - 30000.0 * g;
        }
        iyearm = {2000, 2050, 2099}, ezerom = {55.0, 68.0, 78.0};
        iyearf = {2000, 2050, 2099}, ezerof = {58.0, 72.5, 83.0};
        iyeart = {2000, 2040, 2099}, tfr = {5.5, 3.0, 1.9};
        iyrmm = {2000, 2099}, amigrm = {-12000.0, 4000.0};
        iyrmf = {2000, 2099}, amigrf = {-9000.0, 3000.0};
        asfr1 = {0.12, 0.28, 0.27, 0.2, 0.14, 0.06, 0.03};
        asfr2 = {0.03, 0.11, 0.12, 0.07, 0.03, 0.01, 0.01};
        dmigrm = {6, 4, 3, 8, 16, 18, 14, 10, 7, 5, 4, 3, 2, 1, 1, 0.5, 0.3, 0.2};
        dmigrf = dmigrm;
    }

    std::int32_t run(std::int32_t iopenf) {
        // The method scales the fertility patterns in place, so every run starts from a copy.
        Projection p = *this;
        kalv::lib::PROJCT(p.label, p.iday, p.month, p.iyear1, p.iyear2, p.nfin, p.srb, p.nreg,
                          p.idispl, p.popm, p.popf, p.iyearm, p.ezerom, p.iyearf, p.ezerof, p.avem,
                          p.avef, p.asfr1, p.asfr2, p.iyeart, p.tfr, p.iyrmm, p.amigrm, p.iyrmf,
                          p.amigrf, p.dmigrm, p.dmigrf, p.datout, p.prjout, p.iprjyr, p.lblave,
                          iopenf, p.ierror);
        return p.ierror;
    }
};

void BM_Projection100YearsWithReport(benchmark::State& state) {
    kalv::test::InTempDir dir;
    const Projection p;
    for (auto _ : state) {
        // The method scales the fertility patterns in place: every run starts from a copy.
        Projection run = p;
        if (run.run(1) != 0) state.SkipWithError("the projection did not complete");
    }
}
BENCHMARK(BM_Projection100YearsWithReport)->Unit(benchmark::kMillisecond);

void BM_Projection100YearsComputationOnly(benchmark::State& state) {
    const Projection p;
    for (auto _ : state) {
        Projection run = p;
        if (run.run(0) != 0) state.SkipWithError("the projection did not complete");
    }
}
BENCHMARK(BM_Projection100YearsComputationOnly)->Unit(benchmark::kMillisecond);

}  // namespace
