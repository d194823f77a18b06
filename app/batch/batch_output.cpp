#include "batch/batch_output.h"

#include "common/numbers.h"
#include "common/run_error.h"
#include "common/text_file.h"
#include "files/line_parsers.h"
#include "shell/globals.h"

namespace kalv::app {

namespace {

// Through a temporary file beside the target, so a failed write leaves the last good copy.
void writeFile(const QString& path, const QString& text) { writeWholeFile(path, toFileText(text)); }

}  // namespace

void BatchOutput::open(const QString& path) {
    close();
    writeFile(path, QString());
    path_ = path;
    text_.clear();
    open_ = true;
    dirty_ = false;
}

void BatchOutput::flush() {
    if (!open_ || !dirty_) return;
    // Written whole, so a table file of the library written in between is replaced.
    writeFile(path_, text_);
    dirty_ = false;
}

void BatchOutput::close() {
    if (!open_) return;
    // The file's contents matter more than a second failure while closing.
    try {
        dirty_ = true;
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
    dirty_ = true;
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
