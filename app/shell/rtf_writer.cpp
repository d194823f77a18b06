/*
 * Turns a range of a QTextDocument into RTF bytes. A Writer first collects the range as runs, with
 * each fragment clipped to the range and marked when its paragraph mark falls inside. While
 * collecting, it builds the font and colour tables that the runs index into. write then emits
 * control words only where a run's format differs from the previous run's, and puts the header
 * with both tables in front of that body. Each public call builds a fresh Writer, because its
 * tables and runs only grow.
 */
#include "shell/rtf_writer.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/text_file.h"

namespace kalv::app {

namespace {

struct RunFormat {
    int font = 0;
    // RTF font sizes are in half-points, so 24 is 12 points.
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int colour = 0;  // index in the colour table; 0 the default colour
    bool operator==(const RunFormat&) const = default;
};

struct Run {
    RunFormat format;
    QString text;
    bool paragraphEnd = false;  // the run ends its paragraph
};

void appendEscaped(QByteArray& out, const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u == QChar::LineSeparator || u == u'\n') {
            out += "\\line ";
        } else if (u == QChar::Nbsp) {
            out += "\\~";
        } else if (u >= 0x20 && u < 0x7F) {
            out += char(u);
        } else if (u < 0x20 || u == QChar::ObjectReplacementCharacter || u == 0x7F) {
            // Control characters and embedded objects have no text to keep.
        } else {
            const QByteArray ansi = toFileText(QString(c));
            // A non-ASCII character that comes back as "?" had no byte of its own, because a real
            // question mark was already handled as ASCII above.
            if (ansi.size() == 1 && ansi[0] != '?') {
                out += "\\'";
                out += QByteArray::number(uchar(ansi[0]), 16).rightJustified(2, '0');
            } else {
                // A signed 16-bit number per UTF-16 unit, then the one-character fallback.
                out += "\\u";
                out += QByteArray::number(int(std::int16_t(u)));
                out += '?';
            }
        }
    }
}

class Writer {
  public:
    explicit Writer(const QTextDocument& document) : document_(document) {}

    QByteArray write(int from, int to) {
        collect(from, to);
        QByteArray body;
        RunFormat current;
        bool first = true;
        for (const Run& run : runs_) {
            const RunFormat& f = run.format;
            QByteArray words;
            // The first run always names its font and size. Bold, italic, underline and colour are
            // named only when they differ from the RTF defaults, which are off and colour 0.
            if (first || f.font != current.font) words += "\\f" + QByteArray::number(f.font);
            if (first || f.halfPoints != current.halfPoints)
                words += "\\fs" + QByteArray::number(f.halfPoints);
            if (first ? f.bold : f.bold != current.bold) words += f.bold ? "\\b" : "\\b0";
            if (first ? f.italic : f.italic != current.italic) words += f.italic ? "\\i" : "\\i0";
            if (first ? f.underline : f.underline != current.underline)
                words += f.underline ? "\\ul" : "\\ulnone";
            if (first ? f.colour != 0 : f.colour != current.colour)
                words += "\\cf" + QByteArray::number(f.colour);
            // The space ends the last control word, so that the text after it is not read as part
            // of the word.
            if (!words.isEmpty()) body += words + ' ';
            current = f;
            first = false;
            appendEscaped(body, run.text);
            if (run.paragraphEnd) body += "\\par\r\n";
        }
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033";
        out += "{\\fonttbl";
        for (int i = 0; i < int(fonts_.size()); ++i) {
            const bool fixed = QFontDatabase::isFixedPitch(fonts_[i]);
            out += "{\\f" + QByteArray::number(i) + (fixed ? "\\fmodern\\fprq1" : "\\fnil") +
                   "\\fcharset0 ";
            appendEscaped(out, fonts_[i]);
            out += ";}";
        }
        out += "}\r\n";
        if (!colours_.empty()) {
            // The empty first entry stands for the automatic colour, so colours_[i] becomes
            // \cf(i+1), which matches colourIndex. When no run had a colour, no \cf is ever
            // written and the table is left out.
            out += "{\\colortbl ;";
            for (const QColor& c : colours_)
                out += "\\red" + QByteArray::number(c.red()) + "\\green" +
                       QByteArray::number(c.green()) + "\\blue" + QByteArray::number(c.blue()) +
                       ';';
            out += "}\r\n";
        }
        out += "\\viewkind4\\uc1\\pard ";
        out += body;
        out += "}\r\n";
        return out;
    }

  private:
    int fontIndex(const QString& family) {
        const auto it = std::find(fonts_.begin(), fonts_.end(), family);
        if (it != fonts_.end()) return int(it - fonts_.begin());
        fonts_.push_back(family);
        return int(fonts_.size()) - 1;
    }
    int colourIndex(const QTextCharFormat& format) {
        // A format without its own foreground keeps colour 0 instead of adding an entry to the
        // table.
        if (!format.hasProperty(QTextFormat::ForegroundBrush)) return 0;
        const QColor c = format.foreground().color();
        const auto it = std::find(colours_.begin(), colours_.end(), c);
        if (it != colours_.end()) return int(it - colours_.begin()) + 1;
        colours_.push_back(c);
        return int(colours_.size());
    }
    RunFormat formatOf(const QTextCharFormat& format) {
        // Resolving against the document's default font fills in whatever the fragment's format
        // leaves unset. pointSizeF is not positive for a font sized in pixels, which is why the
        // size falls back to the default font and then to 12 points. For example, 10.5 points
        // rounds to 21 half-points.
        QFont font = format.font().resolve(document_.defaultFont());
        RunFormat f;
        f.font = fontIndex(font.family());
        double points = font.pointSizeF();
        if (points <= 0) points = document_.defaultFont().pointSizeF();
        if (points <= 0) points = 12;
        f.halfPoints = int(std::lround(points * 2));
        f.bold = font.bold();
        f.italic = font.italic();
        f.underline = font.underline();
        f.colour = colourIndex(format);
        return f;
    }

    void collect(int from, int to) {
        const int end = document_.characterCount() - 1;  // the last paragraph mark is not text
        if (to < 0 || to > end) to = end;
        from = std::clamp(from, 0, end);
        // The default font is always the first, so an empty range still names one.
        fontIndex(document_.defaultFont().family());
        for (QTextBlock block = document_.findBlock(from);
             block.isValid() && block.position() <= to; block = block.next()) {
            const int blockEnd = block.position() + block.length() - 1;  // its paragraph mark
            bool any = false;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                // Each fragment is cut to [from, to); a fragment that lies wholly outside the
                // range gives a >= b and is skipped.
                const int a = std::max(from, fragment.position());
                const int b = std::min(to, fragment.position() + fragment.length());
                if (a >= b) continue;
                runs_.push_back({formatOf(fragment.charFormat()),
                                 fragment.text().mid(a - fragment.position(), b - a), false});
                any = true;
            }
            // Take the text "ab", a paragraph mark and "cd": characterCount is 6 and end is 5. The
            // first block's mark at 2 lies below to and gives \par. The last block's mark at 5
            // does not, so the final paragraph ends without one.
            if (blockEnd < to) {
                // The paragraph mark is inside the range.
                if (!any) runs_.push_back({formatOf(block.charFormat()), {}, false});
                runs_.back().paragraphEnd = true;
            }
        }
    }

    const QTextDocument& document_;
    std::vector<QString> fonts_;
    std::vector<QColor> colours_;
    std::vector<Run> runs_;
};

}  // namespace

QByteArray rtfFromRange(const QTextDocument& document, int from, int to) {
    return Writer(document).write(from, to);
}

QByteArray rtfFromDocument(const QTextDocument& document) { return rtfFromRange(document, 0, -1); }

QByteArray rtfFromSelection(const QTextCursor& cursor) {
    // Without a selection, the result comes from an empty document with the same default font. Its
    // end is 0, so the range 0 to 0 collects nothing, and the result is a header and font table
    // with an empty body.
    if (!cursor.hasSelection() || !cursor.document()) {
        QTextDocument empty;
        if (cursor.document()) empty.setDefaultFont(cursor.document()->defaultFont());
        return rtfFromRange(empty, 0, 0);
    }
    return rtfFromRange(*cursor.document(), cursor.selectionStart(), cursor.selectionEnd());
}

}  // namespace kalv::app
