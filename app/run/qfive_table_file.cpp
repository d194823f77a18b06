#include "run/qfive_table_file.h"

#include <QStringList>
#include <array>

#include "common/numbers.h"
#include "common/run_error.h"
#include "common/text_file.h"
#include "run/model_table_source.h"

namespace kalv::app {

namespace {

constexpr int kLines = 100, kFields = 8, kBlocks = 9, kRuns = 3;

// The file's lines, each without its end (CR LF, LF or a bare CR), handed out one at a time.
class LineInput {
  public:
    explicit LineInput(const QString& text) {
        qsizetype start = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c != u'\r' && c != u'\n') continue;
            lines_.push_back(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            start = i + 1;
        }
        if (start < text.size()) lines_.push_back(text.mid(start));
    }
    // Raises 62 when no line is left.
    const QString& next() {
        if (next_ >= lines_.size()) raiseError(err::InputPastEndOfFile);
        return lines_[next_++];
    }

  private:
    QStringList lines_;
    qsizetype next_ = 0;
};

// Characters first to last (from 1) of a line; what lies beyond a short line is no text.
QString characters(const QString& line, int first, int last) {
    return line.mid(first - 1, last - first + 1);
}

std::int32_t wholeNumber(const QString& text) { return CLng(Val(text)); }

// Where each field of a table line lies and which field k it is stored as. Characters 40 to 47
// hold a value the component does not take.
struct FieldPlace {
    int first, last, k;
};
constexpr std::array<FieldPlace, 8> kFieldPlaces = {{
    {8, 12, 8},
    {13, 20, 1},
    {22, 29, 2},
    {31, 38, 3},
    {49, 56, 4},
    {58, 65, 5},
    {67, 74, 6},
    {76, 83, 7},
}};

}  // namespace

QfiveTables::QfiveTables()
    : NQTAB(kBlocks),
      QTAB(com::SafeArrayOf<double>::withExtents({kLines, kFields, kBlocks, kRuns})) {}

double& QfiveTables::qtab(int i, int k, int j, int r) {
    if (i < 1 || i > kLines || k < 1 || k > kFields || j < 1 || j > kBlocks || r < 1 || r > kRuns) {
        raiseError(err::SubscriptOutOfRange);
    }
    const std::size_t at = static_cast<std::size_t>(i - 1) +
                           kLines * static_cast<std::size_t>(k - 1) +
                           kLines * kFields * static_cast<std::size_t>(j - 1) +
                           kLines * kFields * kBlocks * static_cast<std::size_t>(r - 1);
    return QTAB[at];
}

QfiveTables LoadQtab() {
    // The whole file, line by line.
    LineInput file(fromFileText(ReadModelTableFile(kQtabFileName)));
    QfiveTables tables;

    // The header: only characters 1 to 3 of the first line count the header lines that follow.
    const std::int32_t H = wholeNumber(characters(file.next(), 1, 3));
    for (std::int32_t h = 1; h <= H; ++h) file.next();

    // The blocks of the families. No marker separates blocks or runs: the counts alone find them. A
    // run longer than the table has room for stops on its first line without a place.
    for (int j = 1; j <= kBlocks; ++j) {
        const std::int32_t N = wholeNumber(file.next());
        tables.NQTAB(j) = N;
        for (int r = 1; r <= 2; ++r) {
            for (std::int32_t i = 1; i <= N; ++i) {
                const QString& line = file.next();
                if (i > kLines) raiseError(err::SubscriptOutOfRange);
                for (const FieldPlace& f : kFieldPlaces) {
                    tables.qtab(i, f.k, j, r) = Val(characters(line, f.first, f.last));
                }
            }
        }
    }
    return tables;
}

}  // namespace kalv::app
