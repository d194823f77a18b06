/*
 * Binds the File menu's Save, Save As, Close and Save All commands, and the question a worksheet
 * asks as it closes. Save writes the active worksheet under its own name after a Yes, and sends an
 * untitled one to Save As. Save As takes a name from the file dialog, refuses the reserved name
 * and names already on the active file list, writes the file, then moves the worksheet's entry on
 * the active file list and the recent files. Save All saves and closes worksheets one by one.
 * Closing runs QueryUnloadWorksheet, which a static initializer installs. SaveAllFlag is shared:
 * Save As sets it, and clears it only on success.
 */
#include "files/save_commands.h"

#include <QFileInfo>
#include <QMdiSubWindow>

#include "applications/template_frame.h"
#include "common/file_dialog.h"
#include "common/message_box.h"
#include "common/run_error.h"
#include "files/data_file_writer.h"
#include "files/line_parsers.h"
#include "program/commands.h"
#include "program/globals.h"
#include "program/program_window.h"
#include "worksheet/open_files.h"
#include "program/settings.h"

namespace kalv::app {

KALV_BIND_COMMAND(SaveWorksheet, SaveWorksheet);
KALV_BIND_COMMAND(mnuFileSaveAs, SaveWorksheetAs);
KALV_BIND_COMMAND(mnuFileClose, CloseWorksheet);
KALV_BIND_COMMAND(mnuFileSaveAll, SaveAndCloseAllWorksheets);

namespace {

// Shown where a chosen name is refused; kUntitledOnSave is shown where Save finds the worksheet
// still untitled.
const QString kReservedName = QStringLiteral(
    "The name \"Untitled.KVL\" is reserved for files which have not been given a name.  Please "
    "select another name.");
const QString kUntitledOnSave = QStringLiteral(
    "The file name \"Untitled.KVL\" is reserved for files which have not been assigned a name.  "
    "Please select another name.");
const QString kSaveFilter = QStringLiteral("KALVENO files (*.kvl)|*.kvl|All Files (*.*)|*.*");
const QString kSaveTitle = QStringLiteral("Please select a file name for your worksheet.");

QString alreadyOpen(const QString& path) {
    return QStringLiteral("A worksheet with the file name ") + path +
           QStringLiteral(
               " is already open.  This worksheet was not saved.  To save this worksheet, either "
               "close the other worksheet first, or select another file name.");
}

// Ends a cell edit in progress.
void commitEdit(Worksheet& ws) {
    if (ws.SS.Rows() < 1 || ws.SS.Cols() < 2) return;
    ws.SS.SetRow(0);
    ws.SS.SetCol(1);
}

// Entries 1 to kActiveFileEntries are compared as exact strings.
bool onActiveFileList(const QString& path) {
    const Globals& g = globals();
    for (int i = 1; i <= kActiveFileEntries; ++i)
        if (g.ActiveFileList[std::size_t(i)] == path) return true;
    return false;
}

FileDialogRequest saveRequest(const QString& proposed) {
    const Globals& g = globals();
    FileDialogRequest r;
    r.kind = FileDialogRequest::Kind::Save;
    // Cancelling the dialog raises a RunError, which callers catch as err::DialogCancelled.
    // initDir is left at its default while DataFolder is empty.
    r.cancelError = true;
    if (!g.DataFolder.isEmpty()) r.initDir = g.DataFolder;
    r.title = kSaveTitle;
    r.flags = OverwritePrompt | PathMustExist;
    r.filter = kSaveFilter;
    r.fileName = proposed;
    r.filterIndex = 1;
    return r;
}

// For example, "/data/pop.kvl" gives "/data/".
QString folderOf(const QString& path) { return QFileInfo(path).absolutePath() + u'/'; }

void saveAs(frmSS& ws) {
    Globals& g = globals();
    ws.RestoreCode = 0;
    const QString application = WorksheetApplicationName(ws);
    const QString oldName = ws.lblInputString.Get();
    commitEdit(ws);
    const bool oldUntitled = IsUntitledName(oldName);
    // An untitled worksheet holds no entry on the active file list, so it needs a free entry
    // before a name is chosen.
    if (oldUntitled) {
        bool free = false;
        for (int i = 1; i <= kActiveFileEntries; ++i)
            if (g.ActiveFileList[std::size_t(i)].isEmpty()) free = true;
        if (!free) {
            msgBox(
                QStringLiteral("The active file list is limited to 25 file names.  Please close "
                               "unnecessary worksheets and try again."));
            return;
        }
    }
    QString proposed = QStringLiteral("*.KVL");
    if (!oldUntitled) {
        // The proposed name is the text after the last '/' or ':'; for example, "C:/data/pop.kvl"
        // gives "pop.kvl". With neither character, the cut is -1 and the whole name is kept.
        const qsizetype cut = std::max(oldName.lastIndexOf(u'/'), oldName.lastIndexOf(u':'));
        const QString last = oldName.mid(cut + 1);
        if (!last.isEmpty()) proposed = last;
    }
    const FileDialogResult chosen = showFileDialog(saveRequest(proposed));
    const QString newName = chosen.fileName();
    // The folder is remembered before the checks, so a refused name still moves DataFolder.
    g.DataFolder = folderOf(newName);
    if (IsUntitledName(newName)) {
        msgBox(kReservedName);
        return;
    }
    // The worksheet's own name is on the list, so keeping the same name is let through.
    if (newName != oldName && onActiveFileList(newName)) {
        msgBox(alreadyOpen(newName));
        return;
    }
    int result = 0;
    WriteWorksheetFile(ws, newName, application, result);
    // A failed write leaves the name, the lists and SaveAllFlag as they were.
    if (result != 0) return;
    UpdateRecentFiles(newName);
    if (!oldUntitled) {
        g.FileListStatus = 0;
        RemoveFromActiveFileList(oldName);
        if (g.FileListStatus == 1)
            msgBox(QStringLiteral("Error:  Old file name not found on active file list"));
        else if (g.FileListStatus == 2)
            msgBox(QStringLiteral(
                "Error:  Closing a worksheet, but no files names are on active file list"));
    }
    SetWorksheetFileName(ws, newName);
    AddToActiveFileList(newName);
    if (g.FileListStatus != 0)
        msgBox(QStringLiteral("Error while adding file name to active file list."));
    // Clearing the flag tells SaveAndCloseAllWorksheets that the save and rename finished.
    g.SaveAllFlag = 0;
}

}  // namespace

// Returns null when there is no main window or the active child is not a worksheet.
frmSS* ActiveWorksheet() {
    const ProgramWindow* main = globals().MainForm;
    return main ? main->activeChildAs<frmSS>() : nullptr;
}

void SetWorksheetFileName(Worksheet& ws, const QString& path) {
    ws.lblInputString.Set(path);
    // Keeps the first 30 characters of the caption, which include the 24..29 span
    // WorksheetApplicationName reads, so renaming keeps the application name readable.
    ws.Caption.Set(ws.Caption.Get().left(30) + QStringLiteral(" (") + GetFileName(path) +
                   QStringLiteral(")"));
}

QString WorksheetApplicationName(const Worksheet& ws) {
    return TrimBlanks(ws.Caption.Get().mid(24, 6));
}

void SaveWorksheet() {
    unloadForm(Form::frmStartupHelp);
    frmSS* ws = ActiveWorksheet();
    if (!ws) return;
    commitEdit(*ws);
    const QString application = WorksheetApplicationName(*ws);
    const QString path = ws->lblInputString.Get();
    if (IsUntitledName(path)) {
        msgBox(kUntitledOnSave);
        SaveWorksheetAs();
        return;
    }
    if (msgBox(QStringLiteral("Are you sure you want the file ") + path +
                   QStringLiteral(" to be updated with the contents of the current worksheet?"),
               Buttons::YesNo) != Answer::Yes)
        return;
    ws->RestoreCode = 0;
    int result = 0;
    // The result is not looked at here; the save's outcome is not reported any further.
    WriteWorksheetFile(*ws, path, application, result);
}

void SaveWorksheetAs() {
    Globals& g = globals();
    // The flag is set before any step, so a cancel or an error leaves it at 1.
    g.SaveAllFlag = 1;
    unloadForm(Form::frmStartupHelp);
    frmSS* ws = ActiveWorksheet();
    if (!ws) return;
    try {
        saveAs(*ws);
    } catch (const RunError& e) {
        if (e.number() != err::DialogCancelled)
            msgBox(trapMessage(QStringLiteral("Error handler was activated when saving file,"), e));
    }
}

namespace {

// Closes the worksheet's window, which first asks whether to save it; false when it stays open.
bool closeWindow(frmSS& ws) {
    // A worksheet inside an MDI frame is closed through the frame so the frame goes too. close()
    // returns false when the close is refused.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(ws.parentWidget())) return frame->close();
    return ws.close();
}

}  // namespace

void CloseWorksheet() {
    if (frmSS* ws = ActiveWorksheet()) closeWindow(*ws);
}

void SaveAndCloseAllWorksheets() {
    Globals& g = globals();
    g.SaveAllFlag = 0;
    unloadForm(Form::frmStartupHelp);
    // Each pass works on the window that is active then, so closing one moves the loop on to the
    // next.
    while (frmSS* ws = ActiveWorksheet()) {
        commitEdit(*ws);
        ws->RestoreCode = 0;
        const QString application = WorksheetApplicationName(*ws);
        const QString path = ws->lblInputString.Get();
        if (IsUntitledName(path)) {
            msgBox(kUntitledOnSave);
            SaveWorksheetAs();
            // Save As clears the flag only once it has written the worksheet and renamed it.
            if (g.SaveAllFlag != 0) return;
        } else {
            int result = 0;
            WriteWorksheetFile(*ws, path, application, result);
            // Cancel at a notice before the save keeps this worksheet, and the rest, open.
            if (result == err::DialogCancelled) return;
        }
        // A worksheet whose write failed asks on closing; one the user keeps open ends the loop,
        // which would otherwise come back to it for ever (as would a closed window still active).
        if (!closeWindow(*ws) || ActiveWorksheet() == ws) return;
    }
}

// Returns true to keep the worksheet open and false to let it close.
bool QueryUnloadWorksheet(Worksheet& ws) {
    Globals& g = globals();
    QString removedPath;
    bool released = false;
    // A close that is cancelled after the worksheet gave up its comment slot and its entry of
    // the active file list takes both back: the worksheet stays open and keeps its comment.
    auto keepOpen = [&] {
        if (released) entry(g.CommentSlotUsed, ws.FormCommentIndex) = true;
        if (!removedPath.isEmpty()) AddToActiveFileList(removedPath);
        return true;
    };
    try {
        commitEdit(ws);
        QString path = ws.lblInputString.Get();
        const QString application = WorksheetApplicationName(ws);
        const bool untitled = IsUntitledName(path);
        const QString question = untitled
                                     ? QStringLiteral("Do you want to save changes to your ") +
                                           application + QStringLiteral(" worksheet")
                                     : QStringLiteral("Do you want to save changes to ") + path;
        Answer answer = Answer::No;
        // A comment that differs from its saved text counts as an edit; a worksheet with no edit
        // closes without asking.
        if (entry(g.CommentTexts, ws.FormCommentIndex) != ws.FormCommentSave) ws.EditFlag = true;
        if (ws.EditFlag) answer = msgBox(question, Buttons::YesNoCancel);
        // Cancel returns before anything is given up, so nothing needs taking back.
        if (answer == Answer::Cancel) return true;

        entry(g.CommentSlotUsed, ws.FormCommentIndex) = false;
        released = true;
        if (!untitled) {
            g.FileListStatus = 0;
            RemoveFromActiveFileList(path);
            removedPath = path;
            if (g.FileListStatus == 1)
                msgBox(QStringLiteral("Error:  File name not found on active file list"));
            else if (g.FileListStatus == 2)
                msgBox(QStringLiteral(
                    "Error:  Closing a worksheet, but no files names are on active file list"));
        }
        if (answer == Answer::Yes) {
            if (untitled) {
                const FileDialogResult chosen =
                    showFileDialog(saveRequest(QStringLiteral("*.KVL")));
                path = chosen.fileName();
                g.DataFolder = folderOf(path);
            }
            if (IsUntitledName(path)) {
                msgBox(kReservedName);
                return keepOpen();
            }
            // The worksheet's own name was already taken off the list above, so saving over it
            // passes this check.
            if (onActiveFileList(path)) {
                msgBox(alreadyOpen(path));
                return keepOpen();
            }
            QString text;
            if (!BuildWorksheetFileText(ws, application, true, text)) {
                msgBox(kApplicationNameNotValid);
                return keepOpen();
            }
            // A save the user stopped at what was asked before it writes nothing and keeps the
            // window open.
            if (AskBeforeTheSave(ws, application, text, path) == SavedWhole::Cancelled)
                return keepOpen();
            CloseDataInput();
            UpdateRecentFiles(path);
            WriteDataFileText(path, text);
        }
        // The window state is kept in PendingWindowState before the worksheet's own state is set
        // to 1.
        g.PendingWindowState = ws.WindowState.Get();
        ws.WindowState.Set(1);
        return false;
    } catch (const RunError& e) {
        // Cancel and a missing file close nothing and report nothing; every error keeps the
        // worksheet open.
        g.GridCellsText.clear();
        if (e.number() == err::PathFileAccess)
            msgBox(ReadOnlyMessage(e));
        else if (e.number() != err::DialogCancelled && e.number() != err::FileNotFound)
            msgBox(trapMessage(
                QStringLiteral("Error handler was activated while unloading worksheet,"), e));
        return keepOpen();
    }
}

namespace {
const bool kQueryUnloadInstalled = [] {
    // Only the program's own worksheets, open in the main window with a comment slot of their
    // own, have anything to save; a bare worksheet window (tools, tests) just closes.
    frmSS::SetQueryUnload([](frmSS& ws) {
        // The handler is installed once, when the program loads.
        if (!globals().MainForm || ws.FormCommentIndex < 1 || ws.FormCommentIndex > kCommentSlots)
            return false;
        return QueryUnloadWorksheet(ws);
    });
    return true;
}();
}  // namespace

}  // namespace kalv::app
