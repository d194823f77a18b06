#include "program_session.h"

#include <QFileInfo>

#include "applications/worksheet_dump.h"
#include "file_kept.h"
#include "files/open_data_file.h"
#include "files/save_commands.h"
#include "run/run_command.h"
#include "program/globals.h"
#include "shell/main_window.h"
#include "program/settings.h"
#include "shell/startup.h"
#include "worksheet/frm_ss.h"

namespace kalv::sheet {

ProgramSession::ProgramSession() {
    main_ = app::LoadProgram();
    // Shown on the offscreen platform only, so that the worksheet File > Open creates becomes
    // the active child, as on a screen.
    main_->show();
    // An earlier-version file would need its application chosen in a window.
    app::SetOldFormatImport([this](QString&, const QString&) { earlierVersionFile_ = true; });
}

ProgramSession::~ProgramSession() {
    app::SetOldFormatImport({});
    app::SetRecentFilesSaveAction({});
    app::globals().MainForm = nullptr;
    // Deleting the windows skips the save on closing, which would ask about every worksheet.
    delete main_;
}

app::frmSS* ProgramSession::open(const QString& path) {
    const app::Globals& g = app::globals();
    const FileKept recentFiles(g.ProgramFolder + app::kRecentFilesFile);
    earlierVersionFile_ = false;
    const QString file = QFileInfo(path).absoluteFilePath();
    // File > Open puts the file first on the list of recent files, which the tool then puts back
    // as it was: a list that cannot be written is said as that step.
    app::SetRecentFilesSaveAction(
        QStringLiteral("kalveno-sheet was opening %1 as File > Open does, which puts it first on "
                       "the list of most recently used files (the tool then puts the list back "
                       "as it was),")
            .arg(file));
    dialogs_.choose({file});
    app::frmSS* before = app::ActiveWorksheet();
    app::OpenDataFile();
    app::frmSS* after = app::ActiveWorksheet();
    return after == before ? nullptr : after;
}

void ProgramSession::run(app::frmSS& ws) { app::RunWorksheetCommand(ws); }

QStringList ProgramSession::messages() const {
    QStringList prompts;
    for (const QString& prompt : boxes_.prompts()) prompts << prompt;
    return prompts;
}

QByteArray WorksheetAndReport(const app::frmSS& ws) {
    QByteArray out = app::WorksheetJson(ws);
    out += "REPORT\n";
    out += ws.DocStyleOutput.Text.Get().toUtf8();
    return out;
}

}  // namespace kalv::sheet
