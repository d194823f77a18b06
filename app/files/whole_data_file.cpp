#include "files/whole_data_file.h"

#include <QStringList>
#include <array>
#include <optional>
#include <span>

#include "common/run_error.h"
#include "common/text_file.h"
#include "files/data_file_keys.h"
#include "files/line_parsers.h"

namespace kalv::app {

namespace {

// The file's lines without their line ends (CR LF, LF or a bare CR, as the reader takes them);
// nothing when the last line has no line end.
std::optional<QStringList> endedLines(const QByteArray& bytes) {
    if (bytes.isEmpty() || (!bytes.endsWith('\n') && !bytes.endsWith('\r'))) return std::nullopt;
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n' && bytes[i] != '\r') continue;
        lines << fromFileText(bytes.mid(start, i - start));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    return lines;
}

// A line's key: the trimmed text before its first "=".
QString keyOf(const QString& line) {
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : TrimBlanks(line.left(eq));
}

// The value of header line 1 or 2 as File Open reads it: the trimmed text between the first and
// the second "=".
QString headerValueOf(const QString& line) { return TrimBlanks(line.split(u'=').value(1)); }

bool hasKey(const QString& line, const char* key) {
    return keyOf(line) == keyOf(QString::fromLatin1(key));
}

}  // namespace

bool HoldsWholeDataFile(const QString& path) {
    QByteArray bytes;
    try {
        bytes = readWholeFile(path, kDataFileLimit);
    } catch (const RunError&) {
        return false;
    }
    const std::optional<QStringList> lines = endedLines(bytes);
    if (!lines || lines->size() < qsizetype(kHeaderKeys.size())) return false;
    for (std::size_t k = 0; k < kHeaderKeys.size(); ++k)
        if (!hasKey((*lines)[qsizetype(k)], kHeaderKeys[k])) return false;
    const QString version = headerValueOf((*lines)[0]);
    if (!version.startsWith(QStringLiteral("KALVENO 4.")) || version.size() < 11 ||
        !version[10].isDigit())
        return false;
    const int minor = version[10].digitValue();
    const std::span<const KeyLine> keys = DataFileKeys(headerValueOf((*lines)[1]));
    if (keys.empty()) return false;
    qsizetype at = qsizetype(kHeaderKeys.size());
    for (const KeyLine& key : keys) {
        if (key.sinceMinor3 && minor < 3) continue;
        if (at >= lines->size()) return false;
        const QString& line = (*lines)[at++];
        if (!hasKey(line, key.key) && !(key.closingKey && hasKey(line, key.closingKey)))
            return false;
    }
    return true;
}

}  // namespace kalv::app
