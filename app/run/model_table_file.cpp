#include "run/model_table_file.h"

#include <QByteArray>
#include <QList>
#include <algorithm>

#include "common/numbers.h"
#include "common/run_error.h"
#include "run/model_table_cache.h"

namespace kalv::app::mltqma {

namespace {

bool inside(int index, int extent) { return index >= 1 && index <= extent; }

// The file's lines one after another; a line ends at CR LF, LF or a bare CR.
class LineReader {
  public:
    explicit LineReader(QByteArray bytes) : bytes_(std::move(bytes)) {}
    // Raises 62 when no line is left.
    QByteArray next() {
        if (pos_ >= bytes_.size()) raiseError(err::InputPastEndOfFile);
        qsizetype end = pos_;
        while (end < bytes_.size() && bytes_[end] != '\r' && bytes_[end] != '\n') ++end;
        QByteArray line = bytes_.mid(pos_, end - pos_);
        pos_ = end;
        if (pos_ < bytes_.size() && bytes_[pos_] == '\r') ++pos_;
        if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
        return line;
    }

  private:
    // Never changed, so that reading a byte never asks whether the bytes are shared.
    const QByteArray bytes_;
    qsizetype pos_ = 0;
};

// Reads the data lines of blocks 1 to `blocks` of the file's bytes and hands each value to
// store(b, s, f, L, k).
template <class Store>
void readBlocks(const QByteArray& bytes, int blocks, Store&& store) {
    LineReader lines(bytes);
    lines.next();
    lines.next();
    for (int b = 1; b <= blocks; ++b) {
        for (int s = 1; s <= 2; ++s) {
            for (int f = 1; f <= 9; ++f) {
                for (int L = 1; L <= 81; ++L) {
                    const QList<QByteArray> fields = lines.next().split(',');
                    // Fields 1 to 4 name the table; groups 1 to 21 are fields 5 to 25.
                    if (fields.size() < 25) raiseError(err::SubscriptOutOfRange);
                    for (int k = 1; k <= 21; ++k) {
                        store(b, s, f, L, k, CDbl(QString::fromLatin1(fields[k + 3])));
                    }
                }
            }
        }
    }
}

// The q(x,n) block in MODTAB's element order.
std::vector<double> parseModtab(const QByteArray& bytes) {
    // A load starts from zeros: nothing of an earlier one survives.
    Modtab parsed;
    readBlocks(bytes, 1,
               [&parsed](int, int s, int f, int L, int k, double v) { parsed(s, f, L, k) = v; });
    return {parsed.elements().begin(), parsed.elements().end()};
}

Modtab3 parseModtab3(const QByteArray& bytes) {
    Modtab3 parsed;
    readBlocks(bytes, 3, [&parsed](int b, int s, int f, int L, int k, double v) {
        parsed(b, s, f, L, k) = v;
    });
    return parsed;
}

}  // namespace

Modtab::Modtab()
    : array_(com::SafeArrayOf<double>::withExtents({kSexes, kFamilies, kLevels, kGroups})) {}

std::size_t Modtab::offset(int s, int f, int L, int k) const {
    if (!inside(s, kSexes) || !inside(f, kFamilies) || !inside(L, kLevels) || !inside(k, kGroups)) {
        raiseError(err::SubscriptOutOfRange);
    }
    return std::size_t(s - 1) + std::size_t(kSexes) * (f - 1) +
           std::size_t(kSexes * kFamilies) * (L - 1) +
           std::size_t(kSexes * kFamilies * kLevels) * (k - 1);
}

double& Modtab::operator()(int s, int f, int L, int k) { return array_.data()[offset(s, f, L, k)]; }
double Modtab::operator()(int s, int f, int L, int k) const {
    return array_.data()[offset(s, f, L, k)];
}

std::size_t Modtab3::offset(int b, int s, int f, int L, int k) const {
    if (!inside(b, kBlocks) || !inside(s, kSexes) || !inside(f, kFamilies) || !inside(L, kLevels) ||
        !inside(k, kGroups)) {
        raiseError(err::SubscriptOutOfRange);
    }
    return std::size_t(b - 1) +
           std::size_t(kBlocks) *
               (std::size_t(s - 1) +
                std::size_t(kSexes) * (std::size_t(f - 1) +
                                       std::size_t(kFamilies) *
                                           (std::size_t(L - 1) + std::size_t(kLevels) * (k - 1))));
}

double& Modtab3::operator()(int b, int s, int f, int L, int k) {
    return values_[offset(b, s, f, L, k)];
}
double Modtab3::operator()(int b, int s, int f, int L, int k) const {
    return values_[offset(b, s, f, L, k)];
}

void LoadModtab(Modtab& MODTAB, std::int32_t& NLEVEL) {
    static ModelTableCache<std::vector<double>> cache(kModelTableFileName, parseModtab);
    // A copy of its own: the component is handed the array to do with as it will.
    Modtab loaded;
    std::ranges::copy(cache.tables(), loaded.elements().begin());
    MODTAB = std::move(loaded);
    NLEVEL = kModelTableLevels;
}

void LoadModtab3(Modtab3& MODTAB3) {
    static ModelTableCache<Modtab3> cache(kModelTableFileName, parseModtab3);
    MODTAB3 = cache.tables();
}

}  // namespace kalv::app::mltqma
