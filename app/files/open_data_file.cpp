#include "files/open_data_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStorageInfo>
#include <algorithm>

#include "applications/catalogue.h"
#include "applications/template_frame.h"
#include "common/file_dialog.h"
#include "common/message_box.h"
#include "common/numbers.h"
#include "common/run_error.h"
#include "common/save/safe_save.h"
#include "files/data_file_keys.h"
#include "files/data_file_writer.h"
#include "files/line_parsers.h"
#include "files/save_commands.h"
#include "files/whole_data_file.h"
#include "program/commands.h"
#include "common/file_dates.h"
#include "kalv/platform/shell_word.h"
#include "program/globals.h"
#include "program/program_window.h"
#include "worksheet/open_files.h"
#include "program/settings.h"
#include "worksheet/frm_ss.h"

namespace kalv::app {

KALV_BIND_COMMAND(OpenDataFile, OpenDataFile);

namespace {

OldFormatImport& oldFormatImport() {
    static OldFormatImport import;
    return import;
}

// What a File Open in progress has claimed: the path it put on the active file list and the
// worksheet it is filling.
struct OpenInProgress {
    QString chosenPath;  // the file chosen to be opened
    QString listedPath;
    QPointer<frmSS> worksheet;
};

OpenInProgress& inProgress() {
    static OpenInProgress claimed;
    return claimed;
}

// After a failed File Open, or one of a file a save may have left cut, the file is no longer
// open: its path leaves the active file list, and the worksheet filled (half, or with what is
// left) becomes untitled, so that no save writes it over the file unless the user chooses that
// name again, and the file, once taken back, opens again as itself.
void releaseOpenedFile() {
    OpenInProgress& claimed = inProgress();
    if (!claimed.listedPath.isEmpty()) RemoveFromActiveFileList(claimed.listedPath);
    if (claimed.worksheet)
        SetWorksheetFileName(*claimed.worksheet, globals().DataFolder + kUntitledName);
    claimed = {};
}

// The value of a single-value line: the trimmed text after the first "=", or the whole line.
QString textEntry() {
    Globals& g = globals();
    g.TmpStr = ReadDataLine();
    const qsizetype eq = g.TmpStr.indexOf(u'=');
    if (eq < 0) return g.TmpStr;
    return TrimBlanks(g.TmpStr.mid(eq + 1));
}

// Header lines 1 and 2: the trimmed text between the first and the second "="; nothing when
// the line holds none.
bool headerValue(QString& value) {
    Globals& g = globals();
    g.TmpStr = ReadDataLine();
    const QStringList parts = g.TmpStr.split(u'=');
    if (parts.size() < 2) return false;
    value = TrimBlanks(parts[1]);
    return true;
}

// Header lines 4 and 5: the trimmed rest after the first "=".
bool restValue(QString& value) {
    Globals& g = globals();
    g.TmpStr = ReadDataLine();
    const qsizetype eq = g.TmpStr.indexOf(u'=');
    if (eq < 0) return false;
    value = TrimBlanks(g.TmpStr.mid(eq + 1));
    return true;
}

// Whether a list's zeros are placed in their cells or leave them empty.
enum class Zeros { Placed, LeftEmpty };

// A list's first `n` numbers down the line's column.
void placeNumbers(Worksheet& ws, const KeyLine& line, std::int32_t n, Zeros zeros) {
    const Globals& g = globals();
    for (int k = 1; k <= n; ++k) {
        const int row = line.row + k - 1;
        // A list longer than the grid never writes past its last row.
        if (row >= ws.SS.Rows()) break;
        const double v = g.KeyNumbers[std::size_t(k)];
        if (v != 0 || zeros == Zeros::Placed) ws.SS.SetNumber(row, line.col, v);
    }
}

std::int32_t listMax(const Worksheet& ws, const KeyLine& line) {
    if (line.kind == KeyKind::ColumnByType && ws.ComboVariableDataType > 2) return line.countLx;
    return line.readMax > 0 ? line.readMax : line.count;
}

bool placed(const Worksheet& ws, const KeyLine& line) {
    if (line.when == ReadWhen::Never) return false;
    if (line.when == ReadWhen::UserModel) return ws.ComboVariableRegion == 0;
    return true;
}

// The value of a line that files of minor version 0 to 2 lack.
QString missingLineValue(const KeyLine& line) {
    if (line.kind != KeyKind::Code) return {};
    return line.label == LabelTable::Choice ? QStringLiteral("1") : QStringLiteral("0");
}

void readKeyLine(Worksheet& ws, const KeyLine& line, int minor, KeyLineRead& read) {
    Globals& g = globals();
    const bool skipped = line.sinceMinor3 && minor < 3;
    switch (line.kind) {
        case KeyKind::Text:
            read.text = skipped ? missingLineValue(line) : textEntry();
            if (placed(ws, line)) ws.SS.SetText(line.row, line.col, read.text);
            break;
        case KeyKind::Code: {
            read.text = skipped ? missingLineValue(line) : textEntry();
            std::int32_t code = CLng(Val(read.text));
            if (line.label == LabelTable::Choice) {
                if (code != 2) code = 1;
                ws.*line.member = code;
                const auto& table = line.member == &Worksheet::ComboVariableE20 ? g.AdultInputNames
                                                                                : g.ChildInputNames;
                ws.SS.SetText(line.labelRow, line.labelCol, entry(table, code));
                break;
            }
            ws.*line.member = code;
            if (line.labelRow >= 0)
                ws.SS.SetText(line.labelRow, line.labelCol, CodeLabel(line.label, code));
            break;
        }
        case KeyKind::IcmNumbers: {
            std::int32_t n = 0;
            QString key;
            ReadKeyNumbers(g.KeyNumbers, n, key);
            read.count = n;
            placeNumbers(ws, line, n, Zeros::Placed);
            break;
        }
        case KeyKind::Column:
        case KeyKind::ColumnByType: {
            std::int32_t n = 0;
            QString key;
            ReadKeyNumbers(g.KeyNumbers, n, key);
            n = std::min(n, listMax(ws, line));
            read.count = n;
            if (placed(ws, line)) placeNumbers(ws, line, n, Zeros::LeftEmpty);
            break;
        }
        case KeyKind::TextColumn: {
            std::int32_t n = 0;
            QString key;
            ReadKeyStrings(g.KeyStrings, n, key);
            n = std::min(n, listMax(ws, line));
            read.count = n;
            for (int k = 1; k <= n; ++k) {
                const QString& s = g.KeyStrings[std::size_t(k)];
                if (!s.isEmpty()) ws.SS.SetText(line.row + k - 1, line.col, s);
            }
            break;
        }
        case KeyKind::BlankColumn: {
            std::int32_t n = 0;
            QString key;
            ReadKeyNumbersBlank(g.KeyNumbers, g.KeyBlanks, n, key);
            n = std::min(n, listMax(ws, line));
            read.count = n;
            for (int k = 1; k <= n; ++k) {
                const int row = line.row + k - 1;
                if (row >= ws.SS.Rows()) break;
                if (!g.KeyBlanks[std::size_t(k)])
                    ws.SS.SetNumber(row, line.col, g.KeyNumbers[std::size_t(k)]);
            }
            break;
        }
    }
}

// A path as one word of a shell command, whatever it holds.
QString shellWord(const QString& path) {
    return QFile::decodeName(paths::ShellQuoted(QFile::encodeName(path).toStdString()).c_str());
}

// Paths as a message lists them: "a", "a" and "b", "a", "b" and "c".
QString quotedList(const QStringList& paths) {
    QString list;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (i > 0) list += i + 1 == paths.size() ? QStringLiteral(" and ") : QStringLiteral(", ");
        list += u'"' + paths[i] + u'"';
    }
    return list;
}

// What File Open says of a whole copy of the file's old contents that a save which did not end
// left (empty when there is none), and whether it tells the user to take the copy back: only
// where the file does not hold a whole data file. A file cut even inside a line may still read,
// so what the file holds is judged, not whether it reads; a file that holds a whole data file
// (a save killed after its last write leaves one) holds a later version than the copy, and
// taking the copy back would lose it.
//
// A file with names in other folders may have been cut by a save through one of those, which
// kept its copy beside that name, where no look from this name finds it: where the file does not
// hold a whole data file, File Open says so and how to find those names.
//
// The user's own copies that the user's next save would remove, and that hold what the file does
// not, are named too, whatever happened to the file since (a later save ended, another user's
// save replaced it): a copy stays known to its owner until the owner lets it go.
struct NoteOfCopy {
    QString text;
    bool takeBack = false;
    bool wholeFile = true;  // the file holds a whole data file
};

// The note on a file that does not hold a whole data file and has `elsewhere` names in other
// folders.
QString noteOfOtherNames(const QString& file, int elsewhere) {
    const QString where = elsewhere > 1
                              ? QStringLiteral(
                                    "The file has %1 other names, in other folders.  A save of "
                                    "it through one of them")
                                    .arg(elsewhere)
                              : QStringLiteral(
                                    "The file has another name, in another folder.  A save of "
                                    "it through that name");
    return where +
           QStringLiteral(
               " that did not end would have kept its whole copy of what the file held "
               "beside that name, not beside this one, named as that name followed by \".old\" and "
               "numbers.  To list the file's names, in a terminal: find %1 -xdev "
               "-samefile %2")
               .arg(shellWord(QStorageInfo(file).rootPath()), shellWord(file));
}

// The note on the user's own copies of saves that did not end, left from before the file was
// saved again; empty when there are none.
QString noteOfEarlierVersions(const QStringList& copies) {
    if (copies.isEmpty()) return {};
    if (copies.size() == 1)
        return QStringLiteral(
                   "An earlier version of this file is kept as \"%1\": a save of yours that did "
                   "not end left it, and the file has been saved since, so it holds newer "
                   "contents.  The copy is kept in case it is wanted; your next save of the file "
                   "asks before removing it.")
            .arg(copies[0]);
    return QStringLiteral(
               "Earlier versions of this file are kept as %1: saves of yours that did not end "
               "left them, and the file has been saved since, so it holds newer contents.  The "
               "copies are kept in case they are wanted; your next save of the file asks before "
               "removing them.")
        .arg(quotedList(copies));
}

// Two notes as one text.
QString joined(const QString& first, const QString& second) {
    if (first.isEmpty()) return second;
    return second.isEmpty() ? first : first + QStringLiteral("  ") + second;
}

NoteOfCopy noteOfWholeCopy(const QString& file) {
    if (file.isEmpty()) return {};
    const auto copy = WholeCopyFromUnfinishedSave(file);
    const int elsewhere = NamesInOtherFolders(file);
    QStringList earlier = CopiesASaveRemoves(file).toName;
    if (copy) earlier.removeAll(copy->path);
    if (!copy && elsewhere == 0 && earlier.isEmpty()) return {};
    const bool whole = HoldsWholeDataFile(file);
    const QString earlierVersions = noteOfEarlierVersions(earlier);
    if (!copy) {
        const QString otherNames =
            whole || elsewhere == 0 ? QString() : noteOfOtherNames(file, elsewhere);
        return {joined(earlierVersions, otherNames), false, whole};
    }
    const QDateTime began = copy->saveBegan.toLocalTime();
    const QString when =
        QStringLiteral("%1 at %2")
            .arg(DateLabel(began.date()), began.time().toString(QStringLiteral("HH:mm:ss")));
    if (whole) {
        const QString note =
            QStringLiteral(
                "An earlier version of this file is kept as \"%1\", which belongs to "
                "user \"%2\": a save of the file that began on %3 did not end and "
                "left it.  The file holds a whole data file and opens as itself; the "
                "copy is only an earlier version of it, kept in case it is wanted.")
                .arg(copy->path, copy->owner, when);
        return {joined(note, earlierVersions), false};
    }
    // Copying the copy's contents over the file works wherever the copy lies and keeps the
    // file's owner and links. A user who may not read the copy is told who may, instead of a
    // command that cannot work.
    const QString takeBack =
        copy->readers.isEmpty()
            ? QStringLiteral(
                  "To take it back, copy the copy's contents over \"%1\" (in a "
                  "terminal: cp -- %2 %3), or open the copy and save it over the file; "
                  "then open the file again.")
                  .arg(file, shellWord(copy->path), shellWord(file))
            : QStringLiteral(
                  "You may not read that copy.  To take it back, %1 may copy its "
                  "contents over \"%2\"; then open the file again.")
                  .arg(copy->readers, file);
    QString text = QStringLiteral(
                       "A save of this file that began on %1 did not end, so the file may hold "
                       "only part of what was saved.  A whole copy of the file as it was "
                       "before that save is kept as \"%2\", which belongs to user \"%3\".  %4")
                       .arg(when, copy->path, copy->owner, takeBack);
    text = joined(text, earlierVersions);
    if (elsewhere > 0) text += QStringLiteral("  ") + noteOfOtherNames(file, elsewhere);
    return {text, true, false};
}

// The note after a blank line, or nothing.
QString withBreak(const QString& note) {
    return note.isEmpty() ? note : QStringLiteral("\n\n") + note;
}

// File Open's error report.
void reportOpenError(const RunError& e) {
    CloseDataInput();
    const QString drive = globals().CurrentInputFile.left(1);
    switch (e.number()) {
        case err::DialogCancelled:
            return;
        case err::FileNotFound:
            msgBox(QStringLiteral("The selected file does not exist. Please select another name."));
            return;
        case err::DiskNotReady:
            msgBox(QStringLiteral("The selected file cannot be opened because disk drive ") +
                   drive +
                   QStringLiteral(": is not ready.  If the disk was removed, please insert it and "
                                  "try again.  If inserting a CD-ROM, please wait a few seconds "
                                  "after inserting the disk so that disk will be ready for "
                                  "reading."));
            return;
        case err::PathNotFound:
            msgBox(QStringLiteral("The selected file was not opened because its path name was not "
                                  "found on drive ") +
                   drive +
                   QStringLiteral(":.  If the file is located on a removable disk, please check "
                                  "that the correct disk was inserted."));
            return;
        default:
            msgBox(trapMessage(QStringLiteral("Error handler was activated when opening new file,"),
                               e) +
                   withBreak(noteOfWholeCopy(inProgress().chosenPath).text));
    }
}

void openDataFile() {
    Globals& g = globals();
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.cancelError = true;
    if (!g.DataFolder.isEmpty()) request.initDir = g.DataFolder;
    request.title = QStringLiteral("Select KALVENO data file");
    request.filter = QStringLiteral(
        "KALVENO files (*.kvl)|*.kvl|KALVENO 3 or QFIVE import files (*.dat)|*.dat|All Files "
        "(*.*)|*.*");
    request.fileName = QStringLiteral("*.KVL");
    request.filterIndex = 1;
    request.flags = HideReadOnly;
    if (g.RecentFileToOpen == 0) {
        const FileDialogResult chosen = showFileDialog(request);
        request.fileName = chosen.fileName();
        g.DataFolder = QFileInfo(request.fileName).absolutePath() + QLatin1Char('/');
    } else {
        request.fileName = entry(g.RecentFiles, g.RecentFileToOpen);
    }
    g.RecentFileToOpen = 0;
    g.CurrentInputFile = request.fileName;
    inProgress().chosenPath = request.fileName;

    QString accessed, dateText;
    GetFileDates(g.CurrentInputFile, accessed, dateText);
    QString comment;
    CloseDataInput();
    OpenDataInput(g.CurrentInputFile);
    // Only a file that opened joins the recent-file list.
    UpdateRecentFiles(g.CurrentInputFile);

    // Version test.
    QString version;
    bool current = headerValue(version) && version.left(10) == QStringLiteral("KALVENO 4.");
    if (!current) {
        g.CurrentInputFile = g.DataFolder + kUntitledName;
        if (oldFormatImport()) {
            oldFormatImport()(g.TmpStr, dateText);
        }
        CloseDataInput();
        return;
    }
    const QString minorText = version.mid(10, 1);
    if (minorText.isEmpty() || !minorText[0].isDigit()) raiseError(err::TypeMismatch);
    const int minor = minorText[0].digitValue();

    // Active file list.
    const QString path = g.CurrentInputFile;
    AddToActiveFileList(path);
    bool listed = false;
    if (g.FileListStatus == 1) {
        msgBox(QStringLiteral(
            "The selected file is already open.  A copy of the data will be retrieved from disk.  "
            "The new worksheet's file name will be the reserved name Untitled.KVL.  Therefore, to "
            "save the data, another name must be chosen."));
        g.CurrentInputFile = g.DataFolder + kUntitledName;
    } else if (g.FileListStatus == 2) {
        msgBox(QStringLiteral(
            "Too many files are already open.  Please close unnecessary worksheets and try "
            "again."));
        CloseDataInput();
        return;
    } else {
        listed = true;
        inProgress().listedPath = path;
    }

    // Header lines 2 to 5.
    QString application;
    headerValue(application);
    QString date;
    if (headerValue(date)) dateText = date;
    restValue(comment);
    comment = DecodeComment(comment);
    g.GridCellsText.clear();
    // The output area's first and last cells keep their blanks: the value starts right after
    // the writer's 20-character key part.
    static const QString gridKey = QString::fromLatin1(kHeaderKeys[4]);
    if (restValue(g.GridCellsText) && g.TmpStr.startsWith(gridKey))
        g.GridCellsText = g.TmpStr.mid(gridKey.size());

    const int code = ApplicationCode(application);
    if (code == 0) {
        msgBox(QStringLiteral("Error:  Application name within file not valid."));
        CloseDataInput();
        if (listed) RemoveFromActiveFileList(path);
        g.GridCellsText.clear();
        return;
    }
    frmSS* ws = BuildWorksheet(code);
    // A worksheet may be refused (no comment slot left); nothing is then filled, and the path
    // that no worksheet holds leaves the active file list again.
    if (!ws) {
        CloseDataInput();
        if (listed) RemoveFromActiveFileList(path);
        g.GridCellsText.clear();
        return;
    }
    inProgress().worksheet = ws;
    {
        const ComboHandlingHeld held(*ws, RestoredComboCode(application));
        ReadWorksheetKeyLines(*ws, application, minor);
    }

    // Tail.
    CloseDataInput();
    entry(g.CommentTexts, ws->FormCommentIndex) = comment;
    ws->FormCommentSave = comment;
    ws->lblFileDate.Set(dateText);
    const QStringList pieces = g.GridCellsText.split(u'\t');
    int j = 0;
    for (int r = ws->StartLowerGrid; r <= ws->SS.Rows() - 1; ++r) {
        for (int c = 0; c <= ws->SS.Cols() - 1; ++c, ++j) {
            ws->SS.SetText(r, c, j < pieces.size() ? pieces[j] : QString());
        }
    }
    g.GridCellsText.clear();
    ws->EditFlag = false;
}

}  // namespace

bool CopyOfUnfinishedSaveMayGo(const QString& path) {
    // Every copy that goes is asked for, whether File Open named it or not (a later save may have
    // made it an earlier version, through another of the file's names or as another user), unless
    // the file holds what each of them holds: then none is lost.
    const CopiesOfDeadSaves dead = CopiesASaveRemoves(path);
    if (dead.notHeldByTheFile.isEmpty()) return true;
    const QStringList& going = dead.paths;
    const auto copy = WholeCopyFromUnfinishedSave(path);
    const bool several = going.size() > 1;
    QString what;
    if (HoldsWholeDataFile(path)) {
        what = QStringLiteral("\"%1\" holds a whole data file.  ").arg(path) +
               (several ? QStringLiteral("Saves of it that did not end left earlier versions "
                                         "of it, kept as %1.")
                        : QStringLiteral("A save of it that did not end left an earlier "
                                         "version of it, kept as %1."))
                   .arg(quotedList(going));
    } else if (!copy || !going.contains(copy->path)) {
        what = (several ? QStringLiteral("Saves of \"%1\" that did not end left copies of what "
                                         "it held before them, kept as %2.")
                        : QStringLiteral("A save of \"%1\" that did not end left a copy of what "
                                         "it held before that save, kept as %2."))
                   .arg(path, quotedList(going));
    } else {
        QStringList others = going;
        others.removeAll(copy->path);
        what = QStringLiteral(
                   "A whole copy of \"%1\" as it was before a save that did not end "
                   "is kept as \"%2\", and the file does not hold it again.")
                   .arg(path, copy->path);
        if (!others.isEmpty())
            what += (others.size() > 1
                         ? QStringLiteral("  Other saves of it that did not end left copies of "
                                          "what it held before them, kept as %1.")
                         : QStringLiteral("  Another save of it that did not end left a copy of "
                                          "what it held before that save, kept as %1."))
                        .arg(quotedList(others));
    }
    const QString theCopies =
        several ? QStringLiteral("these copies") : QStringLiteral("that copy");
    // No is the default: one reflexive Return must not remove the only whole version.
    if (msgBox(what + QStringLiteral("  Saving over the file removes %1.  Save, and let %2 go?")
                          .arg(theCopies,
                               several ? QStringLiteral("them") : QStringLiteral("the copy")),
               Buttons::YesNo, Icon::Question, {}, Answer::No) == Answer::Yes)
        return true;
    msgBox(
        QStringLiteral("Nothing was saved: \"%1\" was not changed, and %2 still kept as %3.")
            .arg(path, several ? QStringLiteral("its copies are") : QStringLiteral("its copy is"),
                 quotedList(going)),
        Buttons::OK, Icon::Information);
    return false;
}

void SetOldFormatImport(OldFormatImport import) { oldFormatImport() = std::move(import); }

int RestoredComboCode(const QString& application) {
    if (application == QStringLiteral("ICM") || application == QStringLiteral("UNABR")) return 0;
    return ApplicationCode(application);
}

void ReadWorksheetKeyLines(Worksheet& ws, const QString& application, int minorVersion) {
    const std::span<const KeyLine> keys = DataFileKeys(application);
    int lineNumber = 6;
    for (const KeyLine& line : keys) {
        KeyLineRead read;
        read.line = lineNumber++;
        readKeyLine(ws, line, minorVersion, read);
        DrawAfterKeyLine(ws, application, read);
    }
    DrawAfterKeyLines(ws, application);
}

void OpenDataFile() {
    inProgress() = {};
    try {
        openDataFile();
        // A file that reads may still be cut short by a save that did not end.
        const NoteOfCopy note = noteOfWholeCopy(inProgress().chosenPath);
        if (note.takeBack) {
            releaseOpenedFile();
            msgBox(note.text + QStringLiteral("  What the file holds now is open as a worksheet "
                                              "named Untitled.KVL, so that no save of it writes "
                                              "over the file unasked."),
                   Buttons::OK, Icon::Exclamation);
        } else if (!note.text.isEmpty()) {
            msgBox(note.text, Buttons::OK, note.wholeFile ? Icon::Information : Icon::Exclamation);
        }
        inProgress() = {};
    } catch (const RunError& e) {
        reportOpenError(e);
        releaseOpenedFile();
    }
    // The chosen path belongs to no worksheet unless a template took it (and put the untitled
    // name back): a file refused or failed half way never names the next new worksheet.
    Globals& g = globals();
    g.CurrentInputFile = g.DataFolder + kUntitledName;
}

}  // namespace kalv::app
