// The process-wide open state of the report file and the table file.
//
// A report is formatted into one buffer while its file is open and written when the file is
// closed: one open, one look at its length, one write and one close a call, however many lines
// it has, and one cut when the previous report was longer.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "report.h"
#include "text_buffer.h"

namespace kalv::report {

namespace {

// Beyond this much text the buffer is written out, so a long report needs no more memory.
constexpr std::size_t kMaxPending = std::size_t{1} << 20;
constexpr std::size_t kInitialRoom = std::size_t{1} << 14;

class OutputFile {
  public:
    bool isOpen() const { return fd_ >= 0; }

    // A run's report replaces the previous one. Truncating the old file at the open would make
    // the file system write it to the drive at the close (its guard for files rewritten in
    // place), which costs milliseconds a call; so the file is written over from its beginning
    // and cut to what this run wrote when it is closed. A file that cannot be opened takes
    // nothing.
    void open(const char* name) {
        // Opened for reading too, so that a pipe of that name does not wait for a reader; a
        // file that may only be written is opened for writing alone.
        fd_ = ::open(name, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno == EACCES) fd_ = ::open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        // Cutting a file costs the file system an update of its own even when nothing goes, so
        // the file is cut only when the previous run left more than this one writes. Its length
        // is where its end lies: a seek to the end costs a tenth of asking for its status. A
        // file without an end to seek to (a pipe, a terminal) holds no previous text.
        const off_t end = fd_ >= 0 ? ::lseek(fd_, 0, SEEK_END) : -1;
        previous_ = end > 0 ? static_cast<std::size_t>(end) : 0;
        pending_.clear();
        pending_.reserve(kInitialRoom);
        written_ = 0;
        failed_ = false;
    }

    // The text of one write, formatted in place at the end of what is waiting.
    TextBuffer& pending() { return pending_; }
    void wrote() {
        if (pending_.size() >= kMaxPending) flush();
    }

    // Writes what is waiting; false when a write has failed since the open.
    bool flush() {
        std::size_t done = 0;
        while (!failed_ && done < pending_.size()) {
            const ssize_t n = ::pwrite(fd_, pending_.view().data() + done, pending_.size() - done,
                                       static_cast<off_t>(written_ + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failed_ = true;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        written_ += done;
        pending_.clear();
        return !failed_;
    }

    // Drops what was written and what waits, so the next text stands at the file's beginning.
    void restart() {
        pending_.clear();
        written_ = 0;
        failed_ = false;
        if (::ftruncate(fd_, 0) == 0) previous_ = 0;  // else not a regular file: nothing to drop
    }

    // Drops what the previous run left beyond this run's text. A file that cannot be cut (not
    // a regular file) holds no such text.
    void close() {
        flush();
        if (written_ < previous_ && ::ftruncate(fd_, static_cast<off_t>(written_)) != 0) {
            // the text beyond stays; a regular file can always be cut
        }
        ::close(fd_);
        fd_ = -1;
        // The buffer's room is kept for the next report, so a report of the usual size
        // allocates nothing.
        pending_.clear();
    }

  private:
    int fd_ = -1;
    TextBuffer pending_;
    std::size_t written_ = 0;   // bytes at the file's beginning that hold this run's text
    std::size_t previous_ = 0;  // the file's length at the open
    bool failed_ = false;
};

// Made before any code runs, so that reaching them takes no check of whether they are made.
constinit OutputFile reportFileState;
constinit OutputFile tableFileState;

OutputFile& reportFile() { return reportFileState; }
OutputFile& tableFile() { return tableFileState; }

void put(OutputFile& file, std::string_view layout, std::span<const Value> values) {
    if (!file.isOpen()) return;
    formatInto(file.pending(), layout, values);
    file.wrote();
}

}  // namespace

ReportFiles::ReportFiles(std::int32_t IOPENF, Files files) {
    if (IOPENF == 0) return;
    if (!reportFile().isOpen()) {
        reportFile().open("output.res");
        openedReport_ = reportFile().isOpen();
    }
    if (files == Files::ReportAndTable && !tableFile().isOpen()) {
        tableFile().open("output.csv");
        openedTable_ = tableFile().isOpen();
    }
}

ReportFiles::~ReportFiles() {
    if (openedReport_) reportFile().close();
    if (openedTable_) tableFile().close();
}

bool reportIsOpen() { return reportFile().isOpen(); }
bool tableIsOpen() { return tableFile().isOpen(); }

bool reportWritesSucceeded() { return !reportFile().isOpen() || reportFile().flush(); }

void restartReport() {
    if (reportFile().isOpen()) reportFile().restart();
}

void write(std::string_view layout, std::span<const Value> values) {
    put(reportFile(), layout, values);
}

void writeTable(std::string_view layout, std::span<const Value> values) {
    put(tableFile(), layout, values);
}

}  // namespace kalv::report
