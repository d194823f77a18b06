/*
 * Sends every file dialog through a replaceable FileDialogs object. showFileDialog asks
 * fileDialogs() for the installed object, or else a Qt-backed default, and applies the cancel rule
 * to what it returns. qtNameFilters turns the program's "|"-separated filter into Qt name filters
 * and makes them ignore letter case by bracketing each letter. RecordedFileDialogs installs itself
 * when constructed and restores the previous object when destroyed, so nested recorders must end
 * in the reverse order of their creation.
 */
#include "common/file_dialog.h"

#include <QApplication>
#include <QFileDialog>

#include "common/run_error.h"

namespace kalv::app {

namespace {

// "*.kvl" becomes "*.[kK][vV][lL]", so that files named in either case are offered.
QString anyCase(const QString& pattern) {
    QString out;
    for (QChar c : pattern) {
        // Letters that have no separate upper and lower form are copied as they are, since a
        // bracket would only repeat them.
        if (c.isLetter() && c.toLower() != c.toUpper())
            out += u'[' + QString(c.toLower()) + QString(c.toUpper()) + u']';
        else
            out += c;
    }
    return out;
}

class QtFileDialogs : public FileDialogs {
  public:
    FileDialogResult show(const FileDialogRequest& r) override {
        QFileDialog dialog(QApplication::activeWindow(), r.title);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        const QStringList filters = qtNameFilters(r.filter);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            // An index out of range falls back to the first filter; with two filters, an index of
            // 0 or 5 selects filters[0].
            const int i = r.filterIndex >= 1 && r.filterIndex <= filters.size() ? r.filterIndex : 1;
            dialog.selectNameFilter(filters[i - 1]);
        }
        if (!r.initDir.isEmpty()) dialog.setDirectory(r.initDir);
        if (!r.fileName.isEmpty()) dialog.selectFile(r.fileName);
        if (r.kind == FileDialogRequest::Kind::Save) {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            // The overwrite confirmation appears only when the request carries OverwritePrompt.
            dialog.setOption(QFileDialog::DontConfirmOverwrite, !(r.flags & OverwritePrompt));
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode((r.flags & AllowMultiSelect) ? QFileDialog::ExistingFiles
                                                            : QFileDialog::ExistingFile);
        }
        FileDialogResult result;
        // A dialog that is not accepted returns the default result, whose cancelled is true and
        // which holds no file names.
        if (dialog.exec() != QDialog::Accepted) return result;
        result.cancelled = false;
        result.fileNames = dialog.selectedFiles();
        // indexOf gives -1 when the chosen filter is not in the list; adding 1 gives 0, which the
        // next line raises to 1.
        result.filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
        if (result.filterIndex < 1) result.filterIndex = 1;
        return result;
    }
};

FileDialogs* installedDialogs = nullptr;

}  // namespace

QStringList qtNameFilters(const QString& filter) {
    QStringList out;
    const QStringList parts = filter.split(u'|');
    // Parts are taken in description-and-patterns pairs; a trailing description with no patterns
    // is dropped, so "A|*.a|B" gives one filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts))
            patterns << (p.trimmed() == u"*.*" ? QStringLiteral("*") : anyCase(p.trimmed()));
        // For example, "All files (*.*)|*.*" becomes "All files (*.*) (*)".
        out << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return out;
}

FileDialogs& fileDialogs() {
    static QtFileDialogs qtDialogs;
    // The Qt default is constructed on the first call, even when a test object is installed.
    return installedDialogs ? *installedDialogs : qtDialogs;
}

void installFileDialogs(FileDialogs* dialogs) { installedDialogs = dialogs; }

FileDialogResult showFileDialog(const FileDialogRequest& request) {
    FileDialogResult result = fileDialogs().show(request);
    if (result.cancelled) {
        if (request.cancelError) raiseError(err::DialogCancelled);
        result.fileNames.clear();
    }
    return result;
}

RecordedFileDialogs::RecordedFileDialogs() : previous_(installedDialogs) {
    installedDialogs = this;
}

RecordedFileDialogs::~RecordedFileDialogs() { installedDialogs = previous_; }

FileDialogResult RecordedFileDialogs::show(const FileDialogRequest& request) {
    requests.push_back(request);
    // With no queued answer, the default result is returned, which counts as cancelled.
    if (answers.empty()) return {};
    FileDialogResult a = answers.front();
    answers.pop_front();
    return a;
}

void RecordedFileDialogs::choose(QStringList fileNames, int filterIndex) {
    // The queued answer is marked not cancelled and carries the given files and filter index.
    answers.push_back({false, std::move(fileNames), filterIndex});
}

void RecordedFileDialogs::cancel() { answers.push_back({}); }

}  // namespace kalv::app
