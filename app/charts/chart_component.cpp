#include "charts/chart_component.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QMimeData>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPixmap>
#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QHorizontalStackedBarSeries>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/numbers.h"
#include "common/run_error.h"
#include "print/printer_output.h"

namespace kalv::app {

namespace {

// The component's series colours, taken in turn.
const QColor kPalette[] = {
    QColor(220, 30, 30),  QColor(30, 150, 40),   QColor(40, 80, 220), QColor(240, 150, 0),
    QColor(170, 40, 170), QColor(0, 150, 160),   QColor(130, 80, 30), QColor(20, 20, 110),
    QColor(120, 130, 20), QColor(110, 110, 110),
};

QColor pointColour(const ChartSeries& s, const ChartPoint& p) {
    if (p.colour == kAutomaticColour) return s.colour;
    // Colours are held as RGB values: red in the low byte.
    return QColor(int(p.colour & 0xff), int((p.colour >> 8) & 0xff), int((p.colour >> 16) & 0xff));
}

struct Range {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void take(double v) {
        if (!std::isfinite(v)) return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    bool empty() const { return lo > hi; }
};

// The decade 10^e as the scale writes it, in full decimals: "0.001", "1", "1000".
QString decadeLabel(int e) {
    if (e >= 0) return QStringLiteral("1") + QString(e, u'0');
    return QStringLiteral("0.") + QString(-e - 1, u'0') + u'1';
}

// The exponent of the decade at or below a positive value, and of the one at or above it,
// mended where the logarithm of an exact power of ten comes out a hair off.
int decadeAtOrBelow(double v) {
    int e = int(std::floor(std::log10(v)));
    if (std::pow(10.0, e) > v) --e;
    if (std::pow(10.0, e + 1) <= v) ++e;
    return e;
}
int decadeAtOrAbove(double v) {
    const int e = decadeAtOrBelow(v);
    return std::pow(10.0, e) < v ? e + 1 : e;
}

// Whether the values of an axis are drawn as their decimal logarithms, and the place of a value
// on it.
double onAxis(const ChartAxis& a, double v) { return a.logarithmic ? std::log10(v) : v; }
// A logarithmic axis cannot show a value of 0 or below.
bool showable(const ChartAxis& a, double v) { return !a.logarithmic || v > 0; }

// A logarithmic axis: a linear axis over the decimal logarithms of the values, with a grid
// line and a label at every decade it spans, so that none is left out and each is written in
// full decimals. Scaling itself, it runs from the decade at or below the smallest value to the
// one at or above the largest.
QAbstractAxis* logAxis(const ChartAxis& a, Range data) {
    double lo = 0, hi = 1;
    if (a.automatic) {
        if (data.empty() || data.lo <= 0) data = Range{1, 10};
        lo = decadeAtOrBelow(data.lo);
        hi = decadeAtOrAbove(data.hi);
        if (hi <= lo) hi = lo + 1;
    } else if (a.minimum > 0 && a.maximum > a.minimum) {
        lo = std::log10(a.minimum);
        hi = std::log10(a.maximum);
    }
    auto* axis = new QCategoryAxis;
    axis->setRange(lo, hi);
    axis->setStartValue(lo);
    for (int e = int(std::ceil(lo)); e <= int(std::floor(hi)); ++e) axis->append(decadeLabel(e), e);
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setReverse(a.inverted);
    return axis;
}

// An axis of values, linear or logarithmic, laid out from the settings and, where it scales
// itself, from the data it carries (the values themselves, not their logarithms).
QAbstractAxis* valueAxis(const ChartAxis& a, Range data, Qt::Orientation) {
    if (a.logarithmic) return logAxis(a, data);
    auto* axis = new QValueAxis;
    double lo = a.minimum, hi = a.maximum;
    if (a.automatic) {
        if (data.empty()) data = Range{0, 1};
        lo = data.lo;
        hi = data.hi;
        if (hi == lo) {
            lo -= 1;
            hi += 1;
        }
    }
    axis->setRange(lo, hi);
    if (a.automatic) {
        axis->applyNiceNumbers();
    } else if (hi > lo) {
        // A range set by hand: ticks at round steps from the minimum, about five of them.
        const double raw = (hi - lo) / 5;
        const double power = std::pow(10.0, std::floor(std::log10(raw)));
        double step = power;
        for (double m : {1.0, 2.0, 5.0, 10.0}) {
            step = m * power;
            if (step >= raw) break;
        }
        axis->setTickType(QValueAxis::TicksDynamic);
        axis->setTickAnchor(lo);
        axis->setTickInterval(step);
    }
    axis->setLabelFormat(QStringLiteral("%g"));
    axis->setReverse(a.inverted);
    return axis;
}

void decorate(QAbstractAxis* axis, const ChartAxis& a, const ChartLook& look) {
    axis->setTitleText(a.title);
    QFont f = axis->titleFont();
    f.setPixelSize(look.titlePixels);
    axis->setTitleFont(f);
    QFont labels = axis->labelsFont();
    labels.setPixelSize(look.labelPixels);
    axis->setLabelsFont(labels);
    axis->setVisible(a.visible);
}

// The categories (numbered from 0) that carry their label when a label needs `need` slots of
// the axis to stand clear of the next: every one where they fit, else every 2nd, 5th, 10th,
// 20th, 50th ... counted from the first. The last is always labelled, and the one before it
// only where the two stand clear of each other.
std::vector<int> labelledCategories(int count, double need) {
    int step = 1;
    for (int power = 1; step < need; power *= 10) {
        for (int m : {1, 2, 5}) {
            step = m * power;
            if (step >= need) break;
        }
    }
    std::vector<int> shown;
    for (int i = 0; i < count; i += step) shown.push_back(i);
    const int last = count - 1;
    if (count > 0 && shown.back() != last) {
        if (shown.size() > 1 && last - shown.back() < need) shown.pop_back();
        shown.push_back(last);
    }
    return shown;
}

// An axis of categories, one per slot from 0, whose labels read whole: each time the plot
// changes size it keeps the labels that fit beside it (see labelledCategories), never cutting
// one short.
QCategoryAxis* categoryAxis(QChart* chart, const QStringList& labels, Qt::Orientation along) {
    auto* axis = new QCategoryAxis;
    axis->setRange(-0.5, labels.size() - 0.5);
    axis->setStartValue(-0.5);
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setGridLineVisible(false);
    auto relabel = [chart, axis, labels, along] {
        // The extent of the largest label along the axis with a gap on either side, and the
        // room of one slot, taken as the axis shares it among its labels and one more.
        const QFontMetricsF metrics(axis->labelsFont());
        const double gap = metrics.height() / 2;
        double extent = 0;
        for (const QString& l : labels)
            extent = std::max(extent, (along == Qt::Horizontal ? metrics.horizontalAdvance(l)
                                                               : metrics.height()) +
                                          2 * gap);
        const QRectF plot = chart->plotArea();
        const double room = along == Qt::Horizontal ? plot.width() : plot.height();
        const double slot = room / double(labels.size() + 1);
        const std::vector<int> shown =
            labelledCategories(int(labels.size()), slot > 0 ? extent / slot : 1);
        QStringList wanted;
        for (int i : shown) wanted.append(labels[i]);
        if (wanted == axis->categoriesLabels()) return;
        for (const QString& l : axis->categoriesLabels()) axis->remove(l);
        for (int i : shown) axis->append(labels[i], i);
    };
    QObject::connect(chart, &QChart::plotAreaChanged, axis, relabel);
    relabel();
    return axis;
}

// A light marker image for the styles Qt's scatter series does not draw itself.
QImage crossMarker(const QColor& colour, int size, bool diagonal) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 2));
    if (diagonal) {
        p.drawLine(1, 1, size - 2, size - 2);
        p.drawLine(1, size - 2, size - 2, 1);
    } else {
        p.drawLine(size / 2, 1, size / 2, size - 2);
        p.drawLine(1, size / 2, size - 2, size / 2);
    }
    return image;
}

void applyMarker(QScatterSeries* s, const ChartSeries& src, int hSize, int vSize) {
    const int size = 2 * std::max(hSize, vSize) + 1;
    s->setMarkerSize(size);
    s->setColor(src.colour);
    s->setBorderColor(src.colour.darker(150));
    switch (src.pointerStyle) {
        case MarkerStyle::Circle:
            s->setMarkerShape(QScatterSeries::MarkerShapeCircle);
            break;
        case MarkerStyle::Triangle:
        case MarkerStyle::DownTriangle:
            s->setMarkerShape(QScatterSeries::MarkerShapeTriangle);
            break;
        case MarkerStyle::Star:
            s->setMarkerShape(QScatterSeries::MarkerShapeStar);
            break;
        case MarkerStyle::Diamond:
            s->setMarkerShape(QScatterSeries::MarkerShapeRotatedRectangle);
            break;
        case MarkerStyle::Cross:
        case MarkerStyle::DiagonalCross:
            s->setLightMarker(
                crossMarker(src.colour, size + 2, src.pointerStyle == MarkerStyle::DiagonalCross));
            break;
        case MarkerStyle::Rectangle:
            s->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
            break;
    }
}

// Ticks of the bottom axis of box plots: one at every whole number from the first box on, so
// that each box stands over its own number rather than between two labels.
void tickEachBox(QAbstractAxis* axis, double firstPosition) {
    auto* values = qobject_cast<QValueAxis*>(axis);
    if (!values) return;
    values->setTickType(QValueAxis::TicksDynamic);
    values->setTickAnchor(firstPosition);
    values->setTickInterval(1);
}

double median(const std::vector<double>& v, std::size_t from, std::size_t to) {
    // v sorted; the median of v[from, to).
    const std::size_t n = to - from;
    if (n == 0) return 0;
    const std::size_t mid = from + n / 2;
    return n % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

QString markText(const ChartPoint& p) { return p.label.isEmpty() ? Str(p.y).trimmed() : p.label; }

}  // namespace

ChartLook ChartLookFor(QSize size, const QString& header) {
    ChartLook look;
    look.labelPixels = std::clamp(size.height() / 28, 9, 12);
    look.titlePixels = std::min(12, look.labelPixels + 1);
    // The header a size smaller where that lets it fit the chart's width, down to 8 pixels.
    QFont font;
    font.setBold(true);
    for (look.headerPixels = std::min(13, look.labelPixels + 2); look.headerPixels > 8;
         --look.headerPixels) {
        font.setPixelSize(look.headerPixels);
        if (QFontMetricsF(font).horizontalAdvance(header.trimmed()) + 24 <= size.width()) break;
    }
    return look;
}

BoxStatistics ComputeBox(std::vector<double> values) {
    BoxStatistics b;
    if (values.empty()) return b;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    b.median = median(values, 0, n);
    b.lowerQuartile = median(values, 0, (n + 1) / 2);
    b.upperQuartile = median(values, n / 2, n);
    const double reach = 1.5 * (b.upperQuartile - b.lowerQuartile);
    b.lowerWhisker = b.lowerQuartile;
    b.upperWhisker = b.upperQuartile;
    for (double v : values) {
        if (v < b.lowerQuartile - reach || v > b.upperQuartile + reach) {
            b.outliers.push_back(v);
            continue;
        }
        b.lowerWhisker = std::min(b.lowerWhisker, v);
        b.upperWhisker = std::max(b.upperWhisker, v);
    }
    return b;
}

TChart::TChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TChart1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new QChartView(new QChart, this);
    view_->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(view_);
    BottomAxis.title = QStringLiteral("x axis");
    LeftAxis.title = QStringLiteral("y axis");
    changed();
}

TChart::~TChart() = default;

QChart* TChart::qtChart() const { return view_->chart(); }

void TChart::SetHeaderFirstLine(const QString& text) {
    if (HeaderLines.isEmpty())
        HeaderLines.append(text);
    else
        HeaderLines[0] = text;
    changed();
}

int TChart::AddSeries(SeriesKind kind) {
    ChartSeries s;
    s.kind = kind;
    s.colour = kPalette[series_.size() % std::size(kPalette)];
    s.marksVisible = kind == SeriesKind::Bar || kind == SeriesKind::HorizontalBar;
    s.pointerVisible = kind == SeriesKind::Point;
    series_.push_back(s);
    changed();
    return static_cast<int>(series_.size()) - 1;
}

ChartSeries& TChart::Series(int index) {
    if (index < 0 || index >= SeriesCount()) raiseError(err::SubscriptOutOfRange);
    changed();
    return series_[static_cast<std::size_t>(index)];
}

const ChartSeries& TChart::Series(int index) const {
    if (index < 0 || index >= SeriesCount()) raiseError(err::SubscriptOutOfRange);
    return series_[static_cast<std::size_t>(index)];
}

void TChart::RemoveAllSeries() {
    series_.clear();
    changed();
}

void TChart::AddXY(int series, double x, double y, const QString& label, std::uint32_t colour) {
    Series(series).points.push_back({x, y, label, colour, true});
}

void TChart::Add(int series, double value, const QString& label, std::uint32_t colour) {
    ChartSeries& s = Series(series);
    s.points.push_back({double(s.points.size()), value, label, colour, false});
}

void TChart::changed() {
    if (refreshQueued_) return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshQueued_ = false;
        Refresh();
    });
}

void TChart::Refresh() {
    const ChartSettings& now = *this;
    const ChartLook look = ChartLookFor(size(), HeaderLines.join(QLatin1Char(' ')));
    if (drawn_ && *drawn_ == now && drawnLook_ == look) return;
    drawn_ = now;
    drawnLook_ = look;
    rebuild(look);
}

void TChart::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Refresh();
}

void TChart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Refresh();
}

void TChart::Settle() {
    Refresh();
    // Labels chosen for the plot's size lay the chart out once more; that waits for the event
    // loop, which a picture taken now does not pass through.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents(view_->chart(), QEvent::LayoutRequest);
}

QPixmap TChart::Picture() {
    Settle();
    return view_->grab();
}

void TChart::CopyToClipboardBitmap() { QApplication::clipboard()->setPixmap(Picture()); }

void TChart::CopyToClipboardMetafile() {
    // No metafile on this platform: the scalable form is a one-page PDF, with the bitmap beside
    // it for programs that take only pictures.
    Refresh();
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QSizeF(width(), height()), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72);
        QPainter painter(&writer);
        Draw(painter, QRect(0, 0, width(), height()));
    }
    auto* data = new QMimeData;
    data->setImageData(Picture().toImage());
    data->setData(QStringLiteral("application/pdf"), pdf);
    QApplication::clipboard()->setMimeData(data);
}

void TChart::Draw(QPainter& painter, const QRect& target) {
    Settle();
    view_->render(&painter, QRectF(target), view_->viewport()->rect());
}

void TChart::Print(QPrinter& printer) {
    PaintOnPrinter(printer, [this](QPainter& painter, QPagedPaintDevice& device) {
        drawOnPage(painter, device);
    });
}

void TChart::drawOnPage(QPainter& painter, QPagedPaintDevice& device) {
    const QRect page = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const QRect target(page.left() + int(page.width() * PrintMargins[0] / 100),
                       page.top() + int(page.height() * PrintMargins[1] / 100),
                       int(page.width() * (100 - PrintMargins[0] - PrintMargins[2]) / 100),
                       int(page.height() * (100 - PrintMargins[1] - PrintMargins[3]) / 100));
    // Printed to fill the area within the margins, not in the window's shape: the chart is
    // laid out for the area's shape, at least as wide and as high as on the screen so that
    // every label keeps the room it has there, then drawn at the area's size; the window gets
    // its own size back.
    const QSize onScreen = size();
    const double scale = std::min(double(target.width()) / std::max(1, onScreen.width()),
                                  double(target.height()) / std::max(1, onScreen.height()));
    auto shape = [this](QSize to) {
        resize(to);
        view_->resize(to);  // also while the chart is hidden behind the label editor
    };
    if (scale > 0 && target.width() > 0 && target.height() > 0)
        shape(QSize(std::max(1, int(std::lround(target.width() / scale))),
                    std::max(1, int(std::lround(target.height() / scale)))));
    Draw(painter, target);
    shape(onScreen);
    Refresh();
}

void TChart::rebuild(const ChartLook& look) {
    auto* chart = new QChart;
    // Little room around the plot: the window is small.
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setBackgroundRoundness(0);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setTitle(HeaderLines.join(QLatin1Char(' ')));
    QFont titleFont = chart->titleFont();
    titleFont.setPixelSize(look.headerPixels);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->legend()->setVisible(LegendVisible);
    chart->legend()->setAlignment(Qt::AlignRight);
    QFont legendFont = chart->legend()->font();
    legendFont.setPixelSize(look.labelPixels);
    chart->legend()->setFont(legendFont);

    bool anyBar = false, anyHorizontal = false;
    for (const ChartSeries& s : series_) {
        anyBar |= s.kind == SeriesKind::Bar;
        anyHorizontal |= s.kind == SeriesKind::HorizontalBar;
    }

    struct PendingLabel {
        QGraphicsSimpleTextItem* item;
        QPointF value;
        QAbstractSeries* series;
    };
    std::vector<PendingLabel> labels;

    if (anyHorizontal) {
        // Horizontal bars: a bar on an inverted bottom axis grows to the left of the centre,
        // one on the top axis to the right; sequence numbers run up the left axis.
        auto* bars = new QHorizontalStackedBarSeries;
        int longest = 0;
        double barWidth = 70;
        Range values;
        for (const ChartSeries& s : series_) {
            if (s.kind != SeriesKind::HorizontalBar) continue;
            auto* set = new QBarSet(s.title);
            set->setColor(s.colour);
            set->setBorderColor(s.colour.darker(150));
            const bool left = !s.onTopAxis && BottomAxis.inverted;
            for (const ChartPoint& p : s.points) {
                set->append(left ? -p.x : p.x);
                values.take(left ? -p.x : p.x);
            }
            longest = std::max<int>(longest, int(s.points.size()));
            barWidth = s.barWidthPercent;
            bars->append(set);
        }
        bars->setBarWidth(std::clamp(barWidth / 100, 0.0, 1.0));
        chart->addSeries(bars);
        QStringList numbers;
        for (int n = 1; n <= longest; ++n) numbers.append(QString::number(n));
        QCategoryAxis* categories = categoryAxis(chart, numbers, Qt::Vertical);
        decorate(categories, LeftAxis, look);
        chart->addAxis(categories, Qt::AlignLeft);
        bars->attachAxis(categories);
        auto* axis = new QValueAxis;
        double lo = BottomAxis.automatic ? std::min(0.0, values.empty() ? 0 : values.lo) : 0;
        double hi = TopAxis.automatic ? std::max(0.0, values.empty() ? 1 : values.hi) : 0;
        if (!BottomAxis.automatic) lo = BottomAxis.inverted ? -BottomAxis.maximum : 0;
        if (!TopAxis.automatic) hi = TopAxis.maximum;
        if (hi <= lo) hi = lo + 1;
        axis->setRange(lo, hi);
        axis->setVisible(BottomAxis.visible || TopAxis.visible);
        axis->setTitleText(BottomAxis.visible ? BottomAxis.title : QString());
        chart->addAxis(axis, Qt::AlignBottom);
        bars->attachAxis(axis);
    } else if (anyBar) {
        auto* bars = new QBarSeries;
        int longest = 0;
        const ChartSeries* first = nullptr;
        Range values;
        for (const ChartSeries& s : series_) {
            if (s.kind != SeriesKind::Bar) continue;
            if (!first || s.points.size() > first->points.size()) first = &s;
            auto* set = new QBarSet(s.title);
            set->setColor(s.colour);
            set->setBorderColor(s.colour.darker(150));
            for (const ChartPoint& p : s.points) {
                set->append(p.y);
                values.take(p.y);
            }
            values.take(0);
            longest = std::max<int>(longest, int(s.points.size()));
            bars->append(set);
            bars->setLabelsVisible(s.marksVisible);
            bars->setBarWidth(s.barWidthPercent / 100);
        }
        chart->addSeries(bars);
        QStringList names;
        for (int n = 0; n < longest; ++n)
            names.append(first ? Str(first->points[std::size_t(n)].x).trimmed()
                               : QString::number(n + 1));
        QCategoryAxis* categories = categoryAxis(chart, names, Qt::Horizontal);
        decorate(categories, BottomAxis, look);
        chart->addAxis(categories, Qt::AlignBottom);
        bars->attachAxis(categories);
        // Bars stand on 0, which a logarithmic axis has no place for: theirs stays linear.
        ChartAxis linear = LeftAxis;
        linear.logarithmic = false;
        QAbstractAxis* axis = valueAxis(linear, values, Qt::Vertical);
        decorate(axis, LeftAxis, look);
        chart->addAxis(axis, Qt::AlignLeft);
        bars->attachAxis(axis);
    } else {
        // Lines, points and box plots share two value axes.
        Range xs, ys, boxPositions;
        std::vector<QAbstractSeries*> drawn;
        auto add = [&](QAbstractSeries* s, bool inLegend) {
            chart->addSeries(s);
            drawn.push_back(s);
            for (QLegendMarker* m : chart->legend()->markers(s)) {
                m->setVisible(inLegend);
                // A point series shows its own marker in the legend, so that series can be told
                // apart without colour.
                if (s->type() == QAbstractSeries::SeriesTypeScatter)
                    m->setShape(QLegend::MarkerShapeFromSeries);
            }
        };
        auto line = [&](const QColor& colour, std::initializer_list<QPointF> pts) {
            auto* l = new QLineSeries;
            l->setPen(QPen(colour.darker(160), 1));
            for (const QPointF& p : pts) l->append(p);
            add(l, false);
        };
        for (const ChartSeries& s : series_) {
            if (s.kind == SeriesKind::BoxPlot) {
                std::vector<double> values;
                for (const ChartPoint& p : s.points) values.push_back(p.y);
                const BoxStatistics b = ComputeBox(values);
                const double x = s.position, half = 0.25;
                const QColor fill = s.boxFill.isValid() ? s.boxFill : s.colour;
                auto* upper = new QLineSeries;
                auto* lower = new QLineSeries;
                upper->append(x - half, b.upperQuartile);
                upper->append(x + half, b.upperQuartile);
                lower->append(x - half, b.lowerQuartile);
                lower->append(x + half, b.lowerQuartile);
                auto* box = new QAreaSeries(upper, lower);
                // The area series does not own its boundary lines: it takes them along so that
                // they go with it when the chart is drawn anew.
                upper->setParent(box);
                lower->setParent(box);
                box->setName(s.title);
                box->setBrush(fill);
                box->setPen(QPen(fill.darker(160), 1));
                add(box, true);
                line(fill, {{x - half, b.median}, {x + half, b.median}});
                line(fill, {{x, b.upperQuartile}, {x, b.upperWhisker}});
                line(fill, {{x, b.lowerQuartile}, {x, b.lowerWhisker}});
                line(fill, {{x - half / 2, b.upperWhisker}, {x + half / 2, b.upperWhisker}});
                line(fill, {{x - half / 2, b.lowerWhisker}, {x + half / 2, b.lowerWhisker}});
                if (!b.outliers.empty()) {
                    auto* out = new QScatterSeries;
                    out->setMarkerShape(QScatterSeries::MarkerShapeCircle);
                    out->setMarkerSize(7);
                    out->setColor(Qt::white);
                    out->setBorderColor(fill.darker(160));
                    for (double v : b.outliers) out->append(x, v);
                    add(out, false);
                }
                xs.take(x - 0.5);
                xs.take(x + 0.5);
                boxPositions.take(x);
                for (double v : values) ys.take(v);
                continue;
            }
            QXYSeries* xy = nullptr;
            const bool markers = s.kind == SeriesKind::Point || !s.penVisible || s.pointerVisible;
            if (s.kind == SeriesKind::Line && s.penVisible) {
                auto* l = new QLineSeries;
                l->setPen(QPen(s.colour, std::max(1, s.penWidth)));
                l->setPointsVisible(s.pointerVisible);
                xy = l;
            } else {
                auto* sc = new QScatterSeries;
                applyMarker(sc, s, markers ? s.pointerHorizSize : 2, s.pointerVertSize);
                xy = sc;
            }
            xy->setName(s.title);
            // The points an axis can show, placed as the axes draw them.
            bool labelled = false;
            std::vector<std::pair<const ChartPoint*, QPointF>> shown;
            for (const ChartPoint& p : s.points) {
                if (!showable(BottomAxis, p.x) || !showable(LeftAxis, p.y)) continue;
                const QPointF at(onAxis(BottomAxis, p.x), onAxis(LeftAxis, p.y));
                xy->append(at);
                if (p.colour != kAutomaticColour)
                    xy->setPointConfiguration(xy->count() - 1, QXYSeries::PointConfiguration::Color,
                                              pointColour(s, p));
                xs.take(p.x);
                ys.take(p.y);
                labelled |= !p.label.isEmpty();
                shown.emplace_back(&p, at);
            }
            add(xy, true);
            // The series' own value labels would show the logarithms on a logarithmic axis.
            const bool logarithms = BottomAxis.logarithmic || LeftAxis.logarithmic;
            if (s.marksVisible && !labelled && !logarithms) {
                xy->setPointLabelsFormat(QStringLiteral("@yPoint"));
                xy->setPointLabelsVisible(true);
                xy->setPointLabelsClipping(false);
            } else if (s.marksVisible) {
                for (const auto& [p, at] : shown) {
                    auto* item = new QGraphicsSimpleTextItem(markText(*p), chart);
                    QFont f = item->font();
                    f.setPointSize(std::max(6, s.marksFontSize));
                    item->setFont(f);
                    item->setBrush(s.colour.darker(130));
                    labels.push_back({item, at, xy});
                }
            }
        }
        QAbstractAxis* x = valueAxis(BottomAxis, xs, Qt::Horizontal);
        if (!boxPositions.empty()) tickEachBox(x, std::floor(boxPositions.lo));
        QAbstractAxis* y = valueAxis(LeftAxis, ys, Qt::Vertical);
        decorate(x, BottomAxis, look);
        decorate(y, LeftAxis, look);
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        for (QAbstractSeries* s : drawn) {
            s->attachAxis(x);
            s->attachAxis(y);
        }
    }

    QChart* old = view_->chart();
    view_->setChart(chart);
    delete old;

    if (!labels.empty()) {
        auto place = [chart, labels] {
            for (const PendingLabel& l : labels) {
                const QPointF at = chart->mapToPosition(l.value, l.series);
                const QRectF r = l.item->boundingRect();
                l.item->setPos(at.x() - r.width() / 2, at.y() - r.height() - 2);
            }
        };
        connect(chart, &QChart::plotAreaChanged, chart, place);
        place();
    }
}

}  // namespace kalv::app
