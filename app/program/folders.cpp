#include "program/folders.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "common/environment_folders.h"
#include "common/run_error.h"
#include "common/save/safe_save.h"
#include "common/save/write_target.h"
#include "common/text_file.h"

namespace kalv::app {

namespace {

// The program folder that the last findProgramFolder call chose in place of the executable's
// own (the override or the per-user folder); empty when it chose the executable's folder.
QString& chosenUserProgramFolder() {
    static QString folder;
    return folder;
}

}  // namespace

QStringList shippedDataFiles() {
    return {QStringLiteral("MLTQMA.csv"), QStringLiteral("qtables.txt")};
}

QString withTrailingSlash(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString executableFolder() {
    return withTrailingSlash(
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath());
}

QString& ShippedFolder() {
    static QString folder;
    return folder;
}

QString findProgramFolder(const QString& exeFolder) {
    QString& chosen = chosenUserProgramFolder();
    chosen.clear();
    const QString overridden = EnvironmentFolder("KALVENO_PROGRAM_FOLDER");
    if (!overridden.isEmpty()) return chosen = withTrailingSlash(overridden);
    if (::access(QFile::encodeName(exeFolder).constData(), W_OK) == 0)
        return withTrailingSlash(exeFolder);
    QString base = EnvironmentFolder("XDG_DATA_HOME");
    if (base.isEmpty()) base = EnvironmentFolder("HOME") + QStringLiteral("/.local/share");
    const QString folder = withTrailingSlash(base) + QStringLiteral("kalveno/");
    MakeMissingFolders(folder);
    return chosen = folder;
}

QString findSystemFolder() {
    QString base = EnvironmentFolder("XDG_CONFIG_HOME");
    if (base.isEmpty()) {
        const QString home = EnvironmentFolder("HOME");
        if (home.isEmpty()) return QStringLiteral("/");
        base = home + QStringLiteral("/.config");
    }
    return withTrailingSlash(base) + QStringLiteral("kalveno/");
}

void copyShippedDataFiles(const QString& exeFolder, const QString& programFolder) {
    if (QFileInfo(exeFolder) == QFileInfo(programFolder)) return;
    for (const QString& name : shippedDataFiles()) {
        const QString target = programFolder + name;
        if (QFileInfo::exists(target) || !QFileInfo::exists(exeFolder + name)) continue;
        // Read as the runs read the shipped copy, only where no one else could have written
        // it: a copy would be the user's own, and trusted as such. Made as the system's own
        // files are, writable by the user alone whatever the umask, so that the runs take it;
        // a file that cannot be copied is missed as a file that was never shipped.
        try {
            const OwnFileRead shipped = readOwnFileUnlessRefused(exeFolder + name);
            if (!shipped.refusal) writeOwnWholeFile(target, shipped.bytes);
        } catch (const RunError&) {
        }
    }
}

void checkProgramFolder(const QString& folder) {
    // An empty folder would name the program file in whatever the current folder is.
    if (folder.isEmpty()) raiseError(err::FileNotFound);
    if (!chosenUserProgramFolder().isEmpty() &&
        withTrailingSlash(folder) == chosenUserProgramFolder() && QFileInfo(folder).isDir())
        return;
    checkReadable(folder + kProgramFileName);
}

}  // namespace kalv::app
