// Every figure of every application's printed worksheet stands in the line of its own row label
// and of no other: each application's fixture is run and its worksheet printed, and the PDF's
// lines are read back against the worksheet's cells (kalveno-sheet --dump) and the tables that
// the application's layout declares.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "../applications/applications_test_support.h"
#include "../applications/kalveno_sheet_support.h"
#include "applications/catalogue.h"
#include "pdf_words.h"
#include "worksheet/labelled_blocks.h"

namespace kalv::app {
namespace {

using namespace test;

// The worksheet after its run: each cell's words as the grid shows them.
struct Sheet {
    std::map<std::pair<int, int>, QStringList> words;
    int cols = 0;
    const QStringList& at(int row, int col) const {
        static const QStringList none;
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
    return s;
}

bool isFigure(const QStringList& words) {
    static const QRegularExpression number(
        QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?%?$"));
    return words.size() == 1 && number.match(words.front()).hasMatch();
}

// The application's declared tables, read as a reader of the worksheet reads them.
struct Tables {
    std::span<const LabelledTable> declared;
    // The table whose figures a cell is one of; the nearest label column wins.
    const LabelledTable* of(int row, int col) const {
        const LabelledTable* found = nullptr;
        for (const LabelledTable& t : declared) {
            const CellRange& c = t.cells;
            if (row >= c.Row1 && row <= c.Row2 && col > c.Col1 && col <= c.Col2 &&
                (!found || c.Col1 > found->cells.Col1))
                found = &t;
        }
        return found;
    }
    // The cell is a row label of a table.
    bool isLabel(int row, int col) const {
        return std::ranges::any_of(declared, [&](const LabelledTable& t) {
            return t.cells.Col1 == col && row >= t.cells.Row1 && row <= t.cells.Row2;
        });
    }
    bool inTableColumns(int col) const {
        return std::ranges::any_of(declared, [&](const LabelledTable& t) {
            return col >= t.cells.Col1 && col <= t.cells.Col2;
        });
    }
};

// A cell's words as one printed line shows them: whole, the end of a text begun in an earlier
// band (carried), or the start of one that goes on in the next.
struct Placed {
    int col;
    bool carried;
};

// The cells of a row whose words, in column order, make up a printed line; none where the line
// is not of that row.
std::optional<std::vector<Placed>> placeLine(const QStringList& words, const Sheet& sheet,
                                             int row) {
    const int n = static_cast<int>(words.size());
    std::set<std::pair<int, int>> failed;  // (word, column) from which nothing fits
    std::vector<Placed> placed;
    auto matches = [&](const QStringList& cell, int from, int at, int count) {
        for (int k = 0; k < count; ++k)
            if (cell[from + k] != words[at + k]) return false;
        return true;
    };
    std::function<bool(int, int)> fit = [&](int i, int col) {
        if (i == n) return true;
        if (failed.count({i, col})) return false;
        for (int c = col; c < sheet.cols; ++c) {
            const QStringList& cell = sheet.at(row, c);
            const int size = static_cast<int>(cell.size());
            if (size == 0) continue;
            placed.push_back({c, false});
            if (i + size <= n && matches(cell, 0, i, size) && fit(i + size, c + 1)) return true;
            // The start of a text that goes on in the next band ends the line.
            if (n - i < size && matches(cell, 0, i, n - i)) return true;
            // The end of a text begun in an earlier band starts the line.
            placed.back().carried = true;
            for (int m = 1; i == 0 && m < size; ++m)
                if (m <= n && matches(cell, size - m, 0, m) && fit(m, c + 1)) return true;
            placed.pop_back();
        }
        failed.insert({i, col});
        return false;
    };
    if (!fit(0, 0)) return std::nullopt;
    return placed;
}

struct PrintedRow {
    int row;
    std::vector<Placed> cells;
    QString text;
};

// The grid rows of each page, matched to its lines top to bottom; lines of no row (the header,
// the paragraphs, the source line) are left out.
std::vector<std::vector<PrintedRow>> printedRows(const QString& pdf, const Sheet& sheet, int rows) {
    std::vector<std::vector<PrintedRow>> pages;
    for (const PdfLine& line : pdfLines(pdf)) {
        if (static_cast<int>(pages.size()) < line.page) pages.resize(line.page);
        std::vector<PrintedRow>& page = pages[line.page - 1];
        QStringList words;
        for (const PdfWord& w : line.words) words << w.text;
        // Rows go down the page: the first row after the one above that matches.
        const int after = page.empty() ? -1 : page.back().row;
        std::optional<PrintedRow> first;
        for (int r = 0; r < rows; ++r) {
            const auto cells = placeLine(words, sheet, r);
            if (!cells) continue;
            PrintedRow p{r, *cells, words.join(u' ')};
            if (r > after) {
                first = p;
                break;
            }
            if (!first) first = p;
        }
        if (first) page.push_back(*first);
    }
    return pages;
}

// The columns a page holds whole, and among them those that stand apart from the ones after
// them: a column that some cell between it and the next one printed would follow is a column
// brought in from further left (a repeated label column).
struct PageColumns {
    std::set<int> printed;
    std::set<int> broughtIn;
};

PageColumns columnsOf(const std::vector<PrintedRow>& page, const Sheet& sheet) {
    PageColumns pc;
    for (const PrintedRow& p : page)
        for (const Placed& c : p.cells)
            if (!c.carried) pc.printed.insert(c.col);
    for (auto it = pc.printed.begin(); it != pc.printed.end(); ++it) {
        const auto next = std::next(it);
        if (next == pc.printed.end()) break;
        for (int col = *it + 1; col < *next; ++col)
            for (const PrintedRow& p : page)
                if (!sheet.at(p.row, col).isEmpty()) pc.broughtIn.insert(*it);
    }
    return pc;
}

QString textOf(const Sheet& sheet, int row, int col) { return sheet.at(row, col).join(u' '); }

// The faults of one printout: a figure whose line lacks its own row's label or shows another
// one, a label brought in beside a row it does not label, and words of a note carried into a
// table's column.
QStringList faultsOf(const QString& pdf, const Sheet& sheet, const Tables& tables, int* lines) {
    QStringList faults;
    const int rows = sheet.words.empty() ? 0 : sheet.words.rbegin()->first.first + 1;
    const auto pages = printedRows(pdf, sheet, rows);
    for (std::size_t pg = 0; pg < pages.size(); ++pg) {
        const PageColumns pc = columnsOf(pages[pg], sheet);
        const QString where = QStringLiteral("page %1: ").arg(pg + 1);
        const int firstOwn = [&] {
            for (int c : pc.printed)
                if (!pc.broughtIn.count(c)) return c;
            return -1;
        }();
        for (const PrintedRow& p : pages[pg]) {
            ++*lines;
            const int r = p.row;
            // The label shown left of each cell: the nearest row label printed before it.
            int shownLabel = -1;
            for (const Placed& c : p.cells) {
                if (c.carried) {
                    if (tables.inTableColumns(firstOwn))
                        faults << where + QStringLiteral("a note's words in a table's column: ") +
                                      p.text;
                    continue;
                }
                if (tables.isLabel(r, c.col)) {
                    shownLabel = c.col;
                    continue;
                }
                const LabelledTable* own = tables.of(r, c.col);
                const bool byShown = own && own->cells.Col1 == shownLabel;
                if (shownLabel >= 0 && pc.broughtIn.count(shownLabel) && !byShown)
                    faults << where + QStringLiteral("\"%1\" beside a row it does not label: %2")
                                          .arg(textOf(sheet, r, shownLabel), p.text);
                if (!isFigure(sheet.at(r, c.col))) continue;
                const QString expected = own ? textOf(sheet, r, own->cells.Col1) : QString();
                if (!expected.isEmpty() && !byShown)
                    faults << where + QStringLiteral(
                                          "%1 (row %2, column %3) without its label "
                                          "\"%4\": %5")
                                          .arg(textOf(sheet, r, c.col))
                                          .arg(r)
                                          .arg(c.col)
                                          .arg(expected, p.text);
            }
        }
    }
    return faults;
}

// Each application by its code.
class PrintedLabels : public KalvenoSheetMachine, public ::testing::WithParamInterface<int> {
  protected:
    QString fixture(const QString& name) {
        return QStringLiteral(KALV_SOURCE_DIR "/tests/app/applications/data/sheets/") + name +
               QStringLiteral(".kvl");
    }
    // The worksheet after its run, and the worksheet printed into `pdf` (with `options`).
    Sheet runAndPrint(const QString& name, const QString& pdf, const QStringList& options = {}) {
        const Result dump = runTool({fixture(name), "--run", "--dump"}, env);
        EXPECT_EQ(dump.exitCode, 0) << dump.err.toStdString();
        const Result print =
            runTool(QStringList{fixture(name), "--run", "--print-pdf", pdf} + options, env);
        EXPECT_EQ(print.exitCode, 0) << print.err.toStdString();
        return sheetOf(dump.out);
    }
};

// The print area of the application's run worksheet.
TEST_P(PrintedLabels, EveryFigureBesideItsOwnRowLabel) {
    application();
    const int code = GetParam();
    const QString name = ApplicationShortName(code).toLower();
    const Tables tables{LabelledTables(code)};
    EXPECT_FALSE(tables.declared.empty()) << "no tables declared";
    const QString pdf = root + name + QStringLiteral(".pdf");
    const Sheet sheet = runAndPrint(name, pdf);
    int lines = 0;
    EXPECT_EQ(faultsOf(pdf, sheet, tables, &lines), QStringList());
    EXPECT_GT(lines, 10) << "the grid's lines were read back";
}

INSTANTIATE_TEST_SUITE_P(EveryApplication, PrintedLabels, ::testing::Range(1, 21),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return ApplicationShortName(info.param).toStdString();
                         });

}  // namespace
}  // namespace kalv::app
