/*
 * Keeps the single input channel in a function-local optional: opening replaces any open file,
 * closing empties it, and ReadDataLine raises an error when no file is open or the file has no
 * more lines. The key parsers read a line into the global TmpStr, split the key from the value
 * text, and store the values from index 1, so index 0 stays unused.
 */
#include "files/line_parsers.h"

#include <QStringList>
#include <optional>

#include "common/numbers.h"
#include "common/run_error.h"
#include "common/text_file.h"
#include "program/globals.h"

namespace kalv::app {

namespace {

std::optional<LineFile>& channel() {
    static std::optional<LineFile> input;
    return input;
}

constexpr qsizetype kMaxValues = 125;

// Steps shared by the three parsers: read the line, split off the key, and give the fields of
// the value text (none when it is empty).
QStringList readFields(std::int32_t& count, QString& key) {
    Globals& g = globals();
    g.TmpStr = ReadDataLine();
    const qsizetype eq = g.TmpStr.indexOf(u'=');
    // An empty line sets -1 here, but storeFields recomputes count from the empty field list, so
    // count ends at 0 and key is left unchanged.
    if (g.TmpStr.isEmpty()) {
        count = -1;
    } else if (eq < 0) {
        count = 0;
        key = TrimBlanks(g.TmpStr);
    } else {
        count = 1;
        key = TrimBlanks(g.TmpStr.left(eq));
        g.TmpStr = TrimBlanks(g.TmpStr.mid(eq + 1));
    }
    // With no "=", the untrimmed whole line is split, so the key and the values come from the same
    // text.
    if (g.TmpStr.isEmpty()) return {};
    return g.TmpStr.split(u',');
}

template <class Store>
void storeFields(const QStringList& fields, std::int32_t& count, Store store) {
    count = std::int32_t(fields.size()) - 1;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // The check comes before the store, so values 1 to 125 fill the 126-slot array and only a
        // 126th value raises the error.
        if (i + 1 > kMaxValues) raiseError(err::SubscriptOutOfRange);
        store(std::size_t(i + 1), fields[i]);
    }
    count += 1;
}

}  // namespace

QString TrimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    return s.mid(b, e - b);
}

void OpenDataInput(const QString& path) {
    CloseDataInput();
    channel().emplace(path, kDataFileLimit);
}

void CloseDataInput() { channel().reset(); }

bool DataInputOpen() { return channel().has_value(); }

QString ReadDataLine() {
    auto& in = channel();
    if (!in) raiseError(err::BadFileName);
    const std::optional<QByteArray> line = in->readLine();
    if (!line) raiseError(err::InputPastEndOfFile);
    return fromFileText(*line);
}

void ReadKeyNumbers(std::array<double, 126>& values, std::int32_t& count, QString& key) {
    const QStringList fields = readFields(count, key);
    storeFields(fields, count, [&values](std::size_t i, const QString& f) { values[i] = Val(f); });
}

void ReadKeyStrings(std::array<QString, 126>& values, std::int32_t& count, QString& key) {
    const QStringList fields = readFields(count, key);
    storeFields(fields, count, [&values](std::size_t i, const QString& f) { values[i] = f; });
}

void ReadKeyNumbersBlank(std::array<double, 126>& values, std::array<bool, 126>& blanks,
                         std::int32_t& count, QString& key) {
    const QStringList fields = readFields(count, key);
    storeFields(fields, count, [&](std::size_t i, const QString& f) {
        values[i] = Val(f);
        // Only an exactly empty field counts as blank; a field of spaces is not blank and is read
        // by Val.
        blanks[i] = f.isEmpty();
    });
}

}  // namespace kalv::app
