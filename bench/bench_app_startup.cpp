// Start-up until the main window is shown (target: within 1.3 times a bare Qt window started the
// same way, `bare_qt_window`). Each iteration starts KALVENO4 and then the bare window as
// processes, offscreen, each leaving as soon as its window has been shown, so the process's whole
// life is an upper bound of the wait; the two alternate so that both meet the same load. The
// registry and settings are fresh for the benchmark; the run before the timed ones registers the
// libraries, as the first start-up after installation does.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "temp_dir.h"

namespace {

// Runs the program in the folder to its end; its life in milliseconds, negative when it failed.
double lifeOf(const std::string& program, const std::string& folder) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_StartUpUntilMainWindowShown(benchmark::State& state) {
    kalv::test::TempDir work;
    const std::string folder = work.path().string();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("KALVENO_REGISTRY", (folder + "/registry").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    setenv("KALVENO_QUIT_WHEN_SHOWN", "1", 1);
    const std::string program = KALV_BIN_DIR "/KALVENO4";
    const std::string bare = KALV_BIN_DIR "/bare_qt_window";
    if (lifeOf(program, folder) < 0 || lifeOf(bare, folder) < 0) {
        state.SkipWithError("KALVENO4 or bare_qt_window did not start and leave");
        return;
    }
    double programMs = 0, bareMs = 0;
    for (auto _ : state) {
        const double p = lifeOf(program, folder);
        const double b = lifeOf(bare, folder);
        if (p < 0 || b < 0) {
            state.SkipWithError("a start-up failed");
            break;
        }
        state.SetIterationTime(p / 1000.0);
        programMs += p;
        bareMs += b;
    }
    if (bareMs > 0) {
        const double n = double(state.iterations());
        state.counters["bare_ms"] = bareMs / n;
        state.counters["times_bare"] = programMs / bareMs;
    }
}
BENCHMARK(BM_StartUpUntilMainWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
