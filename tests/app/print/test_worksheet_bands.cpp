// Wide worksheets on paper: every column band after the first repeats the grid's first column
// (its row labels) at its left, and a grid that fits the page at 75% of its size or more
// prints that much smaller in one band; a run LIFTB worksheet on A4 portrait shows its ages on
// every page that holds table columns.
#include <gtest/gtest.h>

#include <QRegularExpression>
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

// The ages of a LIFTB worksheet (column 0, "Age Group") stand on every page that holds any of
// its table's columns: the print area, and the whole grid that prints in two bands.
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
            EXPECT_TRUE(page.contains("Age Group")) << page.toStdString();
            for (int age : {0, 1, 5, 10, 50, 95, 100}) {
                const QRegularExpression line(QStringLiteral("(^|\\n)\\s*%1\\s").arg(age));
                EXPECT_TRUE(page.contains(line)) << "age " << age << "\n" << page.toStdString();
            }
        }
        EXPECT_GE(pagesWithColumns, 1);
    }
}

}  // namespace
}  // namespace kalv::app
