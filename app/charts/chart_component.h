// TChart: the program's own small chart component on Qt Charts. It keeps the chart as plain
// settings (header, axes, legend, series and their points) that the drawing procedures set one
// by one, exactly as they name them, and draws them with Qt Charts whenever the widget is
// refreshed. Tests read the settings back; the picture is only ever a rendering of them.
#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

class QPixmap;
class QPainter;
class QPagedPaintDevice;
class QPrinter;

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
QT_END_NAMESPACE

namespace kalv::app {

// The series kinds by the numbers the drawing procedures use.
enum class SeriesKind { Bar = 1, HorizontalBar = 2, Point = 4, Line = 6, BoxPlot = 27 };

// The colour value that gives a point its series' own colour.
inline constexpr std::uint32_t kAutomaticColour = 0x20000000;  // 536870912

// Marker styles of a point series.
enum class MarkerStyle {
    Rectangle = 0,
    Circle = 1,
    Triangle = 2,
    DownTriangle = 3,
    Cross = 4,
    DiagonalCross = 5,
    Star = 6,
    Diamond = 7,
};

struct ChartPoint {
    double x = 0;
    double y = 0;
    QString label;
    std::uint32_t colour = kAutomaticColour;
    bool hasX = true;  // false for a value added without x (box plots)
    bool operator==(const ChartPoint&) const = default;
};

struct ChartSeries {
    SeriesKind kind = SeriesKind::Line;
    QString title;
    QColor colour;  // given by the component when the series is added
    // Line pen (line and point series).
    int penWidth = 1;
    bool penVisible = true;
    // Marks: the value (or the point's label) written at each point.
    bool marksVisible = false;
    bool marksArrowVisible = true;
    int marksArrowLength = 8;
    bool marksFrameVisible = true;
    int marksFontSize = 8;
    bool marksTransparent = false;
    // Pointer of a point series.
    int pointerHorizSize = 4;
    int pointerVertSize = 4;
    MarkerStyle pointerStyle = MarkerStyle::Rectangle;
    bool pointerVisible = false;  // drawn on line series only when switched on
    // Box plot: place on the bottom axis and the box's fill colour.
    double position = 0;
    QColor boxFill;
    // Bar series.
    double barWidthPercent = 70;
    int barOffsetPercent = 0;
    // A horizontal bar series bound to the top axis instead of the bottom axis.
    bool onTopAxis = false;
    std::vector<ChartPoint> points;
    bool operator==(const ChartSeries&) const = default;
};

struct ChartAxis {
    QString title;
    bool automatic = true;
    double minimum = 0;
    double maximum = 0;
    bool logarithmic = false;
    bool inverted = false;
    bool visible = true;
    double startPosition = 0;  // per cent of the plot
    double endPosition = 100;
    int labelsStyle = 0;  // 0 automatic, 1 value, 2 mark text
    bool operator==(const ChartAxis&) const = default;
};

// Everything a chart is drawn from. Equal settings draw the same chart: the component draws
// anew whenever they differ from those it drew last, whichever way they were changed.
struct ChartSettings {
    QStringList HeaderLines{QStringLiteral("TeeChart")};
    bool LegendVisible = true;
    int LegendTopPos = 15;
    bool View3D = true;
    int PrintDetail = 0;
    double PrintMargins[4] = {15, 18, 15, 18};  // left, top, right, bottom, per cent of the page
    bool PrintProportional = false;
    ChartAxis BottomAxis;
    ChartAxis LeftAxis;
    ChartAxis TopAxis;
    ChartAxis RightAxis;

    bool operator==(const ChartSettings&) const = default;

  protected:
    std::vector<ChartSeries> series_;
};

// The sizes of the chart's texts, in pixels, for the size it is drawn at and its header:
// smaller in a small window so that its labels, titles and header keep room to be read whole.
struct ChartLook {
    int labelPixels = 12;
    int titlePixels = 12;
    int headerPixels = 13;
    bool operator==(const ChartLook&) const = default;
};
ChartLook ChartLookFor(QSize size, const QString& header);

class TChart : public QWidget, public ChartSettings {
    Q_OBJECT
  public:
    explicit TChart(QWidget* parent = nullptr);
    ~TChart() override;

    // --- chart settings -------------------------------------------------------------------
    // The first text line of the header ("" when there is none).
    QString HeaderFirstLine() const { return HeaderLines.isEmpty() ? QString() : HeaderLines[0]; }
    void SetHeaderFirstLine(const QString& text);

    // --- series -----------------------------------------------------------------------------
    // Adds a series of the kind and returns its index from 0; it gets the next colour of the
    // component's palette.
    int AddSeries(SeriesKind kind);
    int SeriesCount() const { return static_cast<int>(series_.size()); }
    // The series by index; error 9 for an index that is not there.
    ChartSeries& Series(int index);
    const ChartSeries& Series(int index) const;
    void RemoveAllSeries();
    // A point with x and y, or a value alone (its x is its position in the series).
    void AddXY(int series, double x, double y, const QString& label = {},
               std::uint32_t colour = kAutomaticColour);
    void Add(int series, double value, const QString& label = {},
             std::uint32_t colour = kAutomaticColour);

    // --- drawing ----------------------------------------------------------------------------
    // Draws the settings now when they, or the size of the texts, changed since the last
    // drawing (a change made through the operations above is drawn on the next return to the
    // event loop as well).
    void Refresh();
    // Draws the settings now where they changed, and lays the drawing out for a picture.
    void Settle();
    // The chart as a picture of the widget's size.
    QPixmap Picture();
    // The chart onto the clipboard as a bitmap, or as a scalable picture where the platform
    // offers one alongside the bitmap.
    void CopyToClipboardBitmap();
    void CopyToClipboardMetafile();
    // Draws the chart into a painter's rectangle (printing).
    void Draw(QPainter& painter, const QRect& target);
    // Prints the chart on a page of the printer, or into the file it prints into, filling the
    // area within the print margins; a failure is a RunError (PaintOnPrinter).
    void Print(QPrinter& printer);

    // The Qt chart as drawn last (tests look at it).
    QChart* qtChart() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void changed();
    void rebuild(const ChartLook& look);
    // Draws the chart on a page of a printer or PDF file, filling the area within the margins.
    void drawOnPage(QPainter& painter, QPagedPaintDevice& device);

    QChartView* view_ = nullptr;
    // What the chart on the screen was drawn from; nothing before the first drawing.
    std::optional<ChartSettings> drawn_;
    ChartLook drawnLook_;
    bool refreshQueued_ = false;
};

// The box a box-plot series draws from its values: quartiles by the median of each half
// (Tukey's hinges), whiskers to the furthest values within 1.5 times the box's height, the rest
// outlying points.
struct BoxStatistics {
    double lowerWhisker = 0;
    double lowerQuartile = 0;
    double median = 0;
    double upperQuartile = 0;
    double upperWhisker = 0;
    std::vector<double> outliers;
};
BoxStatistics ComputeBox(std::vector<double> values);

}  // namespace kalv::app
