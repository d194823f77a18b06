// The chart window: label editing around the header prefix and the pyramid's fixed X axis
// label, the resize rule, hiding on close, the metafile note and the row-or-column dialog; and
// the regression charts that the PRESTO and CENCT runs hand over.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "../print/pdf_output.h"
#include "charts_test_support.h"
#include "run/cenct_regression_graph.h"
#include "run/presto_regression_chart.h"

namespace kalv::app {
namespace {

using test::Answer;
using test::kBlanks17;
using ChartWindowTest = test::ChartTest;

TEST_F(ChartWindowTest, EditLabelsStripsAndKeepsTheHeaderPrefix) {
    fill(2, 1, {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}});
    select(2, 1, 4, 3);
    DrawLineChart(target());
    frmTGraphDisplay& w = *LoadedChartWindow();
    w.Command5_Click();
    EXPECT_TRUE(w.TChart1->isHidden());
    EXPECT_EQ(w.Command5->text(), QStringLiteral("Show Chart"));
    EXPECT_EQ(w.Text1->text(), QStringLiteral("Line Graph"));
    EXPECT_EQ(w.TChart1->HeaderFirstLine(), kBlanks17 + QStringLiteral("Line Graph"));
    EXPECT_EQ(w.Text2->text(), QStringLiteral("Sequence number of data point"));
    EXPECT_EQ(w.Text3->text(), QStringLiteral("Y axis"));

    w.Text1->setText(QStringLiteral("Deaths"));
    w.Text2->setText(QStringLiteral("Age"));
    w.Text3->setText(QStringLiteral("Count"));
    EXPECT_EQ(w.TChart1->HeaderFirstLine(), kBlanks17 + QStringLiteral("Deaths"));
    w.Command5_Click();
    EXPECT_FALSE(w.TChart1->isHidden());
    EXPECT_EQ(w.Command5->text(), QStringLiteral("Edit Labels"));
    EXPECT_EQ(w.TChart1->HeaderFirstLine(), kBlanks17 + QStringLiteral("Deaths"));
    EXPECT_EQ(w.TChart1->BottomAxis.title, QStringLiteral("Age"));
    EXPECT_EQ(w.TChart1->LeftAxis.title, QStringLiteral("Count"));
}

TEST_F(ChartWindowTest, OneSeriesShowsTheWholeHeader) {
    fill(2, 1, {{"1"}, {"2"}});
    select(2, 1, 3, 1);
    DrawLineChart(target());
    LoadedChartWindow()->Command5_Click();
    EXPECT_EQ(LoadedChartWindow()->Text1->text(), QStringLiteral("Line Graph"));
}

TEST_F(ChartWindowTest, PyramidXAxisLabelCannotBeEditedUntilAnotherChart) {
    fill(2, 1, {{"1", "2"}, {"3", "4"}, {"5", "6"}});
    select(2, 1, 4, 2);
    DrawPyramidChart(target());
    frmTGraphDisplay* w = LoadedChartWindow();
    w->Command5_Click();
    EXPECT_EQ(w->Text1->text(), QStringLiteral("Pyramid Chart"));
    EXPECT_EQ(w->Text2->text(), QStringLiteral("Bottom axis label not available"));
    EXPECT_FALSE(w->Text2->isEnabled());
    w->Command5_Click();
    EXPECT_FALSE(w->Text2->isEnabled());

    DrawBoxPlotChart(target());
    w = LoadedChartWindow();
    w->Command5_Click();
    EXPECT_TRUE(w->Text2->isEnabled());
    EXPECT_EQ(w->Text2->text(), QStringLiteral("Sequence number"));
}

struct ResizeCase {
    double width, height;
    ChartWindowLayout expected;
};

TEST(ChartWindowLayout, ResizeRuleWithItsBounds) {
    const ResizeCase cases[] = {
        // The designed client area.
        {6885, 4485, {10, 80, 6865, 5485, 75, 80, 5285, 4330, 3885}},
        // Very narrow and low: the chart stays 2000 wide, the text boxes 700, buttons at 1.
        {300, 100, {10, 80, 280, 1, 75, 80, 2000, 1, 700}},
        {0, 0, {10, 80, 1, 1, 75, 80, 2000, 1, 700}},
        // Differences are rounded to whole twips before the bounds.
        {3600.4, 1000.6, {10, 80, 3580, 2200, 75, 80, 2000, 846, 700}},
    };
    for (const ResizeCase& c : cases) {
        const ChartWindowLayout l = ChartWindowLayoutFor(c.width, c.height);
        SCOPED_TRACE(c.width);
        EXPECT_EQ(l.label1Width, c.expected.label1Width);
        EXPECT_EQ(l.buttonsLeft, c.expected.buttonsLeft);
        EXPECT_EQ(l.chartLeft, 75);
        EXPECT_EQ(l.chartTop, 80);
        EXPECT_EQ(l.chartWidth, c.expected.chartWidth);
        EXPECT_EQ(l.chartHeight, c.expected.chartHeight);
        EXPECT_EQ(l.textWidth, c.expected.textWidth);
    }
}

// At the designed size every button's caption, in both states of Edit Labels, and every
// caption of the label editors fits the room its control gives it to draw in.
TEST_F(ChartWindowTest, EveryCaptionReadsWholeAtTheDesignedSize) {
    frmTGraphDisplay& w = ChartWindow();
    ASSERT_EQ(w.size(), QSize(459, 299));
    auto fits = [](QPushButton* b) {
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
        const int needed = b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&'));
        EXPECT_LE(needed, room.width()) << b->text().toStdString();
    };
    for (QPushButton* b : {w.Command1, w.Command2, w.Command3, w.Command4, w.Command5}) fits(b);
    w.Command5_Click();
    ASSERT_EQ(w.Command5->text(), QStringLiteral("Show Chart"));
    fits(w.Command5);
    // A caption of the label editors ends before its text box begins.
    const std::pair<QLabel*, QLineEdit*> editors[] = {
        {w.Label2, w.Text1}, {w.Label3, w.Text2}, {w.Label4, w.Text3}};
    for (const auto& [label, box] : editors) {
        const int end = label->x() + label->contentsRect().left() +
                        label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_LE(end, box->x()) << label->text().toStdString();
    }
}

TEST_F(ChartWindowTest, ClosingHidesAndUnloadingEnds) {
    frmTGraphDisplay& w = ChartWindow();
    EXPECT_EQ(w.windowTitle(), frmTGraphDisplay::kCaption);
    EXPECT_EQ(w.TChart1->HeaderFirstLine(), QStringLiteral("TeeChart"));
    EXPECT_EQ(w.TChart1->BottomAxis.title, QStringLiteral("x axis"));
    EXPECT_EQ(w.TChart1->LeftAxis.title, QStringLiteral("y axis"));
    EXPECT_TRUE(w.Label1->isHidden());
    w.ShowModeless();
    w.Command1_Click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(LoadedChartWindow(), &w);
    w.show();
    EXPECT_FALSE(w.close());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(LoadedChartWindow(), &w);
    // The program's end unloads it, shown or not.
    w.show();
    QPointer<frmTGraphDisplay> gone(&w);
    unloadForm(Form::frmTGraphDisplay);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
}

TEST_F(ChartWindowTest, CopyAsMetafileShowsItsNoteFirst) {
    fill(2, 1, {{"1"}, {"2"}});
    select(2, 1, 3, 1);
    DrawLineChart(target());
    QApplication::clipboard()->clear();
    LoadedChartWindow()->Command3_Click();
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{frmTGraphDisplay::kMetafileNote});
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasImage());
    EXPECT_TRUE(data->data(QStringLiteral("application/pdf")).startsWith("%PDF"));

    LoadedChartWindow()->Command2_Click();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    EXPECT_EQ(boxes.prompts().size(), 1u);
}

// Print offers the printer dialog of the worksheet's print commands, so that on a machine
// without a printer queue the chart still goes to a PDF file: one page holding the chart, its
// header, axis titles and bars. Cancel prints nothing and says nothing; a file that cannot be
// written is reported.
TEST_F(ChartWindowTest, PrintGoesThroughThePrinterDialogToPdf) {
    test::PdfDialogs dialogs;
    fill(2, 1, {{"520", "500"}, {"480", "470"}, {"450", "445"}, {"430", "425"}});
    select(2, 1, 5, 2);
    DrawBarChart(target());
    frmTGraphDisplay& w = *LoadedChartWindow();
    w.Command4_Click();
    EXPECT_EQ(dialogs.printerDialogs, 1);
    ASSERT_TRUE(dialogs.printed());
    EXPECT_TRUE(boxes.prompts().empty());
    EXPECT_EQ(test::pdfPages(dialogs.pdf), 1);
    const QString text = test::pdfText(dialogs.pdf);
    for (const char* shown : {"Bar Graph", "Sequence number of data points", "Y axis"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown;
    const QImage page = test::pdfPageImage(dialogs.pdf, 1, dialogs.pdf + QStringLiteral("-1"));
    EXPECT_TRUE(test::hasPixel(page, w.TChart1->Series(0).colour.rgb()));

    dialogs.removePdf();
    dialogs.cancel = true;
    w.Command4_Click();
    EXPECT_FALSE(dialogs.printed());
    EXPECT_TRUE(boxes.prompts().empty());

    dialogs.cancel = false;
    dialogs.unwritable = true;
    w.Command4_Click();
    ASSERT_EQ(boxes.prompts().size(), 1u);
    EXPECT_TRUE(boxes.prompts()[0].startsWith(
        QStringLiteral("Error handler was activated while printing,")));
}

// A printed chart fills the area within its print margins (15% of the printable width at the
// left and right, 18% of its height at the top and bottom), whatever the window's shape: on A4
// portrait it is drawn about 0.64 of the page high, where the window's shape would leave it
// about a third of the page.
TEST_F(ChartWindowTest, PrintFillsTheAreaWithinTheMargins) {
    test::PdfDialogs dialogs;
    fill(2, 1, {{"520", "500"}, {"480", "470"}, {"450", "445"}, {"430", "425"}});
    select(2, 1, 5, 2);
    DrawBarChart(target());
    frmTGraphDisplay& w = *LoadedChartWindow();
    const QSize onScreen = w.TChart1->size();
    w.Command4_Click();
    ASSERT_TRUE(dialogs.printed());
    EXPECT_EQ(w.TChart1->size(), onScreen);
    const QImage page = test::pdfPageImage(dialogs.pdf, 1, dialogs.pdf + QStringLiteral("-1"));
    QRect drawn;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if ((page.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) drawn |= QRect(x, y, 1, 1);
    // The printable area lies within the page and at most 12 mm inside each edge.
    const double pw = page.width(), ph = page.height();
    const double inset = 12 / 25.4 * 50;
    const double lowW = (pw - 2 * inset) * 0.70, lowH = (ph - 2 * inset) * 0.64;
    EXPECT_GE(drawn.width(), lowW * 0.97) << drawn.width() << " of " << pw;
    EXPECT_LE(drawn.width(), pw * 0.70 + 2);
    EXPECT_GE(drawn.height(), lowH * 0.97) << drawn.height() << " of " << ph;
    EXPECT_LE(drawn.height(), ph * 0.64 + 2);
    EXPECT_GE(drawn.left(), pw * 0.15 - 2);
    EXPECT_GE(drawn.top(), ph * 0.18 - 2);
}

TEST_F(ChartWindowTest, RowColDialogButtonsSetTheOrientation) {
    DialogRowCol dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Data series"));
    chartState().SeriesByColumns = true;
    dialog.RowButton->click();
    EXPECT_FALSE(chartState().SeriesByColumns);
    DialogRowCol again;
    again.ColumnButton->click();
    EXPECT_TRUE(chartState().SeriesByColumns);
}

TEST_F(ChartWindowTest, RegressionChartsDrawWithoutRebuildingAndClearThePrefix) {
    // A log chart with a legend first: its log axis and prefix must not distort the points.
    fill(2, 1, {{"1", "2"}, {"3", "4"}});
    select(2, 1, 3, 2);
    answers = {Answer::Columns};
    DrawLogChart(target());
    frmTGraphDisplay* before = LoadedChartWindow();
    ASSERT_EQ(chartState().ChartHeaderPrefix, kBlanks17);

    PrestoRegressionChart presto;
    presto.WindowLabel = QStringLiteral("Graph of regression points");
    presto.Header = QStringLiteral("Regression Points (PRESTO)");
    presto.BottomTitle = QStringLiteral("Independent Variable");
    presto.LeftTitle = QStringLiteral("Dependent Variable");
    presto.SeriesTitle = QStringLiteral("Series  1");
    presto.BottomMax = 2.1;
    presto.LeftMax = 3.15;
    presto.Points = {{1, 2, QStringLiteral("5")}, {2, 3, QStringLiteral("10")}};
    DrawPrestoRegressionChart(presto);

    frmTGraphDisplay* w = LoadedChartWindow();
    EXPECT_EQ(w, before);
    EXPECT_TRUE(w->isVisible());
    TChart& c = *w->TChart1;
    EXPECT_EQ(c.HeaderFirstLine(), QStringLiteral("Regression Points (PRESTO)"));
    EXPECT_TRUE(chartState().ChartHeaderPrefix.isEmpty());
    EXPECT_FALSE(c.LegendVisible);
    EXPECT_FALSE(c.LeftAxis.logarithmic);
    EXPECT_FALSE(c.BottomAxis.automatic);
    EXPECT_DOUBLE_EQ(c.BottomAxis.maximum, 2.1);
    EXPECT_DOUBLE_EQ(c.LeftAxis.maximum, 3.15);
    ASSERT_EQ(c.SeriesCount(), 1);
    EXPECT_FALSE(c.Series(0).penVisible);
    EXPECT_TRUE(c.Series(0).marksVisible);
    EXPECT_EQ(c.Series(0).points[1].label, QStringLiteral("10"));
    w->Command5_Click();
    EXPECT_EQ(w->Text1->text(), QStringLiteral("Regression Points (PRESTO)"));
}

TEST_F(ChartWindowTest, CenctRegressionGraphLoadsTheWindowWhenNeeded) {
    ASSERT_EQ(LoadedChartWindow(), nullptr);
    // The run keeps its hook private; take it out and call it as the run does.
    CenctRegressionGraphHook hook = SetCenctRegressionGraphHook(nullptr);
    SetCenctRegressionGraphHook(hook);
    ASSERT_TRUE(hook);
    CenctRegressionGraph graph;
    graph.Header = QStringLiteral("Regression Points (CENCT)");
    graph.BottomMax = 1;
    graph.LeftMax = 1;
    graph.Points = {{0.5, 0.25, QStringLiteral("5")}};
    hook(graph);
    ASSERT_NE(LoadedChartWindow(), nullptr);
    EXPECT_EQ(LoadedChartWindow()->TChart1->HeaderFirstLine(),
              QStringLiteral("Regression Points (CENCT)"));
    EXPECT_EQ(LoadedChartWindow()->TChart1->Series(0).points.size(), 1u);
}

}  // namespace
}  // namespace kalv::app
