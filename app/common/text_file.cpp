#include "common/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <string>

#include "common/numbers.h"
#include "common/run_error.h"
#include "kalv/platform/cp1252.h"

namespace kalv::app {

namespace {

bool isFieldBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

QByteArray readWholeFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) raiseFileError(errno, path);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        raiseError(err::PathFileAccess);
    }
    QByteArray bytes;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            raiseFileError(e, path);
        }
        if (n == 0) break;
        bytes.append(buf, n);
    }
    ::close(fd);
    return bytes;
}

void checkReadable(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) raiseFileError(errno, path);
    struct stat st {};
    const bool isDir = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    ::close(fd);
    if (isDir) raiseError(err::PathFileAccess);
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    const QByteArray target = QFile::encodeName(path);
    QByteArray temp = target + ".tmpXXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) raiseFileError(errno, path);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            ::unlink(temp.constData());
            raiseFileError(e, path);
        }
        done += n;
    }
    ::fchmod(fd, 0644);
    if (::close(fd) != 0 || ::rename(temp.constData(), target.constData()) != 0) {
        const int e = errno;
        ::unlink(temp.constData());
        raiseFileError(e, path);
    }
}

QString fromFileText(const QByteArray& bytes) {
    const std::u16string text =
        kalv::text::cp1252ToUtf16(std::string_view(bytes.constData(), size_t(bytes.size())));
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

QByteArray toFileText(const QString& text) {
    const std::string bytes = kalv::text::utf16ToCp1252(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

FieldReader FieldReader::open(const QString& path) { return FieldReader(readWholeFile(path)); }

bool FieldReader::atEnd() const { return pos_ >= bytes_.size(); }

void FieldReader::skipBlanks() {
    while (pos_ < bytes_.size() && isFieldBlank(bytes_[pos_])) ++pos_;
}

void FieldReader::skipDelimiter() {
    skipBlanks();
    if (pos_ >= bytes_.size()) return;
    const char c = bytes_[pos_];
    if (c == ',') {
        ++pos_;
    } else if (c == '\r') {
        ++pos_;
        if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
    } else if (c == '\n') {
        ++pos_;
    }
}

QByteArray FieldReader::readQuoted() {
    ++pos_;  // the opening quote
    QByteArray field;
    while (pos_ < bytes_.size()) {
        const char c = bytes_[pos_++];
        if (c != '"') {
            field += c;
        } else if (pos_ < bytes_.size() && bytes_[pos_] == '"') {
            field += '"';
            ++pos_;
        } else {
            break;
        }
    }
    // Anything between the closing quote and the delimiter is not part of the field.
    while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_])) ++pos_;
    skipDelimiter();
    return field;
}

QString FieldReader::readText() {
    skipBlanks();
    if (atEnd()) raiseError(err::InputPastEndOfFile);
    if (bytes_[pos_] == '"') return fromFileText(readQuoted());
    const qsizetype start = pos_;
    while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_])) ++pos_;
    const QByteArray field = bytes_.mid(start, pos_ - start);
    skipDelimiter();
    return fromFileText(field);
}

std::optional<double> FieldReader::readNumber() {
    skipBlanks();
    if (atEnd()) raiseError(err::InputPastEndOfFile);
    QByteArray field;
    if (bytes_[pos_] == '"') {
        field = readQuoted();
    } else {
        const qsizetype start = pos_;
        while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_]) &&
               !isFieldBlank(bytes_[pos_]))
            ++pos_;
        field = bytes_.mid(start, pos_ - start);
        skipDelimiter();
    }
    try {
        return CDbl(fromFileText(field));
    } catch (const RunError&) {
        return std::nullopt;
    }
}

void LineWriter::number(double value) { bytes_ += toFileText(Str(value)) + " \r\n"; }

void LineWriter::text(const QString& value) { bytes_ += toFileText(quotedField(value)) + "\r\n"; }

QString quotedField(const QString& text) {
    const bool needsQuotes = text.contains(u',') || text.contains(u'"') || text.contains(u'\r') ||
                             text.contains(u'\n') ||
                             (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t' ||
                                                  text.back() == u' ' || text.back() == u'\t'));
    if (!needsQuotes) return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

}  // namespace kalv::app
