// The process-wide open state of the report file and the table file.
//
// A report is formatted into one buffer while its file is open and written when the file is
// closed: one look at the file, one write and one cut when the previous report was longer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "broken_pipe.h"
#include "kalv/platform/write_target.h"
#include "report.h"
#include "text_buffer.h"

namespace kalv::report {

namespace {

// Beyond this much text the buffer is written out, so a long report needs no more memory.
constexpr std::size_t kMaxPending = std::size_t{1} << 20;
constexpr std::size_t kInitialRoom = std::size_t{1} << 14;

// What tells a regular file kept open from the file its name reaches now, and the owner,
// permissions and attributes (immutable, append-only) that let it be opened for rewriting.
struct FileIdentity {
    unsigned deviceMajor = 0;
    unsigned deviceMinor = 0;
    std::uint64_t inode = 0;
    unsigned mode = 0;
    unsigned owner = 0;
    unsigned group = 0;
    std::uint64_t attributes = 0;
    bool operator==(const FileIdentity&) const = default;
};

// A regular file's identity and length, found from a name (relative to the current directory,
// following symbolic links as an open does) or from a descriptor (an empty name with
// AT_EMPTY_PATH); false for anything else. Only the fields compared are asked for: asking for
// the file's times makes the file system stamp fresh ones at the next write, which costs more
// than the look itself.
bool lookUpRegularFile(int folder, const char* name, int flags, FileIdentity& identity,
                       std::size_t& length) {
    constexpr unsigned kWanted =
        STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_INO | STATX_SIZE;
    struct statx st {};
    if (::statx(folder, name, flags, kWanted, &st) != 0 || (st.stx_mask & kWanted) != kWanted ||
        !S_ISREG(st.stx_mode))
        return false;
    const std::uint64_t forbidding = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;
    identity = {st.stx_dev_major,
                st.stx_dev_minor,
                st.stx_ino,
                st.stx_mode,
                st.stx_uid,
                st.stx_gid,
                st.stx_attributes & forbidding};
    length = static_cast<std::size_t>(st.stx_size);
    return true;
}

// A regular report file stays open from one call to the next. Opening and closing it again
// costs a call about twice what looking its name up does (some 0.6 against 0.3 microseconds),
// and the seek for its length goes too, since the look gives the length.
//
// The kept descriptor is written again only when the name, looked up afresh in the current
// directory, reaches the same regular file with the owner, permissions and attributes it was
// opened under. Otherwise (the file deleted, moved or replaced, its mode changed, the current
// directory changed) it is closed and the name opened anew, so a call writes the file a fresh
// open reaches and meets the refusal a fresh open would. Same device and inode mean the same
// file: the open descriptor keeps the file in being, so its inode number cannot pass to another
// file meanwhile.
class OutputFile {
  public:
    // Whether a call has the file open for writing (a kept descriptor is not open for writing).
    bool isOpen() const { return inCall_; }
    // The system's error number of the first failure since the open (of the open itself when
    // the file could not be opened); 0 while everything written went into the file.
    int failure() const { return failure_; }
    // Why the open was refused, in words, where the rule towards other users refused it.
    const std::string& refusal() const { return refusal_; }

    // A run's report replaces the previous one. Truncating the old file at the open would make
    // the file system write it to the drive at the close (its guard for files rewritten in
    // place), which costs milliseconds a call; so the file is written over from its beginning
    // and cut to what this run wrote when it is closed. A file that cannot be opened takes
    // nothing.
    void open(const char* name) {
        if (!reuseKept(name)) openAfresh(name);
        inCall_ = fd_ >= 0;
        failure_ = inCall_ ? 0 : errno;
        pending_.clear();
        pending_.reserve(kInitialRoom);
        written_ = 0;
    }

    // The text of one write, formatted in place at the end of what is waiting.
    TextBuffer& pending() { return pending_; }
    void wrote() {
        if (pending_.size() >= kMaxPending) flush();
    }

    // Writes what is waiting; false when a write has failed since the open.
    bool flush() {
        // A pipe whose reader went away fails the write, as a full drive does.
        std::optional<BrokenPipeHeldBack> heldBack;
        if (!regular_ && failure_ == 0 && !pending_.empty()) heldBack.emplace();
        std::size_t done = 0;
        while (failure_ == 0 && done < pending_.size()) {
            // A pipe, terminal or device takes the text where it is: it has no place to write at.
            const char* from = pending_.view().data() + done;
            const std::size_t size = pending_.size() - done;
            const ssize_t n = regular_ ? ::pwrite(fd_, from, size, off_t(written_ + done))
                                       : ::write(fd_, from, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failure_ = n < 0 ? errno : EIO;
                // A descriptor a write failed on is not trusted with the next call's report.
                kept_ = false;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        written_ += done;
        pending_.clear();
        return failure_ == 0;
    }

    // Drops what was written and what waits, so the next text stands at the file's beginning.
    void restart() {
        pending_.clear();
        written_ = 0;
        failure_ = 0;
        // Only a file of its own holds nothing but the report: what else is written went out.
        if (regular_ && ::ftruncate(fd_, 0) == 0) previous_ = 0;
    }

    // Drops what the previous run left beyond this run's text. A file that cannot be cut (not
    // a regular file) holds no such text. A regular file stays open for the next call.
    void close() {
        flush();
        if (failure_ == 0 && written_ < previous_ &&
            ::ftruncate(fd_, static_cast<off_t>(written_)) != 0) {
            // The previous run's text stays after this run's, so the file is not this run's.
            failure_ = errno;
            kept_ = false;
        }
        if (!kept_) closeDescriptor();
        inCall_ = false;
        // The buffer's room is kept for the next report, so a report of the usual size
        // allocates nothing.
        pending_.clear();
    }

  private:
    // Takes the kept descriptor for this call when the name still reaches its file unchanged;
    // its length is then the previous report's. Otherwise the kept descriptor is closed.
    bool reuseKept(const char* name) {
        if (!kept_) return false;
        FileIdentity now;
        std::size_t length = 0;
        // Looked up as the name itself: a link there now is opened through the walk, which
        // follows only the user's own and root's.
        if (lookUpRegularFile(AT_FDCWD, name, AT_SYMLINK_NOFOLLOW, now, length) &&
            now == identity_) {
            previous_ = length;
            regular_ = true;
            return true;
        }
        closeDescriptor();
        return false;
    }

    // Opens the name through the walk every written path takes: never through another user's
    // link, nor into another user's pipe or device, nor through a second name another user may
    // have given a file; the user's own pipe, terminal or device is written where it is. A
    // regular file is remembered so that the next call may keep it.
    void openAfresh(const char* name) {
        // Opened for writing alone: a pipe is written only while a process reads it, and one
        // without a reader is refused at once (ENXIO) rather than waited for. Holding a pipe's
        // reading end itself would let the report go unread, and one larger than the pipe holds
        // wait for ever.
        paths::Opened opened =
            paths::OpenForWriting(name, O_WRONLY, true, 0666, paths::Takes::PipesAndDevices);
        fd_ = opened.fd.get() >= 0 && opened.ok() ? opened.fd.release() : -1;
        refusal_ = opened.refusal ? refusalText(*opened.refusal) : std::string();
        if (fd_ < 0) errno = errorOf(opened);
        // Cutting a file costs the file system an update of its own even when nothing goes, so
        // the file is cut only when the previous run left more than this one writes. Anything
        // but a regular file (a pipe, a terminal, a device) holds no previous text and is
        // closed after the call.
        // A descriptor the process was given under the name (a file it appends to among them)
        // is written where it stands, as a pipe is, and never cut.
        previous_ = 0;
        kept_ = fd_ >= 0 && !opened.descriptor &&
                lookUpRegularFile(fd_, "", AT_EMPTY_PATH, identity_, previous_);
        regular_ = kept_;
    }

    // What a refusal of the report's name says: what was found, and what serves instead, since
    // every call writes under the same name in the current folder.
    static std::string refusalText(const paths::Refusal& refusal) {
        return paths::RefusalFinding(refusal) +
               ".  Every call writes its report under this name in the current folder: run the "
               "calls from a folder of the user's own.";
    }

    // The system's error number an open that did not open is told by: a refusal as the
    // permission denied that the system's own protections of shared folders answer.
    static int errorOf(const paths::Opened& opened) {
        if (opened.refusal) return EACCES;
        if (opened.error == paths::kEntriesChangedMeanwhile) return EAGAIN;
        if (opened.error == paths::kNotARegularFile) return ENXIO;
        return opened.error;
    }

    void closeDescriptor() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        kept_ = false;
    }

    int fd_ = -1;
    bool inCall_ = false;   // between a call's open and its close
    bool kept_ = false;     // fd_ is a regular file that outlasts the call
    bool regular_ = false;  // fd_ is a regular file, written at its places
    FileIdentity identity_;
    TextBuffer pending_;
    std::size_t written_ = 0;   // bytes at the file's beginning that hold this run's text
    std::size_t previous_ = 0;  // the file's length at the open
    int failure_ = 0;
    std::string refusal_;
};

// Made when the library is loaded, before any call: at namespace scope, reaching them takes no
// check of whether they are made. (Their refusal texts keep them from being made at compile
// time.)
OutputFile reportFileState;
OutputFile tableFileState;

OutputFile& reportFile() { return reportFileState; }
OutputFile& tableFile() { return tableFileState; }

// The first report file that did not take its whole text since the failure was last taken.
ReportFailure firstFailure;

// Remembers a file's failure unless an earlier one waits to be taken.
void noteFailure(const OutputFile& file, lib::ReportFileKind kind) {
    if (file.failure() != 0 && firstFailure.error == 0)
        firstFailure = {file.failure(), kind, file.refusal()};
}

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
        noteFailure(reportFile(), lib::kReportFile);
    }
    if (files == Files::ReportAndTable && !tableFile().isOpen()) {
        tableFile().open("output.csv");
        openedTable_ = tableFile().isOpen();
        noteFailure(tableFile(), lib::kTableFile);
    }
}

ReportFiles::~ReportFiles() {
    if (openedReport_) {
        reportFile().close();
        noteFailure(reportFile(), lib::kReportFile);
    }
    if (openedTable_) {
        tableFile().close();
        noteFailure(tableFile(), lib::kTableFile);
    }
}

ReportFailure takeReportFailure() { return std::exchange(firstFailure, ReportFailure{}); }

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
