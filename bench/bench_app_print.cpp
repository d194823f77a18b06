// Speed of worksheet printing (target: under 0.3 s each): a run PROJCT worksheet (its print
// area of 114 x 38 cells) printed into a PDF file as Print Worksheet does, and its preview
// built as Print Preview does, without a screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPrinter>
#include <QString>
#include <array>
#include <memory>

#include "applications/template_frame.h"
#include "print/frm_print_preview.h"
#include "print/print_area.h"
#include "print/print_dialogs.h"
#include "print/worksheet_printing.h"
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

void type(Worksheet& ws, int row, int col, const QString& text) {
    ws.SS.Select(row, col);
    ws.TypeText(text);
    ws.PressKey(kalv::app::kKeyReturn);
}

void choose(Worksheet& ws, int row, int col, const QString& text) {
    ws.SS.Select(row, col);
    ws.SS.EditCell();
    ws.SS.ChooseComboItem(kalv::app::ComboIndexOfText(ws.SS.ComboList(), text));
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
    type(*ws, 1, 1, QStringLiteral("BENCH COUNTRY PROJECTION"));
    type(*ws, 3, 3, QStringLiteral("2000"));
    choose(*ws, 4, 3, QStringLiteral("July"));
    type(*ws, 5, 3, QStringLiteral("1"));
    type(*ws, 6, 3, QStringLiteral("2012"));
    type(*ws, 7, 3, QStringLiteral("5"));
    choose(*ws, 9, 3, QStringLiteral("80+"));
    type(*ws, 10, 3, QStringLiteral("1.05"));
    choose(*ws, 11, 3, QStringLiteral("Coale-Demeny West"));
    const std::array<double, 17> males = {612000, 560000, 515000, 470000, 430000, 390000,
                                          350000, 310000, 270000, 232000, 196000, 162000,
                                          130000, 100000, 73000,  49000,  52000};
    const std::array<double, 17> pattern = {6, 4, 3, 8, 16, 18, 14,  10, 7,
                                            5, 4, 3, 2, 1,  1,  0.5, 0.5};
    for (std::size_t g = 0; g < 17; ++g) {
        const int row = static_cast<int>(g);
        type(*ws, 5 + row, 7, QString::number(males[g]));
        type(*ws, 5 + row, 8, QString::number(males[g] * 0.98));
        type(*ws, 43 + row, 7, QString::number(pattern[g]));
        type(*ws, 43 + row, 8, QString::number(pattern[g]));
    }
    const char* asfr[] = {"0.120", "0.260", "0.250", "0.200", "0.140", "0.060", "0.010"};
    for (int i = 0; i < 7; ++i) {
        type(*ws, 30 + i, 7, QString::fromLatin1(asfr[i]));
        type(*ws, 30 + i, 8, QString::fromLatin1(asfr[i]));
    }
    const char* initial[] = {"5.2", "58", "61.5", "-4000", "-3000"};
    const char* final[] = {"4.14", "64", "68", "-2000", "-1500"};
    for (int c = 0; c < 5; ++c) {
        type(*ws, 8, 12 + c, QString::fromLatin1(initial[c]));
        type(*ws, 11, 12 + c, QString::fromLatin1(final[c]));
    }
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
