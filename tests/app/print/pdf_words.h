// The printed lines of a PDF as a reader sees them on the page: each line's words with their
// boxes (poppler's pdftotext -bbox-layout), the size of type a line was printed in, and the
// line's whole text with its blanks as the gaps between its words show them.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <algorithm>
#include <cmath>
#include <vector>

#include "pdf_output.h"

namespace kalv::app::test {

struct PdfLine {
    int page = 0;  // from 1
    std::vector<PdfWord> words;
    // The words joined by single blanks, whatever the gaps.
    QString words1() const {
        QStringList w;
        for (const PdfWord& word : words) w << word.text;
        return w.join(u' ');
    }
    double height() const {
        double h = 0;
        for (const PdfWord& w : words) h = std::max(h, w.box.height());
        return h;
    }
};

// Every line of every page, top to bottom: the words that stand on one baseline (their boxes
// end at the same height), left to right. Poppler's own grouping is not used, as it may cut a
// line at a wide gap.
inline std::vector<PdfLine> pdfLines(const QString& pdf) {
    std::vector<PdfLine> lines;
    for (PdfWord& w : pdfWords(pdf)) {
        auto line = std::find_if(lines.begin(), lines.end(), [&](const PdfLine& l) {
            return l.page == w.page &&
                   std::fabs(l.words.front().box.bottom() - w.box.bottom()) < 0.5;
        });
        if (line == lines.end()) line = lines.insert(lines.end(), PdfLine{w.page, {}});
        line->words.push_back(std::move(w));
    }
    for (PdfLine& l : lines)
        std::sort(l.words.begin(), l.words.end(),
                  [](const PdfWord& a, const PdfWord& b) { return a.box.left() < b.box.left(); });
    std::stable_sort(lines.begin(), lines.end(), [](const PdfLine& a, const PdfLine& b) {
        return a.page != b.page ? a.page < b.page
                                : a.words.front().box.bottom() < b.words.front().box.bottom();
    });
    return lines;
}

// The lines whose words, joined by single blanks, begin with `start`.
inline std::vector<PdfLine> linesStarting(const std::vector<PdfLine>& lines, const QString& start) {
    std::vector<PdfLine> found;
    for (const PdfLine& l : lines)
        if (l.words1().startsWith(start)) found.push_back(l);
    return found;
}

// A printed type: its family and, as a share of its size, the height of a word's box (the
// font's ascent plus descent, which poppler's boxes span) and the width of a blank.
struct PrintedType {
    double boxHeight;  // per point of size
    double blank;      // per point of size

    static PrintedType of(const QString& family) {
        QFont font(family);
        font.setPixelSize(1000);
        font.setStyleStrategy(QFont::PreferNoShaping);
        const QFontMetricsF m(font);
        return {(m.ascent() + m.descent()) / 1000, m.horizontalAdvance(u' ') / 1000};
    }
    // The size in points that a line's boxes show.
    double sizeOf(const PdfLine& line) const { return line.height() / boxHeight; }
    // The line's text with as many blanks between its words as their gaps hold at that size;
    // blanks before the first word and after the last do not show on paper.
    QString textOf(const PdfLine& line) const {
        const double blankWidth = blank * sizeOf(line);
        QString text;
        for (std::size_t i = 0; i < line.words.size(); ++i) {
            if (i > 0) {
                const double gap = line.words[i].box.left() - line.words[i - 1].box.right();
                text += QString(std::max(0, int(std::lround(gap / blankWidth))), u' ');
            }
            text += line.words[i].text;
        }
        return text;
    }
};

// The types the program prints in: the worksheet and printouts in a proportional one, the
// document output in a fixed-pitch one.
inline const PrintedType& sans() {
    static const PrintedType type = PrintedType::of(QStringLiteral("Liberation Sans"));
    return type;
}
inline const PrintedType& mono() {
    static const PrintedType type = PrintedType::of(QStringLiteral("Liberation Mono"));
    return type;
}

}  // namespace kalv::app::test
