// The process-wide open state of the report file and the table file.
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "report.h"

namespace kalv::report {

namespace {

// A run's report replaces the previous one. Truncating the old file at the open would make the
// file system write it to the drive at the close (its guard for files rewritten in place),
// which costs a millisecond a call; so the file is written over from its beginning and cut to
// what this run wrote when it is closed.
std::FILE* openForWriting(const char* name) {
    if (std::FILE* f = std::fopen(name, "r+b")) return f;
    return std::fopen(name, "wb");
}

// Drops what the previous run left beyond this run's text. A file that cannot be cut (not a
// regular file) holds no such text.
void cutAtPosition(std::FILE* f) {
    if (std::fflush(f) != 0) return;
    const off_t end = ftello(f);
    if (end < 0 || ftruncate(fileno(f), end) != 0) return;
}

struct FileCloser {
    void operator()(std::FILE* f) const {
        cutAtPosition(f);
        std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File& reportFile() {
    static File file;
    return file;
}
File& tableFile() {
    static File file;
    return file;
}

void put(File& file, const std::string& text) {
    if (file) std::fwrite(text.data(), 1, text.size(), file.get());
}

}  // namespace

ReportFiles::ReportFiles(std::int32_t IOPENF, Files files) {
    if (IOPENF == 0) return;
    if (!reportFile()) {
        reportFile().reset(openForWriting("output.res"));
        openedReport_ = true;
    }
    if (files == Files::ReportAndTable && !tableFile()) {
        tableFile().reset(openForWriting("output.csv"));
        openedTable_ = true;
    }
}

ReportFiles::~ReportFiles() {
    if (openedReport_) reportFile().reset();
    if (openedTable_) tableFile().reset();
}

bool reportIsOpen() { return reportFile() != nullptr; }
bool tableIsOpen() { return tableFile() != nullptr; }

bool reportWritesSucceeded() {
    std::FILE* f = reportFile().get();
    return !f || (std::fflush(f) == 0 && !std::ferror(f));
}

void restartReport() {
    std::FILE* f = reportFile().get();
    if (!f) return;
    // Reopening truncates the file and drops what a failed write left in the buffer; a failed
    // reopen has closed the stream already.
    if (!std::freopen(nullptr, "wb", f)) reportFile().release();
}

void write(std::string_view layout, std::span<const Value> values) {
    if (reportFile()) put(reportFile(), format(layout, values));
}

void writeTable(std::string_view layout, std::span<const Value> values) {
    if (tableFile()) put(tableFile(), format(layout, values));
}

}  // namespace kalv::report
