// Speed of the TIMSER run on a headless worksheet with 100, 1,000 and 10,000 points, each a
// value of e(0) matched in a family of the library (MATCH) or in a New family (MATCHX of the
// model-calculation component): one object and one report per point, as the run makes them.
// The library is made in-process, the component from the built KalvModelCalc.so beside the
// benchmark, both without the registry.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <QApplication>
#include <QFile>
#include <filesystem>
#include <memory>

#include "qt_application.h"
#include "applications/template_frame.h"
#include "kalv/platform/create_instance.h"
#include "run/library_object.h"
#include "run/model_calc_object.h"
#include "run/run_command.h"
#include "server_state.h"
#include "program/globals.h"
#include "temp_dir.h"
#include "worksheet/worksheet.h"

namespace {

using namespace kalv;
using app::Worksheet;

std::filesystem::path binFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// The component's class factory from the built library, or nullptr.
com::IClassFactory* componentFactory() {
    static com::IClassFactory* factory = []() -> com::IClassFactory* {
        void* handle = ::dlopen((binFolder() / "KalvModelCalc.so").c_str(), RTLD_NOW);
        if (!handle) return nullptr;
        auto get = reinterpret_cast<com::DllGetClassObjectFn>(::dlsym(handle, "DllGetClassObject"));
        void* made = nullptr;
        if (!get || com::FAILED(get(modelcalc::CLSID_ModelCalcLib, com::IID_IClassFactory, &made)))
            return nullptr;
        return static_cast<com::IClassFactory*>(made);
    }();
    return factory;
}

// A temporary program folder with the model-table file; both objects made without the registry.
struct Setting {
    Setting() {
        kalv::test::application();
        app::Globals& g = app::globals();
        app::fillLabelTables(g);
        g.ProgramFolder = QString::fromStdString(folder.path().string()) + u'/';
        std::filesystem::copy_file(binFolder() / "MLTQMA.csv", folder.path() / "MLTQMA.csv");
        app::SetKalvlib4Factory(
            [](void** object) { return lib::createKalvlib4Object(app::kIidKalvlib4, object); });
        app::SetModelCalcFactory([](void** object) {
            com::IClassFactory* factory = componentFactory();
            if (!factory) return com::E_FAIL;
            return factory->CreateInstance(nullptr, modelcalc::IID_IModelCalcLib, object);
        });
    }
    ~Setting() {
        app::SetKalvlib4Factory({});
        app::SetModelCalcFactory({});
    }
    test::InTempDir folder;
};

void choose(Worksheet& ws, int row, int col, const QString& text) {
    ws.SS.Select(row, col);
    ws.SS.EditCell();
    ws.SS.ChooseComboItem(app::ComboIndexOfText(ws.SS.ComboList(), text));
}

// Females, e(0) of the points from 40 to 75 and back, l(x) shown.
std::unique_ptr<Worksheet> timserWorksheet(const QString& family, int points) {
    auto ws = app::BuildWorksheetWithoutWindow(20);
    ws->SS.SetText(1, 1, QStringLiteral("Series"));
    choose(*ws, 3, 2, QStringLiteral("Females"));
    choose(*ws, 4, 2, family);
    choose(*ws, 9, 2, QStringLiteral("e(x)"));
    ws->SS.SetText(10, 2, QStringLiteral("0"));
    choose(*ws, 12, 2, QStringLiteral("l(x)"));
    choose(*ws, 17, 2, QString::number(points));
    for (int j = 1; j <= points; ++j) {
        const int step = j % 70;
        const double e0 = 40 + 0.5 * (step <= 35 ? step : 70 - step);
        ws->SS.SetText(j + 4, 8, QString::number(e0));
    }
    return ws;
}

void runTimser(benchmark::State& state, const QString& family) {
    Setting setting;
    const int points = static_cast<int>(state.range(0));
    std::unique_ptr<Worksheet> ws = timserWorksheet(family, points);
    for (auto _ : state) {
        app::RunWorksheetCommand(*ws);
        benchmark::DoNotOptimize(ws->SS.Text(points + 4, 9).size());
    }
    if (!ws->SS.IsNumber(points + 4, 9)) state.SkipWithError("the last point has no table");
    state.SetItemsProcessed(state.iterations() * points);
}

void BM_TimserLibraryFamily(benchmark::State& state) {
    runTimser(state, QStringLiteral("Coale-Demeny West"));
}
void BM_TimserNewFamily(benchmark::State& state) {
    runTimser(state, QStringLiteral("New Coale-Demeny West"));
}

BENCHMARK(BM_TimserLibraryFamily)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimserNewFamily)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
