#include "run/process_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_file.h"
#include "run/folder_removal.h"
#include "run/temporary_folders.h"

namespace kalv::app {

namespace {

constexpr std::string_view kFolderPrefix = "kalveno-";
// The kinds of folder a process of the program makes, each removed once its process is gone.
constexpr std::string_view kFolderKinds[] = {"run-", "batch-", "runtime-"};
constexpr qsizetype kUniqueLength = 6;

// The process number in the name of a process's folder, "kalveno-KIND-PID-XXXXXX"; 0 for any
// other name.
pid_t folderOwner(std::string_view name) {
    if (!name.starts_with(kFolderPrefix)) return 0;
    name.remove_prefix(kFolderPrefix.size());
    for (const std::string_view kind : kFolderKinds) {
        if (!name.starts_with(kind)) continue;
        name.remove_prefix(kind.size());
        const std::size_t dash = name.find('-');
        if (dash == 0 || dash > 9 || dash == std::string_view::npos ||
            name.size() != dash + 1 + kUniqueLength ||
            name.substr(0, dash).find_first_not_of("0123456789") != std::string_view::npos)
            return 0;
        return pid_t(std::stol(std::string(name.substr(0, dash))));
    }
    return 0;
}

bool processIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// The names in the folder open at `parent` of process folders whose process is gone.
std::vector<std::string> foldersOfDeadProcesses(int parent) {
    std::vector<std::string> names;
    const int listed = ::openat(parent, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir) {
        if (listed >= 0) ::close(listed);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = folderOwner(entry->d_name);
        if (owner > 0 && owner != ::getpid() && processIsGone(owner))
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

// Removes the process folders in the folder open at `parent` that a process of the user's own
// left when it died: the folder's process no longer runs and no process holds its lock. Another
// user's folder, and a folder of a live process (in this system or another sharing the folder),
// stay. Each is checked and removed through its own descriptor.
void removeFoldersOfDeadProcesses(int parent) {
    for (const std::string& name : foldersOfDeadProcesses(parent)) {
        const OwnedFd folder = OpenOwnFolderAt(parent, name.c_str());
        if (folder.get() >= 0 && ::flock(folder.get(), LOCK_EX | LOCK_NB) == 0)
            RemoveFolder(parent, name.c_str(), folder.get());
    }
}

// Makes a new folder "STEM" and six letters or digits, readable by the user alone, in the folder
// open at `parent`: its name, or nothing with errno set.
std::optional<QByteArray> makeUniqueFolder(int parent, const QByteArray& stem) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = stem;
        for (qsizetype i = 0; i < kUniqueLength; ++i)
            name += kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))];
        if (::mkdirat(parent, name.constData(), 0700) == 0) return name;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

ProcessFolder::ProcessFolder(const char* kind, const QStringList& parents) {
    const QByteArray stem =
        QByteArray("kalveno-") + kind + '-' + QByteArray::number(::getpid()) + '-';
    ReportWriteFailure failure;
    QStringList tried;
    for (const QString& parent : parents) {
        failure.file = parent + u'/' + QFile::decodeName(stem) + QStringLiteral("XXXXXX");
        QString why;
        OwnedFd parentFolder = OpenTemporaryFolder(parent, why);
        std::optional<QByteArray> made;
        if (parentFolder.get() >= 0) {
            removeFoldersOfDeadProcesses(parentFolder.get());
            made = makeUniqueFolder(parentFolder.get(), stem);
        }
        if (!made) {
            failure.error = errno;
            if (parentFolder.get() >= 0) why = failure.reason();
            tried << QStringLiteral("\"%1\" (%2)").arg(parent, why);
            continue;
        }
        path_ = parent + u'/' + QFile::decodeName(*made);
        OwnedFd folder(::openat(parentFolder.get(), made->constData(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folder.get() >= 0 && ::flock(folder.get(), LOCK_EX) == 0) {
            name_ = *made;
            parent_ = std::move(parentFolder);
            folder_ = std::move(folder);
            return;
        }
        failure = {path_, errno, {}};
        ::unlinkat(parentFolder.get(), made->constData(), AT_REMOVEDIR);
        throw failure;
    }
    const std::optional<QString> tmpdir = TemporaryFolderVariable();
    failure.detail =
        QStringLiteral("No folder for temporary files took the %1's folder (TMPDIR is %2): %3")
            .arg(QLatin1String(kind), tmpdir ? u'"' + *tmpdir + u'"' : QStringLiteral("not set"),
                 tried.join(QStringLiteral(", ")));
    throw failure;
}

ProcessFolder::~ProcessFolder() {
    if (folder_.get() >= 0) RemoveFolder(parent_.get(), name_.constData(), folder_.get());
}

std::optional<QByteArray> ProcessFolder::read(const QString& name) const {
    if (!holds(name)) return std::nullopt;
    return readWholeFileIn(folder_.get(), name);
}

bool ProcessFolder::holds(const QString& name) const {
    struct stat st {};
    return ::fstatat(folder_.get(), QFile::encodeName(name).constData(), &st,
                     AT_SYMLINK_NOFOLLOW) == 0;
}

void ProcessFolder::remove(const QString& name) const {
    ::unlinkat(folder_.get(), QFile::encodeName(name).constData(), 0);
}

}  // namespace kalv::app
