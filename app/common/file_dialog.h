// Every open and save dialog of the program goes through one interface, so that tests can
// choose the files and read the requests. The program shows Qt file dialogs; a test installs
// RecordedFileDialogs for its scope.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

namespace kalv::app {

// Flag bits of a request, with the values the file commands are specified with (2054 is
// OverwritePrompt | HideReadOnly | PathMustExist).
enum FileDialogFlag : int {
    ReadOnly = 0x1,
    OverwritePrompt = 0x2,
    HideReadOnly = 0x4,
    NoChangeDir = 0x8,
    AllowMultiSelect = 0x200,
    PathMustExist = 0x800,
    FileMustExist = 0x1000,
    CreatePrompt = 0x2000,
    Explorer = 0x80000,
};

struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString title;
    // Pairs of description and patterns separated by "|", as in
    // "Worksheet data (*.kvl)|*.kvl|All files (*.*)|*.*"; several patterns of one pair are
    // separated by ";".
    QString filter;
    int filterIndex = 1;  // 1 is the first pair
    QString fileName;     // proposed name or path
    QString initDir;
    int flags = 0;
    // A cancelled dialog raises error 32755 (see showFileDialog).
    bool cancelError = false;
};

struct FileDialogResult {
    bool cancelled = true;
    QStringList fileNames;  // full paths; several only with AllowMultiSelect
    int filterIndex = 1;
    QString fileName() const { return fileNames.isEmpty() ? QString() : fileNames.front(); }
};

class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    virtual FileDialogResult show(const FileDialogRequest& request) = 0;
};

FileDialogs& fileDialogs();
// nullptr goes back to Qt's dialogs.
void installFileDialogs(FileDialogs* dialogs);

// Shows the dialog. When the user cancels, raises 32755 if the request's cancelError is set,
// else returns the cancelled result with no file names.
FileDialogResult showFileDialog(const FileDialogRequest& request);

// For tests: records every request and answers from `answers` in turn; when they run out the
// dialog counts as cancelled. Installs itself for its lifetime.
class RecordedFileDialogs : public FileDialogs {
  public:
    RecordedFileDialogs();
    ~RecordedFileDialogs() override;
    FileDialogResult show(const FileDialogRequest& request) override;

    // Queues an answer choosing these files.
    void choose(QStringList fileNames, int filterIndex = 1);
    void cancel();

    std::vector<FileDialogRequest> requests;
    std::deque<FileDialogResult> answers;

  private:
    FileDialogs* previous_;
};

// The Qt name filters for a "|"-separated filter; patterns match without regard to letter case.
QStringList qtNameFilters(const QString& filter);

}  // namespace kalv::app
