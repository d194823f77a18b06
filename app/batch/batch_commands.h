// The two batch commands of the Run menu: one CSV file per chosen data file (named from the
// data file and an extender chosen in the extender form), or one merged CSV file for all.
#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace kalv::app {

// The batch run's own program-wide values. They keep their values after a run.
struct BatchState {
    // Full paths of the chosen data files from entry 1; after a choice of several files entry 0
    // holds their folder, after a choice of one it is empty.
    std::vector<QString> BatchInputFiles;
    // Output path of each data file, entries 1 to n (separate files only).
    std::vector<QString> BatchOutputFiles;
    // The extender chosen; empty when the user cancelled.
    QString FileNameExtender;
};
BatchState& batchState();

// The path up to the last "." of its file name; the whole path when the file name has none.
QString PathStem(const QString& path);
// stem & "_" & extender & i & ".csv".
QString BatchOutputName(const QString& inputPath, const QString& extender, int i);

// The extender form, without its window: the text box, the example line and the two buttons.
class FileNameExtensionForm {
  public:
    // The form's load: the initial text and the example.
    FileNameExtensionForm();

    // The text box changed.
    void setText(const QString& text);
    const QString& text() const { return text_; }
    const QString& example() const { return example_; }

    // OK: refuses a blank extender and, when asked, keeps the form open rather than replace
    // existing files; otherwise sets the output names and the extender and closes the form.
    void clickOK();
    // Cancel, or the window closed another way.
    void clickCancel();
    bool closed() const { return closed_; }

  private:
    QString text_;
    QString example_;
    bool closed_ = false;
};

// Shows the form modally until it is closed. The program shows a window; tests replace it
// (an empty function goes back to the window). Returns the one it replaced.
using FileNameExtensionShower = std::function<void(FileNameExtensionForm&)>;
FileNameExtensionShower SetFileNameExtensionShower(FileNameExtensionShower shower);

// The Click events of mnuRunBatch and mnuRunBatchMerge.
void RunBatchSeparate();
void RunBatchMerged();

}  // namespace kalv::app
