// A strict reader of the rich text the program writes: it refuses anything outside the subset
// the writer may use (unknown control words, unbalanced groups, 8-bit bytes, text after the
// document's group, fonts and colours used but not defined) and gives back the text with its
// paragraph marks as "\n", line breaks as U+2028 and tabs as "\t".
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/text_file.h"

namespace kalv::test {

// Results of one reading; when error is set, reading stopped at the first fault, so the other
// fields hold only what came before it.
struct RtfReading {
    std::string error;  // empty when the rich text is sound
    QString text;
    QStringList fonts;            // font table, by number
    std::vector<int> colours;     // colour table entries after the automatic one, as 0xRRGGBB
    std::set<int> fontSizes;      // \fs values used in the body (half points)
    std::set<QString> boldTexts;  // pieces of text written while bold was on
};

// Reads byte by byte with a stack of groups. Each group carries its destination (body, font table,
// one font entry or colour table), bold state and current font, so leaving a group with } restores
// the state around it. The tables and the font and colour numbers the body uses are checked
// against each other only after the whole input has been read.
inline RtfReading readRtf(const QByteArray& rtf) {
    RtfReading r;
    // Any control word outside this set is refused, even one that would be valid rich text.
    static const std::set<std::string> known = {
        "rtf",     "ansi",     "ansicpg", "deff",     "deflang",  "fonttbl", "f",
        "fmodern", "fnil",     "fprq",    "fcharset", "colortbl", "red",     "green",
        "blue",    "viewkind", "uc",      "pard",     "fs",       "b",       "i",
        "ul",      "ulnone",   "cf",      "par",      "line",     "tab",     "u"};
    enum class Dest { Body, FontTable, Font, ColourTable };
    // Copied from the enclosing group when a { opens a new one, so bold and font carry into nested
    // groups until changed.
    struct Group {
        Dest dest;
        bool bold;
        int font;
    };
    std::vector<Group> stack;
    std::set<int> fontsUsed, coloursUsed;
    std::map<int, QString> fontNames;
    int fontNumber = -1;
    QString fontName;
    int red = 0, green = 0, blue = 0;
    int skip = 0;  // fallback characters still to skip after \u
    QString boldPiece;
    // Only the first fault is kept, and the main loop stops once error is set.
    auto fail = [&](const std::string& why, qsizetype at) {
        if (r.error.empty()) r.error = why + " at byte " + std::to_string(at);
    };
    auto put = [&](const QString& s) {
        if (stack.empty()) return;
        if (skip > 0) {
            --skip;
            return;
        }
        const Group& g = stack.back();
        if (g.dest == Dest::Body) {
            r.text += s;
            if (g.bold) boldPiece += s;
        } else if (g.dest == Dest::Font) {
            fontName += s;
        }
    };
    // Ends the current run of bold text; a run made only of paragraph marks or other text still
    // counts as one piece.
    auto flushBold = [&] {
        if (!boldPiece.isEmpty()) r.boldTexts.insert(boldPiece);
        boldPiece.clear();
    };
    if (!rtf.startsWith("{\\rtf1")) fail("no {\\rtf1 at the start", 0);
    bool closed = false;
    qsizetype i = 0;
    while (i < rtf.size() && r.error.empty()) {
        const char c = rtf[i];
        // After the document's closing brace, only line ends may follow.
        if (closed) {
            if (c != '\r' && c != '\n') fail("text after the document's group", i);
            ++i;
            continue;
        }
        if (c == '{') {
            // The outermost group starts as plain body text in font 0; a group opened directly
            // inside the font table is one font entry.
            Group g = stack.empty() ? Group{Dest::Body, false, 0} : stack.back();
            if (g.dest == Dest::FontTable) g.dest = Dest::Font;
            stack.push_back(g);
            skip = 0;
            ++i;
        } else if (c == '}') {
            if (stack.empty()) {
                fail("unbalanced }", i);
                break;
            }
            // A font entry must end with ";", e.g. "Arial;" is stored as "Arial" under the number
            // its \f set.
            if (stack.back().dest == Dest::Font) {
                if (!fontName.endsWith(u';')) fail("font name without ;", i);
                fontNames[fontNumber] = fontName.chopped(fontName.endsWith(u';') ? 1 : 0);
                fontName.clear();
            }
            // Flushes only when bold ends with this group, not when the enclosing group is bold as
            // well, so "{\b a{\i b}}" gives the one piece "ab".
            if (stack.back().bold && !(stack.size() > 1 && stack[stack.size() - 2].bold))
                flushBold();
            stack.pop_back();
            if (stack.empty()) closed = true;
            ++i;
        } else if (c == '\\') {
            ++i;
            if (i >= rtf.size()) {
                fail("\\ at the end", i);
                break;
            }
            const char d = rtf[i];
            // A control word is lowercase letters, then an optional signed number, then an
            // optional single space that belongs to the word.
            if (d >= 'a' && d <= 'z') {
                std::string word;
                while (i < rtf.size() && rtf[i] >= 'a' && rtf[i] <= 'z') word += rtf[i++];
                bool hasNumber = false;
                int number = 0;
                bool negative = false;
                if (i < rtf.size() && rtf[i] == '-') {
                    negative = true;
                    ++i;
                }
                while (i < rtf.size() && rtf[i] >= '0' && rtf[i] <= '9') {
                    hasNumber = true;
                    number = number * 10 + (rtf[i++] - '0');
                }
                if (negative && !hasNumber) fail("- without a number", i);
                if (negative) number = -number;
                if (i < rtf.size() && rtf[i] == ' ') ++i;
                if (!known.count(word)) fail("unknown control word \\" + word, i);
                if (stack.empty()) {
                    fail("control word outside the document", i);
                    break;
                }
                Group& g = stack.back();
                if (word == "fonttbl") g.dest = Dest::FontTable;
                if (word == "colortbl") g.dest = Dest::ColourTable;
                if (g.dest == Dest::Font && word == "f") fontNumber = number;
                if (g.dest == Dest::ColourTable) {
                    if (word == "red") red = number;
                    if (word == "green") green = number;
                    if (word == "blue") blue = number;
                }
                // Table words were handled above; the body-only words below must not act inside
                // the font or colour table.
                if (g.dest != Dest::Body) continue;
                if (word == "f") fontsUsed.insert(number), g.font = number;
                if (word == "fs") r.fontSizes.insert(number);
                if (word == "cf") coloursUsed.insert(number);
                if (word == "b") {
                    // Only \b0 turns bold off; \b and \b1 turn it on.
                    if (g.bold && hasNumber && number == 0) flushBold();
                    g.bold = !(hasNumber && number == 0);
                }
                if (word == "par") put(QStringLiteral("\n"));
                if (word == "line") put(QString(QChar::LineSeparator));
                if (word == "tab") put(QStringLiteral("\t"));
                if (word == "u") {
                    if (!hasNumber) fail("\\u without a number", i);
                    put(QString(QChar(char16_t(number < 0 ? number + 65536 : number))));
                    skip = 1;
                }
            } else if (d == '\'') {
                // \' needs the quote and two hex digits, so i + 2 must still be inside the input.
                if (i + 2 >= rtf.size()) {
                    fail("short \\'", i);
                    break;
                }
                bool ok = false;
                const int value = rtf.mid(i + 1, 2).toInt(&ok, 16);
                if (!ok) fail("bad \\' digits", i);
                put(app::fromFileText(QByteArray(1, char(value))));
                i += 3;
            } else if (d == '\\' || d == '{' || d == '}') {
                put(QString(QChar(d)));
                ++i;
            } else if (d == '~') {
                put(QString(QChar::Nbsp));
                ++i;
            } else {
                fail(std::string("unknown control symbol \\") + d, i);
            }
        } else if (c == '\r' || c == '\n') {
            ++i;
        } else if (uchar(c) < 0x20 || uchar(c) >= 0x7F) {
            fail("byte outside printable ASCII", i);
        } else {
            if (stack.empty()) {
                fail("text outside the document", i);
                break;
            }
            if (stack.back().dest == Dest::ColourTable) {
                if (c == ';') {
                    // The first entry is the automatic colour and has no components.
                    r.colours.push_back((red << 16) | (green << 8) | blue);
                    red = green = blue = 0;
                } else if (c != ' ') {
                    fail("text in the colour table", i);
                }
            } else {
                put(QString(QChar(c)));
            }
            ++i;
        }
    }
    // Keeps a bold piece that was still open when the input ended.
    flushBold();
    if (r.error.empty() && !closed) fail("unclosed group", rtf.size());
    if (!r.colours.empty()) r.colours.erase(r.colours.begin());  // the automatic colour
    // The map is ordered by number, so the fonts must be exactly 0, 1, 2, … with no gap.
    for (const auto& [n, name] : fontNames) {
        if (n != int(r.fonts.size())) fail("fonts not numbered from 0", 0);
        r.fonts << name;
    }
    for (int f : fontsUsed)
        if (!fontNames.count(f)) fail("font " + std::to_string(f) + " is not in the table", 0);
    // \cf0 is the automatic colour and \cfk is the k-th entry after it, so k may equal the table's
    // size, e.g. \cf1 with one entry.
    for (int k : coloursUsed)
        if (k > int(r.colours.size()))
            fail("colour " + std::to_string(k) + " is not in the table", 0);
    return r;
}

}  // namespace kalv::test
