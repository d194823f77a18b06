// Folders named by the environment: a relative path is never used, by any reader of any folder
// variable; and the folder for temporary files that start-up hands the toolkit and the
// program's children.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>
#include <QString>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../common/child_process.h"
#include "common/run_error.h"
#include "common/save/safe_save.h"
#include "kalv/platform/registry.h"
#include "program/folders.h"
#include "run/run_report.h"
#include "run/temporary_folders.h"
#include "shell/temporary_environment.h"
#include "temp_dir.h"

namespace kalv::app {
namespace {

using test::answerInChild;
using test::TempDir;

// Every folder variable the program reads.
const char* const kFolderVariables[] = {
    "TMPDIR",         "XDG_RUNTIME_DIR",  "XDG_CACHE_HOME",
    "XDG_STATE_HOME", "XDG_CONFIG_HOME",  "XDG_DATA_HOME",
    "HOME",           "KALVENO_REGISTRY", "KALVENO_PROGRAM_FOLDER"};

// The folder a test starts the program in: the relative folder "rel" in it exists (the user's
// own, for the user alone, as a runtime folder must be), as does a home, "home", that the case
// sets where it needs one.
class StartFolder {
  public:
    explicit StartFolder(bool forNobody) {
        std::filesystem::create_directory(dir_.file("rel"));
        std::filesystem::create_directory(dir_.file("home"));
        ::chmod(dir_.path().c_str(), 0755);
        ::chmod(dir_.file("rel").c_str(), 0700);
        if (forNobody) {
            for (const char* name : {"rel", "home"})
                EXPECT_EQ(::chown(dir_.file(name).c_str(), test::kNobody, test::kNobody), 0);
        }
    }
    std::string path() const { return dir_.path().string(); }
    std::string file(const std::string& name) const { return dir_.file(name); }
    // Whether anything was made in the relative folder.
    bool relativeFolderEmpty() const { return std::filesystem::is_empty(dir_.file("rel")); }

    // In the child: the start folder current, every folder variable unset but HOME, which
    // names the home; then the case's own.
    void enter() const {
        if (::chdir(path().c_str()) != 0) ::_exit(252);
        for (const char* variable : kFolderVariables) ::unsetenv(variable);
        ::setenv("HOME", file("home").c_str(), 1);
    }

  private:
    TempDir dir_;
};

QString q(const std::string& text) { return QString::fromStdString(text); }

// A save that needs the copy of the old contents kept in the state folder: the file's folder
// takes no new file (prepareLockedFile). The folder answered is where "kalveno/old-contents"
// was made; empty when the save was refused, having no folder for the copy.
std::string stateFolderOfSave(const std::string& start) {
    try {
        writeWholeFile(q(start + "/locked/data.kvl"), "new");
    } catch (const RunError&) {
        return {};
    }
    const std::string made = start + "/home/.local/state/kalveno/old-contents";
    return std::filesystem::is_directory(made) ? made : "(not in the home)";
}

// Makes the folder of the saved file: the file belongs to nobody, the folder to root.
void prepareLockedFile(const std::string& start) {
    const std::string locked = start + "/locked";
    std::filesystem::create_directory(locked);
    test::writeFile(locked + "/data.kvl", "old");
    EXPECT_EQ(::chown((locked + "/data.kvl").c_str(), test::kNobody, test::kNobody), 0);
    ::chmod(locked.c_str(), 0555);
}

// Each folder variable set to "rel", a folder that exists in the current folder, is used by no
// reader: the folder each reader settles on is an absolute path (or none), and nothing is made
// in "rel".
TEST(EnvironmentFolders, ARelativeFolderIsNeverUsed) {
    struct Case {
        const char* variable;
        const char* reader;
        bool asNobody;  // the reader runs as an ordinary user
        std::function<std::string(const std::string& start)> answer;
    };
    const std::vector<Case> cases = {
        {"TMPDIR", "a run's folder", false,
         [](const std::string&) { return PrivateReportFolder("run").path().toStdString(); }},
        {"TMPDIR", "start-up's folder for temporary files", false,
         [](const std::string&) {
             const TemporaryEnvironment environment;
             return qEnvironmentVariable("TMPDIR").toStdString();
         }},
        {"XDG_RUNTIME_DIR", "the toolkit's runtime folder", false,
         [](const std::string&) {
             const TemporaryEnvironment environment;
             return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString();
         }},
        {"XDG_CACHE_HOME", "the user's own folder for temporary files", false,
         [](const std::string&) { return TemporaryFolderOrder().last().toStdString(); }},
        {"HOME", "the user's own folder for temporary files", false,
         [](const std::string&) { return TemporaryFolderOrder().last().toStdString(); }},
        {"XDG_STATE_HOME", "a save's copy of the old contents", true,
         [](const std::string& start) { return stateFolderOfSave(start); }},
        {"HOME", "a save's copy of the old contents", true,
         [](const std::string& start) { return stateFolderOfSave(start); }},
        {"XDG_CONFIG_HOME", "the folder of FileLoc.txt", false,
         [](const std::string&) { return findSystemFolder().toStdString(); }},
        {"HOME", "the folder of FileLoc.txt", false,
         [](const std::string&) { return findSystemFolder().toStdString(); }},
        {"XDG_CONFIG_HOME", "the registry", false,
         [](const std::string&) { return reg::defaultRegistryPath(); }},
        {"HOME", "the registry", false,
         [](const std::string&) { return reg::defaultRegistryPath(); }},
        {"XDG_DATA_HOME", "the per-user program folder", false,
         [](const std::string&) {
             return findProgramFolder(QStringLiteral("/nonexistent/bin/")).toStdString();
         }},
        {"HOME", "the per-user program folder", true,
         [](const std::string&) {
             return findProgramFolder(QStringLiteral("/nonexistent/bin/")).toStdString();
         }},
        {"KALVENO_PROGRAM_FOLDER", "the program folder", false,
         [](const std::string& start) { return findProgramFolder(q(start + "/")).toStdString(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + " for " + c.reader);
        if (c.asNobody && !test::runningAsRoot()) continue;
        const StartFolder start(c.asNobody);
        const bool saving = std::string(c.reader).starts_with("a save");
        if (saving) prepareLockedFile(start.path());
        const std::string answer = test::answerInChild([&] {
            start.enter();
            // HOME's own cases keep no home but the relative one.
            ::setenv(c.variable, "rel", 1);
            if (c.asNobody && !test::becomeNobody()) return std::string("(not nobody)");
            return c.answer(start.path());
        });
        EXPECT_TRUE(answer.empty() || answer.starts_with('/')) << answer;
        EXPECT_FALSE(answer.starts_with(start.file("rel"))) << answer;
        EXPECT_TRUE(start.relativeFolderEmpty());
        if (saving) ::chmod(start.file("locked").c_str(), 0755);
    }
}

// The runtime folder the toolkit takes and the folder for temporary files, as the program's
// children see them after start-up.
std::string foldersSeenByAChild() {
    FILE* child = ::popen("printf '%s|%s' \"$TMPDIR\" \"$XDG_RUNTIME_DIR\"", "r");
    if (!child) return "(no child)";
    std::string seen;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, child)) > 0;) seen.append(chunk, n);
    ::pclose(child);
    return seen;
}

// The names at "/" the toolkit would make its runtime folder under.
std::vector<std::string> runtimeFoldersAtTheRoot() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("/")) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("runtime-") || name.starts_with("kalveno-")) names.push_back(name);
    }
    return names;
}

// With no runtime folder named and a $TMPDIR that names no usable folder, as root and as an
// ordinary user: the toolkit's runtime folder is a private folder in the folder for temporary
// files that start-up chose ("/tmp" here), which the program's children are given too, and it
// goes when the program ends; nothing is made at "/" or in the folder the program started in.
TEST(TemporaryEnvironment, WithoutARuntimeFolderNothingIsMadeAtTheRoot) {
    const std::vector<std::string> atTheRoot = runtimeFoldersAtTheRoot();
    for (const bool asNobody : {false, true}) {
        if (asNobody && !test::runningAsRoot()) continue;
        const StartFolder start(asNobody);
        test::writeFile(start.file("a-file"), "x");
        for (const std::string& tmpdir :
             {start.file("missing"), start.file("a-file"), std::string("rel"), std::string()}) {
            SCOPED_TRACE((asNobody ? "as nobody, TMPDIR=" : "TMPDIR=") + tmpdir);
            const std::string answer = test::answerInChild([&] {
                start.enter();
                ::setenv("TMPDIR", tmpdir.c_str(), 1);
                if (asNobody && !test::becomeNobody()) return std::string("(not nobody)");
                std::string runtime;
                std::string seen;
                {
                    const TemporaryEnvironment environment;
                    runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                                  .toStdString();
                    seen = foldersSeenByAChild();
                    struct stat st {};
                    if (::stat(runtime.c_str(), &st) != 0 || (st.st_mode & 0777) != 0700)
                        return "(no private runtime folder) " + runtime;
                }
                const bool gone = !std::filesystem::exists(runtime);
                return runtime + ' ' + seen + (gone ? " gone" : " left");
            });
            EXPECT_TRUE(answer.starts_with("/tmp/kalveno-runtime-")) << answer;
            const std::string runtime = answer.substr(0, answer.find(' '));
            EXPECT_EQ(answer, runtime + " /tmp|" + runtime + " gone");
            EXPECT_TRUE(start.relativeFolderEmpty());
        }
    }
    EXPECT_EQ(runtimeFoldersAtTheRoot(), atTheRoot);
}

// A runtime folder named that the toolkit takes (the user's own, for the user alone) is kept;
// any other is replaced by one of the program's own.
TEST(TemporaryEnvironment, ARuntimeFolderIsReplacedOnlyWhereTheToolkitWouldRefuseIt) {
    TempDir dir;
    struct Case {
        const char* name;
        mode_t mode;
        bool others;
        bool kept;
        bool file = false;
    };
    std::vector<Case> cases = {
        {"own", 0700, false, true},
        {"readable by others", 0755, false, false},
        {"readable by the group", 0750, false, false},
        {"missing", 0, false, false},
        {"a file", 0700, false, false, true},
    };
    if (test::runningAsRoot()) cases.push_back({"nobody's", 0700, true, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir.file(c.name);
        if (c.mode != 0) {
            if (c.file)
                test::writeFile(folder, "x");
            else
                std::filesystem::create_directory(folder);
            ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
            if (c.others) {
                ASSERT_EQ(::chown(folder.c_str(), test::kNobody, test::kNobody), 0);
            }
        }
        const std::string answer = test::answerInChild([&] {
            ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
            const TemporaryEnvironment environment;
            return qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString();
        });
        if (c.kept)
            EXPECT_EQ(answer, folder);
        else
            EXPECT_TRUE(answer.find("/kalveno-runtime-") != std::string::npos) << answer;
    }
}

}  // namespace
}  // namespace kalv::app
