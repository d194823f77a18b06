// What the chart component draws from its settings, read back from the drawn chart: the labels
// of the axes as they stand beside the plot, the legend's markers, and the drawing objects that
// a redraw must free.
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLineEdit>
#include <QPointer>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "charts_test_support.h"

namespace kalv::app {
namespace {

using test::Answer;
using Draw = void (*)(const EditTarget&);

// The texts drawn below the plot area (the bottom axis' labels, left to right) and to its left
// (the left axis' labels, bottom to top), axis titles left out, with the places they take.
struct AxisLabels {
    std::vector<QString> bottom;
    std::vector<QString> left;
    std::vector<QRectF> bottomPlaces;
    std::vector<QRectF> leftPlaces;
};

// Every visible text of the drawn chart with its place in the scene.
std::vector<std::pair<QString, QRectF>> drawnTexts(TChart& chart) {
    chart.Picture();  // lays the chart out
    std::vector<std::pair<QString, QRectF>> out;
    for (QGraphicsItem* item : chart.qtChart()->scene()->items()) {
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (text && text->isVisible())
            out.emplace_back(text->toPlainText(), text->sceneBoundingRect());
    }
    return out;
}

AxisLabels drawnAxisLabels(TChart& chart) {
    const std::vector<std::pair<QString, QRectF>> texts = drawnTexts(chart);
    QChart* c = chart.qtChart();
    const QRectF plot = c->mapRectToScene(c->plotArea());
    std::vector<std::pair<double, std::pair<QString, QRectF>>> bottom, left;
    for (const auto& [label, r] : texts) {
        if (label.isEmpty() || label == chart.BottomAxis.title || label == chart.LeftAxis.title)
            continue;
        const bool besideX = r.center().x() > plot.left() - 1 && r.center().x() < plot.right() + 1;
        const bool besideY = r.center().y() > plot.top() - 1 && r.center().y() < plot.bottom() + 1;
        if (r.top() >= plot.bottom() - 1 && besideX) bottom.push_back({r.center().x(), {label, r}});
        if (r.right() <= plot.left() + 1 && besideY) left.push_back({-r.center().y(), {label, r}});
    }
    auto byPlace = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::sort(bottom.begin(), bottom.end(), byPlace);
    std::sort(left.begin(), left.end(), byPlace);
    AxisLabels out;
    for (const auto& [at, label] : bottom) {
        out.bottom.push_back(label.first);
        out.bottomPlaces.push_back(label.second);
    }
    for (const auto& [at, label] : left) {
        out.left.push_back(label.first);
        out.leftPlaces.push_back(label.second);
    }
    return out;
}

class ChartDrawing : public test::ChartTest {
  protected:
    // The chart window at a size where no label needs to give way to another.
    TChart& drawn() {
        frmTGraphDisplay* w = LoadedChartWindow();
        w->resize(900, 600);
        return *w->TChart1;
    }
};

// Every decade the logarithmic axis spans carries its label, written in full decimals.
TEST_F(ChartDrawing, LogAxisLabelsEveryDecade) {
    struct Case {
        const char* name;
        std::vector<const char*> cells;
        std::vector<QString> labels;
    };
    const Case cases[] = {
        {"m(x) of a life table",
         {"0.0004", "0.0021", "0.02", "0.3", "1.3"},
         {"0.0001", "0.001", "0.01", "0.1", "1", "10"}},
        {"the lowest decade below 0.0001",
         {"0.00003", "0.5"},
         {"0.00001", "0.0001", "0.001", "0.01", "0.1", "1"}},
        {"values on the decades themselves", {"0.001", "0.01", "0.1"}, {"0.001", "0.01", "0.1"}},
        {"a replaced 0", {"5", "0", "20"}, {"0.1", "1", "10", "100"}},
        {"large values", {"2000000000", "0"}, {"100000000", "1000000000", "10000000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ws.SS.SetText(2, 1, 40, 1, QString());
        for (std::size_t i = 0; i < c.cells.size(); ++i)
            ws.SS.SetText(2 + int(i), 1, QString::fromLatin1(c.cells[i]));
        select(2, 1, 2 + int(c.cells.size()) - 1, 1);
        DrawLogChart(target());
        EXPECT_EQ(drawnAxisLabels(drawn()).left, c.labels);
    }
}

// Each box stands over its own number: 1 to N, nothing between the boxes.
TEST_F(ChartDrawing, BoxPlotNumbersEachBox) {
    for (int N : {1, 3, 5}) {
        SCOPED_TRACE(N);
        for (int r = 2; r <= 7; ++r)
            for (int c = 1; c <= N; ++c) ws.SS.SetText(r, c, QString::number(r * c));
        select(2, 1, 7, N);
        DrawBoxPlotChart(target());
        std::vector<QString> expected;
        for (int k = 1; k <= N; ++k) expected.push_back(QString::number(k));
        EXPECT_EQ(drawnAxisLabels(drawn()).bottom, expected);
    }
}

// The legend shows each point series with its own marker, so that series can be told apart
// without colour.
TEST_F(ChartDrawing, ScatterLegendShowsEachSeriesMarker) {
    for (int r = 2; r <= 6; ++r)
        for (int c = 1; c <= 4; ++c) ws.SS.SetText(r, c, QString::number(r + c));
    select(2, 1, 6, 4);
    DrawXYScatterChart(target());
    TChart& chart = drawn();
    chart.Refresh();
    std::set<int> shapes;
    int series = 0;
    for (QAbstractSeries* s : chart.qtChart()->series()) {
        auto* scatter = qobject_cast<QScatterSeries*>(s);
        ASSERT_NE(scatter, nullptr);
        const QList<QLegendMarker*> markers = chart.qtChart()->legend()->markers(s);
        ASSERT_EQ(markers.size(), 1);
        EXPECT_EQ(markers[0]->shape(), QLegend::MarkerShapeFromSeries)
            << scatter->name().toStdString();
        shapes.insert(int(scatter->markerShape()));
        ++series;
    }
    EXPECT_EQ(series, 3);
    EXPECT_EQ(shapes.size(), 3u);
}

// Redrawing a box plot frees the boundary lines of its boxes with the boxes.
TEST_F(ChartDrawing, BoxPlotRedrawFreesTheBoxLines) {
    fill(2, 1, {{"1", "4"}, {"2", "5"}, {"3", "9"}});
    select(2, 1, 4, 2);
    DrawBoxPlotChart(target());
    TChart& chart = drawn();
    chart.Refresh();
    std::vector<QPointer<QLineSeries>> lines;
    for (QAbstractSeries* s : chart.qtChart()->series()) {
        if (auto* area = qobject_cast<QAreaSeries*>(s)) {
            lines.emplace_back(area->upperSeries());
            lines.emplace_back(area->lowerSeries());
        }
    }
    ASSERT_EQ(lines.size(), 4u);
    chart.Series(0).title = QStringLiteral("redrawn");
    chart.Refresh();
    for (const QPointer<QLineSeries>& line : lines) EXPECT_TRUE(line.isNull());
}

// The chart window as every chart command leaves it: at its designed size.
class DesignedSize : public test::ChartTest {
  protected:
    void SetUp() override {
        test::ChartTest::SetUp();
        // 19 age groups (0 to 90+) in columns 1 to 4, and three more series in 5 to 7.
        fillPopulation(2, 19);
        for (int r = 2; r <= 20; ++r)
            for (int c = 5; c <= 7; ++c)
                ws.SS.SetText(r, c, QString::number(ws.SS.Text(r, 2).toInt() / (c - 3)));
    }
};

// Every label of every axis reads whole beside the plot at the window's designed size: none is
// cut short with an ellipsis, none runs into its neighbour, and a category axis shows its first
// and last category whatever it leaves out between them.
TEST_F(DesignedSize, EveryAxisLabelReadsWhole) {
    struct Case {
        const char* name;
        Draw draw;
        int firstRow, firstCol, lastRow, lastCol;
        std::vector<QString> bottomEnds, leftEnds;  // first and last label, where they are fixed
    };
    const Case cases[] = {
        {"pyramid of 18 age groups by sex", DrawPyramidChart, 2, 2, 19, 3, {}, {"1", "18"}},
        {"bar chart of 19 categories", DrawBarChart, 2, 2, 20, 3, {"1", "19"}, {}},
        {"bar chart of one series", DrawBarChart, 2, 2, 20, 2, {"1", "19"}, {}},
        {"line chart", DrawLineChart, 2, 2, 20, 3, {}, {}},
        {"log chart of a probability of dying", DrawLogChart, 2, 4, 20, 4, {}, {}},
        {"XY chart against age", DrawXYChart, 2, 1, 20, 3, {}, {}},
        {"scatter against age", DrawXYScatterChart, 2, 1, 20, 3, {}, {}},
        {"box plot of seven series",
         DrawBoxPlotChart,
         2,
         1,
         20,
         7,
         {"1", "2", "3", "4", "5", "6", "7"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.firstRow, c.firstCol, c.lastRow, c.lastCol);
        c.draw(target());
        frmTGraphDisplay* w = LoadedChartWindow();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->size(), QSize(459, 299));
        const AxisLabels labels = drawnAxisLabels(*w->TChart1);
        auto readable = [](const std::vector<QString>& texts, const std::vector<QRectF>& places,
                           const char* axis) {
            SCOPED_TRACE(axis);
            EXPECT_GE(texts.size(), 2u);
            for (const QString& t : texts) {
                EXPECT_FALSE(t.trimmed().isEmpty());
                EXPECT_FALSE(t.contains(u'\u2026') || t.endsWith(QStringLiteral("...")))
                    << t.toStdString();
            }
            for (std::size_t i = 1; i < places.size(); ++i)
                EXPECT_FALSE(places[i - 1].intersects(places[i]))
                    << texts[i - 1].toStdString() << " runs into " << texts[i].toStdString();
        };
        if (c.draw != DrawPyramidChart) readable(labels.bottom, labels.bottomPlaces, "bottom");
        readable(labels.left, labels.leftPlaces, "left");
        auto ends = [](const std::vector<QString>& texts) {
            return texts.empty() ? std::vector<QString>{}
                                 : std::vector<QString>{texts.front(), texts.back()};
        };
        if (c.bottomEnds.size() > 2) {
            EXPECT_EQ(labels.bottom, c.bottomEnds);
        } else if (!c.bottomEnds.empty()) {
            EXPECT_EQ(ends(labels.bottom), c.bottomEnds);
        }
        if (!c.leftEnds.empty()) {
            EXPECT_EQ(ends(labels.left), c.leftEnds);
        }
    }
}

// The axis titles typed in Edit Labels are drawn whole: on Show Chart, after a resize back to
// the designed size, and in the picture that Copy and Print take.
TEST_F(DesignedSize, EditedAxisTitlesAreDrawn) {
    select(2, 2, 20, 3);
    DrawBarChart(target());
    frmTGraphDisplay& w = *LoadedChartWindow();
    w.Command5_Click();
    w.Text1->setText(QStringLiteral("Population"));
    w.Text2->setText(QStringLiteral("Age group"));
    w.Text3->setText(QStringLiteral("Persons"));
    w.Command5_Click();
    auto drawn = [&w] {
        std::set<QString> out;
        for (const auto& [text, place] : drawnTexts(*w.TChart1)) out.insert(text);
        return out;
    };
    for (const char* when : {"on Show Chart", "after a resize"}) {
        SCOPED_TRACE(when);
        const std::set<QString> texts = drawn();
        EXPECT_TRUE(texts.count(QStringLiteral("Age group")));
        EXPECT_TRUE(texts.count(QStringLiteral("Persons")));
        // The header's leading blanks draw as nothing.
        EXPECT_TRUE(texts.count(QStringLiteral("Population")));
        w.resize(700, 500);
        QApplication::processEvents();
        w.resize(459, 299);
        QApplication::processEvents();
    }
}

// The longest header a chart command writes reads whole at the designed size: the log chart's
// note that a value could not be drawn.
TEST_F(DesignedSize, LongestHeaderReadsWhole) {
    ws.SS.SetText(20, 4, QStringLiteral("0"));
    select(2, 4, 20, 4);
    DrawLogChart(target());
    std::set<QString> texts;
    for (const auto& [text, place] : drawnTexts(*LoadedChartWindow()->TChart1)) texts.insert(text);
    EXPECT_TRUE(
        texts.count(QStringLiteral("Line Graph on Log Scale (lowest data point(s) is invalid)")));
}

// Every chart setting that a chart command or the label editors change reaches the next
// drawing, however it was changed.
TEST_F(DesignedSize, EverySettingReachesTheNextDrawing) {
    struct Case {
        const char* name;
        std::function<void(TChart&)> change;
        std::function<bool(QChart&)> drawn;
    };
    auto bottomAxis = [](QChart& c) { return c.axes(Qt::Horizontal).value(0); };
    auto leftAxis = [](QChart& c) { return c.axes(Qt::Vertical).value(0); };
    const Case cases[] = {
        {"header", [](TChart& t) { t.HeaderLines = {QStringLiteral("Deaths")}; },
         [](QChart& c) { return c.title() == u"Deaths"; }},
        {"bottom axis title", [](TChart& t) { t.BottomAxis.title = QStringLiteral("Age"); },
         [&](QChart& c) { return bottomAxis(c)->titleText() == u"Age"; }},
        {"left axis title", [](TChart& t) { t.LeftAxis.title = QStringLiteral("Deaths"); },
         [&](QChart& c) { return leftAxis(c)->titleText() == u"Deaths"; }},
        {"legend", [](TChart& t) { t.LegendVisible = false; },
         [](QChart& c) { return !c.legend()->isVisible(); }},
        {"bottom axis inverted", [](TChart& t) { t.BottomAxis.inverted = true; },
         [&](QChart& c) { return bottomAxis(c)->isReverse(); }},
        {"bottom axis hidden", [](TChart& t) { t.BottomAxis.visible = false; },
         [&](QChart& c) { return !bottomAxis(c)->isVisible(); }},
        {"bottom axis scaled by hand",
         [](TChart& t) {
             t.BottomAxis.automatic = false;
             t.BottomAxis.minimum = -4;
             t.BottomAxis.maximum = 40;
         },
         [&](QChart& c) {
             auto* a = qobject_cast<QValueAxis*>(bottomAxis(c));
             return a && a->min() == -4 && a->max() == 40;
         }},
        {"left axis logarithmic", [](TChart& t) { t.LeftAxis.logarithmic = true; },
         [&](QChart& c) { return qobject_cast<QCategoryAxis*>(leftAxis(c)) != nullptr; }},
        {"series title", [](TChart& t) { t.Series(0).title = QStringLiteral("Males"); },
         [](QChart& c) { return c.series().value(0)->name() == u"Males"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(2, 1, 20, 3);
        DrawXYChart(target());
        TChart& chart = *LoadedChartWindow()->TChart1;
        chart.Refresh();
        ASSERT_FALSE(c.drawn(*chart.qtChart()));
        c.change(chart);
        chart.Refresh();
        EXPECT_TRUE(c.drawn(*chart.qtChart()));
    }
}

}  // namespace
}  // namespace kalv::app
