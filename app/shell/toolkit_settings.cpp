#include "shell/toolkit_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSettings>

#include "kalv/platform/other_writers.h"
#include "kalv/platform/path_walk.h"
#include "program/folders.h"

namespace kalv::app {

namespace {

// Whether the folder open at `fd` is one the program may keep settings in: the user's own or
// root's, written by no other user (a group of its owner's alone is its owner's), on a disk that
// records who owns its files.
bool keepsSettings(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) &&
           (st.st_uid == ::geteuid() || st.st_uid == 0) &&
           paths::OtherWritersOf(fd, st) == paths::OtherWriters::None && paths::RecordsOwners(fd);
}

}  // namespace

ToolkitSettingsPlace::ToolkitSettingsPlace() {
    // A place where nothing can be read or made: no file can lie under a device.
    QString place = QStringLiteral("/dev/null");
    const QString folder = findSystemFolder();
    // "/" stands for no settings folder at all (no home).
    if (folder != QStringLiteral("/")) {
        paths::Walked walked = paths::WalkToFolder(QFile::encodeName(folder).toStdString(),
                                                   paths::LastLink::Follow, true, 0700);
        if (walked.ok() && keepsSettings(walked.folder.get())) {
            folder_ = std::move(walked.folder);
            place = QStringLiteral("/proc/self/fd/") + QString::number(folder_.get());
        }
    }
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, place);
}

}  // namespace kalv::app
