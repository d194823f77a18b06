// Whether a file holds a whole worksheet data file: what File Open needs to know before it tells
// the user to take back a copy that a save which did not end left of the file.
#pragma once

#include <QString>

namespace kalv::app {

// True when the file holds everything the writer always writes: every line ended, the five
// header lines of a current data file (version 4) of one of the twenty applications, and each of
// that application's key lines in its place (a file of minor version 0 to 2 lacks the lines
// added since). What follows them, and each line's value, are not judged. False for a file that
// cannot be read.
bool HoldsWholeDataFile(const QString& path);

}  // namespace kalv::app
