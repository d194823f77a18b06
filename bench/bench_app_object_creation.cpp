// One library call as a run procedure makes it: the library object created by class id
// through the registry, one ICM call with its report written, the object released; beside it
// the same call on an object made once. The registry holds the libraries of the build, as
// start-up registers them; the report goes into a temporary folder.
#include <benchmark/benchmark.h>

#include <QString>
#include <cstdlib>
#include <string>

#include "run/library_object.h"
#include "shell/startup.h"
#include "temp_dir.h"

namespace {

using kalv::app::Kalvlib4Object;
using kalv::app::RealArray;

// A temporary folder for the report and a registry in it with the built libraries registered.
struct Registered {
    Registered() {
        const std::string registry = folder.file("registry");
        ::setenv("KALVENO_REGISTRY", registry.c_str(), 1);
        kalv::app::registerLibrariesBeside(QStringLiteral(KALV_BIN_DIR));
    }
    kalv::test::InTempDir folder;
};

// The arguments of one ICM call, as the ICM run fills them.
struct IcmCall {
    IcmCall() {
        QXMX(1) = 0.045;
        QXMX(2) = 0.011;
        QXMX(3) = 0.0034;
    }
    void operator()(const Kalvlib4Object& lib) {
        std::int32_t NPLT = 0, IOPENF = 1, IERROR = 0;
        kalv::app::CheckCall(lib->ICM(LABEL.slot(), QXMX.ref(), SLX.ref(), &NPLT, T.ref(), QS.ref(),
                                      &IOPENF, &IERROR));
        benchmark::DoNotOptimize(IERROR);
    }
    kalv::com::BStr LABEL = kalv::app::StringArgument(QString(80, u' '));
    RealArray QXMX{18}, SLX{6}, T{8}, QS{6};
};

void BM_CreateCallRelease(benchmark::State& state) {
    Registered registered;
    IcmCall call;
    for (auto _ : state) {
        Kalvlib4Object lib = Kalvlib4Object::Create();
        call(lib);
        lib.Release();
    }
}

void BM_CallOnObjectMade(benchmark::State& state) {
    Registered registered;
    IcmCall call;
    const Kalvlib4Object lib = Kalvlib4Object::Create();
    for (auto _ : state) call(lib);
}

BENCHMARK(BM_CreateCallRelease)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CallOnObjectMade)->Unit(benchmark::kMicrosecond);

}  // namespace
