// Pictures of the chart window with each kind of chart, saved into the build folder
// (screenshots/charts_*.png) for a person to look at. Each picture must show the first series'
// own colour inside the plot area where the chart lays it out, and the header's text above it.
#include <QChart>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QTest>
#include <cmath>

#include "charts_test_support.h"
#include "run/presto_regression_chart.h"

namespace kalv::app {
namespace {

using test::Answer;

class ChartScreenshots : public test::ChartTest {
  protected:
    void SetUp() override {
        test::ChartTest::SetUp();
        QDir().mkpath(folder());
        // A small population by age: ages in column 1, males and females in 2 and 3.
        const int males[] = {520, 480, 450, 430, 400, 360, 320, 280, 240, 200, 160, 120, 80, 50};
        const int females[] = {500, 470, 445, 425, 405, 370, 330, 295, 260, 220, 185, 140, 100, 70};
        for (int i = 0; i < 14; ++i) {
            ws.SS.SetText(2 + i, 1, QString::number(5 * i));
            ws.SS.SetText(2 + i, 2, QString::number(males[i]));
            ws.SS.SetText(2 + i, 3, QString::number(females[i]));
            ws.SS.SetText(2 + i, 4, QString::number(0.004 * std::exp(0.09 * 5 * i), 'g', 6));
            // Four more lines below the males, for a scatter of seven series.
            for (int c = 5; c <= 8; ++c)
                ws.SS.SetText(2 + i, c, QString::number(males[i] - 60 * (c - 4)));
        }
        ws.SS.SetText(3, 4, QStringLiteral("0"));
    }
    static QString folder() { return QStringLiteral(KALV_BIN_DIR "/../screenshots/"); }

    // Saves the chart window, at 900 by 600 pixels or, with `designed`, at the size every chart
    // command leaves it.
    static void save(const QString& name, bool designed = false) {
        frmTGraphDisplay* w = LoadedChartWindow();
        ASSERT_NE(w, nullptr);
        if (!designed) w->resize(900, 600);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QApplication::processEvents();
        w->TChart1->Refresh();
        QApplication::processEvents();
        const QImage image = w->grab().toImage();
        ASSERT_TRUE(image.save(folder() + QStringLiteral("charts_") + name + ".png"));
        // The plot area where the chart lays it out, in the window's picture.
        QChart* chart = w->TChart1->qtChart();
        ASSERT_NE(chart, nullptr);
        ASSERT_FALSE(chart->scene()->views().isEmpty());
        QGraphicsView* view = chart->scene()->views().first();
        const QRect inView =
            view->mapFromScene(chart->mapToScene(chart->plotArea())).boundingRect();
        const QRect plot = QRect(view->viewport()->mapTo(w, inView.topLeft()), inView.size())
                               .adjusted(-6, -6, 6, 6);
        ASSERT_TRUE(QRect(QPoint(0, 0), image.size()).intersects(plot)) << name.toStdString();
        const QColor colour = w->TChart1->Series(0).colour;
        bool found = false;
        const QRect searched = plot.intersected(QRect(QPoint(0, 0), image.size()));
        for (int y = searched.top(); y <= searched.bottom() && !found; ++y) {
            for (int x = searched.left(); x <= searched.right() && !found; ++x) {
                const QColor p = image.pixelColor(x, y);
                found = std::abs(p.red() - colour.red()) < 12 &&
                        std::abs(p.green() - colour.green()) < 12 &&
                        std::abs(p.blue() - colour.blue()) < 12;
            }
        }
        // The header's text stands above the plot.
        int dark = 0;
        for (int y = 0; y < std::max(0, plot.top()); ++y)
            for (int x = plot.left(); x <= plot.right() && x < image.width(); ++x)
                dark += x >= 0 && qGray(image.pixel(x, y)) < 110;
        EXPECT_GT(dark, 0) << name.toStdString() << " shows no header above its plot";
        EXPECT_TRUE(found) << name.toStdString()
                           << " shows no point of its first series in its plot";
    }
};

TEST_F(ChartScreenshots, EveryKind) {
    select(2, 2, 15, 3);
    DrawLineChart(target());
    save(QStringLiteral("line"));
    select(2, 2, 8, 3);
    DrawBarChart(target());
    save(QStringLiteral("bar"));
    select(2, 4, 15, 4);
    DrawLogChart(target());
    save(QStringLiteral("log"));
    select(2, 1, 15, 3);
    DrawXYChart(target());
    save(QStringLiteral("xy"));
    DrawXYScatterChart(target());
    save(QStringLiteral("xy_scatter"));
    // Seven series: each with its own marker, in the plot and in the legend.
    select(2, 1, 15, 8);
    DrawXYScatterChart(target());
    save(QStringLiteral("xy_scatter_seven"));
    select(2, 2, 15, 3);
    DrawBoxPlotChart(target());
    save(QStringLiteral("box_plot"));
    DrawPyramidChart(target());
    save(QStringLiteral("pyramid"));

    PrestoRegressionChart presto;
    presto.Header = QStringLiteral("Regression Points (PRESTO)");
    presto.BottomTitle = QStringLiteral("Independent Variable");
    presto.LeftTitle = QStringLiteral("Dependent Variable");
    presto.SeriesTitle = QStringLiteral("Series  1");
    presto.BottomMax = 1.05 * 0.9;
    presto.LeftMax = 1.05 * 1.6;
    for (int i = 1; i <= 9; ++i)
        presto.Points.push_back({0.1 * i, 0.2 + 0.15 * i, QString::number(5 * i)});
    DrawPrestoRegressionChart(presto);
    save(QStringLiteral("regression"));
}

// At the designed size: a projection's population of 18 age groups by sex as a pyramid, a bar
// chart of 19 categories, a log chart of a probability of dying and a scatter against age.
TEST_F(ChartScreenshots, DesignedSize) {
    fillPopulation(20, 19);
    select(20, 2, 37, 3);
    DrawPyramidChart(target());
    save(QStringLiteral("designed_pyramid"), true);
    select(20, 2, 38, 3);
    DrawBarChart(target());
    save(QStringLiteral("designed_bar_19"), true);
    select(20, 4, 38, 4);
    DrawLogChart(target());
    save(QStringLiteral("designed_log"), true);
    select(20, 1, 38, 3);
    DrawXYScatterChart(target());
    save(QStringLiteral("designed_scatter"), true);
}

}  // namespace
}  // namespace kalv::app
