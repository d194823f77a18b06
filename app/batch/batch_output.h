// The CSV output of a batch run (the file being written), the reading of a data set's key
// lines, and the field forms the batch procedures write.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace kalv::app {

// The CSV file of a batch run. Its lines reach the file after every data set. An output named
// like one of the library's own report files ("output.csv", "output.res"), which the library
// writes into the same folder during its calls, is written whole each time, so it always ends
// as the batch output.
class BatchOutput {
  public:
    // Opens the path for output: an existing file is replaced. Raises the file errors.
    void open(const QString& path);
    // Writes what is held; nothing when no file is open.
    void flush();
    // Flushes and closes; nothing when no file is open.
    void close();
    bool isOpen() const { return open_; }
    const QString& path() const { return path_; }

    // One line, ending in CR LF.
    void print(const QString& line);

  private:
    bool open_ = false;
    QString path_;
    QString text_;
    qsizetype onDisk_ = 0;  // characters of text_ in the file
};

// The CSV file of the running batch command.
BatchOutput& batchOutput();

// A text field: the text in double quotes, unescaped.
QString Quoted(const QString& text);
// The number text of the value rounded to d decimals, halves to even.
QString NumberText(double value, int decimals);
// The default text of a value: no leading blank, a 0 before the point of values between -1
// and 1, at most 15 significant digits ("0.05123", "-0.5", "12", "1E-05").
QString DefaultText(double value);
// The default text of the value's number text read back and rounded to d decimals.
QString DefaultTextRounded(double value, int decimals);

// The next key line of the data file into TmpStr: the text after its first "=", trimmed of
// blanks; a line without "=" as read.
QString ReadBatchText();
// That text by the number rule.
double ReadBatchNumber();
// That number rounded to a whole number, halves to even.
std::int32_t ReadBatchWhole();
// The next list line into KeyNumbers; the number of values.
std::int32_t ReadBatchNumbers();

// The summary rows that the life-table procedures write after the table columns: name and
// bounds a and b of 1 - l(b)/l(a), in the order of rows 1 to 6.
struct SummaryItem {
    const char* name;
    int a, b;
};
inline constexpr SummaryItem kSummaryItems[6] = {
    {"q(0,5)=", 0, 5},     {"q(15,20)=", 15, 35}, {"q(15,35)=", 15, 50},
    {"q(15,45)=", 15, 60}, {"q(30,40)=", 30, 70}, {"q(60,20)=", 60, 80},
};

}  // namespace kalv::app
