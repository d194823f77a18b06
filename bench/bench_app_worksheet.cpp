// Speed of the worksheet: building a large worksheet (target: 10,000 rows by 12 columns with
// 9,900 coloured writes in under 100 ms), typing into one, and drawing one on the screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include "qt_application.h"
#include "common/colour.h"
#include "worksheet/frm_ss.h"
#include "worksheet/tab_order.h"
#include "worksheet/worksheet.h"

namespace {

using kalv::app::RGB;
using kalv::app::Worksheet;

const std::int32_t kProtected = RGB(230, 230, 200);
const std::int32_t kInput = RGB(247, 247, 238);

// What a template and a run do to a large worksheet: size it, shade the upper part, then write
// and colour 9,900 cells one at a time, each write going through the cell-changed handling.
void buildLarge(Worksheet& ws) {
    ws.TabIndex = 20;
    ws.ComboCode = 20;
    ws.SS.SetRows(10000);
    ws.SS.SetCols(12);
    ws.SS.SetColWidth(-1, 1020);
    ws.SS.SetRowHeight(0, 90);
    ws.SS.SetCellBackColor(1, 0, 99, 11, kProtected);
    for (int i = 0; i < 9900; ++i) {
        const int row = 100 + i;
        const int col = 1 + i % 11;
        ws.SS.SetNumber(row, col, 0.001 * i);
        ws.SS.SetCellBackColor(row, col, kInput);
    }
    ws.EditFlag = false;
}

void BM_BuildLargeWorksheet(benchmark::State& state) {
    kalv::app::BuildTabOrderTable();
    for (auto _ : state) {
        Worksheet ws;
        buildLarge(ws);
        benchmark::DoNotOptimize(ws.SS.Text(9999, 1));
    }
}
BENCHMARK(BM_BuildLargeWorksheet)->Unit(benchmark::kMillisecond);

// One typed value: start the edit, type, Enter (the edit ends and the cell below is current).
void BM_TypeIntoLargeWorksheet(benchmark::State& state) {
    kalv::app::BuildTabOrderTable();
    Worksheet ws;
    buildLarge(ws);
    int i = 0;
    for (auto _ : state) {
        ws.SS.Select(100 + i % 9800, 1 + i % 11);
        ws.TypeText(QStringLiteral("12.5"));
        ws.PressKey(kalv::app::kKeyReturn);
        ++i;
    }
}
BENCHMARK(BM_TypeIntoLargeWorksheet)->Unit(benchmark::kMicrosecond);

void BM_TabThroughLargeWorksheet(benchmark::State& state) {
    kalv::app::BuildTabOrderTable();
    Worksheet ws;
    buildLarge(ws);
    for (int r = 18; r <= 35; ++r) ws.SS.SetCellBackColor(r, 1, kInput);
    ws.SS.Select(1, 1);
    for (auto _ : state) ws.PressKey(kalv::app::kKeyTab);
}
BENCHMARK(BM_TabThroughLargeWorksheet)->Unit(benchmark::kMicrosecond);

// The same with the worksheet's window open on the screen, which hears every write.
void BM_BuildLargeWorksheetInWindow(benchmark::State& state) {
    kalv::test::application();
    kalv::app::BuildTabOrderTable();
    for (auto _ : state) {
        kalv::app::frmSS frm;
        frm.resize(1200, 800);
        buildLarge(frm);
        QApplication::processEvents();
        benchmark::DoNotOptimize(frm.SS.Text(9999, 1));
    }
}
BENCHMARK(BM_BuildLargeWorksheetInWindow)->Unit(benchmark::kMillisecond);

// Drawing the window of a large worksheet scrolled into its middle.
void BM_PaintLargeWorksheet(benchmark::State& state) {
    kalv::test::application();
    kalv::app::BuildTabOrderTable();
    kalv::app::frmSS frm;
    frm.resize(1200, 800);
    buildLarge(frm);
    frm.SS.SetTopRow(5000);
    for (auto _ : state) {
        QPixmap pixmap = frm.grab();
        benchmark::DoNotOptimize(pixmap);
    }
}
BENCHMARK(BM_PaintLargeWorksheet)->Unit(benchmark::kMillisecond);

}  // namespace
