// The writers of the deliverables outside the program, each run as the built binary in a child
// process and writing under one name in a folder the test chose: the registry's store and lock
// (kalv-regsvr registering the library), the library's report and table (kalvlib-call in that
// folder), kalv-modeltables' and corresponding-e0's output files, and kalveno-sheet's kept list
// of recent files. A writer that is not built here is left out. The binaries and the cases they
// read are the copies that every user may reach (OpenCopies), for writers run as another user.
//
// Run as root, each child sees a system that lets any user give any file a second name (its
// fs.protected_hardlinks reads 0, in a mount namespace of its own), so that a second name of the
// user's file planted by the test is judged as such a system would have it. Every child is
// stopped after 60 seconds, or the fewer a test asks for (RunBound): a writer that waits on what
// another user put there fails instead of hanging the test.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "open_copies.h"
#include "temp_dir.h"

namespace kalv::test {

struct WriteOutcome {
    bool wrote;
    std::string said;  // the refusal or error text, empty where the writer says nothing
};

struct DeliverableWriter {
    const char* what;
    std::string name;      // the name it writes in the folder
    bool throughFolders;   // whether its path can hold folders (false: a name in the current
                           // folder only, like the library's output.res)
    bool takesOwnPipes;    // whether the user's own pipe/terminal/device is written where it is
    bool saysWhatItFound;  // whether `said` must name what was found
    std::function<WriteOutcome(const std::string& folder)> write;  // writes under `name` in
                                                                   // `folder`
};

namespace deliverables {

inline std::string bin(const std::string& program) { return openCopies().bin(program); }

inline std::string shellQuoted(const std::string& text) { return '\'' + text + '\''; }

// The writers' own files: a registry with the library registered, the cases, the stderr of a
// run. Made once for the test program.
struct Scratch {
    TempDir dir;
    std::string registry = dir.file("registry");
    bool registered = false;
    Scratch() {
        const std::string command = "KALVENO_REGISTRY=" + shellQuoted(registry) + ' ' +
                                    bin("kalv-regsvr") + ' ' + bin("Kalvlib4.so") + " >/dev/null";
        registered = std::system(command.c_str()) == 0;
    }
};
inline Scratch& scratch() {
    static Scratch made;
    return made;
}

// The seconds after which each writer's run is stopped.
inline unsigned& runSeconds() {
    static unsigned seconds = 60;
    return seconds;
}

// Runs the shell command (as on a system that does not protect hard links, where root may make
// one); its status, 0 only when it ended by itself with 0, and its standard error in `said`.
inline WriteOutcome run(const std::string& command) {
    const std::string err = scratch().dir.file("stderr.txt");
    const std::string script = scratch().dir.file("run.sh");
    const std::string seconds = std::to_string(runSeconds());
    writeFile(script, "timeout -s KILL " + seconds + ' ' + command + " >/dev/null 2>" +
                          shellQuoted(err) + '\n');
    std::string line = "sh " + script;
    if (::geteuid() == 0) {
        const std::string zero = scratch().dir.file("zero");
        writeFile(zero, "0\n");
        line = "unshare --mount sh -c 'mount --bind " + zero +
               " /proc/sys/fs/protected_hardlinks && sh " + script + "'";
    }
    const int status = std::system(line.c_str());
    const bool ended = WIFEXITED(status) && WEXITSTATUS(status) != 128 + SIGKILL;
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0,
            readFile(err) + (ended ? "" : "(stopped after " + seconds + " seconds)")};
}

// Whether what the name leads to is a regular file written since `since`: a writer that says
// nothing of what it found is seen by its file.
inline bool writtenSince(const std::string& path, const timespec& since) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           (st.st_mtim.tv_sec > since.tv_sec ||
            (st.st_mtim.tv_sec == since.tv_sec && st.st_mtim.tv_nsec >= since.tv_nsec));
}

inline timespec now() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return t;
}

// The command that calls the library's method (its case among the benchmark's) in the folder,
// with the report on.
inline std::string libraryCallCommand(const std::string& folder, const std::string& method) {
    return "sh -c " + shellQuoted("cd \"$0\" && KALVENO_REGISTRY=\"$1\" \"$2\" \"$3\"") + ' ' +
           shellQuoted(folder) + ' ' + shellQuoted(scratch().registry) + ' ' +
           shellQuoted(bin("kalvlib-call")) + ' ' +
           shellQuoted(openCopies().source("bench/cases/" + method + ".case"));
}

// A call of the library in the folder, with the report on; the driver says what the library
// told of a report file it could not write.
inline WriteOutcome libraryCall(const std::string& folder, const std::string& method,
                                const std::string& name) {
    const timespec since = now();
    const WriteOutcome ran = run(libraryCallCommand(folder, method));
    return {ran.wrote && writtenSince(folder + '/' + name, since), ran.said};
}

}  // namespace deliverables

// Each writer's run stopped after `seconds` while it lives, for a test that must fail within
// seconds.
class RunBound {
  public:
    explicit RunBound(unsigned seconds)
        : before_(std::exchange(deliverables::runSeconds(), seconds)) {}
    ~RunBound() { deliverables::runSeconds() = before_; }
    RunBound(const RunBound&) = delete;
    RunBound& operator=(const RunBound&) = delete;

  private:
    unsigned before_;
};

inline std::vector<DeliverableWriter> DeliverableWriters() {
    using namespace deliverables;
    std::vector<DeliverableWriter> writers;
    const auto registration = [](const std::string& folder) {
        return run("env KALVENO_REGISTRY=" + shellQuoted(folder + "/registry") + ' ' +
                   bin("kalv-regsvr") + ' ' + bin("Kalvlib4.so"));
    };
    if (std::filesystem::exists(bin("kalv-regsvr")) &&
        std::filesystem::exists(bin("Kalvlib4.so"))) {
        writers.push_back({"the registry's store", "registry", true, false, false, registration});
        writers.push_back(
            {"the registry's lock", "registry.lock", true, false, false, registration});
    }
    if (std::filesystem::exists(bin("kalvlib-call")) && scratch().registered) {
        writers.push_back(
            {"the library's report", "output.res", false, true, true,
             [](const std::string& folder) { return libraryCall(folder, "LIFTB", "output.res"); }});
        writers.push_back(
            {"the library's table (MATCH's)", "output.csv", false, true, true,
             [](const std::string& folder) { return libraryCall(folder, "MATCH", "output.csv"); }});
    }
    if (std::filesystem::exists(bin("kalv-modeltables")))
        writers.push_back({"kalv-modeltables' output", "MLTQMA.csv", true, false, true,
                           [](const std::string& folder) {
                               return run(bin("kalv-modeltables") + ' ' + shellQuoted(folder));
                           }});
    if (std::filesystem::exists(bin("corresponding-e0")))
        writers.push_back({"corresponding-e0's output", "widow_e0_coefficients.cpp", true, false,
                           true, [](const std::string& folder) {
                               return run(bin("corresponding-e0") + ' ' +
                                          shellQuoted(folder + "/widow_e0_coefficients.cpp") + ' ' +
                                          shellQuoted(folder + "/orphan_e0_coefficients.cpp"));
                           }});
    if (std::filesystem::exists(bin("kalveno-sheet")))
        // The list is kept and put back while a worksheet is checked; the check ends well only
        // when nothing stood in the way.
        writers.push_back({"kalveno-sheet's kept list", "LastFourFiles.txt", true, false, false,
                           [](const std::string& folder) {
                               const WriteOutcome ran =
                                   run("env QT_QPA_PLATFORM=offscreen KALVENO_PROGRAM_FOLDER=" +
                                       shellQuoted(folder) + ' ' + bin("kalveno-sheet") + ' ' +
                                       shellQuoted(openCopies().source(
                                           "tests/app/applications/data/sheets/unabr.kvl")) +
                                       " --dump");
                               return WriteOutcome{ran.wrote && ran.said.empty(), ran.said};
                           }});
    return writers;
}

}  // namespace kalv::test
