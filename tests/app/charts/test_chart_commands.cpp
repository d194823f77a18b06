// The seven chart commands on selections of every shape: when the row-or-column question is
// asked, which selections are refused with which message, how many series of how many points
// are drawn, the legend and the header; then the values each kind draws.
#include <QPointer>
#include <QPushButton>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <QAction>
#include <QMdiSubWindow>

#include "charts_test_support.h"
#include "program/chart_kinds.h"
#include "program/globals.h"
#include "shell/main_window.h"
#include "worksheet/frm_ss.h"

namespace kalv::app {
namespace {

using test::Answer;
using test::kBlanks17;
using Draw = void (*)(const EditTarget&);

// The refusal when some selected column holds fewer than two cells; in the cases below, a closed
// question box also leads to this column message rather than the row one.
const QString kColMsg =
    QStringLiteral("Charts must have at least 2 values selected for each selected column.");
const QString kRowMsg =
    QStringLiteral("Charts must have at least 2 values selected for each selected row.");
// The XY command counts columns or rows before it checks lengths: a single cell with Columns gets
// this message, while a 1x5 block with Columns has five columns and fails on length with kColMsg
// instead.
const QString kXYCols = QStringLiteral("XY graphs need at least 2 columns of numeric values.");
const QString kXYRows = QStringLiteral("XY graphs need at least 2 rows of numeric values.");
// Scatter accepts 2 to 8 lines, one for X and up to seven Y series; 9 columns and 1 column both
// end here, but a one-row block with Columns fails the per-column length test first.
const QString kScatterCols = QStringLiteral(
    "XY scatter graphs can have from 2 to 8 columns of numeric values, corresponding to X, Y1, "
    "Y2, Y3, Y4, Y5, Y6 and Y7.");
const QString kScatterRows = QStringLiteral(
    "XY scatter graphs can have from 2 to 8 rows of numeric values, corresponding to X, Y1, Y2, "
    "Y3, Y4, Y5, Y6 and Y7.");
// Pyramid takes one or two series; 18 columns with Columns ends here before the length test, while
// a single cell gets kColMsg or kRowMsg because its one line passes the count.
const QString kPyramidCols = QStringLiteral(
    "Chart must have 1 or 2 columns of numeric values, the first column to display on the left "
    "and second column to display on the right.");
const QString kPyramidRows = QStringLiteral(
    "Chart must have 1 or 2 rows of numeric values, the first row to display on the left and "
    "second row to display on the right.");

// One table row: the command, the size of the block filled and selected, the scripted answer,
// whether the question must come, and then either the refusal text or the expected series count,
// points per series and first header line.
struct ShapeCase {
    const char* name;
    Draw draw;
    int rows, cols;
    Answer answer;
    bool asked;
    QString message;  // "" when the chart is drawn
    int series, points;
    QString header;  // the first header line when drawn
};

// A refused case carries zero series and points and no header; the test returns right after the
// refusal checks, so these are never compared.
ShapeCase refused(const char* name, Draw draw, int rows, int cols, Answer answer, bool asked,
                  const QString& message) {
    return {name, draw, rows, cols, answer, asked, message, 0, 0, {}};
}
// An empty message is what marks a case as drawn: the test branches on message.isEmpty().
ShapeCase drawn(const char* name, Draw draw, int rows, int cols, Answer answer, bool asked,
                int series, int points, const QString& header) {
    return {name, draw, rows, cols, answer, asked, {}, series, points, header};
}

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

class ChartShapes : public test::ChartTest, public ::testing::WithParamInterface<ShapeCase> {};

// Each case first draws a line chart of column 1, rows 1 to 3, so a refusal can be shown to leave
// that earlier window and header untouched.
TEST_P(ChartShapes, QuestionRefusalSeriesLegendAndHeader) {
    const ShapeCase& c = GetParam();
    // A chart drawn before stays untouched when the selection is refused.
    select(1, 1, 3, 1);
    // A single-column selection is not asked about, and with no scripted answer the fixture would
    // answer Columns anyway.
    answers = {};
    DrawLineChart(target());
    ASSERT_NE(chart(), nullptr);
    // QPointer turns null when the window is deleted, so it later tells whether the command
    // rebuilt the window or left it alone.
    QPointer<frmTGraphDisplay> before(LoadedChartWindow());
    // Reset so only a question asked by the case's own command is counted.
    questions = 0;

    // Every filled cell is numeric, value r+k+1: a 3x3 block gets 1 2 3 / 2 3 4 / 3 4 5 in rows 2
    // to 4, columns 1 to 3.
    for (int r = 0; r < c.rows; ++r)
        for (int k = 0; k < c.cols; ++k) ws.SS.SetText(2 + r, 1 + k, QString::number(r + k + 1));
    // Made from the bottom right corner: the same as from the top left.
    select(2 + c.rows - 1, 1 + c.cols - 1, 2, 1);
    // Exactly one scripted answer; a second question would fall back to Columns in the fixture.
    answers = {c.answer};
    c.draw(target());

    EXPECT_EQ(questions, c.asked ? 1 : 0);
    if (!c.message.isEmpty()) {
        EXPECT_EQ(boxes.prompts(), std::vector<QString>{c.message});
        EXPECT_EQ(LoadedChartWindow(), before.data()) << "the chart window was rebuilt";
        // The header of the earlier line chart, proving the refused command drew nothing.
        EXPECT_EQ(chart()->HeaderFirstLine(), QStringLiteral("Line Graph"));
        // The selection comes back ordered, the current cell at its top left.
        EXPECT_EQ(ws.SS.Row(), 2);
        EXPECT_EQ(ws.SS.Col(), 1);
        EXPECT_EQ(ws.SS.RowSel(), 2 + c.rows - 1);
        EXPECT_EQ(ws.SS.ColSel(), 1 + c.cols - 1);
        return;
    }
    EXPECT_TRUE(boxes.prompts().empty());
    // A drawn chart always replaces the window, so the pointer to the earlier one must have gone
    // null.
    ASSERT_TRUE(before.isNull()) << "the chart window was not rebuilt";
    ASSERT_EQ(chart()->SeriesCount(), c.series);
    for (int i = 0; i < c.series; ++i) {
        EXPECT_EQ(chart()->Series(i).points.size(), std::size_t(c.points)) << i;
        // Series titles are numbered from 1 with two spaces after "Series".
        EXPECT_EQ(chart()->Series(i).title, QStringLiteral("Series  %1").arg(i + 1));
    }
    EXPECT_EQ(chart()->HeaderFirstLine(), c.header);
    // In the table, drawn charts with more than one series have a header prefixed by 17 blanks,
    // except the pyramid; the legend and the stored header prefix must follow exactly those
    // blanks.
    const bool legend = c.header.startsWith(kBlanks17);
    EXPECT_EQ(chart()->LegendVisible, legend);
    EXPECT_EQ(chartState().ChartHeaderPrefix, legend ? kBlanks17 : QString());
    EXPECT_TRUE(LoadedChartWindow()->isVisible());
}

// Short names for the first header line of each kind, used in the table below.
const QString L = QStringLiteral("Line Graph");
const QString B = QStringLiteral("Bar Graph");
const QString LG = QStringLiteral("Line Graph on Log Scale");
const QString BP = QStringLiteral("Box Plot");
const QString PY = QStringLiteral("Pyramid Chart");
const QString XY = QStringLiteral("XY Graph");
const QString SC = QStringLiteral("Data Points of XY Graph");

// Worked reading of a row: LineTwoByFiveColumns fills 2 rows by 5 columns and answers Columns,
// giving 5 series of 2 points; the Rows answer gives 2 series of 5. For XY and scatter the first
// line is X, so 3 columns give 2 series and 15 columns give 14.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ChartShapes,
    ::testing::Values(
        // Line chart and the frame every command shares.
        refused("LineSingleCellColumns", DrawLineChart, 1, 1, Answer::Columns, true, kColMsg),
        refused("LineSingleCellCloseBox", DrawLineChart, 1, 1, Answer::CloseBox, true, kColMsg),
        refused("LineSingleCellRows", DrawLineChart, 1, 1, Answer::Rows, true, kRowMsg),
        drawn("LineFiveByOne", DrawLineChart, 5, 1, Answer::Columns, false, 1, 5, L),
        drawn("LineThreeByThree", DrawLineChart, 3, 3, Answer::Columns, true, 3, 3, kBlanks17 + L),
        drawn("LineTwoByFiveColumns", DrawLineChart, 2, 5, Answer::Columns, true, 5, 2,
              kBlanks17 + L),
        drawn("LineTwoByFiveRows", DrawLineChart, 2, 5, Answer::Rows, true, 2, 5, kBlanks17 + L),
        refused("LineOneByFiveColumns", DrawLineChart, 1, 5, Answer::Columns, true, kColMsg),
        drawn("LineOneByFiveRows", DrawLineChart, 1, 5, Answer::Rows, true, 1, 5, L),
        drawn("BarTwoByFiveColumns", DrawBarChart, 2, 5, Answer::Columns, true, 5, 2,
              kBlanks17 + B),
        // Logarithmic chart.
        refused("LogOneByFourColumns", DrawLogChart, 1, 4, Answer::Columns, true, kColMsg),
        drawn("LogOneByFourRows", DrawLogChart, 1, 4, Answer::Rows, true, 1, 4, LG),
        // Box plot.
        drawn("BoxOneColumn", DrawBoxPlotChart, 4, 1, Answer::Columns, false, 1, 4, BP),
        drawn("BoxTenByThree", DrawBoxPlotChart, 10, 3, Answer::Columns, false, 3, 10,
              kBlanks17 + BP),
        drawn("BoxTwoByTenRows", DrawBoxPlotChart, 2, 10, Answer::Rows, true, 2, 10,
              kBlanks17 + BP),
        drawn("BoxTwoByTenColumns", DrawBoxPlotChart, 2, 10, Answer::Columns, true, 10, 2,
              kBlanks17 + BP),
        refused("BoxOneRowColumns", DrawBoxPlotChart, 1, 6, Answer::Columns, true, kColMsg),
        // Pyramid: the count test comes before the length test.
        drawn("PyramidEighteenByTwo", DrawPyramidChart, 18, 2, Answer::Columns, false, 2, 18, PY),
        drawn("PyramidOneColumn", DrawPyramidChart, 5, 1, Answer::Columns, false, 1, 5, PY),
        refused("PyramidEighteenByThree", DrawPyramidChart, 18, 3, Answer::Columns, false,
                kPyramidCols),
        refused("PyramidOneRowColumns", DrawPyramidChart, 1, 18, Answer::Columns, true,
                kPyramidCols),
        drawn("PyramidOneRowRows", DrawPyramidChart, 1, 18, Answer::Rows, true, 1, 18, PY),
        refused("PyramidThreeRowsByRows", DrawPyramidChart, 3, 4, Answer::Rows, true, kPyramidRows),
        drawn("PyramidTwoByTwo", DrawPyramidChart, 2, 2, Answer::Rows, true, 2, 2, PY),
        refused("PyramidSingleCellColumns", DrawPyramidChart, 1, 1, Answer::Columns, true, kColMsg),
        refused("PyramidSingleCellRows", DrawPyramidChart, 1, 1, Answer::Rows, true, kRowMsg),
        // XY chart.
        drawn("XYTenByThree", DrawXYChart, 10, 3, Answer::Columns, false, 2, 10, kBlanks17 + XY),
        drawn("XYTenByTwo", DrawXYChart, 10, 2, Answer::Columns, false, 1, 10, XY),
        refused("XYOneColumn", DrawXYChart, 4, 1, Answer::Columns, false, kXYCols),
        refused("XYSingleCellColumns", DrawXYChart, 1, 1, Answer::Columns, true, kXYCols),
        refused("XYSingleCellRows", DrawXYChart, 1, 1, Answer::Rows, true, kXYRows),
        refused("XYOneByFiveColumns", DrawXYChart, 1, 5, Answer::Columns, true, kColMsg),
        refused("XYOneByFiveRows", DrawXYChart, 1, 5, Answer::Rows, true, kXYRows),
        drawn("XYTwoByTwoColumns", DrawXYChart, 2, 2, Answer::Columns, true, 1, 2, XY),
        drawn("XYTwoByTwoRows", DrawXYChart, 2, 2, Answer::Rows, true, 1, 2, XY),
        drawn("XYFifteenColumns", DrawXYChart, 20, 15, Answer::Columns, false, 14, 20,
              kBlanks17 + XY),
        // XY scatter chart.
        drawn("ScatterTwoByTen", DrawXYScatterChart, 10, 2, Answer::Columns, false, 1, 10, SC),
        drawn("ScatterEightByTwenty", DrawXYScatterChart, 20, 8, Answer::Columns, false, 7, 20,
              kBlanks17 + SC),
        refused("ScatterNineColumns", DrawXYScatterChart, 20, 9, Answer::Columns, false,
                kScatterCols),
        refused("ScatterOneColumn", DrawXYScatterChart, 5, 1, Answer::Columns, false, kScatterCols),
        refused("ScatterOneRowColumns", DrawXYScatterChart, 1, 5, Answer::Columns, true, kColMsg),
        refused("ScatterOneRowRows", DrawXYScatterChart, 1, 5, Answer::Rows, true, kScatterRows),
        drawn("ScatterTwoBySixRows", DrawXYScatterChart, 2, 6, Answer::Rows, true, 1, 6, SC),
        drawn("ScatterTwoBySixColumns", DrawXYScatterChart, 2, 6, Answer::Columns, true, 5, 2,
              kBlanks17 + SC)),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

using ChartCommands = test::ChartTest;

// A target without a worksheet, whether default-built or with null pointers, ends the command
// before any question, box or chart window.
TEST_F(ChartCommands, NoWorksheetEndsSilently) {
    DrawLineChart(EditTarget{});
    DrawPyramidChart(EditTarget{true, nullptr, nullptr});
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(boxes.prompts().empty());
    EXPECT_EQ(LoadedChartWindow(), nullptr);
}

// Each cell gives its leading number: "5-9" gives 5, words and empty cells give 0, leading blanks
// are skipped, and "1E+400", too large for a double, gives no point at all.
TEST_F(ChartCommands, LineChartTakesEveryCellsLeadingNumber) {
    fill(2, 1, {{"5-9"}, {"Age Group"}, {""}, {"  12.5"}, {"-3"}, {"1E+400"}, {"7"}});
    select(2, 1, 8, 1);
    DrawLineChart(target());
    const ChartSeries& s = chart()->Series(0);
    // The cell too large for a number has no point, but its position is counted.
    EXPECT_EQ(ys(s), (std::vector<double>{5, 0, 0, 12.5, -3, 7}));
    // X is the cell's position in the selection, counted from 1, so the seventh cell keeps x 7
    // after the sixth is dropped.
    EXPECT_EQ(xs(s), (std::vector<double>{1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(s.kind, SeriesKind::Line);
    EXPECT_EQ(s.penWidth, 2);
    EXPECT_EQ(s.points[0].colour, kAutomaticColour);
    EXPECT_FALSE(chart()->View3D);
    EXPECT_EQ(chart()->PrintDetail, 75);
    // The line chart sets its own window title, two leading blanks included, where the bar chart
    // keeps the form's caption.
    EXPECT_EQ(LoadedChartWindow()->windowTitle(), QStringLiteral("  Line graph of selected cells"));
    EXPECT_EQ(chart()->BottomAxis.title, QStringLiteral("Sequence number of data point"));
    EXPECT_EQ(chart()->LeftAxis.title, QStringLiteral("Y axis"));
}

// No answer is scripted, so any question gets Columns from the fixture: two series of three
// values, the second holding 4, 5, 6 from column 2.
TEST_F(ChartCommands, BarChartDiffersFromTheLineChart) {
    fill(2, 1, {{"1", "4"}, {"2", "5"}, {"3", "6"}});
    select(2, 1, 4, 2);
    DrawBarChart(target());
    EXPECT_TRUE(chart()->View3D);
    EXPECT_EQ(LoadedChartWindow()->windowTitle(), frmTGraphDisplay::kCaption);
    EXPECT_EQ(chart()->BottomAxis.title, QStringLiteral("Sequence number of data points"));
    EXPECT_EQ(chart()->LeftAxis.title, QStringLiteral("Y axis"));
    ASSERT_EQ(chart()->SeriesCount(), 2);
    EXPECT_EQ(chart()->Series(1).kind, SeriesKind::Bar);
    EXPECT_FALSE(chart()->Series(1).marksVisible);
    EXPECT_EQ(ys(chart()->Series(1)), (std::vector<double>{4, 5, 6}));
}

// The empty cell and the word in column 3 are kept, so the third box still has three values.
TEST_F(ChartCommands, BoxPlotPlacesBoxesAndFillsThemWithTheirOwnColour) {
    fill(2, 1, {{"1", "10", ""}, {"2", "20", "x"}, {"3", "30", "4"}});
    select(2, 1, 4, 3);
    answers = {Answer::Columns};
    DrawBoxPlotChart(target());
    TChart& c = *chart();
    // Three boxes sit at positions 1, 2 and 3, and the fixed bottom axis leaves half a unit on
    // either side: 0.5 to 3.5.
    EXPECT_FALSE(c.BottomAxis.automatic);
    EXPECT_DOUBLE_EQ(c.BottomAxis.minimum, 0.5);
    EXPECT_DOUBLE_EQ(c.BottomAxis.maximum, 3.5);
    EXPECT_TRUE(c.LeftAxis.automatic);
    EXPECT_EQ(c.BottomAxis.title, QStringLiteral("Sequence number"));
    EXPECT_EQ(c.LeftAxis.title, QStringLiteral("Data range"));
    ASSERT_EQ(c.SeriesCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c.Series(i).kind, SeriesKind::BoxPlot);
        EXPECT_DOUBLE_EQ(c.Series(i).position, i + 1);
        EXPECT_EQ(c.Series(i).boxFill, c.Series(i).colour);
        // Box points carry only a y value; their place on the axis comes from the series position.
        EXPECT_FALSE(c.Series(i).points[0].hasX);
    }
    EXPECT_NE(c.Series(0).colour, c.Series(1).colour);
    // The empty cell and the word enter the third box as zeros.
    EXPECT_EQ(ys(c.Series(2)), (std::vector<double>{0, 0, 4}));
}

// Sorted, the input is 1 2 3 4 5 9 100; the expected quartiles fit positions 1.5 and 4.5 of those
// seven (2.5 and 7), and 100, well above 7 plus 1.5 times the 4.5 spread, is the one outlier,
// leaving whiskers at 1 and 9.
TEST(BoxStatistics, HingesWhiskersAndOutliers) {
    const BoxStatistics b = ComputeBox({9, 1, 3, 2, 5, 4, 100});
    EXPECT_DOUBLE_EQ(b.median, 4);
    EXPECT_DOUBLE_EQ(b.lowerQuartile, 2.5);
    EXPECT_DOUBLE_EQ(b.upperQuartile, 7);
    EXPECT_DOUBLE_EQ(b.lowerWhisker, 1);
    EXPECT_DOUBLE_EQ(b.upperWhisker, 9);
    EXPECT_EQ(b.outliers, std::vector<double>{100});
}

// cells fill one column, or a 2x2 block row by row when twoByTwo is set; ys holds the expected
// values per series, and invalid says whether the header must admit a replaced point.
struct LogCase {
    const char* name;
    std::vector<const char*> cells;  // one column, or two columns of two rows (columns)
    bool twoByTwo;
    std::vector<std::vector<double>> ys;
    bool invalid;
};

void PrintTo(const LogCase& c, std::ostream* out) { *out << c.name; }

class LogChart : public test::ChartTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(LogChart, ReplacesWhatTheAxisCannotShow) {
    const LogCase& c = GetParam();
    if (c.twoByTwo) {
        fill(2, 1, {{c.cells[0], c.cells[1]}, {c.cells[2], c.cells[3]}});
        select(2, 1, 3, 2);
        // Columns makes two series of two points, the first from column 1 and the second from
        // column 2.
        answers = {Answer::Columns};
    } else {
        for (std::size_t i = 0; i < c.cells.size(); ++i)
            ws.SS.SetText(2 + int(i), 1, QString::fromUtf8(c.cells[i]));
        select(2, 1, 2 + int(c.cells.size()) - 1, 1);
    }
    DrawLogChart(target());
    TChart& chartRef = *chart();
    ASSERT_EQ(chartRef.SeriesCount(), int(c.ys.size()));
    for (std::size_t i = 0; i < c.ys.size(); ++i) {
        const std::vector<double> got = ys(chartRef.Series(int(i)));
        ASSERT_EQ(got.size(), c.ys[i].size());
        for (std::size_t j = 0; j < got.size(); ++j) EXPECT_DOUBLE_EQ(got[j], c.ys[i][j]) << j;
    }
    EXPECT_TRUE(chartRef.LeftAxis.logarithmic);
    // The 17 blanks prefix the header only when the chart has more than one series.
    const QString prefix = c.ys.size() > 1 ? kBlanks17 : QString();
    EXPECT_EQ(chartRef.HeaderFirstLine(),
              prefix + (c.invalid ? QStringLiteral(
                                        "Line Graph on Log Scale (lowest data point(s) is invalid)")
                                  : QStringLiteral("Line Graph on Log Scale")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogChart,
    ::testing::Values(
        LogCase{"AllPositive", {"5", "2", "20"}, false, {{5, 2, 20}}, false},
        LogCase{"ZeroInTheMiddle", {"5", "0", "20"}, false, {{5, 0.5, 20}}, true},
        LogCase{"NegativeLikeZero", {"5", "-4", "20"}, false, {{5, 0.5, 20}}, true},
        LogCase{
            "EmptyColumnWholeSelection", {"", "3", "", "40"}, true, {{0.3, 0.3}, {3, 40}}, true},
        LogCase{"NoPositiveValue", {"0", "", "words"}, false, {{1e8, 1e8, 1e8}}, true},
        LogCase{"HugeValueNeverHeld", {"2000000000", "0"}, false, {{2e9, 1e8}}, true},
        LogCase{"SameSmallestTwice", {"4", "4", "0"}, false, {{4, 4, 0.4}}, true}),
    [](const ::testing::TestParamInfo<LogCase>& info) { return std::string(info.param.name); });

// Both sides are divided by the same 550: 500/550, 250/550 and 110/550 = 0.2. Negatives and words
// get length 0, and rows are placed at 1, 2, 3 on the left axis.
TEST_F(ChartCommands, PyramidScalesBothSidesToOneScale) {
    fill(2, 1, {{"500", "250"}, {"-10", "words"}, {"110", ""}});
    select(2, 1, 4, 2);
    DrawPyramidChart(target());
    TChart& c = *chart();
    ASSERT_EQ(c.SeriesCount(), 2);
    const std::vector<double> left = xs(c.Series(0)), right = xs(c.Series(1));
    EXPECT_DOUBLE_EQ(left[0], 500 / 550.0);
    EXPECT_DOUBLE_EQ(right[0], 250 / 550.0);
    EXPECT_DOUBLE_EQ(left[1], 0);  // negative: no length
    EXPECT_DOUBLE_EQ(right[1], 0);
    EXPECT_DOUBLE_EQ(left[2], 0.2);
    EXPECT_EQ(ys(c.Series(0)), (std::vector<double>{1, 2, 3}));
    EXPECT_FALSE(c.Series(0).onTopAxis);
    EXPECT_TRUE(c.Series(1).onTopAxis);
    EXPECT_EQ(c.Series(0).kind, SeriesKind::HorizontalBar);
    EXPECT_DOUBLE_EQ(c.Series(0).barWidthPercent, 100);
    EXPECT_FALSE(c.Series(1).marksVisible);
    EXPECT_FALSE(c.LegendVisible);
    EXPECT_TRUE(chartState().ChartHeaderPrefix.isEmpty());
    EXPECT_EQ(c.BottomAxis.title, QStringLiteral("Bottom axis label not available"));
    EXPECT_EQ(c.LeftAxis.title, QStringLiteral("Sequence number"));
    EXPECT_TRUE(c.BottomAxis.inverted);
    // The inverted bottom axis fills the left half and the top axis the right half, so the two
    // series grow outward from the middle; both run from 0 to 1 and are hidden because the lengths
    // are fractions.
    EXPECT_DOUBLE_EQ(c.BottomAxis.endPosition, 50);
    EXPECT_DOUBLE_EQ(c.TopAxis.startPosition, 50);
    for (const ChartAxis* a : {&c.BottomAxis, &c.TopAxis}) {
        EXPECT_FALSE(a->automatic);
        EXPECT_DOUBLE_EQ(a->minimum, 0);
        EXPECT_DOUBLE_EQ(a->maximum, 1);
        EXPECT_FALSE(a->visible);
    }
    EXPECT_TRUE(c.LeftAxis.automatic);
}

// With nothing positive the divisor is 1, and the negative, word and zero cells all get length 0.
TEST_F(ChartCommands, PyramidOfNothingPositiveHasScaleOne) {
    fill(2, 1, {{"-5"}, {"words"}, {"0"}});
    select(2, 1, 4, 1);
    DrawPyramidChart(target());
    EXPECT_EQ(xs(chart()->Series(0)), (std::vector<double>{0, 0, 0}));
}

// The header row "Age","Value" is kept as a point (0, 0), empty cells give 0, and values round to
// five decimals: 0.123456 gives 0.12346, 0.000004 gives 0 and 12.3456789 gives 12.34568.
TEST_F(ChartCommands, XYChartRoundsAndKeepsEveryRow) {
    fill(2, 1, {{"Age", "Value"}, {"0.123456", ""}, {"", "7"}, {"0.000004", "12.3456789"}});
    select(2, 1, 5, 2);
    DrawXYChart(target());
    const ChartSeries& s = chart()->Series(0);
    EXPECT_EQ(xs(s), (std::vector<double>{0, 0.12346, 0, 0}));
    EXPECT_EQ(ys(s), (std::vector<double>{0, 0, 7, 12.34568}));
    EXPECT_EQ(s.kind, SeriesKind::Line);
    EXPECT_EQ(s.penWidth, 2);
    EXPECT_TRUE(chart()->BottomAxis.automatic);
    EXPECT_EQ(chart()->BottomAxis.title, QStringLiteral("Independent Variable"));
    EXPECT_EQ(chart()->LeftAxis.title, QStringLiteral("Dependent Variable"));
}

// Column 1 is the X of both series, rounded to 3.14159; the empty cell in column 3 gives y 0
// rather than dropping its point.
TEST_F(ChartCommands, XYScatterSharesTheXValuesAndKeepsWorksheetOrder) {
    fill(2, 1, {{"3.14159265", "1", "2"}, {"1", "12.3456789", ""}, {"1", "5", "6"}});
    select(2, 1, 4, 3);
    answers = {Answer::Columns};
    DrawXYScatterChart(target());
    TChart& c = *chart();
    ASSERT_EQ(c.SeriesCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(xs(c.Series(i)), (std::vector<double>{3.14159, 1, 1}));
        EXPECT_EQ(c.Series(i).kind, SeriesKind::Point);
        EXPECT_EQ(c.Series(i).pointerHorizSize, 3);
        EXPECT_EQ(c.Series(i).pointerVertSize, 3);
        EXPECT_EQ(c.Series(i).penWidth, 2);
    }
    EXPECT_EQ(ys(c.Series(0)), (std::vector<double>{1, 12.34568, 5}));
    EXPECT_EQ(ys(c.Series(1)), (std::vector<double>{2, 0, 6}));
}

// A selection given by two corners, the answer to the question, and the marker style expected for
// each series in order.
struct MarkerCase {
    const char* name;
    int row0, col0, row1, col1;
    Answer answer;
    std::vector<MarkerStyle> styles;
};

void PrintTo(const MarkerCase& c, std::ostream* out) { *out << c.name; }

class ScatterMarkers : public test::ChartTest, public ::testing::WithParamInterface<MarkerCase> {};

// No cells are filled: an empty selection still draws, and each series' marker depends only on the
// worksheet line it comes from.
TEST_P(ScatterMarkers, FollowTheSeriesGridLine) {
    const MarkerCase& c = GetParam();
    // Shrinks the fixture's 50 rows to 30; the Rows20To23 case selects rows 20 to 23, which still
    // lie inside the sheet.
    ws.SS.SetRows(30);
    select(c.row0, c.col0, c.row1, c.col1);
    answers = {c.answer};
    DrawXYScatterChart(target());
    ASSERT_EQ(chart()->SeriesCount(), int(c.styles.size()));
    for (std::size_t i = 0; i < c.styles.size(); ++i)
        EXPECT_EQ(chart()->Series(int(i)).pointerStyle, c.styles[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScatterMarkers,
    ::testing::Values(
        MarkerCase{"Columns3To6",
                   1,
                   3,
                   10,
                   6,
                   Answer::Columns,
                   {MarkerStyle::Triangle, MarkerStyle::Rectangle, MarkerStyle::Circle}},
        MarkerCase{"Columns1To3",
                   1,
                   1,
                   10,
                   3,
                   Answer::Columns,
                   {MarkerStyle::Circle, MarkerStyle::Diamond}},
        MarkerCase{"Columns4To11",
                   1,
                   4,
                   10,
                   11,
                   Answer::Columns,
                   {MarkerStyle::Rectangle, MarkerStyle::Circle, MarkerStyle::Star,
                    MarkerStyle::DiagonalCross, MarkerStyle::Diamond, MarkerStyle::Triangle,
                    MarkerStyle::Rectangle}},  // line 11 keeps the default
        // Rows above 10 keep the component's default marker.
        MarkerCase{"Rows20To23",
                   20,
                   1,
                   23,
                   5,
                   Answer::Rows,
                   {MarkerStyle::Rectangle, MarkerStyle::Rectangle, MarkerStyle::Rectangle}},
        MarkerCase{
            "Rows2To4", 2, 1, 4, 5, Answer::Rows, {MarkerStyle::Diamond, MarkerStyle::Triangle}}),
    [](const ::testing::TestParamInfo<MarkerCase>& info) { return std::string(info.param.name); });

// Closing the chart window only hides it, so it stays loaded; the next chart builds a new window
// that keeps the old place but nothing else.
TEST_F(ChartCommands, EveryChartRebuildsTheWindowAtItsLastPlace) {
    fill(2, 1, {{"1"}, {"2"}});
    select(2, 1, 3, 1);
    DrawLineChart(target());
    frmTGraphDisplay* first = LoadedChartWindow();
    first->SetPlace(1500, 2250);
    first->resize(900, 700);
    // Switches the window into label editing, which the rebuilt window must not inherit.
    first->Command5_Click();  // into label editing
    first->close();           // the close box hides it
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(LoadedChartWindow(), first);

    DrawBarChart(target());
    frmTGraphDisplay* second = LoadedChartWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->Left(), 1500);
    EXPECT_EQ(second->Top(), 2250);
    // Only the place survives: the designed size, the chart shown, "Edit Labels".
    EXPECT_EQ(second->width(), 459);
    EXPECT_EQ(second->height(), 299);
    EXPECT_FALSE(second->TChart1->isHidden());
    EXPECT_EQ(second->Command5->text(), QStringLiteral("Edit Labels"));
}

// Without a main window no worksheet is active, so every bound command returns at once: no chart
// window and no question.
TEST_F(ChartCommands, MenuAndToolbarRunTheCommandsOnTheActiveWorksheet) {
    // Without a main window there is no active worksheet: every command ends at once.
    for (Command command : {Command::ShowLineChart, Command::ShowBarChart, Command::ShowLogChart,
                            Command::ShowXYChart, Command::ShowXYScatterChart,
                            Command::ShowBoxPlotChart, Command::ShowPyramidChart}) {
        ASSERT_TRUE(isBound(command));
        runCommand(command);
    }
    EXPECT_EQ(LoadedChartWindow(), nullptr);
    EXPECT_EQ(questions, 0);
}

// Icon and menu names share one set, so a name may not repeat within either list or across the
// two.
TEST(ChartKinds, EachKindHasItsOwnItemsAndADrawingBoundToItsCommand) {
    std::set<std::string> names;
    std::set<Command> commands;
    for (const ChartKind& kind : kChartKinds) {
        SCOPED_TRACE(kind.menuItemName);
        // A row whose drawing file is missing would leave its items doing nothing.
        EXPECT_TRUE(isBound(kind.command));
        EXPECT_TRUE(commands.insert(kind.command).second);
        EXPECT_TRUE(names.insert(kind.iconItemName).second);
        EXPECT_TRUE(names.insert(kind.menuItemName).second);
    }
}

}  // namespace
}  // namespace kalv::app

namespace kalv::app {
namespace {

// Builds a real main window with one active worksheet, selected in column 1 over rows 2 and 3, so
// the toolbar and menu find a target.
TEST_F(ChartCommands, ToolbarButtonDrawsTheChosenKindOnTheActiveWorksheet) {
    auto* main = new frmMain;
    globals().MainForm = main;
    auto* sheet = new frmSS;
    QMdiSubWindow* frame = main->addChildWindow(sheet);
    frame->show();
    main->mdiArea()->setActiveSubWindow(frame);
    sheet->SS.SetRows(50);
    sheet->SS.SetCols(10);
    sheet->SS.SetText(2, 1, QStringLiteral("3"));
    sheet->SS.SetText(3, 1, QStringLiteral("4"));
    sheet->SS.Select(2, 1);
    sheet->SS.ExtendSelection(3, 1);

    // With this value the button draws the bar chart, as the header, kind and values checked below
    // show.
    globals().ChartKindForIcon = 2;
    main->DispatchToolbarButton(QStringLiteral("Graph Display"));
    ASSERT_NE(chart(), nullptr);
    EXPECT_EQ(chart()->HeaderFirstLine(), QStringLiteral("Bar Graph"));
    EXPECT_EQ(chart()->Series(0).kind, SeriesKind::Bar);
    EXPECT_EQ(ys(chart()->Series(0)), (std::vector<double>{3, 4}));
    // Owned by the main window, but a window of its own.
    EXPECT_EQ(LoadedChartWindow()->parentWidget(), main);
    EXPECT_TRUE(LoadedChartWindow()->isWindow());

    // The menu item runs the same command.
    main->menuItem(QStringLiteral("mnuTGraphPyramid"))->trigger();
    EXPECT_EQ(chart()->HeaderFirstLine(), QStringLiteral("Pyramid Chart"));
    EXPECT_TRUE(boxes.prompts().empty());

    // The chart window is a child of main, so it is unloaded while main still exists; clearing
    // MainForm leaves later tests without a main window, which
    // MenuAndToolbarRunTheCommandsOnTheActiveWorksheet relies on.
    unloadForm(Form::frmTGraphDisplay);
    globals().MainForm = nullptr;
    delete main;
}

}  // namespace
}  // namespace kalv::app
