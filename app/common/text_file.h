// Whole-file reading and writing of the program's small text files (settings, recent files),
// in Windows-1252, and the delimited fields these files are read as.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kalv::app {

// The file's bytes; raises 53 (no such file), 76 (no such folder), 75 (no access).
QByteArray readWholeFile(const QString& path);
// Writes through a temporary file beside the target and renames it over the target, so a
// failed write never destroys the previous copy; raises like readWholeFile.
void writeWholeFile(const QString& path, const QByteArray& bytes);
// Raises like readWholeFile unless the file can be opened for reading.
void checkReadable(const QString& path);

QString fromFileText(const QByteArray& bytes);  // Windows-1252 to text
QByteArray toFileText(const QString& text);     // characters outside the code page become '?'

// Reads delimited fields one after another. Leading blanks are skipped. A text field that
// begins with a double quote runs to the next double quote (two double quotes inside stand
// for one, and the field may span line ends); any other text field ends at a comma or the end
// of the line. A number field ends at a blank, a comma or the end of the line. After a field
// its delimiter (the comma or the line end, CR LF, LF or a bare CR) is taken too.
class FieldReader {
  public:
    explicit FieldReader(QByteArray bytes) : bytes_(std::move(bytes)) {}
    // The whole file (errors as readWholeFile).
    static FieldReader open(const QString& path);

    // Raises 62 (input past end of file) when nothing is left.
    QString readText();
    // The number, or nothing when the field is not a number; raises 62 when nothing is left.
    std::optional<double> readNumber();
    bool atEnd() const;

  private:
    void skipBlanks();
    void skipDelimiter();
    QByteArray readQuoted();

    QByteArray bytes_;
    qsizetype pos_ = 0;
};

// Builds a file of one value per line, lines ending in CR LF.
class LineWriter {
  public:
    // A number as a blank or minus sign, the digits and one blank: 100 is " 100 ".
    void number(double value);
    // A text as it is, or quoted where it would not read back whole (see quotedField).
    void text(const QString& value);
    const QByteArray& bytes() const { return bytes_; }
    void save(const QString& path) const { writeWholeFile(path, bytes_); }

  private:
    QByteArray bytes_;
};

// The text as a field: unchanged when it reads back whole, else in double quotes with every
// double quote doubled. Quoted are texts holding a comma, a double quote or a line break, and
// texts that begin or end with a blank.
QString quotedField(const QString& text);

}  // namespace kalv::app
