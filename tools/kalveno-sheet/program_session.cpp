#include "program_session.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "applications/worksheet_dump.h"
#include "common/run_error.h"
#include "common/save/safe_save.h"
#include "files/open_data_file.h"
#include "files/save_commands.h"
#include "kalv/platform/owned_fd.h"
#include "kalv/platform/write_target.h"
#include "run/run_command.h"
#include "program/globals.h"
#include "shell/main_window.h"
#include "program/settings.h"
#include "shell/startup.h"
#include "worksheet/frm_ss.h"

namespace kalv::sheet {

namespace {

// Keeps a file's content and puts it back when it goes out of scope: a check of a data file
// must not change the user's list of recent files. Only a regular file is kept: anything else
// under the name (a pipe, which another user may have put there, would keep the read waiting)
// is left as it is.
class FileKept {
  public:
    explicit FileKept(QString path) : path_(std::move(path)) {
        const OwnedFd fd = paths::OpenRegularForReading(QFile::encodeName(path_).toStdString());
        if (fd.get() < 0) {
            absent_ = errno == ENOENT;
            return;
        }
        char chunk[4096];
        ssize_t n = 0;
        while ((n = ::read(fd.get(), chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0) bytes_.append(chunk, n);
        kept_ = n == 0;
    }
    ~FileKept() {
        if (absent_) {
            QFile::remove(path_);
            return;
        }
        if (!kept_) return;
        // Written back as every file the program writes; a list that cannot be written back
        // stays as the check left it.
        try {
            app::writeWholeFile(path_, bytes_);
        } catch (const app::RunError&) {
        }
    }
    FileKept(const FileKept&) = delete;
    FileKept& operator=(const FileKept&) = delete;

  private:
    QString path_;
    QByteArray bytes_;
    bool absent_ = false;  // no file had the name: the check's list is removed
    bool kept_ = false;    // bytes_ holds the whole file
};

}  // namespace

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
    app::globals().MainForm = nullptr;
    // Deleting the windows skips the save on closing, which would ask about every worksheet.
    delete main_;
}

app::frmSS* ProgramSession::open(const QString& path) {
    const app::Globals& g = app::globals();
    const FileKept recentFiles(g.ProgramFolder + app::kRecentFilesFile);
    earlierVersionFile_ = false;
    dialogs_.choose({QFileInfo(path).absoluteFilePath()});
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
