// Speed of Run on headless worksheets laid out by their templates (target: a LIFTB or ICM run
// under 50 ms from Run to the results and report shown): the Run command with the library
// object made in-process, the library's report written into a temporary program folder and
// loaded into the document output. And Run in a worksheet window whose title is a pasted text
// of a million characters, up to the window drawn again: no cell's text may stall the window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QString>
#include <memory>

#include "qt_application.h"
#include "applications/template_frame.h"
#include "run/library_object.h"
#include "run/run_command.h"
#include "server_state.h"
#include "program/globals.h"
#include "temp_dir.h"
#include "worksheet/frm_ss.h"
#include "worksheet/worksheet.h"

namespace {

using kalv::app::Worksheet;

constexpr double kMaleQ[] = {0.04500, 0.01100, 0.00340, 0.00364, 0.00402, 0.00462, 0.00559,
                             0.00712, 0.00955, 0.01342, 0.01953, 0.02920, 0.04438, 0.06807,
                             0.10457, 0.15976, 0.24069, 0.35375, 0.50005, 0.66776, 0.82665};

// A temporary program folder and the library object made without the registry.
struct Setting {
    Setting() {
        kalv::app::Globals& g = kalv::app::globals();
        kalv::app::fillLabelTables(g);
        g.ProgramFolder = QString::fromStdString(folder.path().string()) + u'/';
        kalv::app::SetKalvlib4Factory([](void** object) {
            return kalv::lib::createKalvlib4Object(kalv::app::kIidKalvlib4, object);
        });
    }
    ~Setting() { kalv::app::SetKalvlib4Factory({}); }
    kalv::test::InTempDir folder;
};

// The user's choice of a combo item, by its text.
void choose(Worksheet& ws, int row, int col, const QString& text) {
    ws.SS.Select(row, col);
    ws.SS.EditCell();
    ws.SS.ChooseComboItem(kalv::app::ComboIndexOfText(ws.SS.ComboList(), text));
}

void fillLIFTB(Worksheet& ws, const QString& title) {
    ws.SS.SetText(1, 1, title);
    choose(ws, 3, 2, QStringLiteral("Males"));
    choose(ws, 4, 2, QStringLiteral("q(x,n)"));
    choose(ws, 5, 2, QStringLiteral("Same as input data"));
    for (int i = 0; i < 21; ++i) ws.SS.SetText(9 + i, 1, QString::number(kMaleQ[i]));
}

std::unique_ptr<Worksheet> liftbWorksheet() {
    auto ws = kalv::app::BuildWorksheetWithoutWindow(10);
    fillLIFTB(*ws, QStringLiteral("Males"));
    return ws;
}

std::unique_ptr<Worksheet> icmWorksheet() {
    auto ws = kalv::app::BuildWorksheetWithoutWindow(9);
    ws->SS.SetText(8, 1, QStringLiteral(".045"));
    ws->SS.SetText(9, 1, QStringLiteral(".011"));
    ws->SS.SetText(10, 1, QStringLiteral(".0034"));
    return ws;
}

std::unique_ptr<Worksheet> unabrWorksheet() {
    auto ws = kalv::app::BuildWorksheetWithoutWindow(16);
    for (int i = 0; i < 18; ++i) ws->SS.SetText(6 + i, 1, QString::number(kMaleQ[i]));
    return ws;
}

void runWorksheet(benchmark::State& state, std::unique_ptr<Worksheet> (*make)()) {
    Setting setting;
    std::unique_ptr<Worksheet> ws = make();
    for (auto _ : state) {
        kalv::app::RunWorksheetCommand(*ws);
        benchmark::DoNotOptimize(ws->DocStyleOutput.Text.Get().size());
    }
    if (ws->DocStyleOutput.Text.Get().isEmpty()) state.SkipWithError("no report");
}

void BM_RunLIFTB(benchmark::State& state) { runWorksheet(state, liftbWorksheet); }
void BM_RunICM(benchmark::State& state) { runWorksheet(state, icmWorksheet); }
void BM_RunUNABR(benchmark::State& state) { runWorksheet(state, unabrWorksheet); }

// A LIFTB worksheet in its window, titled with a pasted text of a million characters, run and
// drawn: the run's cells and report and every cell on the screen.
void BM_RunLIFTBWithAMillionCharacterTitle(benchmark::State& state) {
    kalv::test::application();
    Setting setting;
    kalv::app::frmSS* ws = kalv::app::BuildWorksheet(10);
    if (!ws) {
        state.SkipWithError("no worksheet");
        return;
    }
    ws->resize(1200, 800);
    QString title;
    while (title.size() < 1'000'000) title += QStringLiteral("Census districts of the north, ");
    fillLIFTB(*ws, title);
    for (auto _ : state) {
        kalv::app::RunWorksheetCommand(*ws);
        QPixmap drawn = ws->grab();
        benchmark::DoNotOptimize(drawn);
    }
    if (ws->DocStyleOutput.Text.Get().isEmpty()) state.SkipWithError("no report");
    delete ws;
}

BENCHMARK(BM_RunLIFTB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunLIFTBWithAMillionCharacterTitle)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RunICM)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunUNABR)->Unit(benchmark::kMillisecond);

}  // namespace
