// The settings files, the recent-file list and the main window's stored position.
//
// "ColorSet.txt" (program folder): protected-cell colour, input-cell colour.
// "OptionSet.txt" (program folder): MaximizeWorksheets, MaximizeDescriptions, MaximizeOutput,
//   PrintWithoutShading, NoStartupHelp, ColumnWidthScale, PctShowDocOutput; an older layout
//   has no NoStartupHelp line.
// "FileLoc.txt" (system folder): program folder, data folder.
// "LastFourFiles.txt" (program folder): up to four pairs of path and display label, newest
//   first.
// One value a line, lines ending in CR LF; numbers as " 100 ". A text that would not read back
// whole (a path holding a comma, for one) is written in double quotes. The two files that hold
// paths are UTF-8 (a line that is not valid UTF-8 reads as Windows-1252, as they were once
// written); the colour and option files are Windows-1252. A file longer than any settings file
// can be is refused with its reader's message.
//
// A missing file, or a missing folder, leaves the defaults. A value that is not a usable number
// (text, a colour outside 0 to 16777215) or lies outside what the Options dialog accepts (a
// choice other than 0 or 1, a column scale outside 75 to 250, a percent outside 15 to 100)
// leaves that setting at its default and the reader goes on with the next value; two equal
// colours leave both at their defaults.
#pragma once

#include <QString>
#include <cstdint>

namespace kalv::reg {
class Registry;
}

namespace kalv::app {

inline const QString kColorSetFile = QStringLiteral("ColorSet.txt");
inline const QString kOptionSetFile = QStringLiteral("OptionSet.txt");
inline const QString kFileLocFile = QStringLiteral("FileLoc.txt");
inline const QString kRecentFilesFile = QStringLiteral("LastFourFiles.txt");

// Readers, called once each in this order by the main window's load.
void LoadFileLocations();
void LoadColorSettings();
void LoadOptionSettings();
void LoadRecentFiles();

// Puts the path first on the recent-file list and rewrites "LastFourFiles.txt".
void UpdateRecentFiles(const QString& path);
// What the message of a list that could not be rewritten says was being done, its opening line:
// the program's own words unless replaced (empty: back to them). A tool that opens files as
// File > Open does, and puts the list back as it was, says what it was doing in its own.
void SetRecentFilesSaveAction(const QString& openingLine);
// The display label of a recent path: a path longer than 25 characters with more than three
// "/" is shortened to its start up to the second "/", " ... " and its last "/" onwards.
QString RecentFileLabel(const QString& path);

// Writers of the three settings files from the globals (the Options dialog calls them after
// limiting the values); they raise the file's run-time error when it cannot be written.
void WriteColorSettings();
void WriteOptionSettings();
void WriteFileLocations();

// The main window's position and size in twips under the user's registry section.
struct WindowPosition {
    double left = 1000;
    double top = 1000;
    double width = 6500;
    double height = 6500;
};
inline const char* const kSettingsKey = "KALVENO4\\Settings";
// A value that is missing or not a number gives its default.
WindowPosition readWindowPosition(kalv::reg::Registry& registry);
void writeWindowPosition(kalv::reg::Registry& registry, const WindowPosition& position);

}  // namespace kalv::app
