// Wide worksheets on paper: every column band after the first repeats the grid's row labels
// (column 0) at its left, a band ends before a caption that would run over its edge, no page
// holds only repeated labels, and a grid that fits the page at 75% of its size or more prints
// that much smaller in one band; run LIFTB and PROJCT worksheets on A4 portrait.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <map>
#include <set>

#include "../applications/kalveno_sheet_support.h"
#include "print/grid_snapshot.h"
#include "print/print_document.h"
#include "print_test_support.h"
#include "worksheet/worksheet_font.h"

namespace kalv::app {
namespace {

using namespace test;

class GridBands : public ::testing::Test {
  protected:
    QApplication& app = application();  // before the document's printer
    PrintDocument vp;
};

// Grids of 3 rows whose every cell holds "r,c", as wide as a share of the page.
TEST_F(GridBands, FirstColumnRepeatedOrTheGridScaledToOneBand) {
    const int pageWidth = vp.PaintSize().width();
    const struct {
        double shareOfPage;  // the grid's width over the page's
        bool oneBand;
        bool scaled;
    } cases[] = {{0.9, true, false}, {1.0, true, false},  {1.3, true, true},
                 {1.33, true, true}, {1.4, false, false}, {3.5, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shareOfPage);
        WorksheetModel grid;
        const int cols = 10;
        grid.SetRows(3);
        grid.SetCols(cols);
        for (int j = 0; j < cols; ++j)
            grid.SetColWidth(j, static_cast<int>(c.shareOfPage * pageWidth / cols));
        for (int r = 0; r < 3; ++r)
            for (int j = 0; j < cols; ++j)
                grid.SetText(r, j, QStringLiteral("%1,%2").arg(r).arg(j));
        vp.StartDoc();
        vp.RenderGrid(SnapshotOf(grid));
        vp.EndDoc();

        std::set<QString> seen;
        for (std::size_t p = 0; p < vp.Pages().size(); ++p) {
            std::set<int> columns;
            for (const PrintItem& item : vp.Pages()[p].items) {
                EXPECT_LE(item.rect.right(), pageWidth) << "page " << p + 1;
                if (item.kind != PrintItem::Text) continue;
                columns.insert(item.text.section(u',', 1).toInt());
                seen.insert(item.text);
                EXPECT_EQ(item.points < kWorksheetPointSize, c.scaled) << item.points;
            }
            // Every page starts with the row labels.
            EXPECT_TRUE(columns.count(0)) << "page " << p + 1;
        }
        EXPECT_EQ(seen.size(), 3u * cols) << "every cell printed";
        EXPECT_EQ(vp.PageCount() == 1, c.oneBand) << vp.PageCount();
    }
}

// A grid wider than the page, printed into a PDF: 150 rows of row labels in column 0, figures
// in every column of rows 0 to 9 and in the first band's columns all the way down, and in row
// 1 a label that runs on from the first band's last column over the empty cells after it.
TEST_F(GridBands, SpillingTextsPrintWholeAndNoPageHoldsOnlyRowLabels) {
    PdfDialogs dialogs;
    const int pageWidth = vp.PaintSize().width();
    const int rows = 150, cols = 16;
    const QString spilling = QStringLiteral("SPILLING TEXT THAT RUNS ON");
    WorksheetModel grid;
    grid.SetRows(rows);
    grid.SetCols(cols);
    for (int j = 0; j < cols; ++j) grid.SetColWidth(j, pageWidth / 5);  // 5 columns a band
    for (int r = 0; r < rows; ++r) {
        grid.SetText(r, 0, QStringLiteral("L%1").arg(r));
        for (int j = 1; j < cols; ++j)
            if (r < 10 || j < 5) grid.SetText(r, j, QStringLiteral("C%1R%2").arg(j).arg(r));
    }
    grid.SetText(1, 5, QString());
    grid.SetText(1, 6, QString());
    grid.SetText(1, 4, spilling);
    ASSERT_GE(grid.GetMergedRange(1, 4).Col2, 5) << "the label runs on";
    vp.StartDoc();
    vp.RenderGrid(SnapshotOf(grid));
    vp.EndDoc();
    vp.PrintDoc(true, 1, vp.PageCount());
    const QStringList pages = pdfText(dialogs.pdf).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), vp.PageCount());

    EXPECT_TRUE(pages.join(u' ').simplified().contains(spilling));
    int spillingWords = 0;
    for (const PdfWord& word : pdfWords(dialogs.pdf)) {
        if (!spilling.split(u' ').contains(word.text)) continue;
        ++spillingWords;
        EXPECT_TRUE(wordShows(dialogs.pdf, word)) << word.text.toStdString() << " is cut off";
    }
    EXPECT_EQ(spillingWords, 5);
    static const QRegularExpression figure(QStringLiteral("\\bC\\d+R\\d+\\b"));
    for (int p = 0; p < pages.size(); ++p)
        EXPECT_TRUE(pages[p].contains(figure)) << "page " << p + 1 << " holds only row labels\n"
                                               << pages[p].toStdString();
    // Nothing of the grid is lost, and no figure is printed twice.
    const QString all = pages.join(u' ');
    for (int r = 0; r < rows; ++r)
        for (int j = 1; j < cols; ++j) {
            const QString text = grid.Text(r, j);
            if (text.isEmpty() || text == spilling) continue;
            const QRegularExpression once(QStringLiteral("\\b%1\\b").arg(text));
            EXPECT_EQ(all.count(once), 1) << text.toStdString();
        }
}

// A table of 150 rows wider than the page, whose heading over its first two figure columns runs
// on from the first band into the next (it stands in one of the table's columns, so the first
// band keeps its width and the heading goes on): every page of the next band holds it over its
// figures, the pages that go on with the band as well as its first.
TEST_F(GridBands, AHeadingThatRunsOnIntoTheNextBandHeadsEveryPageOfIt) {
    const int pageWidth = vp.PaintSize().width();
    const int rows = 150;
    const QString heading = QStringLiteral("Time series of the period");
    WorksheetModel grid;
    grid.SetRows(rows);
    grid.SetCols(4);
    grid.SetColWidth(0, pageWidth / 4);
    grid.SetColWidth(1, pageWidth / 4);
    grid.SetColWidth(2, pageWidth * 2 / 3);
    grid.SetColWidth(3, pageWidth * 2 / 3);
    grid.SetText(0, 1, QString(45, u' ') + heading);
    grid.SetText(1, 1, QStringLiteral("Labels"));
    grid.SetText(1, 2, QStringLiteral("Values"));
    grid.SetText(1, 3, QStringLiteral("Other"));
    for (int r = 2; r < rows; ++r) {
        grid.SetText(r, 0, QStringLiteral("L%1").arg(r));
        for (int j = 1; j < 4; ++j) grid.SetText(r, j, QStringLiteral("C%1R%2").arg(j).arg(r));
    }
    ASSERT_GT(grid.GetMergedRange(0, 1).Col2, 1) << "the heading runs on";
    const LabelledTable table[] = {{{0, 0, rows - 1, 3}, 2}};
    vp.StartDoc();
    vp.RenderGrid(SnapshotOf(grid, table));
    vp.EndDoc();
    int pagesOfValues = 0;
    for (std::size_t p = 0; p < vp.Pages().size(); ++p) {
        QStringList texts;
        for (const PrintItem& item : vp.Pages()[p].items)
            if (item.kind == PrintItem::Text) texts << item.text;
        const QString page = texts.join(u' ').simplified();
        if (!page.contains(QStringLiteral("C2R"))) continue;
        ++pagesOfValues;
        EXPECT_TRUE(page.contains(heading) && page.contains(QStringLiteral("Values")))
            << "page " << p + 1 << ": " << page.left(200).toStdString();
    }
    EXPECT_GE(pagesOfValues, 2) << "the band goes on over a page break";
}

// A line printed after a grid never stands alone on a page: rows without a text at the end of
// the grid's last page make room for it, else the last row goes over with it.
TEST_F(GridBands, TheLineAfterAGridNeverStandsAlone) {
    const int pageHeight = vp.PaintSize().height();
    const int rows = 20;
    const struct {
        int lastRowWithText;
        int pages;
    } cases[] = {{rows - 1, 2}, {rows - 6, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastRowWithText);
        WorksheetModel grid;
        grid.SetRows(rows);
        grid.SetCols(2);
        for (int r = 0; r < rows; ++r) {
            grid.SetRowHeight(r, pageHeight / rows);  // the rows fill the page
            if (r <= c.lastRowWithText) grid.SetText(r, 1, QStringLiteral("R%1").arg(r));
        }
        vp.StartDoc();
        vp.RenderGrid(SnapshotOf(grid), 1);
        vp.Paragraph(QStringLiteral("SOURCE"));
        vp.EndDoc();
        ASSERT_EQ(vp.PageCount(), c.pages);
        std::vector<QString> lastPage;
        for (const PrintItem& item : vp.Pages().back().items)
            if (item.kind == PrintItem::Text) lastPage.push_back(item.text);
        ASSERT_FALSE(lastPage.empty());
        EXPECT_EQ(lastPage.back(), QStringLiteral("SOURCE"));
        EXPECT_GE(lastPage.size(), 2u) << "the source line alone";
        EXPECT_EQ(std::count(lastPage.begin(), lastPage.end(),
                             QStringLiteral("R%1").arg(c.lastRowWithText)),
                  1);
    }
}

// The life table's own ages of a LIFTB worksheet (column 3, "Age", to its open age group 95+) stand
// on every page that holds any of its columns: the print area, and the whole grid that prints in
// two bands.
class LiftbOnPaper : public KalvenoSheetMachine {};

TEST_F(LiftbOnPaper, AgesOnEveryPageWithTableColumns) {
    const QString sheet =
        QStringLiteral(KALV_SOURCE_DIR "/tests/app/applications/data/sheets/liftb.kvl");
    const QStringList headers{"m(x,n)", "q(x,n)", "d(x,n)", "L(x,n)",
                              "S(x,n)", "T(x)",   "e(x)",   "a(x,n)"};
    const QStringList extra[] = {{}, {"--pages", "1-2"}};
    for (const QStringList& options : extra) {
        SCOPED_TRACE(options.join(' ').toStdString());
        const QString pdf = root + QStringLiteral("liftb.pdf");
        const Result r = runTool(QStringList{sheet, "--run", "--print-pdf", pdf} + options, env);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(pdfInfo(pdf, QStringLiteral("Page size")).startsWith("595"));
        int pagesWithColumns = 0;
        for (const QString& page : pdfText(pdf).split(u'\f', Qt::SkipEmptyParts)) {
            const bool hasColumns = std::any_of(headers.begin(), headers.end(),
                                                [&](const QString& h) { return page.contains(h); });
            if (!hasColumns) continue;
            ++pagesWithColumns;
            static const QRegularExpression ageHeading(QStringLiteral("\\bAge\\s+m\\(x,n\\)"));
            EXPECT_TRUE(page.contains(ageHeading)) << page.toStdString();
            for (int age : {0, 1, 5, 10, 50, 95}) {
                const QRegularExpression line(QStringLiteral("(^|\\n)\\s*%1\\s").arg(age));
                EXPECT_TRUE(page.contains(line)) << "age " << age << "\n" << page.toStdString();
            }
        }
        EXPECT_GE(pagesWithColumns, 1);
    }
}

// The print area of a run PROJCT worksheet on A4 portrait: the captions that run on over empty
// cells at a band's edge ("SELECT YEAR TO DISPLAY:", "Percent Distribution") read whole.
class ProjctOnPaper : public KalvenoSheetMachine {};

TEST_F(ProjctOnPaper, CaptionsReadWholeAtBandEdges) {
    const QString sheet =
        QStringLiteral(KALV_SOURCE_DIR "/tests/app/applications/data/sheets/projct.kvl");
    const QString pdf = root + QStringLiteral("projct.pdf");
    const Result r = runTool({sheet, "--run", "--print-pdf", pdf}, env);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString text = pdfText(pdf).simplified();
    const QStringList captions{"SELECT YEAR TO DISPLAY:", "Percent Distribution"};
    for (const QString& caption : captions)
        EXPECT_TRUE(text.contains(caption)) << caption.toStdString();
    int checked = 0;
    for (const PdfWord& word : pdfWords(pdf)) {
        if (!QStringList{"SELECT", "YEAR", "DISPLAY:", "Percent", "Distribution"}.contains(
                word.text))
            continue;
        ++checked;
        EXPECT_TRUE(wordShows(pdf, word))
            << word.text.toStdString() << " on page " << word.page << " is cut off";
    }
    EXPECT_GE(checked, 5);
}

// Tables in sections and tables wider than a page, printed on A4: each page that holds a figure
// holds the captions and headings that tell the figure's block from the blocks printed with it
// (a reader's texts, written here), and no page holds labels without figures.
class SectionsOnPaper : public KalvenoSheetMachine {};

TEST_F(SectionsOnPaper, EveryPageNamesTheBlocksOfItsFigures) {
    const struct {
        const char* application;
        const char* figure;  // printed once, in the block
        QStringList names;   // of the block, on the figure's page
    } cases[] = {
        {"cebcs",
         "57.100",
         {"Life expectancy at birth", "Corresponding Mortality Indices", "Coale-Demeny Model",
          "West"}},
        {"cebcs", "0.038", {"Probability of dying between ages 1 and 5", "Coale-Demeny Model"}},
        {"qfive", "0.081", {"Probability of dying between ages 1 and 5: q(1,4)", "East"}},
        {"qfive", "0.146", {"Probability of dying by age 5: q(5)", "Coale-Demeny Model"}},
        {"orphan",
         "54.3",
         {"Life Expectancy at Age Twenty", "Corresponding Life Expectancies", "Coale-Demeny Models",
          "South"}},
        {"orphan", "66.4", {"Life Expectancy at Birth", "Coale-Demeny Models", "South"}},
        {"presto", "1.279", {"Ratio of", "Observed", "Adjusted", "Regression", "Age Groups"}},
    };
    std::map<QString, QStringList> pagesOf;
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.application);
        SCOPED_TRACE(c.figure);
        if (!pagesOf.count(name)) {
            const QString pdf = root + name + QStringLiteral(".pdf");
            const Result r =
                runTool({QStringLiteral(KALV_SOURCE_DIR "/tests/app/applications/data/sheets/") +
                             name + QStringLiteral(".kvl"),
                         "--run", "--print-pdf", pdf},
                        env);
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
            QStringList& pages = pagesOf[name];
            for (const QString& page : pdfText(pdf).split(u'\f', Qt::SkipEmptyParts))
                pages << page.simplified();
            static const QRegularExpression figure(QStringLiteral("\\b\\d+\\.\\d+\\b"));
            for (int p = 0; p < pages.size(); ++p)
                EXPECT_TRUE(pages[p].contains(figure))
                    << name.toStdString() << " page " << p + 1 << " holds no figure";
        }
        const QRegularExpression once(
            QStringLiteral("(^| )%1( |$)").arg(QRegularExpression::escape(c.figure)));
        int seen = 0;
        for (const QString& page : pagesOf[name]) {
            if (!page.contains(once)) continue;
            ++seen;
            for (const QString& text : c.names)
                EXPECT_TRUE(page.contains(text))
                    << text.toStdString() << " not on the page of " << c.figure << ":\n"
                    << page.toStdString();
        }
        EXPECT_EQ(seen, 1);
    }
}

// LIFTB's whole grid on A4: two pages; the data beside its age groups on the first, the whole life
// table beside its own ages on the second (not parted from them by a band edge), and the notes
// under the table print every word whole.
TEST_F(LiftbOnPaper, TheWholeGridOnTwoPagesWithItsAges) {
    const QString sheet =
        QStringLiteral(KALV_SOURCE_DIR "/tests/app/applications/data/sheets/liftb.kvl");
    const QString pdf = root + QStringLiteral("liftb-whole.pdf");
    const Result r = runTool({sheet, "--run", "--print-pdf", pdf, "--pages", "1-2"}, env);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(pdfPages(pdf), 2);
    const QStringList pages = pdfText(pdf).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    const QRegularExpression ageHeading(QStringLiteral("\\bAge\\s+m\\(x,n\\)"));
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Age Group\\s+l\\(x\\)"))))
        << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(ageHeading)) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("e\\(x\\)\\s+a\\(x,n\\)"))))
        << pages[1].toStdString();
    const QString note = QStringLiteral(
        "First entry of S(x,n) is for survivorship of 5 cohorts of birth to age "
        "group 0-4 = L(0,5) / 500000");
    int noteWords = 0;
    for (const PdfWord& word : pdfWords(pdf)) {
        if (!note.split(u' ').contains(word.text)) continue;
        ++noteWords;
        EXPECT_TRUE(wordShows(pdf, word)) << word.text.toStdString() << " is cut off";
    }
    EXPECT_GE(noteWords, note.split(u' ').size());
}

// PROJCT's print area on A4: the five-year table stands beside its own ages and no other labels
// (column 0's age groups label the user-defined model only), and the source line stands under the
// grid's last rows.
TEST_F(ProjctOnPaper, TablesBesideTheirOwnLabelsAndTheSourceLineNotAlone) {
    const QString sheet =
        QStringLiteral(KALV_SOURCE_DIR "/tests/app/applications/data/sheets/projct.kvl");
    const QString pdf = root + QStringLiteral("projct-tables.pdf");
    const Result r = runTool({sheet, "--run", "--print-pdf", pdf}, env);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList pages = pdfText(pdf).split(u'\f', Qt::SkipEmptyParts);
    int fiveYearPages = 0;
    for (const QString& page : pages) {
        if (!page.contains("Percent Distribution")) continue;
        ++fiveYearPages;
        EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("\\bAge\\s+Males"))))
            << page.toStdString();
        EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("(^|\\n)\\s*10\\s+510000"))))
            << page.toStdString();
        EXPECT_FALSE(page.contains("Age Group")) << page.toStdString();
        EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("\\b1 - +5\\b"))));
    }
    EXPECT_EQ(fiveYearPages, 1);
    for (const QString& page : pages) {
        if (page.contains("Source:")) {
            EXPECT_GE(page.simplified().split(u' ').size(), 40) << page.toStdString();
        }
    }
}

}  // namespace
}  // namespace kalv::app
