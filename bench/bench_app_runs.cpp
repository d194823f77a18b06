// Speed of the Run command of each of the twenty applications, from the command to its results
// drawn in the worksheet window and its report in the document output (target: under 100 ms).
// The program starts as it starts (its own folders, the library and the model-calculation
// component registered and created by class id, the model tables copied into its folder), opens
// the application's worksheet data file of the tests as File > Open does, and each iteration is
// Run followed by the window drawn again as the event loop draws it once the command returns.
// MATCH and TIMSER are run in a New family, so that the five applications that compute with the
// component (QFIVE, COMBIN, CORMOR, MATCH, TIMSER) are all timed through it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "program_session.h"
#include "qt_application.h"
#include "temp_dir.h"
#include "worksheet/frm_ss.h"

namespace {

// An application and its worksheet data file, tests/app/applications/data/sheets/<file>.kvl.
struct Application {
    const char* name;
    const char* file;
};

constexpr Application kApplications[] = {
    {"BENHR", "benhr"},   {"BESTFT", "bestft"}, {"CEBCS", "cebcs"},
    {"CENCT", "cenct"},   {"COMBIN", "combin"}, {"COMPAR", "compar"},
    {"CORMOR", "cormor"}, {"FERTCB", "fertcb"}, {"FERTPF", "fertpf"},
    {"ICM", "icm"},       {"LIFTB", "liftb"},   {"MATCH", "match-new-family"},
    {"ORPHAN", "orphan"}, {"PRESTO", "presto"}, {"PROJCT", "projct"},
    {"QFIVE", "qfive"},   {"STABLE", "stable"}, {"TIMSER", "timser-to-age-100"},
    {"UNABR", "unabr"},   {"WIDOW", "widow"},
};

std::string binFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + '/';
}

// A machine of the benchmark's own: a registry, program folder and settings folders in a
// temporary folder, the built library and component registered there, and the program started
// on it. Made once, for all the runs, and kept for the program's life as the Qt application is:
// its windows torn down among the other statics at exit crash in Qt.
class Machine {
  public:
    static Machine& get() {
        static Machine& machine = *std::make_unique<Machine>().release();
        return machine;
    }
    kalv::sheet::ProgramSession& program() { return *program_; }
    bool registered() const { return registered_; }

    Machine() {
        const std::string root = folder_.path().string() + '/';
        ::setenv("KALVENO_REGISTRY", (root + "registry").c_str(), 1);
        ::setenv("KALVENO_PROGRAM_FOLDER", (root + "program/").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root + "data").c_str(), 1);
        std::filesystem::create_directories(root + "program");
        const std::string bin = binFolder();
        for (const char* library : {"Kalvlib4.so", "KalvModelCalc.so"}) {
            const std::string command = bin + "kalv-regsvr " + bin + library + " >/dev/null";
            registered_ = registered_ && std::system(command.c_str()) == 0;
        }
        kalv::test::application();
        program_ = std::make_unique<kalv::sheet::ProgramSession>();
    }

  private:
    kalv::test::TempDir folder_;
    bool registered_ = true;
    std::unique_ptr<kalv::sheet::ProgramSession> program_;
};

void runApplication(benchmark::State& state, const Application& application) {
    Machine& machine = Machine::get();
    if (!machine.registered()) {
        state.SkipWithError("the library or the component could not be registered");
        return;
    }
    kalv::sheet::ProgramSession& program = machine.program();
    const qsizetype messagesBefore = program.messages().size();
    kalv::app::frmSS* ws = program.open(QStringLiteral(KALV_SHEETS_DIR "/") +
                                        QLatin1String(application.file) + QStringLiteral(".kvl"));
    if (!ws) {
        state.SkipWithError("the worksheet data file did not open");
        return;
    }
    for (auto _ : state) {
        program.run(*ws);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(ws->DocStyleOutput.Text.Get().size());
    }
    if (program.messages().size() != messagesBefore)
        state.SkipWithError(program.messages().back().toStdString().c_str());
    else if (ws->DocStyleOutput.Text.Get().isEmpty())
        state.SkipWithError("no report");
    // Closed unchanged, as after a save: no question about saving it.
    ws->EditFlag = false;
    ws->close();
    QCoreApplication::processEvents();
}

const bool kRegistered = [] {
    for (const Application& application : kApplications) {
        benchmark::RegisterBenchmark(
            (std::string("BM_Run/") + application.name).c_str(),
            [&application](benchmark::State& state) { runApplication(state, application); })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
