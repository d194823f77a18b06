// Speed of worksheet printing (target: under 0.3 s each): a run PROJCT worksheet (its print
// area of 114 x 38 cells) printed into a PDF file as Print Worksheet does, and its preview
// built as Print Preview does, without a screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPrinter>
#include <QString>
#include <memory>

#include "applications/template_frame.h"
#include "print/frm_print_preview.h"
#include "print/print_area.h"
#include "print/print_dialogs.h"
#include "print/worksheet_printing.h"
#include "projct_input.h"
#include "run/library_object.h"
#include "run/run_command.h"
#include "server_state.h"
#include "program/globals.h"
#include "temp_dir.h"
#include "worksheet/tab_order.h"
#include "worksheet/worksheet.h"

namespace {

using kalv::app::Worksheet;

QApplication& application() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench-app-print";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// A PROJCT worksheet filled in as a user would, run with the library made in-process.
std::unique_ptr<Worksheet> runProjct(const QString& programFolder) {
    kalv::app::Globals& g = kalv::app::globals();
    kalv::app::fillLabelTables(g);
    g.ProgramFolder = programFolder;
    kalv::app::BuildTabOrderTable();
    kalv::app::BuildPrintAreaTable();
    kalv::app::SetKalvlib4Factory([](void** object) {
        return kalv::lib::createKalvlib4Object(kalv::app::kIidKalvlib4, object);
    });
    auto ws = kalv::app::BuildWorksheetWithoutWindow(14);
    kalv::bench::TypeProjctInput(*ws);
    kalv::app::RunWorksheetCommand(*ws);
    return ws;
}

void BM_PrintProjctToPdf(benchmark::State& state) {
    application();
    kalv::test::TempDir dir;
    const QString folder = QString::fromStdString(dir.path().string()) + u'/';
    auto ws = runProjct(folder);
    if (ws->DocStyleOutput.Text.Get().isEmpty()) state.SkipWithError("the run gave no report");
    kalv::app::SetPrintDialog([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder + QStringLiteral("projct.pdf"));
        return true;
    });
    for (auto _ : state) {
        kalv::app::PrintWorksheetOf(*ws);
        benchmark::DoNotOptimize(kalv::app::VP().PageCount());
    }
    state.counters["pages"] = kalv::app::VP().PageCount();
    kalv::app::SetPrintDialog(nullptr);
}

void BM_PreviewProjct(benchmark::State& state) {
    application();
    kalv::test::TempDir dir;
    auto ws = runProjct(QString::fromStdString(dir.path().string()) + u'/');
    if (ws->DocStyleOutput.Text.Get().isEmpty()) state.SkipWithError("the run gave no report");
    for (auto _ : state) {
        kalv::app::PrintPreviewOf(*ws);
        // The first page painted as the preview shows it.
        kalv::app::PrintPreviewWindow().Preview->widget()->grab();
    }
    state.counters["pages"] = kalv::app::VP().PageCount();
}

BENCHMARK(BM_PrintProjctToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewProjct)->Unit(benchmark::kMillisecond);

}  // namespace
