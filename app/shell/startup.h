// Start-up: every program-wide value gets its starting value, the folders are found, the label
// tables are filled, the main window is created, loaded and shown, and the welcome screen
// follows. Needs a QApplication.
#pragma once

#include <QString>

namespace kalv::app {

class frmMain;

// The program's entry point; returns the main window, shown maximised.
frmMain* Main();
// Start-up up to the main window's load, without showing anything: every program-wide value at
// its starting value, the folders, the label tables, the registered libraries and the loaded
// main window. For the tools that work as the program does without a screen.
frmMain* LoadProgram();

// Registers the library classes that are not registered yet (or whose registered library no
// longer exists, or is a file that does not serve the class) from the libraries lying in the
// folder, by calling their own registration entry. Returns the message that names each
// registered file replaced because it was not the library, and each library whose
// registration failed with the reason (the registry's file, what was found there and what to
// do), unless the registry could not be read, which start-up has said; empty when there was none.
QString registerLibrariesBeside(const QString& folder);

}  // namespace kalv::app
