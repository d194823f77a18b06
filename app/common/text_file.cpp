#include "common/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <span>
#include <string>

#include "common/numbers.h"
#include "common/run_error.h"
#include "common/save/write_target.h"
#include "kalv/platform/cp1252.h"
#include "kalv/platform/path_walk.h"
#include "kalv/platform/write_target.h"

namespace kalv::app {

namespace {

bool isFieldBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

QString sizeText(qint64 bytes) {
    if (bytes % (qint64(1) << 20) == 0) return QString::number(bytes >> 20) + QStringLiteral(" MB");
    return QString::number(bytes >> 10) + QStringLiteral(" KB");
}

[[noreturn]] void raiseAccess(const QString& why) {
    throw RunError(err::PathFileAccess, errorDescription(err::PathFileAccess) + why);
}

[[noreturn]] void raiseTooLong(qint64 maxBytes) {
    raiseAccess(QStringLiteral(" (the file is longer than any file of its kind: over ") +
                sizeText(maxBytes) + u')');
}

// Reads the next bytes of the file into `chunk`: their count, 0 at the end of the file.
qsizetype readChunk(int fd, std::span<char> chunk, const QString& path) {
    for (;;) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n >= 0) return qsizetype(n);
        if (errno != EINTR) raiseFileError(errno, path);
    }
}

constexpr std::size_t kChunk = 65536;

bool isUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// Opens the file `name` of the folder open at `folder` as openForReading does, through no link
// as the last name unless `last` says so; `path` names it in an error.
OwnedFd openForReadingAt(int folder, const QByteArray& name, const QString& path, qint64 maxBytes,
                         paths::LastLink last = paths::LastLink::Keep) {
    OwnedFd fd = paths::OpenEntryForReading(folder, name.toStdString(), last);
    if (fd.get() < 0) raiseFileError(errno, path);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) raiseFileError(errno, path);
    if (!S_ISREG(st.st_mode)) raiseAccess(QStringLiteral(" (not a regular file)"));
    if (st.st_size > maxBytes) raiseTooLong(maxBytes);
    return fd;
}

// The rest of the opened file's bytes, read into place: room for the length the file has now
// (and one byte more, to see its end) is taken once, since every fresh page of a large buffer
// costs a page fault, and a copy through a chunk and again at each growth of the array made a
// run that reads the 1.3 MB model tables spend most of its time there.
QByteArray readToEnd(const OwnedFd& fd, const QString& path, qint64 maxBytes) {
    struct stat st {};
    const qint64 expected = ::fstat(fd.get(), &st) == 0 ? st.st_size : 0;
    QByteArray bytes;
    bytes.resize(qsizetype(std::min(expected, maxBytes)) + 1);
    qsizetype size = 0;
    for (;;) {
        if (size == bytes.size()) bytes.resize(size + qsizetype(kChunk));
        const std::span<char> room(bytes.data() + size, std::size_t(bytes.size() - size));
        const qsizetype n = readChunk(fd.get(), room, path);
        if (n == 0) break;
        // The length is tested again as the bytes come: the file may grow while it is read.
        if (size + n > maxBytes) raiseTooLong(maxBytes);
        size += n;
    }
    bytes.truncate(size);
    return bytes;
}

}  // namespace

namespace {

// Walked as every writer walks: through another user's link the program would read a file of
// the user's that it may write again where that user reads it (a settings file of a shared
// program folder).
paths::Walked walkedForReading(const QString& path) {
    paths::Walked walked = paths::WalkToName(QFile::encodeName(path).toStdString());
    if (walked.refusal)
        raiseAccess(QStringLiteral(" (%1)").arg(
            QFile::decodeName(QByteArray::fromStdString(paths::LinkRefusalText(*walked.refusal)))));
    if (!walked.ok()) raiseFileError(walked.error, path);
    return walked;
}

OwnedFd openWalked(const paths::Walked& walked, const QString& path, qint64 maxBytes) {
    return openForReadingAt(walked.folder.get(),
                            walked.name.empty() ? QByteArray(".") : QByteArray(walked.name.c_str()),
                            path, maxBytes);
}

}  // namespace

OwnedFd openForReading(const QString& path, qint64 maxBytes) {
    return openWalked(walkedForReading(path), path, maxBytes);
}

OwnedFd openChosenForReading(const QString& path, qint64 maxBytes) {
    // The kernel follows every link of the path, another user's too where its own rules let it:
    // the user named the file to read it, and nothing is written back through what is read here.
    return openForReadingAt(AT_FDCWD, QFile::encodeName(path), path, maxBytes,
                            paths::LastLink::Follow);
}

QByteArray readWholeFile(const QString& path, qint64 maxBytes) {
    return readToEnd(openForReading(path, maxBytes), path, maxBytes);
}

QByteArray readOwnWholeFile(const QString& path, qint64 maxBytes) {
    // Judged on the very file opened, so that no swap comes between the look and the read.
    const paths::Walked walked = walkedForReading(path);
    const OwnedFd fd = openWalked(walked, path, maxBytes);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) raiseFileError(errno, path);
    refuseFileOthersMayHaveWritten(walked.folder.get(), QFile::encodeName(path).toStdString(),
                                   fd.get(), st);
    return readToEnd(fd, path, maxBytes);
}

OwnFileRead readOwnFileUnlessRefused(const QString& path, qint64 maxBytes) {
    paths::Opened opened = paths::OpenOwnRegularForReading(QFile::encodeName(path).toStdString());
    if (opened.refusal) return {{}, std::move(opened.refusal)};
    if (opened.error == paths::kNotARegularFile || opened.error == EISDIR)
        raiseAccess(QStringLiteral(" (not a regular file)"));
    if (opened.error != 0) raiseFileError(opened.error, path);
    struct stat st {};
    if (::fstat(opened.fd.get(), &st) != 0) raiseFileError(errno, path);
    if (st.st_size > maxBytes) raiseTooLong(maxBytes);
    return {readToEnd(opened.fd, path, maxBytes), std::nullopt};
}

QByteArray readWholeFileIn(int folder, const QString& name, qint64 maxBytes) {
    return readToEnd(openForReadingAt(folder, QFile::encodeName(name), name, maxBytes), name,
                     maxBytes);
}

void checkReadable(const QString& path) {
    openForReading(path, std::numeric_limits<qint64>::max());
}

LineFile::LineFile(const QString& path, qint64 maxBytes)
    : path_(path), fd_(openChosenForReading(path, maxBytes)), maxBytes_(maxBytes) {}

bool LineFile::fill() {
    if (end_) return false;
    buffer_.remove(0, pos_);
    pos_ = 0;
    char chunk[kChunk];
    const qsizetype n = readChunk(fd_.get(), chunk, path_);
    if (n == 0) {
        end_ = true;
        return false;
    }
    read_ += n;
    if (read_ > maxBytes_) raiseTooLong(maxBytes_);
    buffer_.append(chunk, n);
    return true;
}

std::optional<QByteArray> LineFile::readLine() {
    // Finds the line end, reading on while the buffer holds none.
    qsizetype scanned = 0;
    for (;;) {
        while (pos_ + scanned < buffer_.size() && !isLineEnd(buffer_[pos_ + scanned])) ++scanned;
        // A CR needs the next byte too: it may be the CR of a CR LF.
        const qsizetype end = pos_ + scanned;
        if (end + 1 < buffer_.size() || (end < buffer_.size() && buffer_[end] == '\n')) break;
        if (!fill()) break;
    }
    if (pos_ >= buffer_.size()) return std::nullopt;
    const qsizetype end = pos_ + scanned;
    QByteArray line = buffer_.mid(pos_, scanned);
    pos_ = end;
    if (pos_ < buffer_.size()) {
        if (buffer_[pos_] == '\r' && pos_ + 1 < buffer_.size() && buffer_[pos_ + 1] == '\n') ++pos_;
        ++pos_;
    }
    return line;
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

bool fitsFileText(const QString& text) {
    for (const QChar c : text)
        if (kalv::text::cp1252ByteFor(c.unicode()) < 0) return false;
    return true;
}

QString fromUtf8FileText(const QByteArray& bytes) {
    QString text;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype end = pos;
        while (end < bytes.size() && !isLineEnd(bytes[end])) ++end;
        const QByteArrayView line(bytes.constData() + pos, end - pos);
        text += isUtf8(line) ? QString::fromUtf8(line) : fromFileText(line.toByteArray());
        for (pos = end; pos < bytes.size() && isLineEnd(bytes[pos]); ++pos)
            text += QLatin1Char(bytes[pos]);
    }
    return text;
}

FieldReader::FieldReader(QByteArray bytes, TextEncoding encoding)
    : bytes_(std::move(bytes)), encoding_(encoding) {
    // Every line made valid UTF-8 once, so that a field is one decoding whatever its lines.
    if (encoding_ == TextEncoding::Utf8) bytes_ = fromUtf8FileText(bytes_).toUtf8();
}

FieldReader FieldReader::openOwn(const QString& path, TextEncoding encoding) {
    return FieldReader(readOwnWholeFile(path, kSettingsFileLimit), encoding);
}

QString FieldReader::decode(const QByteArray& field) const {
    return encoding_ == TextEncoding::Utf8 ? QString::fromUtf8(field) : fromFileText(field);
}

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
    if (bytes_[pos_] == '"') return decode(readQuoted());
    const qsizetype start = pos_;
    while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_])) ++pos_;
    const QByteArray field = bytes_.mid(start, pos_ - start);
    skipDelimiter();
    return decode(field);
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
        return CDbl(decode(field));
    } catch (const RunError&) {
        return std::nullopt;
    }
}

void LineWriter::number(double value) { bytes_ += toFileText(Str(value)) + " \r\n"; }

void LineWriter::saveOwn(const QString& path) const { writeOwnWholeFile(path, bytes_); }

void LineWriter::text(const QString& value) {
    const QString field = quotedField(value);
    bytes_ += (encoding_ == TextEncoding::Utf8 ? field.toUtf8() : toFileText(field)) + "\r\n";
}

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
