// The CSV output of a batch run (the file being written), the reading of a data set's key
// lines, and the fields every data row begins with and the life-table columns the life-table
// procedures share.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "batch/batch_csv.h"
#include "common/save/safe_save.h"
#include "run/library_object.h"

namespace kalv::app {

// A file of the batch run that could not be written once begun (a full disk, a folder that
// refuses the library's report files). It stops the whole command, not only the data file
// being read.
class BatchWriteError : public std::runtime_error {
  public:
    BatchWriteError(QString path, QString cause);
    // From the errno of the failed call.
    BatchWriteError(const QString& path, int errnoValue);
    // The message that names the file and the cause.
    QString message() const;

  private:
    QString path_;
    QString cause_;
};

// The CSV file of a batch run. The lines are appended to the file as the data sets are done,
// in pieces of about 64 KiB, so that no more than that and one data set is ever held. A plain file
// is saved as every file the program writes (FileSave: links, mode and owner kept), so a run
// that cannot write leaves the previous file as it was; a pipe or device of the user's own or
// root's is written where it is. Failed writes raise BatchWriteError.
class BatchOutput {
  public:
    BatchOutput() = default;
    BatchOutput(const BatchOutput&) = delete;
    BatchOutput& operator=(const BatchOutput&) = delete;
    ~BatchOutput() { abandon(); }

    // Starts the output for the path: an existing file is replaced when the output is closed.
    // Raises the file errors when the file cannot be made there (a folder, no write access).
    void open(const QString& path);
    // A data set is done: appends what is held once it reaches a piece's size.
    void dataSetDone();
    // Appends what is held; nothing when no file is open.
    void flush();
    // Flushes and puts the file in place; nothing when no file is open.
    void close();
    // Drops the output: what was written goes, a previous file stays as it was.
    void abandon();
    // Whether a line has been printed since the output was opened.
    bool hasLines() const { return hasLines_; }

    // A batch procedure starts a data set of its application: `count` 1 begins a run of them,
    // whose header line (the column headings) goes before the first line the run writes,
    // whether a data row or an error line.
    void startDataSet(std::string_view header, std::int32_t count);
    // One line of a data set, ending in CR LF.
    void print(const CsvLine& line) { printBytes(line.bytes()); }
    // A line of one text field (a message or an error text), quoted only where it holds a
    // comma or a double quote.
    void print(QStringView text);
    // A line about the data file rather than a data set (a data set that cannot be read):
    // no header goes before it.
    void printNotice(QStringView text);

  private:
    void printBytes(std::string_view line);
    void appendLine(std::string_view line);
    void writeAll(std::string_view bytes);

    QString path_;
    std::unique_ptr<FileSave> save_;  // written as every file the program writes
    std::string held_;                // the lines not yet in the file
    bool hasLines_ = false;
    std::string header_;  // the header line due before the next line of a data set
};

// The CSV file of the running batch command.
BatchOutput& batchOutput();

// The next key line of the data file into TmpStr: the text after its first "=", trimmed of
// blanks; a line without "=" as read.
QString ReadBatchText();
// That text by the number rule.
double ReadBatchNumber();
// That number rounded to a whole number, halves to even.
std::int32_t ReadBatchWhole();
// The next list line into KeyNumbers; the number of values.
std::int32_t ReadBatchNumbers();

// A message of the library or of the program's checks as the batch procedures write it under
// (or instead of) a data set's rows: indented by three blanks.
QString IndentedMessage(const QString& message);

// The three fields every data row begins with: the application's name, the data file's path
// as selected and the data set's label, each in double quotes.
CsvLine DataRow(std::string_view application, QStringView path, QStringView label);

// The life-table columns of row j of a table of `rows` rows, as the life-table procedures
// write them after their own fields: the age, the nine columns of the table's row for that age
// (S(x,n) empty in the last row) and, in rows 1 to 6, the entry of the summary table (name and
// value, "N.A." where the table ends too early); the later rows end in "" and an empty field.
void appendLifeTableRow(CsvLine& row, const RealArray& table, int j, int rows);

}  // namespace kalv::app
