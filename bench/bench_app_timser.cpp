// TIMSER's number of data points: from 100 to 10,000 rows and back, on the worksheet model
// alone and in a shown worksheet window. The user waits for each choice; both together should
// stay well under half a second.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "qt_application.h"
#include "applications/template_frame.h"
#include "program/globals.h"
#include "worksheet/frm_ss.h"
#include "worksheet/tab_order.h"

namespace {

using namespace kalv::app;

void startProgram() {
    Globals& g = globals();
    fillLabelTables(g);
    g.DataFolder = QStringLiteral("/data/");
    g.CurrentInputFile = g.DataFolder + QStringLiteral("Untitled.KVL");
    BuildTabOrderTable();
}

// The user opens the data-point cell's list and picks the item at `index`.
void chooseDataPoints(Worksheet& ws, int index) {
    ws.SS.Select(17, 2);
    if (!ws.SS.EditCell()) return;
    ws.SS.ChooseComboItem(index);
}

void BM_TimserDataPointsModel(benchmark::State& state) {
    startProgram();
    std::unique_ptr<Worksheet> ws = BuildWorksheetWithoutWindow(20);
    for (auto _ : state) {
        chooseDataPoints(*ws, 7);  // 10000
        if (ws->SS.Rows() != 10020) state.SkipWithError("the choice of 10000 did not take");
        chooseDataPoints(*ws, 0);  // 100
        benchmark::DoNotOptimize(ws->SS.Rows());
    }
    globals().CommentSlotUsed.fill(false);
}
BENCHMARK(BM_TimserDataPointsModel)->Unit(benchmark::kMillisecond);

void BM_TimserDataPointsWindow(benchmark::State& state) {
    kalv::test::application();
    startProgram();
    frmSS* form = BuildWorksheet(20);
    form->resize(1000, 700);
    QApplication::processEvents();
    for (auto _ : state) {
        chooseDataPoints(*form, 7);
        QApplication::processEvents();
        if (form->SS.Rows() != 10020) state.SkipWithError("the choice of 10000 did not take");
        chooseDataPoints(*form, 0);
        QApplication::processEvents();
        benchmark::DoNotOptimize(form->SS.Rows());
    }
    delete form;
}
BENCHMARK(BM_TimserDataPointsWindow)->Unit(benchmark::kMillisecond);

}  // namespace
