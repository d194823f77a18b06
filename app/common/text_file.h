// Reading and writing of the program's text files: whole small files (settings, recent files,
// reports), files read line by line (worksheet data files), in Windows-1252 or in UTF-8, and
// the delimited fields the settings files are read as. Writing goes through writeWholeFile.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "common/owned_fd.h"
#include "common/save/safe_save.h"
#include "kalv/platform/path_walk.h"

namespace kalv::app {

// The code page of a text file. The settings files that hold paths are UTF-8, the code page of
// a Linux system, since a path need not fit Windows-1252; every other file is Windows-1252.
enum class TextEncoding { Windows1252, Utf8 };

// The most a file the program reads may hold where its reader sets no lower bound: far more
// than any report or model table the program reads.
inline constexpr qint64 kLargestTextFile = qint64(64) << 20;
// The most a settings file may hold: a few short lines, the longest four pairs of paths.
inline constexpr qint64 kSettingsFileLimit = qint64(256) << 10;

// Opens the file for reading: raises 53 (no such file), 76 (no such folder), 75 (no access),
// and 75 for anything but a regular file (a folder, a FIFO, a device) and for a file longer
// than maxBytes. A FIFO never blocks the opening.
OwnedFd openForReading(const QString& path, qint64 maxBytes);
// Opens a file the user named to open, import or run, as openForReading does but through every
// link on its path, another user's too: the user chose that file. A later save through such a
// link is still refused by the save's own walk. Files the system reads by itself and may write
// back (settings, lists, the program folder's files) are opened by openForReading.
OwnedFd openChosenForReading(const QString& path, qint64 maxBytes);
// The file's bytes, opened as openForReading does.
QByteArray readWholeFile(const QString& path, qint64 maxBytes = kLargestTextFile);
// The bytes of a file of the system's own (a settings file, a list of recent files), which it
// acts on by itself: read as readWholeFile reads, and only where no one but the user or root
// could have written it; another user's file, or one that others may write, raises 75 naming
// it, why, and what to do.
QByteArray readOwnWholeFile(const QString& path, qint64 maxBytes);
// A file of the system's own read only where the owner rule admits it
// (paths::OpenOwnRegularForReading, judged on the very file opened): its bytes, or the rule's
// refusal and no bytes, for the caller to say or to turn to another copy. Anything else that
// keeps the file from being read raises as readWholeFile does.
struct OwnFileRead {
    QByteArray bytes;
    std::optional<paths::Refusal> refusal;
};
OwnFileRead readOwnFileUnlessRefused(const QString& path, qint64 maxBytes = kLargestTextFile);
// The same of the file `name` in the folder open at `folder`, never opened through a link.
QByteArray readWholeFileIn(int folder, const QString& name, qint64 maxBytes = kLargestTextFile);
// Raises like openForReading unless the file can be opened for reading; no length bound.
void checkReadable(const QString& path);

// A text file the user named (a data file to open, import or run) read one line at a time.
class LineFile {
  public:
    // Opens it as openChosenForReading does.
    LineFile(const QString& path, qint64 maxBytes);
    // The next line without its line end (CR LF, LF or a bare CR); nothing past the last line.
    // Raises 75 when the file has grown beyond maxBytes since it was opened.
    std::optional<QByteArray> readLine();

  private:
    bool fill();  // more bytes into the buffer; false at the end of the file

    QString path_;
    OwnedFd fd_;
    qint64 maxBytes_;
    qint64 read_ = 0;  // bytes taken from the file so far
    QByteArray buffer_;
    qsizetype pos_ = 0;
    bool end_ = false;
};

QString fromFileText(const QByteArray& bytes);  // Windows-1252 to text
QByteArray toFileText(const QString& text);     // characters outside the code page become '?'
// True when every character of the text has its byte in Windows-1252.
bool fitsFileText(const QString& text);
// A UTF-8 file's text: each line that is not valid UTF-8 is taken as Windows-1252, so files
// written before in that code page still read.
QString fromUtf8FileText(const QByteArray& bytes);

// Reads delimited fields one after another. Leading blanks are skipped. A text field that
// begins with a double quote runs to the next double quote (two double quotes inside stand
// for one, and the field may span line ends); any other text field ends at a comma or the end
// of the line. A number field ends at a blank, a comma or the end of the line. After a field
// its delimiter (the comma or the line end, CR LF, LF or a bare CR) is taken too.
class FieldReader {
  public:
    explicit FieldReader(QByteArray bytes, TextEncoding encoding = TextEncoding::Windows1252);
    // The whole settings file or list of the system's own, read as readOwnWholeFile reads (at
    // most kSettingsFileLimit bytes).
    static FieldReader openOwn(const QString& path,
                               TextEncoding encoding = TextEncoding::Windows1252);

    // Raises 62 (input past end of file) when nothing is left.
    QString readText();
    // The number, or nothing when the field is not a number; raises 62 when nothing is left.
    std::optional<double> readNumber();
    bool atEnd() const;

  private:
    void skipBlanks();
    void skipDelimiter();
    QByteArray readQuoted();
    QString decode(const QByteArray& field) const;

    QByteArray bytes_;
    TextEncoding encoding_;
    qsizetype pos_ = 0;
};

// Builds a file of one value per line, lines ending in CR LF.
class LineWriter {
  public:
    explicit LineWriter(TextEncoding encoding = TextEncoding::Windows1252) : encoding_(encoding) {}
    // A number as a blank or minus sign, the digits and one blank: 100 is " 100 ".
    void number(double value);
    // A text as it is, or quoted where it would not read back whole (see quotedField).
    void text(const QString& value);
    const QByteArray& bytes() const { return bytes_; }
    // Saves a file of the system's own: nothing is written where the name leads to another
    // user's file, which raises 75 as readOwnWholeFile does.
    void saveOwn(const QString& path) const;

  private:
    TextEncoding encoding_;
    QByteArray bytes_;
};

// The text as a field: unchanged when it reads back whole, else in double quotes with every
// double quote doubled. Quoted are texts holding a comma, a double quote or a line break, and
// texts that begin or end with a blank.
QString quotedField(const QString& text);

}  // namespace kalv::app
