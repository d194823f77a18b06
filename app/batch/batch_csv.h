// The lines of the batch CSV output, built field by field straight into the file's bytes
// (Windows-1252), and the number forms of their fields.
#pragma once

#include <QStringView>
#include <string>
#include <string_view>

#include "common/number_chars.h"

namespace kalv::app {

// One CSV line: fields separated by commas. A field that holds a comma or a double quote is
// always written in double quotes, a double quote inside doubled, so that a CSV reader takes
// it whole.
class CsvLine {
  public:
    CsvLine() { bytes_.reserve(320); }  // room for a long row at once

    // A text field in double quotes.
    CsvLine& text(QStringView text);
    CsvLine& text(std::string_view bytes);
    // A text field as it stands, in double quotes only where it holds a comma or a double quote.
    CsvLine& plain(QStringView text);
    CsvLine& plain(std::string_view bytes);
    // A field of bytes that need no quotes: a number text, "N.A.", or a field already quoted.
    CsvLine& raw(std::string_view bytes);
    CsvLine& empty() { return raw({}); }
    // The number text of the value (Str).
    CsvLine& str(double value) { return raw(strChars(value).view()); }
    // The number text of the value rounded to d decimals, halves to even.
    CsvLine& number(double value, int decimals) {
        return raw(roundedStrChars(value, decimals).view());
    }
    // The fields of another line, as the next fields of this one.
    CsvLine& fields(const CsvLine& other);

    const std::string& bytes() const { return bytes_; }

  private:
    void separate();
    void appendText(QStringView text, bool quoted);
    void appendText(std::string_view bytes, bool quoted);

    std::string bytes_;
    bool started_ = false;
};

// The number text of the value rounded to d decimals, halves to even: " .12", "-.25".
std::string NumberText(double value, int decimals);
// The default text of a value: no leading blank, a 0 before the point of values between -1
// and 1, at most 15 significant digits ("0.05123", "-0.5", "12", "1E-05").
std::string DefaultText(double value);
// The default text of the value's number text read back and rounded to d decimals.
std::string DefaultTextRounded(double value, int decimals);

}  // namespace kalv::app
