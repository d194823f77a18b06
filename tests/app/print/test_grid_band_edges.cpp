// Column bands at their edges, on small hand-made grids: a caption of the repeated label column,
// texts that end at a band's edge or pass it by one cell, column 0 beside the rows it labels
// only, and a table kept on the page of its own labels.
#include <gtest/gtest.h>

#include <QApplication>
#include <map>
#include <set>

#include "../applications/applications_test_support.h"
#include "print/grid_bands.h"
#include "print/grid_snapshot.h"

namespace kalv::app {
namespace {

constexpr int kColWidth = 1000;
constexpr int kPageWidth = 5 * kColWidth;  // five columns a band

// A grid of empty cells, every column kColWidth wide.
GridSnapshot emptyGrid(int rows, int cols) {
    GridSnapshot g;
    for (int r = 0; r < rows; ++r) g.rows.push_back(r);
    for (int c = 0; c < cols; ++c) g.cols.push_back(c);
    g.rowHeights.assign(static_cast<std::size_t>(rows), 240);
    g.colWidths.assign(static_cast<std::size_t>(cols), kColWidth);
    g.cells.resize(static_cast<std::size_t>(rows * cols));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) g.cells[static_cast<std::size_t>(r * cols + c)].spanEnd = c;
    return g;
}

// A text in a cell that runs on over the empty cells up to `spanEnd`.
void put(GridSnapshot& g, int row, int col, const QString& text, int spanEnd) {
    GridSnapshotCell& cell = g.cells[static_cast<std::size_t>(row * g.colCount() + col)];
    cell.text = text;
    cell.spanEnd = spanEnd;
}

struct Printed {
    std::size_t band;
    int row;
    QString text;
};

// Every text as the bands print it, band by band, with what a band leaves to the next.
std::vector<Printed> printed(const GridSnapshot& g, const std::vector<ColumnBand>& bands) {
    std::vector<Printed> out;
    std::vector<QString> carried(static_cast<std::size_t>(g.rowCount()));
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const GridBand band(g, bands[b]);
        for (int i = 0; i < g.rowCount(); ++i) {
            std::vector<PrintItem> items;
            QString& goesOn = carried[static_cast<std::size_t>(i)];
            goesOn = addTexts(items, band, i, 0, 240, 8, goesOn);
            for (const PrintItem& item : items)
                if (!item.text.isEmpty()) out.push_back({b, i, item.text});
        }
    }
    return out;
}

std::vector<int> columnsOf(const ColumnBand& band) { return band.columns; }

class GridBandEdges : public ::testing::Test {
  protected:
    QApplication& app = test::application();  // fonts measure the texts
};

// Row 0 holds the text under test. Where column 0 labels the rows (0 to 3), every band after the
// first that holds columns they label repeats it, and a cut inside those columns would part them
// from their labels.
TEST_F(GridBandEdges, ATextPrintsOnTheBandWhereItBelongsAndNowhereElse) {
    const QString caption = QStringLiteral("Cap");
    using Bands = std::vector<std::vector<int>>;
    const struct {
        const char* what;
        int labelReach;  // the last column whose rows column 0 labels; 0 none
        int col, spanEnd;
        Bands bands;
        std::size_t band;  // where the whole text prints
        int wideCol = -1;  // a column as wide as the page beside one other column
    } cases[] = {
        {"a caption of the label column one cell past it", 9, 0, 1,
         Bands{{0, 1, 2, 3, 4}, {0, 5, 6, 7, 8}, {0, 9}}, 0},
        {"a text that ends exactly at the band's edge", 0, 2, 4,
         Bands{{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}}, 0},
        {"a text that passes the band's edge by one cell", 0, 2, 5,
         Bands{{0, 1}, {2, 3, 4, 5, 6}, {7, 8, 9}}, 1},
        {"a text on the band's last column that passes it by one cell", 0, 4, 5,
         Bands{{0, 1, 2, 3}, {4, 5, 6, 7, 8}, {9}}, 1},
        {"a text that passes the band's edge by one cell inside the labelled rows' columns", 9, 2,
         5, Bands{{0, 1, 2, 3, 4}, {0, 5, 6, 7, 8}, {0, 9}}, 0},
        {"a text on the last labelled column that passes the band's edge by one cell", 4, 4, 5,
         Bands{{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}}, 0},
        {"a band whose repeated labels and one wide column end exactly at the page's edge", 9, 2, 2,
         Bands{{0, 1, 2, 3, 4}, {0, 5}, {0, 6, 7, 8, 9}}, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GridSnapshot g = emptyGrid(4, 10);
        if (c.wideCol >= 0)
            g.colWidths[static_cast<std::size_t>(c.wideCol)] = kPageWidth - kColWidth;
        if (c.labelReach > 0) g.labelledBlocks = {{0, 3, 0, c.labelReach}};
        for (int r = 1; r <= 3; ++r) put(g, r, 0, QStringLiteral("L%1").arg(r), 0);
        put(g, 0, c.col, caption, c.spanEnd);
        const std::vector<ColumnBand> bands = columnBands(g, kPageWidth);
        ASSERT_EQ(bands.size(), c.bands.size());
        for (std::size_t b = 0; b < bands.size(); ++b)
            EXPECT_EQ(columnsOf(bands[b]), c.bands[b]) << "band " << b;
        int seen = 0;
        for (const Printed& p : printed(g, bands)) {
            if (p.row != 0) continue;
            ++seen;
            EXPECT_EQ(p.band, c.band);
            EXPECT_EQ(p.text, caption);
        }
        EXPECT_EQ(seen, 1);
    }
}

// A note that would run over the band's edge from inside a table does not part the table from
// its labels: the band keeps its width, and the note's words, each whole and once, wrap within
// the band where the next band starts in the table's columns (its words there would read as the
// table's figures), and go on in the next band where that starts outside the table; also where
// the note passes the edge by one cell only. Where another table's columns follow in the next
// band, the note goes on only where the rest of it ends before them.
TEST_F(GridBandEdges, ANoteInsideATableWrapsOrGoesOnOutsideTheTable) {
    const struct {
        int spanEnd, words;
        int tableEnd;             // the table's last column
        std::size_t bandsOfNote;  // the bands the note prints in
        int nextTable = -1;       // the label column of a table in the next band
    } cases[] = {{9, 24, 9, 1},    {5, 16, 9, 1},    {9, 24, 4, 2},    {5, 16, 4, 2},
                 {9, 16, 4, 2, 8}, {9, 12, 4, 2, 6}, {9, 16, 4, 1, 6}, {9, 24, 4, 1, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.spanEnd << " " << c.words << " " << c.tableEnd << " " << c.nextTable);
        GridSnapshot g = emptyGrid(4, 10);
        g.labelledBlocks = {{1, 3, 0, c.tableEnd}};
        if (c.nextTable >= 0) g.labelledBlocks.push_back({1, 3, c.nextTable, 9});
        for (int r = 1; r <= 3; ++r) put(g, r, 0, QStringLiteral("L%1").arg(r), 0);
        QStringList words;
        for (int k = 0; k < c.words; ++k) words << QStringLiteral("w%1").arg(k);
        put(g, 3, 2, words.join(u' '), c.spanEnd);
        const std::vector<ColumnBand> bands = columnBands(g, kPageWidth);
        ASSERT_GE(bands.size(), 2u);
        EXPECT_EQ(columnsOf(bands[0]), (std::vector<int>{0, 1, 2, 3, 4}));
        QStringList printedWords;
        std::set<std::size_t> bandsOfNote;
        for (const Printed& p : printed(g, bands)) {
            if (p.row != 3 || p.text.startsWith(u'L')) continue;
            bandsOfNote.insert(p.band);
            printedWords += p.text.split(u' ', Qt::SkipEmptyParts);
        }
        EXPECT_EQ(printedWords, words);
        EXPECT_EQ(bandsOfNote.size(), c.bandsOfNote);
    }
}

// Column 0 comes again only in bands that hold columns it labels, and there only beside the rows
// it labels; a table whose own label column would end a band moves whole to the next one.
TEST_F(GridBandEdges, LabelsStandBesideTheirOwnRowsAndTablesBesideTheirLabels) {
    using Bands = std::vector<std::vector<int>>;
    using Labels = std::set<std::pair<std::size_t, int>>;  // band, row
    const struct {
        int reach;  // the last column whose rows 1 and 2 column 0 labels
        Bands bands;
        Labels labels;
    } cases[] = {
        {6, Bands{{0, 1, 2, 3, 4}, {0, 5, 6, 7}, {8, 9, 10, 11, 12}},
         Labels{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 1}, {1, 2}}},
        // The labels end at the first band's last column: no band after repeats them.
        {4, Bands{{0, 1, 2, 3, 4}, {5, 6, 7}, {8, 9, 10, 11, 12}},
         Labels{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reach);
        GridSnapshot g = emptyGrid(6, 13);
        // A table labelled in column 8 spans columns 8 to 11 in rows 3 to 5.
        g.labelledBlocks = {{1, 2, 0, c.reach}, {3, 5, 8, 11}};
        for (int r = 1; r <= 5; ++r) put(g, r, 0, QStringLiteral("L%1").arg(r), 0);
        for (int col = 1; col < 13; ++col)
            for (int r = 1; r <= 5; ++r)
                put(g, r, col, QStringLiteral("F%1_%2").arg(r).arg(col), col);
        const std::vector<ColumnBand> bands = columnBands(g, kPageWidth);
        ASSERT_EQ(bands.size(), c.bands.size());
        for (std::size_t b = 0; b < bands.size(); ++b)
            EXPECT_EQ(columnsOf(bands[b]), c.bands[b]) << "band " << b;
        Labels labels;
        for (const Printed& p : printed(g, bands))
            if (p.text.startsWith(u'L')) labels.insert({p.band, p.row});
        EXPECT_EQ(labels, c.labels);
    }
}

// The words a row prints in each band, in order.
std::map<std::size_t, QStringList> wordsOfRow(const std::vector<Printed>& printed, int row) {
    std::map<std::size_t, QStringList> words;
    for (const Printed& p : printed)
        if (p.row == row) words[p.band] += p.text.split(u' ', Qt::SkipEmptyParts);
    return words;
}

// A table in sections under one label column: rows 0 and 1 head its columns, each section has a
// caption in the label column that runs on over the empty cells after it, and figures in every
// column below it. Every band that holds figures of a section prints the section's caption whole
// beside them, and the column headings over them; so does a page that goes on with a section.
TEST_F(GridBandEdges, EachSectionsCaptionPrintsOnEveryBandOfItsFigures) {
    GridSnapshot g = emptyGrid(10, 10);
    const QString captions[] = {QStringLiteral("Infant mortality rate"),
                                QStringLiteral("Life expectancy at birth")};
    const int captionRows[] = {2, 6};
    // The first section under the headings of both, the second under its caption alone.
    g.labelledBlocks = {{0, 5, 0, 9, 3}, {6, 9, 0, 9, 7}};
    put(g, 0, 0, QStringLiteral("Age"), 0);
    for (int col = 1; col < 10; ++col) put(g, 1, col, QStringLiteral("H%1").arg(col), col);
    for (int s = 0; s < 2; ++s) {
        put(g, captionRows[s], 0, captions[s], 2);
        for (int r = captionRows[s] + 1; r < captionRows[s] + 4; ++r) {
            put(g, r, 0, QStringLiteral("L%1").arg(r), 0);
            for (int col = 1; col < 10; ++col)
                put(g, r, col, QStringLiteral("F%1_%2").arg(r).arg(col), col);
        }
    }
    const std::vector<ColumnBand> bands = columnBands(g, kPageWidth);
    ASSERT_EQ(bands.size(), 3u);
    const std::vector<Printed> all = printed(g, bands);
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(captions[s].toStdString());
        const std::map<std::size_t, QStringList> words = wordsOfRow(all, captionRows[s]);
        for (std::size_t b = 0; b < bands.size(); ++b)
            EXPECT_EQ(words.count(b) ? words.at(b) : QStringList(), captions[s].split(u' '))
                << "band " << b;
    }
    const std::map<std::size_t, QStringList> headings = wordsOfRow(all, 1);
    for (std::size_t b = 0; b < bands.size(); ++b) {
        QStringList over;
        for (std::size_t k = static_cast<std::size_t>(bands[b].repeated);
             k < bands[b].columns.size(); ++k)
            if (bands[b].columns[k] > 0) over << QStringLiteral("H%1").arg(bands[b].columns[k]);
        EXPECT_EQ(headings.count(b) ? headings.at(b) : QStringList(), over) << "band " << b;
    }
    // A page that goes on with a section comes under the column headings and its own caption; a
    // page that starts with the second section's caption, under the column headings.
    const GridBand last(g, bands.back());
    const std::map<int, std::vector<int>> headingsOfPageAt = {
        {0, {}}, {4, {0, 1, 2}}, {6, {0, 1}}, {8, {0, 1, 6}}};
    for (const auto& [row, rows] : headingsOfPageAt)
        EXPECT_EQ(continuedHeadings(last, row), rows) << "page from row " << row;
}

// A heading of a table's columns that a band edge cuts (row 1, placed by its leading blanks as on
// the screen) prints whole, each word once and uncut, on each band that holds columns under it;
// the band of its first column fits it within the columns under it there.
TEST_F(GridBandEdges, AHeadingCutByABandEdgePrintsWholeOnEachBandUnderIt) {
    const struct {
        const char* heading;
        int col, spanEnd;
    } cases[] = {
        {"                              West", 4, 5},
        {"Corresponding Mortality Indices of the models", 3, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        GridSnapshot g = emptyGrid(5, 10);
        g.labelledBlocks = {{0, 4, 0, 9, 3}};
        put(g, 1, c.col, QString::fromLatin1(c.heading), c.spanEnd);
        for (int r = 3; r < 5; ++r) {
            put(g, r, 0, QStringLiteral("L%1").arg(r), 0);
            for (int col = 1; col < 10; ++col)
                put(g, r, col, QStringLiteral("F%1_%2").arg(r).arg(col), col);
        }
        const std::vector<ColumnBand> bands = columnBands(g, kPageWidth);
        ASSERT_EQ(columnsOf(bands[0]), (std::vector<int>{0, 1, 2, 3, 4}));
        const std::map<std::size_t, QStringList> words = wordsOfRow(printed(g, bands), 1);
        const QStringList whole = QString::fromLatin1(c.heading).split(u' ', Qt::SkipEmptyParts);
        for (std::size_t b = 0; b < bands.size(); ++b) {
            const bool under = std::ranges::any_of(
                bands[b].columns, [&](int col) { return col >= c.col && col <= c.spanEnd; });
            EXPECT_EQ(words.count(b) ? words.at(b) : QStringList(), under ? whole : QStringList())
                << "band " << b;
        }
    }
}

// A title declared over columns 2 to 7 whose letters end in the first band prints again over
// the title's columns on the next band, and not on the band after, which holds none of them.
TEST_F(GridBandEdges, ADeclaredTitlePrintsOverItsColumnsOnEveryBand) {
    GridSnapshot g = emptyGrid(5, 13);
    g.labelledBlocks = {{0, 4, 0, 12, 3}};
    g.titles = {{1, 2, 2, 7}};
    put(g, 1, 2, QStringLiteral("Orvanta Models"), 3);
    for (int r = 3; r < 5; ++r) {
        put(g, r, 0, QStringLiteral("L%1").arg(r), 0);
        for (int col = 1; col < 13; ++col)
            put(g, r, col, QStringLiteral("F%1_%2").arg(r).arg(col), col);
    }
    const std::vector<ColumnBand> bands = columnBands(g, kPageWidth);
    ASSERT_EQ(bands.size(), 3u);
    const std::map<std::size_t, QStringList> words = wordsOfRow(printed(g, bands), 1);
    const QStringList title{"Orvanta", "Models"};
    EXPECT_EQ(words, (std::map<std::size_t, QStringList>{{0, title}, {1, title}}));
}

// A title declared over two columns, each band holding one of them beside the repeated labels,
// narrower than its widest word: a word with a hyphen wraps after it, each part whole over the
// column ("(Palloni-" over "Heligman"); a word that no blank or hyphen parts is left out rather
// than cut.
TEST_F(GridBandEdges, ATitleWiderThanItsColumnWrapsAfterAHyphen) {
    const struct {
        const char* title;
        QStringList lines;  // on each band
    } cases[] = {
        {"(Palloni-Heligman Equations)", {"(Palloni-", "Heligman", "Equations)"}},
        {"Supercalifragilistically", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        GridSnapshot g = emptyGrid(4, 3);
        g.colWidths[1] = g.colWidths[2] = 1200;
        g.labelledBlocks = {{0, 3, 0, 2, 2}};
        g.titles = {{1, 1, 1, 2}};
        put(g, 1, 1, QString::fromLatin1(c.title), 2);
        for (int r = 2; r < 4; ++r) {
            put(g, r, 0, QStringLiteral("L%1").arg(r), 0);
            for (int col = 1; col < 3; ++col)
                put(g, r, col, QStringLiteral("F%1_%2").arg(r).arg(col), col);
        }
        const std::vector<ColumnBand> bands = {{{0, 1}, 0}, {{0, 2}, 1}};
        std::map<std::size_t, QStringList> lines;
        for (const Printed& p : printed(g, bands))
            if (p.row == 1) lines[p.band] << p.text;
        for (std::size_t b = 0; b < bands.size(); ++b) EXPECT_EQ(lines[b], c.lines) << "band " << b;
    }
}

// Titles declared over a table's columns above its heading rows (row 0 over columns 1 and 2, row
// 1 over columns 3 and 4, beside a label of the row in column 0): a page that goes on with the
// table repeats those of them over the band's columns, each over its own columns alone.
TEST_F(GridBandEdges, APageThatGoesOnWithATableRepeatsTheTitlesOverItsColumns) {
    GridSnapshot g = emptyGrid(8, 5);
    g.labelledBlocks = {{2, 7, 0, 4, 3}};
    g.titles = {{0, 1, 1, 2}, {1, 3, 3, 4}};
    put(g, 0, 0, QStringLiteral("Month"), 0);
    put(g, 0, 1, QStringLiteral("First"), 2);
    put(g, 1, 3, QStringLiteral("Estimates"), 4);
    for (int col = 0; col < 5; ++col) put(g, 2, col, QStringLiteral("H%1").arg(col), col);
    const struct {
        ColumnBand band;
        std::vector<int> headings;
    } cases[] = {
        {{{0, 1, 2, 3, 4}, 0}, {0, 1, 2}},
        {{{0, 3, 4}, 1}, {1, 2}},
        {{{0, 1}, 1}, {0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.band.columns));
        const GridBand band(g, c.band);
        EXPECT_EQ(continuedHeadings(band, 5), c.headings);
        EXPECT_EQ(continuedHeadings(band, 2), std::vector<int>{});
        // Of a title's row, the title alone.
        const GridSnapshot shown = continuedHeadingsOnly(band, 5);
        if (std::ranges::count(c.headings, 0)) {
            EXPECT_EQ(shown.cell(0, 0).text, QString());
            EXPECT_EQ(shown.cell(0, 1).text, QStringLiteral("First"));
        }
        EXPECT_EQ(shown.cell(1, 3).text, QStringLiteral("Estimates"));
    }
}

// A page break among the heading rows of a table (rows 2 and 3, under a title in row 0), or
// right under them, takes them over to the new page with the title; one in its body does not.
TEST_F(GridBandEdges, APageBreakAmongOrUnderATablesHeadingsTakesThemOver) {
    GridSnapshot g = emptyGrid(8, 3);
    g.labelledBlocks = {{2, 7, 0, 2, 4}};
    g.titles = {{0, 1, 1, 2}};
    put(g, 0, 1, QStringLiteral("Title"), 2);
    const GridBand band(g, {{0, 1, 2}, 0});
    const std::map<int, int> startOfBreakAt = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 5}, {7, 7}};
    for (const auto& [row, start] : startOfBreakAt)
        EXPECT_EQ(headingRowsStart(band, row), start) << "break at row " << row;
}

// A table whose first of two label columns names groups of rows, parted by lines under them
// (rows 2, 3 to 5, 6 to 8 named "Observed", "Adjusted" and "Ratio" in a middle row; rows 9 to
// 11 with no name): a page break inside a named group takes the group's rows over to the new
// page; one at a group's first row, in the unnamed group or in a table of one label column
// does not.
TEST_F(GridBandEdges, APageBreakInsideANamedGroupOfRowsTakesTheGroupOver) {
    GridSnapshot g = emptyGrid(12, 4);
    g.labelledBlocks = {{0, 11, 0, 3, 2, 2}};
    const std::map<int, QString> names = {{2, "Observed"}, {4, "Adjusted"}, {7, "Ratio"}};
    for (const auto& [row, name] : names) put(g, row, 0, name, 0);
    for (int row : {2, 5, 8})
        g.cells[static_cast<std::size_t>(row * g.colCount())].edges.Bottom = 1;
    const std::map<int, int> startOfBreakAt = {{2, 2}, {3, 3}, {4, 3},   {5, 3},
                                               {6, 6}, {8, 6}, {10, 10}, {11, 11}};
    const GridBand band(g, {{0, 1, 2, 3}, 0});
    for (const auto& [row, start] : startOfBreakAt)
        EXPECT_EQ(rowGroupStart(band, row), start) << "break at row " << row;
    g.labelledBlocks.front().labelColumns = 1;
    const GridBand oneLabelColumn(g, {{0, 1, 2, 3}, 0});
    EXPECT_EQ(rowGroupStart(oneLabelColumn, 4), 4);
}

// A title declared over columns whose cut by a band edge leaves its own cell on either side of
// the edge prints whole on every band that holds some of its columns; a band that would hold too
// few of them for its widest word ends before them, so that the next band holds them all.
TEST_F(GridBandEdges, ATitleCutByABandEdgePrintsWholeOverItsColumnsOnEachSide) {
    const struct {
        const char* title;
        int row, col, firstCol, lastCol;
        std::vector<int> firstBand;  // the columns of the first band
    } cases[] = {
        {"Coale-Demeny Models", 1, 4, 3, 6, {0, 1, 2, 3, 4}},        // own cell at the band's end
        {"Coale-Demeny Models", 1, 5, 3, 6, {0, 1, 2, 3, 4}},        // own cell in the next band
        {"(Palloni-Heligman Equations)", 1, 5, 4, 7, {0, 1, 2, 3}},  // one column would not do
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " at column " + std::to_string(c.col));
        GridSnapshot g = emptyGrid(5, 10);
        g.labelledBlocks = {{0, 4, 0, 9, 3}};
        g.titles = {{c.row, c.col, c.firstCol, c.lastCol}};
        put(g, c.row, c.col, QString::fromLatin1(c.title), c.lastCol);
        for (int r = 3; r < 5; ++r) {
            put(g, r, 0, QStringLiteral("L%1").arg(r), 0);
            for (int col = 1; col < 10; ++col)
                put(g, r, col, QStringLiteral("F%1_%2").arg(r).arg(col), col);
        }
        const std::vector<ColumnBand> bands = columnBands(g, kPageWidth);
        ASSERT_EQ(columnsOf(bands[0]), c.firstBand);
        const std::map<std::size_t, QStringList> words = wordsOfRow(printed(g, bands), c.row);
        const QStringList whole = QString::fromLatin1(c.title).split(u' ');
        for (std::size_t b = 0; b < bands.size(); ++b) {
            const bool under =
                std::any_of(bands[b].columns.begin() + bands[b].repeated, bands[b].columns.end(),
                            [&](int col) { return col >= c.firstCol && col <= c.lastCol; });
            EXPECT_EQ(words.count(b) ? words.at(b) : QStringList(), under ? whole : QStringList())
                << "band " << b;
        }
    }
}

// Where the band that would start at a table's label column (3) ends at the very column that the
// band before it ends at (4, as column 5 is wide), moving the label column on holds no more of its
// figures: the band before keeps it, and the bands after repeat it beside the rest.
TEST_F(GridBandEdges, ALabelColumnWhoseOwnBandWouldEndNoFurtherStaysWhereItIs) {
    GridSnapshot g = emptyGrid(4, 10);
    g.colWidths[5] = 3500;
    g.labelledBlocks = {{0, 3, 3, 9}};
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 10; ++col)
            put(g, r, col, QStringLiteral("F%1_%2").arg(r).arg(col), col);
    using Bands = std::vector<std::vector<int>>;
    const std::vector<ColumnBand> bands = columnBands(g, kPageWidth);
    Bands got;
    for (const ColumnBand& b : bands) got.push_back(columnsOf(b));
    EXPECT_EQ(got, (Bands{{0, 1, 2, 3, 4}, {3, 5}, {3, 6, 7, 8, 9}}));
}

// A table labelled by two columns (a group's label beside its rows' labels): a band never parts
// them, nor them from their figures where a band starting at them holds more, and every band
// that goes on with the figures repeats both.
TEST_F(GridBandEdges, BothLabelColumnsOfATableStayTogetherAndRepeat) {
    GridSnapshot g = emptyGrid(4, 13);
    LabelledBlock table{0, 3, 4, 12};
    table.labelColumns = 2;
    g.labelledBlocks = {table};
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 13; ++col)
            put(g, r, col, QStringLiteral("F%1_%2").arg(r).arg(col), col);
    using Bands = std::vector<std::vector<int>>;
    Bands got;
    for (const ColumnBand& b : columnBands(g, kPageWidth)) got.push_back(columnsOf(b));
    EXPECT_EQ(got, (Bands{{0, 1, 2, 3}, {4, 5, 6, 7, 8}, {4, 5, 9, 10, 11}, {4, 5, 12}}));
}

}  // namespace
}  // namespace kalv::app
