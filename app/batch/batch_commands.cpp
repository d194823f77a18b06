#include "batch/batch_commands.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <span>

#include "batch/batch_output.h"
#include "batch/batch_output_checks.h"
#include "batch/batch_procedures.h"
#include "batch/batch_run_folder.h"
#include "common/file_dialog.h"
#include "common/message_box.h"
#include "common/run_error.h"
#include "common/save/write_target.h"
#include "files/line_parsers.h"
#include "kalv/platform/write_target.h"
#include "program/commands.h"
#include "program/globals.h"
#include "program/program_window.h"
#include "worksheet/open_files.h"

namespace kalv::app {

BatchState& batchState() {
    static BatchState state;
    return state;
}

QString PathStem(const QString& path) {
    // A dot in a folder's name is no extension: the output stays beside its input.
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot <= path.lastIndexOf(u'/') ? path : path.left(dot);
}

QString BatchOutputName(const QString& inputPath, const QString& extender, int i) {
    return PathStem(inputPath) + u'_' + extender + QString::number(i) + QStringLiteral(".csv");
}

namespace {

// The data files of the run, without the folder entry 0.
std::span<const QString> selectedDataFiles() {
    const auto& inputs = batchState().BatchInputFiles;
    return inputs.empty() ? std::span<const QString>() : std::span(inputs).subspan(1);
}

}  // namespace

// ---- The extender form ----

FileNameExtensionForm::FileNameExtensionForm() { setText(QStringLiteral("KVL")); }

void FileNameExtensionForm::setText(const QString& text) {
    text_ = text;
    const auto& inputs = batchState().BatchInputFiles;
    const QString first = inputs.size() > 1 ? inputs[1] : QString();
    example_ =
        QStringLiteral("Example: ") + PathStem(first) + u'_' + text_ + QStringLiteral("1.csv");
}

void FileNameExtensionForm::clickOK() {
    if (TrimBlanks(text_).isEmpty()) {
        msgBox(QStringLiteral(
            "File name extension is blank.  Please enter valid extension and press ok"));
        return;
    }
    BatchState& s = batchState();
    const std::size_t n = s.BatchInputFiles.empty() ? 0 : s.BatchInputFiles.size() - 1;
    s.BatchOutputFiles.assign(n + 1, QString());
    bool exists = false;
    for (std::size_t i = 1; i <= n; ++i) {
        s.BatchOutputFiles[i] = BatchOutputName(s.BatchInputFiles[i], text_, int(i));
        if (QFileInfo(s.BatchOutputFiles[i]).isFile()) exists = true;
    }
    // Refused before any question: an extender that leads elsewhere, an output that is a
    // data file of the run.
    const auto outputs = std::span<const QString>(s.BatchOutputFiles).subspan(1);
    QString refusal = ExtenderRefusal(text_, outputs);
    for (std::size_t i = 0; i < outputs.size() && refusal.isEmpty(); ++i)
        refusal = OutputIsInputRefusal(outputs[i], selectedDataFiles());
    if (!refusal.isEmpty()) {
        msgBox(refusal);
        return;
    }
    if (exists &&
        msgBox(QStringLiteral("At least one output file name already exists.  Would you like to "
                              "replace the data in these files?   If you would like to choose "
                              "another file extension, choose CANCEL."),
               Buttons::OKCancel) == Answer::Cancel) {
        return;
    }
    s.FileNameExtender = text_;
    closed_ = true;
}

void FileNameExtensionForm::clickCancel() {
    batchState().FileNameExtender.clear();
    closed_ = true;
}

namespace {

FileNameExtensionShower& shower() {
    static FileNameExtensionShower s;
    return s;
}

int px(int twips) { return twips / 15; }

// The instruction labels wrap within the form's width instead of being cut off; each takes the
// lines its text needs in the window's type, and the labels and the controls below them move
// down by what the labels above them grew.
void wrapInstructions(std::span<QLabel* const> labels, int width,
                      std::initializer_list<QWidget*> below) {
    int grown = 0;
    for (QLabel* label : labels) {
        label->setWordWrap(true);
        const int designed = label->height();
        const int height = std::max(designed, label->heightForWidth(width));
        label->setGeometry(label->x(), label->y() + grown, width, height);
        grown += height - designed;
    }
    for (QWidget* w : below) w->move(w->x(), w->y() + grown);
}

// The form's window around the headless form.
void showWindow(FileNameExtensionForm& form) {
    QWidget* owner = globals().MainForm ? static_cast<QWidget*>(globals().MainForm) : nullptr;
    QDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("Select File Name Extender"));
    dialog.setFixedSize(px(8850), px(4245));
    auto label = [&](const QString& text, int x, int y, int w, int h) {
        auto* l = new QLabel(text, &dialog);
        l->setGeometry(px(x), px(y), px(w), px(h));
        return l;
    };
    QLabel* title = label(QStringLiteral("Please choose an extender for the output file name(s)"),
                          480, 240, 7215, 375);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(9.75);
    title->setFont(bold);
    QLabel* const instructions[] = {
        label(QStringLiteral("A sequence number is added to the extender to prevent duplicate "
                             "names."),
              480, 840, 6735, 255),
        label(QStringLiteral("The output file name is derived from the input file name with the "
                             "dot and the extension removed."),
              480, 1200, 7215, 255),
        label(QStringLiteral("Then the name is appended with     _<Extender entered "
                             "below><Sequence number>.CSV"),
              480, 1440, 7095, 255),
    };
    auto* text = new QLineEdit(form.text(), &dialog);
    text->setGeometry(px(480), px(1800), px(6855), px(375));
    QLabel* example = label(form.example(), 480, 2400, 5295, 375);
    wrapInstructions(instructions, px(8850 - 2 * 480), {text, example});
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setGeometry(px(1200), px(3480), px(1455), px(495));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    cancel->setGeometry(px(3840), px(3480), px(1455), px(495));
    QObject::connect(text, &QLineEdit::textChanged, &dialog, [&](const QString& t) {
        form.setText(t);
        example->setText(form.example());
    });
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        form.clickOK();
        if (form.closed()) dialog.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [&] {
        form.clickCancel();
        dialog.reject();
    });
    dialog.exec();
    // Closed any other way: as Cancel.
    if (!form.closed()) form.clickCancel();
}

void showExtensionForm() {
    FileNameExtensionForm form;
    if (shower()) {
        shower()(form);
        if (!form.closed()) form.clickCancel();
    } else {
        showWindow(form);
    }
}

// The folder of a path, ending in "/".
QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QDir::currentPath() + u'/' : path.left(slash + 1);
}

// Chooses the data files into BatchInputFiles.
void chooseDataFiles() {
    Globals& g = globals();
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.cancelError = true;
    if (!g.DataFolder.isEmpty()) request.initDir = g.DataFolder;
    request.title = QStringLiteral("Select KALVENO data file(s)");
    request.filter = QStringLiteral("KALVENO files (*.kvl)|*.kvl|All Files (*.*)|*.*");
    request.fileName = QStringLiteral("*.KVL");
    request.filterIndex = 1;
    request.flags = 2621956;
    const FileDialogResult result = showFileDialog(request);

    BatchState& s = batchState();
    s.BatchInputFiles.assign(1, QString());
    if (result.fileNames.size() > 1) {
        // The folder first, then folder & "/" & name for each file.
        QString folder = folderOf(result.fileNames.front());
        folder.chop(1);
        s.BatchInputFiles[0] = folder;
        for (const QString& file : result.fileNames) {
            s.BatchInputFiles.push_back(folder + u'/' + QFileInfo(file).fileName());
        }
    } else {
        s.BatchInputFiles.push_back(result.fileName());
    }
    g.DataFolder = folderOf(s.BatchInputFiles[1]);
}

// The folder of a merged run's output, where the library's reports go and the next dialog
// starts. A name that stands for a descriptor the program holds open (/dev/stdout, /dev/fd/N)
// has no folder to write in: the data files' folder stands for it.
QString outputFolderOf(const QString& outputPath) {
    if (paths::DescriptorNamed(QFile::encodeName(outputPath).toStdString())) {
        const auto& inputs = batchState().BatchInputFiles;
        return folderOf(inputs.size() > 1 ? inputs[1] : outputPath);
    }
    return folderOf(outputPath);
}

// Opens a separate run's output file, which lies beside its data file under a name made of the
// data file's and the extension the user gave: where that folder is another user's to change, no
// other name there would do; where only the name is refused, another extension makes another
// name. The message says what does.
void openBesideDataFile(BatchOutput& out, const QString& path) {
    try {
        out.open(path);
    } catch (const RunError& e) {
        const auto refused = [&](const QString& found, const QString& advice) {
            return RunError(e.number(), errorDescription(e.number()) + QStringLiteral(": ") +
                                            found + QStringLiteral(".  ") + advice);
        };
        if (const QString found = FolderOfAnotherUser(path); !found.isEmpty())
            throw refused(found,
                          QStringLiteral("A separate batch writes each output file beside its "
                                         "data file: copy the data files to a folder of your "
                                         "own and run the batch there, or run a merged batch "
                                         "with its output file in a folder of your own."));
        if (const QString found = NameRefusedAt(path); !found.isEmpty())
            throw refused(found,
                          QStringLiteral("A separate batch names each output file after its "
                                         "data file and the file name extension you give: run "
                                         "the batch again with another file name extension."));
        throw;
    }
}

// The folder a merged run proposes for its output: the data files' folder, or where the user
// may not save through it (another user's link on the way), the place that link leads to.
QString proposedOutputFolder(const QString& dataFolder) {
    if (FolderOfAnotherUser(dataFolder + QStringLiteral("output.csv")).isEmpty()) return dataFolder;
    const QString real = QFileInfo(dataFolder).canonicalFilePath();
    return real.isEmpty() ? dataFolder : real + u'/';
}

// The end of a merged run: the output put in place and the library's reports beside it.
void finishMerged(BatchRunFolder& runFolder, const QString& outputPath) {
    batchOutput().close();
    runFolder.deliverReports(outputFolderOf(outputPath), outputPath);
}

// The files of this run that were kept in place of a library report file, said once.
void reportKeptFiles(const BatchRunFolder& runFolder) {
    const QString message = KeptFilesMessage(runFolder.keptFiles());
    if (!message.isEmpty()) msgBox(message);
}

QString driveOf(const QString& path) { return path.left(1); }

// The first line of the report of an error in opening a data file of the run.
QString openingTrapLine() {
    return QStringLiteral("Error handler was activated when opening new file,");
}

// The first error stage: the choice of the data files and, in separate mode, the whole command.
void reportOpeningError(const RunError& e) {
    CloseDataInput();
    const auto& inputs = batchState().BatchInputFiles;
    const QString selected =
        inputs.empty() ? QString()
                       : (inputs[0].isEmpty() && inputs.size() > 1 ? inputs[1] : inputs[0]);
    const QString d = driveOf(selected);
    switch (e.number()) {
        case err::DialogCancelled:
            return;
        case err::FileNotFound:
            msgBox(QStringLiteral("The selected file does not exist. Please select another name."));
            return;
        case err::DiskNotReady:
            msgBox(QStringLiteral("The selected file cannot be opened because disk drive ") + d +
                   QStringLiteral(
                       ": is not ready.  If the disk was removed, please insert it and try "
                       "again.  If inserting a CD-ROM, please wait a few seconds after inserting "
                       "the disk so that disk will be ready for reading."));
            return;
        case err::PathNotFound:
            msgBox(QStringLiteral(
                       "The selected file was not opened because its path name was not found on "
                       "drive ") +
                   d +
                   QStringLiteral(":.  If the file is located on a removable disk, please check "
                                  "that the correct disk was inserted."));
            return;
        default:
            msgBox(trapMessage(openingTrapLine(), e));
    }
}

}  // namespace

FileNameExtensionShower SetFileNameExtensionShower(FileNameExtensionShower s) {
    std::swap(shower(), s);
    return s;
}

void RunBatchSeparate() {
    BatchState& s = batchState();
    BatchOutput& out = batchOutput();
    try {
        chooseDataFiles();
        showExtensionForm();
        if (s.FileNameExtender.isEmpty()) return;
        CloseDataInput();
        out.abandon();
        BatchRunFolder runFolder;
        for (std::size_t i = 1; i < s.BatchInputFiles.size(); ++i) {
            OpenDataInput(s.BatchInputFiles[i]);
            openBesideDataFile(out, s.BatchOutputFiles[i]);
            QString lastApplication;
            std::int32_t count = 0;
            BatchProcessFile(s.BatchInputFiles[i], lastApplication, count);
            CloseDataInput();
            out.close();
            runFolder.deliverReports(folderOf(s.BatchOutputFiles[i]), s.BatchOutputFiles[i]);
        }
        reportKeptFiles(runFolder);
        msgBox(QStringLiteral("The results have been sent to your selected output file(s)."));
    } catch (const BatchWriteError& e) {
        out.abandon();
        CloseDataInput();
        msgBox(e.message());
    } catch (const RunError& e) {
        // What was written stays; the output is closed so that nothing is held open.
        try {
            out.close();
        } catch (const BatchWriteError& w) {
            msgBox(w.message());
        }
        reportOpeningError(e);
    }
}

void RunBatchMerged() {
    Globals& g = globals();
    BatchState& s = batchState();
    BatchOutput& out = batchOutput();
    try {
        chooseDataFiles();
    } catch (const RunError& e) {
        reportOpeningError(e);
        return;
    }
    std::optional<BatchRunFolder> runFolder;
    QString outputPath;
    bool openingInput = false;  // whether an error is one of opening a data file of the run
    try {
        FileDialogRequest request;
        request.kind = FileDialogRequest::Kind::Save;
        request.cancelError = true;
        if (!g.DataFolder.isEmpty()) request.initDir = proposedOutputFolder(g.DataFolder);
        request.title = QStringLiteral("Please select where to save your output file.");
        request.flags = 2050;
        request.filter =
            QStringLiteral("Comma Separated Values files (*.csv)|*.csv|All Files (*.*)|*.*");
        request.fileName = QStringLiteral("*.CSV");
        request.filterIndex = 1;
        outputPath = showFileDialog(request).fileName();
        g.DataFolder = outputFolderOf(outputPath);
        if (IsUntitledName(outputPath)) {
            msgBox(
                QStringLiteral("The name \"Untitled.KVL\" is reserved for files which have not "
                               "been given a name.  Please select another name."));
            return;
        }
        if (const QString refusal = OutputIsInputRefusal(outputPath, selectedDataFiles());
            !refusal.isEmpty()) {
            msgBox(refusal);
            return;
        }
        CloseDataInput();
        out.abandon();
        out.open(outputPath);
        runFolder.emplace();
        QString lastApplication;
        std::int32_t count = 0;
        for (std::size_t i = 1; i < s.BatchInputFiles.size(); ++i) {
            openingInput = true;
            OpenDataInput(s.BatchInputFiles[i]);
            openingInput = false;
            BatchProcessFile(s.BatchInputFiles[i], lastApplication, count);
            CloseDataInput();
        }
        finishMerged(*runFolder, outputPath);
        reportKeptFiles(*runFolder);
        msgBox(QStringLiteral("The results have been sent to your selected output file."));
    } catch (const BatchWriteError& e) {
        out.abandon();
        CloseDataInput();
        msgBox(e.message());
    } catch (const RunError& e) {
        CloseDataInput();
        // What was written stays, and the reports of the calls made go beside it; a run that
        // failed before its first line leaves the chosen file as it was.
        try {
            if (!out.hasLines()) out.abandon();
            if (runFolder) {
                finishMerged(*runFolder, outputPath);
                reportKeptFiles(*runFolder);
            }
            out.close();
        } catch (const BatchWriteError& w) {
            out.abandon();
            msgBox(w.message());
        }
        if (e.number() == err::DialogCancelled) return;
        msgBox(trapMessage(openingInput
                               ? openingTrapLine()
                               : QStringLiteral("Error handler was activated when saving file,"),
                           e));
    }
}

KALV_BIND_COMMAND(mnuRunBatch, RunBatchSeparate);
KALV_BIND_COMMAND(mnuRunBatchMerge, RunBatchMerged);

}  // namespace kalv::app
