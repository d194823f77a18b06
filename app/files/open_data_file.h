// File Open: a worksheet data file becomes a new worksheet of its application, filled from the
// file's key lines; any other file goes to the import of earlier-version input files.
#pragma once

#include <QString>
#include <functional>

#include "worksheet/worksheet.h"

namespace kalv::app {

// The File menu's Open command (also the toolbar's Open and the recent-file items, which set
// RecentFileToOpen first). Every run-time error ends in File Open's error report.
void OpenDataFile();

// Whether a save of the worksheet over the file may go on: where the save would remove a copy of
// the file that a save which did not end left (one of the user's own) and the file does not hold
// what that copy holds, whether or not File Open names it, the user is asked first, told what
// each copy the save removes is, and where the answer is No, that nothing was saved; true where
// there is nothing to ask.
bool CopyOfUnfinishedSaveMayGo(const QString& path);

// The import of an earlier-version file, entered with the data input open after the first
// line, `firstLine` holding that line; it closes the input. Installed by the import.
using OldFormatImport = std::function<void(QString& firstLine, const QString& dateText)>;
void SetOldFormatImport(OldFormatImport import);

// Reads the application's key lines (the input positioned after line 5) into the new
// worksheet: cells, combo members, their labels and the layout the choices draw.
void ReadWorksheetKeyLines(Worksheet& ws, const QString& application, int minorVersion);

// The application code File Open puts back into ComboCode after reading; 0 for ICM and UNABR.
int RestoredComboCode(const QString& application);

// Keeps a worksheet's combo handling off (ComboCode 0) while a reader fills its cells, and
// gives it back its code however the reading ends: a worksheet that a failed read leaves open
// keeps working choice cells, so that what they show is what a save writes.
class ComboHandlingHeld {
  public:
    ComboHandlingHeld(Worksheet& ws, int code) : ws_(ws), code_(code) { ws_.ComboCode = 0; }
    ~ComboHandlingHeld() { ws_.ComboCode = code_; }
    ComboHandlingHeld(const ComboHandlingHeld&) = delete;
    ComboHandlingHeld& operator=(const ComboHandlingHeld&) = delete;

  private:
    Worksheet& ws_;
    int code_;
};

// What the readers draw that a combo choice would otherwise draw; called after each key line
// (file line number, from 6) with the value just read.
struct KeyLineRead {
    int line = 0;
    QString text;            // a text or code line's value, trimmed
    std::int32_t count = 0;  // values of a list line
};
void DrawAfterKeyLine(Worksheet& ws, const QString& application, const KeyLineRead& read);
// After the last key line.
void DrawAfterKeyLines(Worksheet& ws, const QString& application);

}  // namespace kalv::app
