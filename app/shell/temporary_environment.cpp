#include "shell/temporary_environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "common/environment_folders.h"
#include "run/temporary_folders.h"

namespace kalv::app {

namespace {

// Whether $XDG_RUNTIME_DIR names a runtime folder the toolkit takes: an absolute path to a
// folder of the user's own that only the user may enter.
bool runtimeFolderServes() {
    const QString folder = EnvironmentFolder("XDG_RUNTIME_DIR");
    struct stat st {};
    return !folder.isEmpty() && ::stat(QFile::encodeName(folder).constData(), &st) == 0 &&
           S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700;
}

}  // namespace

TemporaryEnvironment::TemporaryEnvironment() {
    const QString chosen = FirstServingTemporaryFolder();
    // Where none serves, the toolkit is given a $TMPDIR under which nothing can ever be made,
    // since it makes its folders in whatever $TMPDIR leads to: in a folder that others may swap
    // names in, or, where $TMPDIR names no folder, at the root of the disk. A refusal still
    // names the folder the user named (TemporaryFolderVariable).
    if (!chosen.isEmpty())
        qputenv("TMPDIR", QFile::encodeName(chosen));
    else
        StandInForTemporaryFolderVariable("/dev/null");
    if (runtimeFolderServes()) return;
    qunsetenv("XDG_RUNTIME_DIR");
    if (chosen.isEmpty()) return;
    try {
        runtime_.emplace("runtime", QStringList{chosen});
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_->path()));
    } catch (const ReportWriteFailure&) {
        // The toolkit then makes its own runtime folder in the folder for temporary files.
    }
}

}  // namespace kalv::app
