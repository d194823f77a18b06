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
#include <vector>

#include "kalvlib4/report_status.h"

namespace kalv::report {

// One entry of a write's value list; an array entry supplies all its elements in order. It only
// refers to a text or an array, which must outlive the write.
class Value {
  public:
    enum Kind : std::uint8_t { Integer, Real, Text, Reals, Integers };

    Value(int v) : Value(static_cast<long long>(v)) {}
    Value(long v) : Value(static_cast<long long>(v)) {}
    Value(long long v) : integer_(v), kind_(Integer) {}
    Value(unsigned v) : Value(static_cast<long long>(v)) {}
    Value(unsigned long v) : Value(static_cast<long long>(v)) {}
    Value(unsigned long long v) : Value(static_cast<long long>(v)) {}
    Value(double v) : real_(v), kind_(Real) {}
    Value(std::string_view text) : chars_(text.data()), size_(text.size()), kind_(Text) {}
    Value(const char* text) : Value(std::string_view(text)) {}
    Value(const std::string& text) : Value(std::string_view(text)) {}
    Value(std::span<char> text) : Value(std::string_view(text.data(), text.size())) {}
    Value(std::span<const char> text) : Value(std::string_view(text.data(), text.size())) {}
    Value(std::span<const double> values)
        : reals_(values.data()), size_(values.size()), kind_(Reals) {}
    Value(std::span<double> values) : Value(std::span<const double>(values)) {}
    Value(std::span<const std::int32_t> values)
        : integers_(values.data()), size_(values.size()), kind_(Integers) {}
    Value(std::span<std::int32_t> values) : Value(std::span<const std::int32_t>(values)) {}
    Value(const std::vector<double>& values) : Value(std::span<const double>(values)) {}
    Value(const std::vector<std::int32_t>& values) : Value(std::span<const std::int32_t>(values)) {}

    Kind kind() const { return kind_; }
    // What the entry holds; each may be asked only of its own kind.
    long long integer() const { return integer_; }
    double real() const { return real_; }
    std::string_view text() const { return {chars_, size_}; }
    std::span<const double> reals() const { return {reals_, size_}; }
    std::span<const std::int32_t> integers() const { return {integers_, size_}; }

  private:
    union {
        long long integer_;
        double real_;
        const char* chars_;
        const double* reals_;
        const std::int32_t* integers_;
    };
    std::size_t size_ = 0;  // of a text or an array
    Kind kind_;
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

// A report file that did not take the whole text of the call that opened it: it could not be
// opened, a write into it failed, or it could not be cut to the call's text. A method that
// restarts its report after noticing a failure and then writes it whole has not failed.
struct ReportFailure {
    int error = 0;  // the system's error number; 0 for none
    lib::ReportFileKind file = lib::kNoReportFile;
    // Where the rule towards other users refused the file: what was found, whose it is and what
    // to do (the path's bytes among the words); empty where the error number says it all.
    std::string reason;
};
// The first failure since the last take (none: error 0), and forgets it.
ReportFailure takeReportFailure();

}  // namespace kalv::report
