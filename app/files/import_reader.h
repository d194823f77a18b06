// The reading side of the import of earlier-version input files: one data set of fixed-column
// text lines, read line by line from File Open's input into the program's line buffer, with
// fields at fixed character positions and, for ICM alone, free-form numbers.
#pragma once

#include <QString>
#include <cstdint>

namespace kalv::app {

class OldFormatReader {
  public:
    // `buffer` holds the title line and receives every further line (TmpStr).
    explicit OldFormatReader(QString& buffer) : buffer_(buffer) {}

    const QString& line() const { return buffer_; }
    // Reads the next line into the buffer; error 62 past the last line.
    const QString& next();

    // The characters of the field that starts in column `first` (1 is the first character)
    // and is `width` wide; only those that exist, "" when it starts past the end of the line.
    QString field(int first, int width) const;
    // The field read by the number rule (its number prefix, blanks ignored; 0 for none).
    double number(int first, int width) const;
    // The field's number taken to the nearest whole number, halves to the even neighbour.
    std::int32_t code(int first, int width) const;

    // The next free-form number: items end at a comma, a blank or the end of a line and may
    // spread over lines; an item that is no number reads 0. Error 62 when the file ends first.
    double freeNumber();

  private:
    QString& buffer_;
    qsizetype freePos_ = -1;  // where the next free-form item is looked for; -1 needs a line
};

// Field b (1 to count) of a run of equal fields: it starts in column stride * (b - 1) + 1.
inline int RepeatedFieldStart(int b, int stride) { return stride * (b - 1) + 1; }

}  // namespace kalv::app
