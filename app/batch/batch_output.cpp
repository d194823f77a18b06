#include "batch/batch_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "applications/life_table_display.h"
#include "common/numbers.h"
#include "common/run_error.h"
#include "files/line_parsers.h"
#include "shell/globals.h"

namespace kalv::app {

namespace {

// The mode a new file gets from the umask.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The file a path names, past any symbolic links; the path itself when it names no file yet.
QByteArray resolvedTarget(const QByteArray& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.constData(), resolved) != nullptr) return QByteArray(resolved);
    return path;
}

}  // namespace

BatchWriteError::BatchWriteError(QString path, QString cause)
    : std::runtime_error(path.toStdString() + ": " + cause.toStdString()),
      path_(std::move(path)),
      cause_(std::move(cause)) {}

BatchWriteError::BatchWriteError(const QString& path, int errnoValue)
    : BatchWriteError(path, QString::fromLocal8Bit(std::strerror(errnoValue))) {}

QString BatchWriteError::message() const {
    return QStringLiteral("The file ") + path_ + QStringLiteral(" could not be written: ") +
           cause_ + QStringLiteral(". The batch run was stopped.");
}

void BatchOutput::open(const QString& path) {
    abandon();
    path_ = path;
    target_ = resolvedTarget(QFile::encodeName(path));
    struct stat existing {};
    const bool exists = ::stat(target_.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) raiseError(err::PathFileAccess);
    if (exists && !S_ISREG(existing.st_mode)) {
        // A device or a pipe: written where it is. A pipe without a reader is refused rather
        // than waited for.
        fd_ = ::open(target_.constData(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) raiseFileError(errno, path_);
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        return;
    }
    temporary_ = target_ + ".tmpXXXXXX";
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        const int e = errno;
        temporary_.clear();
        raiseFileError(e, path_);
    }
    ::fchmod(fd_, exists ? existing.st_mode & 07777 : newFileMode());
}

void BatchOutput::printBytes(std::string_view line) {
    if (fd_ < 0) raiseError(err::BadFileName);
    held_ += line;
    held_ += "\r\n";
}

void BatchOutput::print(QStringView text) { print(CsvLine().plain(text)); }

void BatchOutput::writeAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            abandon();
            throw BatchWriteError(path_, e);
        }
        bytes.remove_prefix(std::size_t(n));
    }
}

void BatchOutput::dataSetDone() {
    constexpr std::size_t kPiece = 64 * 1024;
    if (held_.size() >= kPiece) flush();
}

void BatchOutput::flush() {
    if (fd_ < 0 || held_.empty()) return;
    writeAll(held_);
    held_.clear();
}

void BatchOutput::close() {
    if (fd_ < 0) return;
    flush();
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 ||
        (!temporary_.isEmpty() && ::rename(temporary_.constData(), target_.constData()) != 0)) {
        const int e = errno;
        if (!temporary_.isEmpty()) ::unlink(temporary_.constData());
        temporary_.clear();
        throw BatchWriteError(path_, e);
    }
    temporary_.clear();
}

void BatchOutput::abandon() {
    held_.clear();
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!temporary_.isEmpty()) ::unlink(temporary_.constData());
    temporary_.clear();
}

CsvLine DataRow(std::string_view application, QStringView path, QStringView label) {
    CsvLine row;
    row.text(application).text(path).text(label);
    return row;
}

void appendLifeTableRow(CsvLine& row, const RealArray& table, int j, int rows) {
    const int k = LifeTableArrayRow(j);
    row.str(k - 1)
        .number(table(k, 1), 5)
        .number(table(k, 2), 5)
        .number(table(k, 3), 0)
        .number(table(k, 4), 0)
        .number(table(k, 5), 0);
    if (j == rows) {
        row.empty();
    } else {
        row.number(table(k, 6), 5);
    }
    row.number(table(k, 7), 0).number(table(k, 8), 3).number(table(k, 9), 3);
    if (j > 6) {
        row.text("").empty();
        return;
    }
    const SummaryProbability& p = kSummaryProbabilities[std::size_t(j - 1)];
    row.text(p.label);
    if (!TableReaches(p, rows)) {
        row.raw("N.A.");
    } else {
        auto l = [&](int age) { return table(age + 1, 3); };
        row.number(1 - l(p.xn) / l(p.x), 5);
    }
}

BatchOutput& batchOutput() {
    static BatchOutput output;
    return output;
}

QString ReadBatchText() {
    Globals& g = globals();
    g.TmpStr = ReadDataLine();
    const qsizetype eq = g.TmpStr.indexOf(u'=');
    if (eq >= 0) g.TmpStr = TrimBlanks(g.TmpStr.mid(eq + 1));
    return g.TmpStr;
}

double ReadBatchNumber() { return Val(ReadBatchText()); }

std::int32_t ReadBatchWhole() { return CLng(ReadBatchNumber()); }

std::int32_t ReadBatchNumbers() {
    Globals& g = globals();
    std::int32_t count = 0;
    QString key;
    ReadKeyNumbers(g.KeyNumbers, count, key);
    return count;
}

}  // namespace kalv::app
