// The waits a user meets between a command and the window it shows (target: under 100 ms each):
// File New until the application chooser is shown, choosing an application until its worksheet
// is shown, File Open until its dialog is shown, the toolbar's Print until the printer dialog is
// shown, Print Preview until the first page is shown, and a chart until its window is shown. The
// program is started as it starts for a user (main window, welcome screen closed), offscreen.
// Each wait runs from the command until the window it shows has been painted; a modal dialog is
// then cancelled, which is not counted. `first_ms` is the first wait of its kind in the process,
// what a user meets at the first command after start-up.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "applications/catalogue.h"
#include "applications/frm_application_hotlink.h"
#include "charts/chart_frame.h"
#include "charts/frm_tgraph_display.h"
#include "common/message_box.h"
#include "print/frm_print_preview.h"
#include "program/commands.h"
#include "program/globals.h"
#include "projct_input.h"
#include "qt_application.h"
#include "run/library_object.h"
#include "run/run_command.h"
#include "server_state.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "shell/welcome.h"
#include "temp_dir.h"
#include "worksheet/frm_ss.h"

namespace {

using namespace kalv::app;

// The program as a user has it after start-up, in folders and a registry of its own.
class Program {
  public:
    Program() {
        const QString root = QString::fromStdString(dir_.path().string()) + u'/';
        for (const char* name : {"program", "config", "data"}) QDir().mkpath(root + name);
        setenv("KALVENO_PROGRAM_FOLDER", (root + "program/").toLocal8Bit().constData(), 1);
        setenv("XDG_CONFIG_HOME", (root + "config/").toLocal8Bit().constData(), 1);
        setenv("XDG_DATA_HOME", (root + "data/").toLocal8Bit().constData(), 1);
        setenv("KALVENO_REGISTRY", (root + "registry").toLocal8Bit().constData(), 1);
        kalv::test::application();
        Main();
        CloseWelcomeScreen();
        // The data folder File Open shows.
        globals().DataFolder = root + QStringLiteral("data/");
        // The runs make the library in-process.
        SetKalvlib4Factory(
            [](void** object) { return kalv::lib::createKalvlib4Object(kIidKalvlib4, object); });
        // Charts of a selection as wide as it is tall take its columns as the series.
        SetRowColQuestion([] { chartState().SeriesByColumns = true; });
        settle();
    }

    // Lets every posted event and paint happen.
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

  private:
    kalv::test::TempDir dir_;
    // A box nobody expects would wait for a click no one gives.
    RecordedMessageBoxes boxes_;
};

Program& program() {
    static auto* p = new Program;
    return *p;
}

// Watches for the first painting of a window: once a widget of it is painted, the rest of the
// painting pass ends and then `then` runs, with the time since `start` in milliseconds.
class PaintWatch : public QObject {
  public:
    using Match = std::function<bool(QWidget&)>;
    PaintWatch(Match match, std::function<void(double)> then)
        : match_(std::move(match)), then_(std::move(then)) {
        qApp->installEventFilter(this);
        clock_.start();
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }

    bool done() const { return done_; }
    // Spins the event loop until the window has been painted (a modeless window).
    void waitUntilPainted() {
        QElapsedTimer limit;
        limit.start();
        while (!done_ && limit.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || seen_ || !watched->isWidgetType()) return false;
        if (!match_(*static_cast<QWidget*>(watched))) return false;
        seen_ = true;
        // A zero timer runs once the painting pass this paint belongs to has ended.
        QTimer::singleShot(0, this, [this] {
            const double ms = double(clock_.nsecsElapsed()) / 1e6;
            done_ = true;
            then_(ms);
        });
        return false;
    }

  private:
    Match match_;
    std::function<void(double)> then_;
    QElapsedTimer clock_;
    bool seen_ = false;
    bool done_ = false;
};

// Whether the widget is, or lies within, a widget of type T.
template <class T>
bool within(QWidget& w) {
    for (QWidget* p = &w; p; p = p->parentWidget())
        if (qobject_cast<T*>(p)) return true;
    return false;
}

// Records each wait as the benchmark's time, and the first of its name in the process.
void record(benchmark::State& state, const std::string& name, double ms) {
    static std::map<std::string, double> first;
    first.try_emplace(name, ms);
    state.SetIterationTime(ms / 1000.0);
    state.counters["first_ms"] = first[name];
}

// Closes every worksheet window, each unchanged since it was made or run, so nothing is asked.
void closeWorksheets() {
    for (QMdiSubWindow* frame : globals().MainForm->mdiArea()->subWindowList()) {
        if (auto* ws = qobject_cast<frmSS*>(frame->widget())) {
            ws->EditFlag = false;
            frame->close();
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Program::settle();
}

// A run PROJCT worksheet in the main window, active: the largest worksheet the program prints.
frmSS& projctWorksheet() {
    runCommand(Command::BuildPROJCTWorksheet);
    auto* ws = globals().MainForm->activeChildAs<frmSS>();
    kalv::bench::TypeProjctInput(*ws);
    runCommand(Command::RunActiveWorksheet);
    ws->EditFlag = false;
    Program::settle();
    return *ws;
}

// Times a modal dialog of type T from the command until it is painted, then cancels it.
template <class T>
void timeModalDialog(benchmark::State& state, Command command, const std::string& name) {
    for (auto _ : state) {
        PaintWatch watch(within<T>, [&](double ms) {
            record(state, name, ms);
            if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        runCommand(command);
        if (!watch.done()) state.SkipWithError("the dialog was not shown");
    }
}

void BM_FileNewUntilChooserShown(benchmark::State& state) {
    program();
    timeModalDialog<frmApplicationHotlink>(state, Command::ChooseNewApplication, "new");
}
BENCHMARK(BM_FileNewUntilChooserShown)->UseManualTime()->Unit(benchmark::kMillisecond);

// The application's place in the chooser's first group (every application, alphabetical).
int positionInChooser(int code) {
    const std::vector<int>& all = Group(1).members;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] == code) return static_cast<int>(i) + 1;
    return 1;
}

// From "Open" in the chooser until the new worksheet of the application is painted.
void BM_ChoiceUntilWorksheetShown(benchmark::State& state) {
    program();
    const int code = static_cast<int>(state.range(0));
    const std::string name = ApplicationShortName(code).toStdString();
    state.SetLabel(name);
    for (auto _ : state) {
        std::unique_ptr<PaintWatch> sheet;
        PaintWatch chooser(within<frmApplicationHotlink>, [&](double) {
            auto* w = qobject_cast<frmApplicationHotlink*>(QApplication::activeModalWidget());
            w->VScrollApp2()->setValue(positionInChooser(code));
            sheet = std::make_unique<PaintWatch>(within<frmSS>,
                                                 [&](double ms) { record(state, name, ms); });
            w->cmdSelect(1)->click();
        });
        runCommand(Command::ChooseNewApplication);
        if (!sheet) {
            state.SkipWithError("the chooser was not shown");
            break;
        }
        sheet->waitUntilPainted();
        if (!sheet->done()) state.SkipWithError("the worksheet was not shown");
        closeWorksheets();
    }
}
BENCHMARK(BM_ChoiceUntilWorksheetShown)
    ->DenseRange(1, kApplicationCount)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_FileOpenUntilDialogShown(benchmark::State& state) {
    program();
    timeModalDialog<QFileDialog>(state, Command::OpenDataFile, "open");
}
BENCHMARK(BM_FileOpenUntilDialogShown)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PrintUntilPrinterDialogShown(benchmark::State& state) {
    program();
    projctWorksheet();
    timeModalDialog<QPrintDialog>(state, Command::PrintWorksheet, "print");
    closeWorksheets();
}
BENCHMARK(BM_PrintUntilPrinterDialogShown)->UseManualTime()->Unit(benchmark::kMillisecond);

// The previewed page is painted once the document has pages; the window is closed (hidden)
// after each, as a user closes it before previewing again.
void BM_PrintPreviewUntilFirstPageShown(benchmark::State& state) {
    program();
    projctWorksheet();
    for (auto _ : state) {
        PaintWatch watch(
            [](QWidget& w) {
                frmPrintPreview& preview = PrintPreviewWindow();
                return preview.VP.PageCount() > 0 && w.parentWidget() &&
                       w.parentWidget() == preview.Preview->viewport();
            },
            [&](double ms) { record(state, "preview", ms); });
        runCommand(Command::mnuFilePrintPreview);
        watch.waitUntilPainted();
        if (!watch.done()) state.SkipWithError("the first page was not shown");
        PrintPreviewWindow().close();
        Program::settle();
    }
    closeWorksheets();
}
BENCHMARK(BM_PrintPreviewUntilFirstPageShown)->UseManualTime()->Unit(benchmark::kMillisecond);

// A line chart of the projected population by sex, 17 age groups in two columns.
void BM_ChartUntilWindowShown(benchmark::State& state) {
    program();
    frmSS& ws = projctWorksheet();
    for (auto _ : state) {
        ws.SS.Select(5, 7, 21, 8);
        PaintWatch watch(within<frmTGraphDisplay>, [&](double ms) { record(state, "chart", ms); });
        runCommand(Command::ShowLineChart);
        watch.waitUntilPainted();
        if (!watch.done()) state.SkipWithError("the chart window was not shown");
    }
    closeWorksheets();
}
BENCHMARK(BM_ChartUntilWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
