// The three folders the program works with.
//
// ProgramFolder holds the data files, the settings files and the run reports. It is the
// executable's own folder when that folder is writable (the build tree, an unpacked copy),
// otherwise $XDG_DATA_HOME/kalveno/ (default ~/.local/share/kalveno/), created at start-up and
// given copies of the shipped data files it lacks. $KALVENO_PROGRAM_FOLDER overrides both.
// SystemFolder holds "FileLoc.txt": $XDG_CONFIG_HOME/kalveno/ (default ~/.config/kalveno/).
// DataFolder starts as the current folder. Every folder text ends in "/". A folder variable
// counts only when it is an absolute path; any other value is taken as unset.
#pragma once

#include <QString>
#include <QStringList>

namespace kalv::app {

// The program file whose presence marks a program folder.
inline const QString kProgramFileName = QStringLiteral("KALVENO4");
// The data files shipped beside the executable.
QStringList shippedDataFiles();

// The folder with "/" appended unless it already ends with one.
QString withTrailingSlash(const QString& folder);

// The folder of the running executable, ending in "/".
QString executableFolder();
// The folder of the data files shipped with the program: the executable's, once start-up has
// set it; empty before. Runs turn to its model tables where the program folder holds none.
QString& ShippedFolder();
QString findProgramFolder(const QString& executableFolder);
// "/" when neither $XDG_CONFIG_HOME nor $HOME is set.
QString findSystemFolder();
// Copies the shipped data files that the program folder lacks from the executable's folder.
void copyShippedDataFiles(const QString& executableFolder, const QString& programFolder);

// Whether the folder holds the program: its program file, or it is the program folder that
// start-up chose in place of the executable's own ($KALVENO_PROGRAM_FOLDER, or the per-user
// folder when the executable's folder is not writable). Raises the error
// that opening the program file in that folder gives (53 no such file, 76 no such folder).
void checkProgramFolder(const QString& folder);

}  // namespace kalv::app
