#include "batch/batch_output.h"

#include <QFile>
#include <cerrno>
#include <cstdio>

#include "common/numbers.h"
#include "common/run_error.h"
#include "common/text_file.h"
#include "files/line_parsers.h"
#include "shell/globals.h"

namespace kalv::app {

namespace {

// A name the library gives its own report files in the folder it runs in.
bool libraryFileName(const QString& path) {
    const QString name = path.mid(path.lastIndexOf(u'/') + 1).toLower();
    return name == QStringLiteral("output.csv") || name == QStringLiteral("output.res");
}

void appendToFile(const QString& path, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    std::FILE* file = std::fopen(name.constData(), "ab");
    if (file == nullptr) raiseFileError(errno, path);
    const bool written = std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), file) ==
                         std::size_t(bytes.size());
    const int error = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) raiseFileError(written ? errno : error, path);
}

}  // namespace

void BatchOutput::open(const QString& path) {
    close();
    writeWholeFile(path, QByteArray());
    path_ = path;
    text_.clear();
    onDisk_ = 0;
    open_ = true;
}

void BatchOutput::flush() {
    if (!open_ || onDisk_ == text_.size()) return;
    if (libraryFileName(path_)) {
        // The library may have written its own file of this name in between: written whole.
        writeWholeFile(path_, toFileText(text_));
    } else {
        appendToFile(path_, toFileText(text_.mid(onDisk_)));
    }
    onDisk_ = text_.size();
}

void BatchOutput::close() {
    if (!open_) return;
    // The file's contents matter more than a second failure while closing.
    try {
        if (libraryFileName(path_)) onDisk_ = -1;
        flush();
    } catch (const RunError&) {
    }
    open_ = false;
    text_.clear();
}

void BatchOutput::print(const QString& line) {
    if (!open_) raiseError(err::BadFileName);
    text_ += line;
    text_ += QStringLiteral("\r\n");
}

BatchOutput& batchOutput() {
    static BatchOutput output;
    return output;
}

QString Quoted(const QString& text) { return u'"' + text + u'"'; }

QString NumberText(double value, int decimals) { return Str(roundHalfEven(value, decimals)); }

QString DefaultText(double value) {
    QString s = Str(value);
    if (s.startsWith(u' ')) s.remove(0, 1);
    if (s.startsWith(u'.')) s.prepend(u'0');
    if (s.startsWith(QStringLiteral("-."))) s.insert(1, u'0');
    return s;
}

QString DefaultTextRounded(double value, int decimals) {
    return DefaultText(roundHalfEven(Val(Str(value)), decimals));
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
