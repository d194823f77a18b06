// The process-wide open state of the report file and the table file.
#include <cstdio>
#include <memory>

#include "report.h"

namespace kalv::report {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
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
        reportFile().reset(std::fopen("output.res", "wb"));
        openedReport_ = true;
    }
    if (files == Files::ReportAndTable && !tableFile()) {
        tableFile().reset(std::fopen("output.csv", "wb"));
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
