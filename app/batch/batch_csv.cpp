/*
 * Builds CSV lines byte by byte. Each field call first adds a comma unless it is the line's first
 * field, then appends the field. Text is turned into single bytes unit by unit, and a double quote
 * inside a quoted field is doubled. The free functions turn doubles into field text: NumberText
 * rounds, DefaultText drops the leading blank and adds a 0 before a bare point, and
 * DefaultTextRounded rounds the value that its own number text reads back as.
 */
#include "batch/batch_csv.h"

#include <charconv>

#include "common/numbers.h"
#include "kalv/platform/cp1252.h"

namespace kalv::app {

namespace {

bool needsQuotes(QStringView text) {
    for (QChar c : text)
        if (c == u',' || c == u'"') return true;
    return false;
}

bool needsQuotes(std::string_view bytes) {
    return bytes.find_first_of(",\"") != std::string_view::npos;
}

// Units below 0x80 pass through as the same byte. Others go through the code-page lookup, and a
// negative result becomes '?', so a character with no byte is written as a question mark rather
// than dropped.
char fileByte(char16_t unit) {
    if (unit < 0x80) return char(unit);
    const int b = text::cp1252ByteFor(unit);
    return b < 0 ? '?' : char(b);
}

}  // namespace

// started_ records that a field has been written, so only the first field goes without a leading
// comma. An empty field still sets it, so the field after it gets its comma.
void CsvLine::separate() {
    if (started_) bytes_ += ',';
    started_ = true;
}

void CsvLine::appendText(QStringView text, bool quoted) {
    if (quoted) bytes_ += '"';
    for (QChar c : text) {
        const char b = fileByte(c.unicode());
        if (quoted && b == '"') bytes_ += '"';
        bytes_ += b;
    }
    if (quoted) bytes_ += '"';
}

void CsvLine::appendText(std::string_view bytes, bool quoted) {
    if (!quoted) {
        bytes_ += bytes;
        return;
    }
    bytes_ += '"';
    for (char b : bytes) {
        if (b == '"') bytes_ += '"';
        bytes_ += b;
    }
    bytes_ += '"';
}

CsvLine& CsvLine::text(QStringView text) {
    separate();
    appendText(text, true);
    return *this;
}

CsvLine& CsvLine::text(std::string_view bytes) {
    separate();
    appendText(bytes, true);
    return *this;
}

CsvLine& CsvLine::plain(QStringView text) {
    separate();
    appendText(text, needsQuotes(text));
    return *this;
}

CsvLine& CsvLine::plain(std::string_view bytes) {
    separate();
    appendText(bytes, needsQuotes(bytes));
    return *this;
}

CsvLine& CsvLine::raw(std::string_view bytes) {
    separate();
    bytes_ += bytes;
    return *this;
}

CsvLine& CsvLine::fields(const CsvLine& other) {
    // A line with no fields adds nothing, not even a comma. Otherwise its bytes, inner commas
    // included, follow one separating comma: "a" then a lead of "F","p" gives "a","F","p".
    if (!other.started_) return *this;
    separate();
    bytes_ += other.bytes_;
    return *this;
}

std::string NumberText(double value, int decimals) {
    return std::string(roundedStrChars(value, decimals).view());
}

std::string DefaultText(double value) {
    const NumberChars chars = strChars(value);
    std::string_view s = chars.view();
    std::string text;
    // For example, " .05123" becomes ".05123" and then "0.05123", while "-.5" gives "-" plus ".5",
    // which becomes "-0.5".
    if (s.front() == ' ') s.remove_prefix(1);
    if (s.front() == '-') {
        text += '-';
        s.remove_prefix(1);
    }
    if (s.front() == '.') text += '0';
    text += s;
    return text;
}

std::string DefaultTextRounded(double value, int decimals) {
    // The number text read back: the same value Val gives for it.
    const NumberChars chars = strChars(value);
    std::string_view s = chars.view();
    if (s.front() == ' ') s.remove_prefix(1);
    double readBack = 0;
    // If the text does not parse, from_chars leaves readBack at 0, so the result is the text of 0.
    std::from_chars(s.data(), s.data() + s.size(), readBack);
    return DefaultText(roundHalfEven(readBack, decimals));
}

}  // namespace kalv::app
