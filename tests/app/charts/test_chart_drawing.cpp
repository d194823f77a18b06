// What the chart component draws from its settings, read back from the drawn chart: the labels
// of the axes as they stand beside the plot, the legend's markers, and the drawing objects that
// a redraw must free.
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPointer>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <algorithm>
#include <set>
#include <vector>

#include "charts_test_support.h"

namespace kalv::app {
namespace {

using test::Answer;

// The texts drawn below the plot area (the bottom axis' labels, left to right) and to its left
// (the left axis' labels, bottom to top), axis titles left out.
struct AxisLabels {
    std::vector<QString> bottom;
    std::vector<QString> left;
};

AxisLabels drawnAxisLabels(TChart& chart) {
    chart.Picture();  // lays the chart out
    QChart* c = chart.qtChart();
    const QRectF plot = c->mapRectToScene(c->plotArea());
    std::vector<std::pair<double, QString>> bottom, left;
    for (QGraphicsItem* item : c->scene()->items()) {
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (!text || !text->isVisible()) continue;
        const QString label = text->toPlainText();
        if (label.isEmpty() || label == chart.BottomAxis.title || label == chart.LeftAxis.title)
            continue;
        const QRectF r = text->sceneBoundingRect();
        const bool besideX = r.center().x() > plot.left() - 1 && r.center().x() < plot.right() + 1;
        const bool besideY = r.center().y() > plot.top() - 1 && r.center().y() < plot.bottom() + 1;
        if (r.top() >= plot.bottom() - 1 && besideX) bottom.emplace_back(r.center().x(), label);
        if (r.right() <= plot.left() + 1 && besideY) left.emplace_back(-r.center().y(), label);
    }
    std::sort(bottom.begin(), bottom.end());
    std::sort(left.begin(), left.end());
    AxisLabels out;
    for (const auto& [at, label] : bottom) out.bottom.push_back(label);
    for (const auto& [at, label] : left) out.left.push_back(label);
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

}  // namespace
}  // namespace kalv::app
