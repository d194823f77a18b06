/*
 * Gathers a batch run's CSV lines in memory and hands them to a FileSave. open resets the state
 * and makes the save, and startDataSet keeps a header only when count is 1. print goes through
 * printBytes, which writes a pending header once before the next line, and appendLine adds CR LF
 * to held_. dataSetDone writes held_ once it reaches 64 KiB, flush writes whatever is held, close
 * flushes and finishes the save, and abandon drops both; a failed append or finish abandons and
 * then throws BatchWriteError. The file also reads key lines into the globals and builds the
 * leading and life-table fields of data rows.
 */
#include "batch/batch_output.h"

#include <cerrno>
#include <utility>

#include "applications/life_table_display.h"
#include "common/numbers.h"
#include "common/run_error.h"
#include "files/line_parsers.h"
#include "program/globals.h"

namespace kalv::app {

BatchWriteError::BatchWriteError(QString path, QString cause)
    : std::runtime_error(path.toStdString() + ": " + cause.toStdString()),
      path_(std::move(path)),
      cause_(std::move(cause)) {}

BatchWriteError::BatchWriteError(const QString& path, int errnoValue)
    : BatchWriteError(path, SystemReason(errnoValue)) {}

QString BatchWriteError::message() const {
    return QStringLiteral("The file ") + path_ + QStringLiteral(" could not be written: ") +
           cause_ + QStringLiteral(". The batch run was stopped.");
}

void BatchOutput::open(const QString& path) {
    // Drops the held lines and save of any earlier output before the new path is taken.
    abandon();
    path_ = path;
    hasLines_ = false;
    header_.clear();
    // A pipe or device is written where it is, as far as the rule of every file the program
    // writes lets it.
    save_ = std::make_unique<FileSave>(path, FileSave::Takes::PipesAndDevices);
}

void BatchOutput::startDataSet(std::string_view header, std::int32_t count) {
    // Any other count leaves header_ as it is; printBytes empties it once written, so the header
    // goes out only once per run.
    if (count == 1) header_ = header;
}

void BatchOutput::appendLine(std::string_view line) {
    // Lines need an open save: after close or abandon, appending raises BadFileName.
    if (!save_) raiseError(err::BadFileName);
    held_ += line;
    held_ += "\r\n";
    hasLines_ = true;
}

void BatchOutput::printBytes(std::string_view line) {
    // std::exchange empties header_ as it is written, so only the first line gets it. printNotice
    // calls appendLine directly and never writes the header.
    if (!header_.empty()) appendLine(std::exchange(header_, {}));
    appendLine(line);
}

void BatchOutput::print(QStringView text) { print(CsvLine().plain(text)); }

void BatchOutput::printNotice(QStringView text) { appendLine(CsvLine().plain(text).bytes()); }

void BatchOutput::writeAll(std::string_view bytes) {
    // append returns a nonzero errno on failure. The output is then abandoned, dropping held lines
    // and the save, before the error is thrown.
    if (const int error = save_->append(bytes)) {
        abandon();
        throw BatchWriteError(path_, error);
    }
}

void BatchOutput::dataSetDone() {
    constexpr std::size_t kPiece = 64 * 1024;
    if (held_.size() >= kPiece) flush();
}

void BatchOutput::flush() {
    if (!save_ || held_.empty()) return;
    writeAll(held_);
    held_.clear();
}

void BatchOutput::close() {
    if (!save_) return;
    flush();
    if (const int error = save_->finish()) {
        abandon();
        throw BatchWriteError(path_, error);
    }
    save_.reset();
}

void BatchOutput::abandon() {
    held_.clear();
    save_.reset();
}

QString IndentedMessage(const QString& message) { return QStringLiteral("   ") + message; }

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
        // The summary value is 1 - l(x+n)/l(x), with l(age) taken from column 3 at row age+1;
        // l(x)=100000 and l(x+n)=95000 give 0.05000.
        row.number(1 - l(p.xn) / l(p.x), 5);
    }
}

BatchOutput& batchOutput() {
    // A function-local static, so the whole program shares one output, made on first use.
    static BatchOutput output;
    return output;
}

QString ReadBatchText() {
    Globals& g = globals();
    g.TmpStr = ReadDataLine();
    // Only the first "=" splits the line: "Label = a=b" gives "a=b".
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
    // The key text that ReadKeyNumbers fills is dropped; only the count is returned.
    ReadKeyNumbers(g.KeyNumbers, count, key);
    return count;
}

}  // namespace kalv::app
