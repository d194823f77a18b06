// The report writer: every line of "output.res" and "output.csv" is written by giving a layout in
// the report notation and a value list, the way a formatted write does:
//
//   "TEXT" literal   bN skip   iW integer   fW.D fixed   eW.D exponent   aW / a text
//   K*fW.D (and K*iW, K*aW) K fields   K(...) repeated group   / line end
//
// Items are separated by blanks (commas are accepted too). No method formats a number by hand.
//
// Details of the notation and of the rendering:
// - A literal may also be written between apostrophes, 'TEXT', which lets it hold double
//   quotes: '"AGE" MUST BE'. Inside a literal its own quote character is written doubled
//   ("say ""AGE""" is the text say "AGE").
// - K* may stand before any single item (a field, a literal, a skip or /); K(...) nests.
// - fW.D rounds the exact binary value to the nearest multiple of 10^-D, an exact tie away
//   from zero (0.125 in f5.2 is " 0.13"); a value that rounds to zero is written without a
//   minus sign (-0.001 in f6.2 is "  0.00").
// - eW.D writes 0.ddddE+xx: the point, D digits, "E", the exponent's sign and two digits
//   (beyond 99 three digits in place of the "E"); 1234.5 in e11.4 is " 0.1235E+04". The zero
//   before the point goes when the width has no room for it, as in fW.D.
// - iW given a real truncates it towards zero; fW.D and eW.D given an integer use its value.
//   A field given a value of the other kind (a text for a number, a number for a text), and
//   a number that is not finite or does not fit, are written as asterisks across the field.
// - A malformed layout is written as one line beginning "*** LAYOUT ERROR: " (layoutError
//   says what is wrong), so a slip in a layout shows in the report and in the tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kalv::report {

// One entry of a write's value list; an array entry supplies all its elements in order.
class Value {
  public:
    Value(int v) : v_(static_cast<long long>(v)) {}
    Value(long v) : v_(static_cast<long long>(v)) {}
    Value(long long v) : v_(v) {}
    Value(unsigned v) : v_(static_cast<long long>(v)) {}
    Value(unsigned long v) : v_(static_cast<long long>(v)) {}
    Value(unsigned long long v) : v_(static_cast<long long>(v)) {}
    Value(double v) : v_(v) {}
    Value(std::string_view text) : v_(text) {}
    Value(const char* text) : v_(std::string_view(text)) {}
    Value(const std::string& text) : v_(std::string_view(text)) {}
    Value(std::span<char> text) : v_(std::string_view(text.data(), text.size())) {}
    Value(std::span<const char> text) : v_(std::string_view(text.data(), text.size())) {}
    Value(std::span<const double> values) : v_(values) {}
    Value(std::span<double> values) : v_(std::span<const double>(values)) {}
    Value(std::span<const std::int32_t> values) : v_(values) {}
    Value(std::span<std::int32_t> values) : v_(std::span<const std::int32_t>(values)) {}
    Value(const std::vector<double>& values) : v_(std::span<const double>(values)) {}
    Value(const std::vector<std::int32_t>& values) : v_(std::span<const std::int32_t>(values)) {}

    using Variant = std::variant<long long, double, std::string_view, std::span<const double>,
                                 std::span<const std::int32_t>>;
    const Variant& get() const { return v_; }

  private:
    Variant v_;
};

// Renders one write into whole lines, each ending in '\n'.
std::string format(std::string_view layout, std::span<const Value> values);
inline std::string format(std::string_view layout, std::initializer_list<Value> values = {}) {
    return format(layout, std::span<const Value>(values.begin(), values.size()));
}

// What is wrong with a layout, or the empty text when it is well formed.
std::string layoutError(std::string_view layout);

// Writes into the open report file "output.res" / table file "output.csv"; nothing happens
// while the file is closed.
void write(std::string_view layout, std::span<const Value> values);
inline void write(std::string_view layout, std::initializer_list<Value> values = {}) {
    write(layout, std::span<const Value>(values.begin(), values.size()));
}
void writeTable(std::string_view layout, std::span<const Value> values);
inline void writeTable(std::string_view layout, std::initializer_list<Value> values = {}) {
    writeTable(layout, std::span<const Value>(values.begin(), values.size()));
}

enum class Files { Report, ReportAndTable };

// Opens the report files at a method's entry when its IOPENF is non-zero (before any check)
// and closes them when it goes out of scope, so every exit closes what the entry opened. With
// IOPENF 0 the caller's open files are used and left open. The files are always created under
// the lower-case names "output.res" and "output.csv" in the current directory.
class ReportFiles {
  public:
    ReportFiles(std::int32_t IOPENF, Files files);
    ~ReportFiles();
    ReportFiles(const ReportFiles&) = delete;
    ReportFiles& operator=(const ReportFiles&) = delete;

  private:
    bool openedReport_ = false;
    bool openedTable_ = false;
};

bool reportIsOpen();
bool tableIsOpen();

// For a method that must notice a full drive: pushes the open report file's buffer to the drive
// and says whether every write into it so far has succeeded (true while the file is closed).
bool reportWritesSucceeded();
// Empties the open report file, so that what is written next stands alone at its beginning.
void restartReport();

}  // namespace kalv::report
