// Every figure of every application's printed worksheet stands in the line of its own row label
// and of no other, under the texts that name its block and its column: each application's
// fixture (or a sheet that fills its tables further down) is run and its worksheet printed on
// paper upright and turned (and on narrower or shorter papers where that splits tables the
// other two do not), and the PDF's lines are read back against the worksheet's cells
// (kalveno-sheet --dump) and the blocks that the worksheet's layout gives (application_blocks.h).
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <climits>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>

#include "../applications/applications_test_support.h"
#include "../applications/kalveno_sheet_support.h"
#include "applications/catalogue.h"
#include "pdf_words.h"
#include "application_blocks.h"

namespace kalv::app {
namespace {

using namespace test;

// The worksheet after its run: each cell's words as the grid shows them.
struct Sheet {
    std::map<std::pair<int, int>, QStringList> words;
    int cols = 0;
    // The same words by row and column (row * cols + col) down to the last row that holds any,
    // as every printed line is tried against every cell of a row.
    std::vector<QStringList> byCell;
    // Every word of each row's cells, by row, down to the same row.
    std::vector<QSet<QString>> wordsOfRow;
    const QStringList& at(int row, int col) const {
        static const QStringList none;
        if (row >= 0 && col >= 0 && col < cols &&
            static_cast<std::size_t>(row) * cols + col < byCell.size())
            return byCell[static_cast<std::size_t>(row) * cols + col];
        const auto it = words.find({row, col});
        return it == words.end() ? none : it->second;
    }
};

Sheet sheetOf(const QByteArray& dump) {
    const QByteArray json = dump.left(dump.indexOf("\nREPORT\n") + 1);
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    Sheet s;
    s.cols = o.value(QStringLiteral("cols")).toInt();
    for (const QJsonValue& v : o.value(QStringLiteral("cells")).toArray()) {
        const QJsonObject cell = v.toObject();
        const QStringList words =
            cell.value(QStringLiteral("text")).toString().split(u' ', Qt::SkipEmptyParts);
        if (!words.isEmpty())
            s.words[{cell.value(QStringLiteral("row")).toInt(),
                     cell.value(QStringLiteral("col")).toInt()}] = words;
    }
    if (!s.words.empty() && s.cols > 0) {
        const int rows = s.words.rbegin()->first.first + 1;
        s.byCell.resize(static_cast<std::size_t>(rows) * s.cols);
        s.wordsOfRow.resize(rows);
        for (const auto& [cell, words] : s.words) {
            if (cell.first < 0) continue;
            for (const QString& word : words) s.wordsOfRow[cell.first].insert(word);
            if (cell.second >= 0 && cell.second < s.cols)
                s.byCell[static_cast<std::size_t>(cell.first) * s.cols + cell.second] = words;
        }
    }
    return s;
}

// A number as a cell shows it, thousands grouped with commas or not.
bool isFigure(const QStringList& words) {
    static const QRegularExpression number(
        QStringLiteral("^[-+]?((\\d{1,3}(,\\d{3})+|\\d+)\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?%?$"));
    return words.size() == 1 && number.match(words.front()).hasMatch();
}

// The application's blocks of figures as the worksheet's layout gives them (printed_blocks.h),
// read as a reader of the worksheet reads them.
struct Tables {
    std::span<const PrintedBlock> declared;
    // The block a figure cell is one of; the nearest label column wins.
    const PrintedBlock* of(int row, int col) const {
        const PrintedBlock* found = nullptr;
        for (const PrintedBlock& b : declared) {
            const CellRange& c = b.figures;
            if (row >= c.Row1 && row <= c.Row2 && col >= c.Col1 && col <= c.Col2 &&
                col > b.labelCol && (!found || b.labelCol > found->labelCol))
                found = &b;
        }
        return found;
    }
    // The cell is a row label of a block.
    bool isLabel(int row, int col) const {
        return std::ranges::any_of(declared, [&](const PrintedBlock& b) {
            return b.labelCol == col && row >= b.figures.Row1 && row <= b.figures.Row2;
        });
    }
    std::set<int> labelColumns() const {
        std::set<int> cols;
        for (const PrintedBlock& b : declared) cols.insert(b.labelCol);
        return cols;
    }
    bool inTableColumns(int col) const {
        return std::ranges::any_of(declared, [&](const PrintedBlock& b) {
            return col >= b.labelCol && col <= b.figures.Col2;
        });
    }
};

// A cell's words as one printed line shows them: whole, the end of a text begun in an earlier
// band (carried), or the start of one that goes on in the next.
struct Placed {
    int col;
    bool carried;
    int words = 0;  // how many of the line's words it holds
};

// How unlikely an assignment of a row's cells to a line is: a band's own columns stand side by
// side, so every text passed over between them counts, and a first text that is not the label
// of the text after it (a repeated label column stands apart from the columns it labels).
int unlikeliness(const std::vector<Placed>& cells, const Sheet& sheet, const Tables& tables,
                 int row) {
    int passed = 0;
    for (std::size_t k = 2; k < cells.size(); ++k)
        for (int c = cells[k - 1].col + 1; c < cells[k].col; ++c)
            passed += sheet.at(row, c).isEmpty() ? 0 : 2;
    if (cells.size() < 2) return passed;
    const PrintedBlock* second = tables.of(row, cells[1].col);
    return passed + (second && second->labelCol == cells[0].col ? 0 : 1);
}

// The cells of a row whose words, in column order, make up a printed line; none where the line
// is not of that row. Whole texts are tried first; only where they do not make up the line, the
// start of a text that goes on (ending the line) or the end of one begun earlier (starting it).
// A label column repeated at a band's left holds the same texts as others further left: the
// line's first text is looked for from the left and from the right, and the likelier
// assignment is taken.
std::optional<std::vector<Placed>> placeLine(const QStringList& words, const Sheet& sheet,
                                             const Tables& tables, int row) {
    // However the line's first word is placed, it is a word of one of the row's cells.
    if (!words.isEmpty() && row >= 0 && row < static_cast<int>(sheet.wordsOfRow.size()) &&
        !sheet.wordsOfRow[row].contains(words.front()))
        return std::nullopt;
    const int n = static_cast<int>(words.size());
    std::vector<Placed> placed;
    auto matches = [&](const QStringList& cell, int from, int at, int count) {
        for (int k = 0; k < count; ++k)
            if (cell[from + k] != words[at + k]) return false;
        return true;
    };
    bool fromRight = false;
    std::function<bool(int, int, bool)> fit = [&](int i, int col, bool partial) {
        if (i == n) return true;
        for (int k = col; k < sheet.cols; ++k) {
            const int c = i == 0 && fromRight ? sheet.cols - 1 - k : k;
            const QStringList& cell = sheet.at(row, c);
            const int size = static_cast<int>(cell.size());
            if (size == 0) continue;
            placed.push_back({c, false, size});
            if (i + size <= n && matches(cell, 0, i, size) && fit(i + size, c + 1, partial))
                return true;
            placed.back().words = n - i;
            if (partial && n - i < size && matches(cell, 0, i, n - i)) return true;
            placed.back().carried = true;
            for (int m = 1; partial && i == 0 && m < size && m <= n; ++m) {
                placed.back().words = m;
                if (matches(cell, size - m, 0, m) && fit(m, c + 1, partial)) return true;
            }
            placed.pop_back();
        }
        return false;
    };
    std::optional<std::vector<Placed>> best;
    for (bool partial : {false, true}) {
        for (bool right : {false, true}) {
            fromRight = right;
            placed.clear();
            if (fit(0, 0, partial) && (!best || unlikeliness(placed, sheet, tables, row) <
                                                    unlikeliness(*best, sheet, tables, row)))
                best = placed;
        }
        if (best) break;
    }
    return best;
}

struct PrintedRow {
    int row;
    std::vector<Placed> cells;
    QString text;
    int line = 0;  // of the page's lines, from the top
    // Row labels alone, which another row's labels in another column would print as well.
    bool labelsOfEither = false;
};

// The grid rows of each page, matched to its lines; lines of no row (the header, the
// paragraphs, the source line) are left out. Rows go down the page: a line that more rows
// could make up is taken for the lowest of them above the line under it, in the columns of the
// lines under it where one is (the headings that a page repeats over a table stand right above
// its rows).
std::vector<std::vector<PrintedRow>> printedRows(const std::vector<PdfLine>& printedLines,
                                                 const Sheet& sheet, const Tables& tables,
                                                 int rows) {
    std::vector<std::vector<PdfLine>> lines;
    for (const PdfLine& line : printedLines) {
        if (static_cast<int>(lines.size()) < line.page) lines.resize(line.page);
        lines[line.page - 1].push_back(line);
    }
    std::vector<std::vector<PrintedRow>> pages(lines.size());
    for (std::size_t pg = 0; pg < lines.size(); ++pg) {
        std::vector<PrintedRow>& page = pages[pg];
        std::set<int> columns;  // the columns of the lines matched so far
        for (auto line = lines[pg].rbegin(); line != lines[pg].rend(); ++line) {
            QStringList words;
            for (const PdfWord& w : line->words) words << w.text;
            const int below = page.empty() ? rows : page.back().row;
            std::optional<PrintedRow> found, fitting;
            for (int r = rows - 1; r >= 0 && !fitting; --r) {
                const auto cells = placeLine(words, sheet, tables, r);
                if (!cells) continue;
                const PrintedRow candidate{
                    r, *cells, words.join(u' '),
                    static_cast<int>(std::distance(line, lines[pg].rend())) - 1};
                if (!found || (r < below && found->row >= below)) found = candidate;
                // Of rows in the columns of the lines under it, the lowest.
                if (r < below && std::ranges::all_of(*cells, [&](const Placed& c) {
                        return c.carried || columns.count(c.col);
                    }))
                    fitting = candidate;
            }
            if (fitting) found = fitting;
            if (!found) continue;
            if (std::ranges::all_of(found->cells, [&](const Placed& c) {
                    return tables.isLabel(found->row, c.col);
                }))
                for (int r = 0; r < rows && !found->labelsOfEither; ++r) {
                    const auto cells =
                        r == found->row ? std::nullopt : placeLine(words, sheet, tables, r);
                    found->labelsOfEither = cells && cells->front().col != found->cells.front().col;
                }
            page.push_back(*found);
            for (const Placed& c : found->cells) columns.insert(c.col);
        }
        std::ranges::reverse(page);
    }
    return pages;
}

// The columns a page holds, and among them those brought in from further left: a label column
// that some cell between it and the next column printed would follow.
struct PageColumns {
    std::set<int> printed;
    std::set<int> broughtIn;
};

PageColumns columnsOf(const std::vector<PrintedRow>& page, const Sheet& sheet,
                      const std::set<int>& labelColumns) {
    PageColumns pc;
    for (const PrintedRow& p : page)
        for (const Placed& c : p.cells)
            if (!c.carried) pc.printed.insert(c.col);
    for (auto it = pc.printed.begin(); it != pc.printed.end(); ++it) {
        const auto next = std::next(it);
        if (next == pc.printed.end()) break;
        if (!labelColumns.count(*it)) continue;
        for (int col = *it + 1; col < *next; ++col)
            for (const PrintedRow& p : page)
                if (!sheet.at(p.row, col).isEmpty()) pc.broughtIn.insert(*it);
    }
    return pc;
}

QString textOf(const Sheet& sheet, int row, int col) { return sheet.at(row, col).join(u' '); }

// The worksheet printed of each application: its fixture, or, where the fixture leaves a table
// empty or its last rows or columns, one that fills the application's tables to their ends.
QString printedSheetOf(int code) {
    static const std::map<int, QString> fuller = {
        {4, QStringLiteral("cenct-user-model")},  // registered deaths and a user-defined model
        {6, QStringLiteral("compar-to-age-80")},  // q(x,n) given to 75-80, the last group compared
        {7, QStringLiteral("fertcb-two-enumerations")},  // the optional second enumeration given
        {8, QStringLiteral("fertpf-two-enumerations")},  // both patterns tabulated at enumeration
        {10, QStringLiteral("liftb-to-age-100")},        // l(x) given to age 100
        {11, QStringLiteral("match-user-model")},        // matched to a user-defined model
        {13, QStringLiteral("presto-user-model")},       // matched to a user-defined model
        {14, QStringLiteral("projct-user-model")},       // 100 years' levels, own model, 85+
        {16, QStringLiteral("unabr-to-age-85")},         // q(x,n) given to 80-85
        {20, QStringLiteral("timser-to-age-100")},       // a family whose tables go on to age 100
    };
    const auto it = fuller.find(code);
    return it != fuller.end() ? it->second : ApplicationShortName(code).toLower();
}

// Figures that a reader looks up by their row labels: in the line of the figure, the label
// stands right before it.
struct LabelledFigure {
    int code;
    const char* sheet;
    const char* figure;
    const char* label;
};
constexpr LabelledFigure kLookedUp[] = {
    {4, "cenct", "165641.", "0 - 5"},  // CENCT's population aged 0-5 at the first enumeration
    {11, "match", "0.08213", "0"},     // MATCH's m(0,1) of the matched table
};

// The lines of a PDF that hold a word.
std::vector<PdfLine> linesWith(const QString& pdf, const QString& word) {
    std::vector<PdfLine> found;
    for (const PdfLine& l : pdfLines(pdf))
        if (std::ranges::any_of(l.words, [&](const PdfWord& w) { return w.text == word; }))
            found.push_back(l);
    return found;
}

// Words in the parts that a hyphen ends ("(Palloni-Heligman" as "(Palloni-" and "Heligman").
QStringList partsAfterHyphens(const QStringList& words) {
    static const QRegularExpression afterHyphens(QStringLiteral("(?<=-)"));
    QStringList all;
    for (const QString& word : words) all += word.split(afterHyphens, Qt::SkipEmptyParts);
    return all;
}

// The words of each line of each page, in the parts that a hyphen ends, split once for all the
// headings looked for.
std::vector<std::vector<QStringList>> wordsOfLines(const std::vector<PdfLine>& printedLines) {
    std::vector<std::vector<QStringList>> pages;
    for (const PdfLine& line : printedLines) {
        if (static_cast<int>(pages.size()) < line.page) pages.resize(line.page);
        QStringList words;
        for (const PdfWord& w : line.words) words << w.text;
        pages[line.page - 1].push_back(partsAfterHyphens(words));
    }
    return pages;
}

// Every word of `text` stands, whole, in one of the lines down to `last` (their parts, as
// wordsOfLines gives them); a word with a hyphen may stand in parts ended by it ("(Palloni-"
// over "Heligman"), each whole.
bool printedAbove(const std::vector<QStringList>& lines, int last, const std::string& text) {
    const QStringList words = QString::fromStdString(text).split(u' ', Qt::SkipEmptyParts);
    return std::ranges::all_of(partsAfterHyphens(words), [&](const QString& part) {
        for (int l = 0; l <= last && l < static_cast<int>(lines.size()); ++l)
            if (lines[l].contains(part)) return true;
        return false;
    });
}

// The worksheet holds figures of the block in the row.
bool holdsFigures(const Sheet& sheet, const PrintedBlock& b, int row) {
    for (int col = b.figures.Col1; col <= b.figures.Col2; ++col)
        if (isFigure(sheet.at(row, col))) return true;
    return false;
}

// A text that names a block tells it from another block on its page that the text does not
// name.
bool tellsApart(const PrintedBlock& block, const std::string& text,
                const std::set<const PrintedBlock*>& onPage) {
    return std::ranges::any_of(onPage, [&](const PrintedBlock* other) {
        return other != &block && std::ranges::none_of(other->headings, [&](const Heading& h) {
                   return h.col1 < 0 && h.text == text;
               });
    });
}

// The faults of one printout: a figure whose line lacks its own row's label, or whose page lacks
// a text that names its block or its column above it; a page that holds a block's labels and
// none of its figures; a label column brought in beside a row it does not label; words of a
// text carried on from an earlier band into a block's column.
QStringList faultsOf(const QString& pdf, const Sheet& sheet, const Tables& tables,
                     std::set<const PrintedBlock*>* printed) {
    QStringList faults;
    const int rows = sheet.words.empty() ? 0 : sheet.words.rbegin()->first.first + 1;
    const std::vector<PdfLine> printedLines = pdfLines(pdf);
    const auto pages = printedRows(printedLines, sheet, tables, rows);
    const auto lines = wordsOfLines(printedLines);
    for (std::size_t pg = 0; pg < pages.size(); ++pg) {
        const PageColumns pc = columnsOf(pages[pg], sheet, tables.labelColumns());
        const QString where = QStringLiteral("page %1: ").arg(pg + 1);
        int firstOwn = -1;  // the first column of the page's band, after its repeated labels
        for (int c : pc.printed)
            if (firstOwn < 0 && !pc.broughtIn.count(c)) firstOwn = c;
        std::set<const PrintedBlock*> labelled, withFigures;
        // The blocks whose figures the page holds: where there are more than one, the texts
        // that name a block tell it from the others.
        std::set<const PrintedBlock*> onPage;
        for (const PrintedRow& p : pages[pg])
            for (const Placed& c : p.cells)
                if (const PrintedBlock* b = tables.of(p.row, c.col);
                    b && !c.carried && isFigure(sheet.at(p.row, c.col)))
                    onPage.insert(b);
        for (const PrintedRow& p : pages[pg]) {
            const QStringList words = p.text.split(u' ');
            const int r = p.row;
            std::set<int> inLine;
            for (const Placed& c : p.cells)
                if (!c.carried) inLine.insert(c.col);
            for (const Placed& c : p.cells) {
                // The end of a text whose own column is on an earlier page (not the lines of a
                // text that wraps within a column of this one).
                const QStringList end = words.mid(0, c.words);
                const bool wraps = std::ranges::any_of(pc.printed, [&](int col) {
                    const QStringList& cell = sheet.at(r, col);
                    return cell.size() >= end.size() && cell.mid(cell.size() - end.size()) == end;
                });
                // Or the last lines of a title over several columns that a page repeats over
                // the few of them it holds.
                const bool titleWraps = std::ranges::any_of(onPage, [&](const PrintedBlock* b) {
                    return std::ranges::any_of(b->headings, [&](const Heading& h) {
                        if (h.col1 >= h.col2 || firstOwn < h.col1 || firstOwn > h.col2)
                            return false;
                        const QStringList title =
                            QString::fromStdString(h.text).split(u' ', Qt::SkipEmptyParts);
                        return title.size() > end.size() &&
                               title.mid(title.size() - end.size()) == end;
                    });
                });
                if (c.carried && c.col < firstOwn && !wraps && !titleWraps) {
                    if (tables.inTableColumns(firstOwn))
                        faults << where + QStringLiteral("a text's words in a table's column: ") +
                                      p.text;
                    continue;
                }
                if (c.carried) continue;
                // A label whose row holds figures of its block (a row left empty labels
                // nothing).
                for (const PrintedBlock& b : tables.declared)
                    if (b.labelCol == c.col && r >= b.figures.Row1 && r <= b.figures.Row2 &&
                        !p.labelsOfEither && holdsFigures(sheet, b, r))
                        labelled.insert(&b);
                if (pc.broughtIn.count(c.col)) {
                    const auto labelled = [&](int other, bool byThis) {
                        const PrintedBlock* own = tables.of(r, other);
                        return own &&
                               byThis == (own->labelCol == c.col || own->otherLabelCol == c.col);
                    };
                    // A label beside nothing, or beside headings, misleads no one.
                    if (std::ranges::none_of(inLine, [&](int o) { return labelled(o, true); }) &&
                        std::ranges::any_of(inLine, [&](int o) { return labelled(o, false); }))
                        faults << where +
                                      QStringLiteral("\"%1\" beside a row it does not label: %2")
                                          .arg(textOf(sheet, r, c.col), p.text);
                    continue;
                }
                if (tables.isLabel(r, c.col) || !isFigure(sheet.at(r, c.col))) continue;
                const PrintedBlock* own = tables.of(r, c.col);
                if (!own) continue;
                withFigures.insert(own);
                printed->insert(own);
                const QString figure = QStringLiteral("%1 (row %2, column %3)")
                                           .arg(textOf(sheet, r, c.col))
                                           .arg(r)
                                           .arg(c.col);
                if (!sheet.at(r, own->labelCol).isEmpty() && !inLine.count(own->labelCol) &&
                    !inLine.count(own->otherLabelCol))
                    faults << where + QStringLiteral("%1 without its label \"%2\": %3")
                                          .arg(figure, textOf(sheet, r, own->labelCol), p.text);
                // A figure whose text another cell of its row holds too may stand in either
                // column: its column headings are not asked for.
                const bool ambiguous =
                    std::count_if(sheet.words.lower_bound({r, INT_MIN}),
                                  sheet.words.lower_bound({r + 1, INT_MIN}), [&](const auto& cell) {
                                      return cell.second == sheet.at(r, c.col);
                                  }) > 1;
                for (const Heading& h : own->headings) {
                    const bool asked = h.col1 < 0
                                           ? tellsApart(*own, h.text, onPage)
                                           : !ambiguous && c.col >= h.col1 && c.col <= h.col2;
                    // A block's name may stand beside its rows, a group's in the middle of them.
                    const int last = h.col1 < 0 ? static_cast<int>(lines[pg].size()) : p.line;
                    if (asked && !printedAbove(lines[pg], last, h.text))
                        faults << where + QStringLiteral("%1 without \"%2\" above it")
                                              .arg(figure, QString::fromStdString(h.text));
                }
            }
        }
        for (const PrintedBlock* b : labelled)
            if (!withFigures.count(b))
                faults << where + QStringLiteral(
                                      "labels of the block at row %1, column %2 "
                                      "without any of its figures")
                                      .arg(b->figures.Row1)
                                      .arg(b->labelCol);
    }
    return faults;
}

class PrintedWorksheets : public KalvenoSheetMachine {
  protected:
    QString fixture(const QString& name) {
        return QStringLiteral(KALV_SOURCE_DIR "/tests/app/applications/data/sheets/") + name +
               QStringLiteral(".kvl");
    }
    // The worksheet after its run.
    Sheet run(const QString& name) {
        const Result dump = runTool({fixture(name), "--run", "--dump"}, env);
        EXPECT_EQ(dump.exitCode, 0) << dump.err.toStdString();
        return sheetOf(dump.out);
    }
    // The run worksheet printed into `pdf` (with `options`).
    void print(const QString& name, const QString& pdf, const QStringList& options = {}) {
        const Result print =
            runTool(QStringList{fixture(name), "--run", "--print-pdf", pdf} + options, env);
        EXPECT_EQ(print.exitCode, 0) << print.err.toStdString();
    }
    Sheet runAndPrint(const QString& name, const QString& pdf, const QStringList& options = {}) {
        print(name, pdf, options);
        return run(name);
    }
};

// The papers a worksheet is printed on: A4 upright and turned, and, by application, papers
// narrower or shorter than A4 on which its tables part into bands of few columns or go on over
// a page break, so that a table's label column and headings come again beside the last of its
// figure columns and over its last rows. A table declared a row or a column short, or its labels
// a column off, then shows on paper. The sizes (millimetres, by application code) are those on
// which a band edge or a page break falls right before a table's last column or row, cuts a
// title over several columns, leaves a table's labels alone on a page, or parts a table from
// the titles over it or from its label column.
struct Paper {
    QString name;
    QStringList options;
};
std::vector<Paper> papersOf(int code) {
    struct Size {
        int width, height;
    };
    static const std::map<int, std::vector<Size>> shortOrNarrow = {
        {1, {{140, 297}, {210, 110}}},
        {2, {{80, 297}, {210, 110}}},
        {3, {{210, 90}}},
        {4, {{100, 297}, {120, 162}, {210, 100}, {210, 113}, {210, 140}, {210, 204}}},
        {5, {{60, 297}}},
        {6, {{100, 297}, {210, 110}}},
        {7, {{210, 90}}},
        {8, {{180, 297}, {210, 90}, {210, 140}}},
        {9, {{120, 297}, {210, 80}, {210, 82}, {210, 90}}},
        {10, {{100, 297}, {210, 110}, {210, 148}}},
        {11, {{60, 297}, {210, 116}}},
        {12, {{120, 297}, {210, 86}}},
        {13, {{210, 110}, {210, 120}}},
        {14, {{210, 98}}},
        {15, {{120, 297}, {210, 97}, {210, 104}, {210, 110}, {210, 142}}},
        {16, {{60, 297}, {210, 184}}},
        {17, {{210, 82}, {210, 102}, {210, 140}}},
        {18, {{70, 297}, {210, 110}}},
        {19, {{120, 297}, {140, 297}, {160, 297}, {210, 90}}},
    };
    std::vector<Paper> papers{{QStringLiteral("portrait"), {}},
                              {QStringLiteral("landscape"), {QStringLiteral("--landscape")}}};
    if (const auto it = shortOrNarrow.find(code); it != shortOrNarrow.end())
        for (const Size mm : it->second) {
            const QString size = QStringLiteral("%1x%2").arg(mm.width).arg(mm.height);
            papers.push_back({size, {QStringLiteral("--paper"), size}});
        }
    return papers;
}

// The figure looked up in the PDF of its sheet: one line holds it, with its label right before
// it.
void expectBesideItsLabel(const LabelledFigure& f, const QString& pdf) {
    const std::vector<PdfLine> found = linesWith(pdf, QLatin1String(f.figure));
    ASSERT_EQ(found.size(), 1u) << f.figure;
    EXPECT_TRUE(
        found.front().words1().contains(QLatin1String(f.label) + u' ' + QLatin1String(f.figure)))
        << f.figure << " in the line " << found.front().words1().toStdString();
}

// Each application by its code.
class PrintedLabels : public PrintedWorksheets, public ::testing::WithParamInterface<int> {
  protected:
    // The sheet's print area on each of the application's papers: every figure stands beside
    // its row label and under the texts that name its block and its column.
    void expectEveryFigureLabelled(int code, const QString& name,
                                   std::span<const PrintedBlock> blocks) {
        SCOPED_TRACE(name.toStdString());
        const Tables tables{blocks};
        ASSERT_FALSE(tables.declared.empty()) << "no blocks written for the sheet";
        const Sheet sheet = run(name);
        // The blocks are where the layout puts them, and the sheet fills every one with figures.
        for (const PrintedBlock& b : tables.declared) {
            const CellRange& f = b.figures;
            EXPECT_EQ(textOf(sheet, f.Row1, b.labelCol), QString::fromUtf8(b.firstLabel));
            EXPECT_EQ(textOf(sheet, f.Row2, b.labelCol), QString::fromUtf8(b.lastLabel));
        }
        for (const Paper& paper : papersOf(code)) {
            SCOPED_TRACE(paper.name.toStdString());
            const QString pdf = root + name + u'-' + paper.name + QStringLiteral(".pdf");
            print(name, pdf, paper.options);
            std::set<const PrintedBlock*> printed;
            EXPECT_EQ(faultsOf(pdf, sheet, tables, &printed), QStringList());
            for (const PrintedBlock& b : tables.declared)
                EXPECT_TRUE(printed.count(&b)) << "no figure printed of the block at row "
                                               << b.figures.Row1 << ", column " << b.figures.Col1;
            for (const LabelledFigure& f : kLookedUp)
                if (f.code == code && name == QLatin1String(f.sheet)) expectBesideItsLabel(f, pdf);
        }
    }
};

// The print area of the application's run worksheet, and of the sheets that fill the tables
// it cannot, on each of its papers.
TEST_P(PrintedLabels, EveryFigureBesideItsOwnRowLabel) {
    application();
    const int code = GetParam();
    expectEveryFigureLabelled(code, printedSheetOf(code), PrintedBlocks(code));
    for (const FurtherSheet& further : FurtherPrintedSheets(code))
        expectEveryFigureLabelled(code, QString::fromUtf8(further.name), further.blocks);
}

// The figures looked up in a fixture that another sheet of its application stands in for
// above, on the application's papers.
TEST_F(PrintedWorksheets, FiguresLookedUpBesideTheirLabelsInTheFixtures) {
    application();
    for (const LabelledFigure& f : kLookedUp) {
        const QString name = QLatin1String(f.sheet);
        if (printedSheetOf(f.code) == name) continue;
        for (const Paper& paper : papersOf(f.code)) {
            SCOPED_TRACE(f.sheet + (u' ' + paper.name).toStdString());
            const QString pdf = root + name + u'-' + paper.name + QStringLiteral(".pdf");
            print(name, pdf, paper.options);
            expectBesideItsLabel(f, pdf);
        }
    }
}

// LIFTB's whole grid on two pages: the note under the life table, whose words would go on into
// the life table's columns on the second page, wraps on the first.
TEST_F(PrintedWorksheets, ANoteOfLiftbsWholeGridStaysOutOfTheTable) {
    application();
    const QString pdf = root + QStringLiteral("liftb-whole.pdf");
    const Sheet sheet = runAndPrint(QStringLiteral("liftb"), pdf, {"--selection", "0,0,40,14"});
    std::set<const PrintedBlock*> printed;
    EXPECT_EQ(faultsOf(pdf, sheet, Tables{PrintedBlocks(10)}, &printed), QStringList());
    // The line of the note's last word holds words of the note only.
    const auto note = std::ranges::find_if(
        sheet.words, [](const auto& cell) { return cell.second.contains(u"500000"); });
    ASSERT_NE(note, sheet.words.end());
    const std::vector<PdfLine> noteEnd = linesWith(pdf, QStringLiteral("500000"));
    ASSERT_EQ(noteEnd.size(), 1u);
    for (const PdfWord& w : noteEnd.front().words)
        EXPECT_TRUE(note->second.contains(w.text)) << noteEnd.front().words1().toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryApplication, PrintedLabels, ::testing::Range(1, 21),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return ApplicationShortName(info.param).toStdString();
                         });

}  // namespace
}  // namespace kalv::app
