#include "file_kept.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <utility>

#include "common/run_error.h"
#include "common/save/safe_save.h"
#include "kalv/platform/owned_fd.h"
#include "kalv/platform/write_target.h"

namespace kalv::sheet {

FileKept::FileKept(QString path) : path_(std::move(path)) {
    const std::string name = QFile::encodeName(path_).toStdString();
    const paths::Opened opened = paths::OpenOwnRegularForReading(name);
    if (!opened.ok()) {
        absent_ = opened.error == ENOENT;
        if (absent_) folder_ = paths::WalkToName(name, paths::LastLink::Keep);
        return;
    }
    char chunk[4096];
    ssize_t n = 0;
    while ((n = ::read(opened.fd.get(), chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) bytes_.append(chunk, n);
    kept_ = n == 0;
}

FileKept::~FileKept() {
    if (absent_) {
        removeMade();
        return;
    }
    if (!kept_) return;
    // Written back as the program writes its own settings, never into a file another user put
    // in its place meanwhile; a list that cannot be written back stays as the check left it.
    try {
        app::writeOwnWholeFile(path_, bytes_);
    } catch (const app::RunError&) {
    }
}

void FileKept::removeMade() const {
    // By the folder's descriptor, not by the path: another user who may rename entries on the
    // way could have swapped a folder of it for a link to one of the user's own folders.
    if (!folder_.ok() || folder_.name.empty()) return;
    const int folder = folder_.folder.get();
    struct stat made {};
    if (::fstatat(folder, folder_.name.c_str(), &made, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(made.st_mode) && made.st_uid == ::geteuid())
        ::unlinkat(folder, folder_.name.c_str(), 0);
}

}  // namespace kalv::sheet
