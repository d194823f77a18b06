/*
 * Reads earlier-version input files line by line: next() replaces the line buffer and resets the
 * free-form position, so fixed-column fields and freeNumber() both read the current line, and
 * freeNumber() fetches further lines itself when the current one runs out.
 */
#include "files/import_reader.h"

#include "common/numbers.h"
#include "files/line_parsers.h"

namespace kalv::app {

const QString& OldFormatReader::next() {
    buffer_ = ReadDataLine();
    freePos_ = -1;
    return buffer_;
}

QString OldFormatReader::field(int first, int width) const {
    // Column 1 maps to index 0, and mid cuts short a field that runs past the end of the line.
    if (first < 1 || width <= 0 || first > buffer_.size()) return {};
    return buffer_.mid(first - 1, width);
}

double OldFormatReader::number(int first, int width) const { return Val(field(first, width)); }

std::int32_t OldFormatReader::code(int first, int width) const {
    return CLng(number(first, width));
}

double OldFormatReader::freeNumber() {
    for (;;) {
        if (freePos_ < 0) {
            next();
            freePos_ = 0;
        }
        qsizetype p = freePos_;
        while (p < buffer_.size() && buffer_[p] == u' ') ++p;
        // A line with only blanks left is dropped, and the loop reads the next one.
        if (p >= buffer_.size()) {
            freePos_ = -1;
            continue;
        }
        qsizetype end = p;
        while (end < buffer_.size() && buffer_[end] != u',' && buffer_[end] != u' ') ++end;
        const QString item = buffer_.mid(p, end - p);
        // One delimiter closes the item: blanks after it, and a comma among them, belong to it.
        qsizetype after = end;
        while (after < buffer_.size() && buffer_[after] == u' ') ++after;
        if (after < buffer_.size() && buffer_[after] == u',') {
            ++after;
        }
        freePos_ = after;
        return Val(item);
    }
}

}  // namespace kalv::app
