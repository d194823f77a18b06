// The program without a screen, for checking worksheet data files end to end: start-up as the
// program does it (folders, settings, registered libraries, the loaded main window, never shown
// on a display), File > Open with the file chosen in its dialog, and Run on the worksheet it
// opened. Every message box is answered with its first button and kept, so the caller can say
// what the program would have shown.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

#include "common/file_dialog.h"
#include "common/message_box.h"

namespace kalv::app {
class frmMain;
class frmSS;
}  // namespace kalv::app

namespace kalv::sheet {

class ProgramSession {
  public:
    // Needs a QApplication (on the offscreen platform: nothing is shown).
    ProgramSession();
    ~ProgramSession();
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // File > Open with the file chosen; the worksheet it opened, nullptr when it opened none.
    // A file that is not a worksheet data file of this version, which File > Open would import
    // after asking for its application, opens nothing (see earlierVersionFile). The recent-file
    // list is left as it was.
    app::frmSS* open(const QString& path);
    // Whether the last file opened was refused as an earlier-version input file.
    bool earlierVersionFile() const { return earlierVersionFile_; }
    // The Run command on the worksheet.
    void run(app::frmSS& ws);

    // The prompts of the message boxes shown so far, in order.
    QStringList messages() const;

  private:
    app::RecordedMessageBoxes boxes_;
    app::RecordedFileDialogs dialogs_;
    app::frmMain* main_ = nullptr;
    bool earlierVersionFile_ = false;
};

// The worksheet as `--new` prints it, then a line "REPORT" and the document output's text.
QByteArray WorksheetAndReport(const app::frmSS& ws);

}  // namespace kalv::sheet
