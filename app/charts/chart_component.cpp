#include "charts/chart_component.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QGraphicsSimpleTextItem>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <QVBoxLayout>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QHorizontalStackedBarSeries>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/numbers.h"
#include "common/run_error.h"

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

// An axis of values, linear or logarithmic, laid out from the settings and, where it scales
// itself, from the data it carries.
QAbstractAxis* valueAxis(const ChartAxis& a, Range data, Qt::Orientation) {
    if (a.logarithmic) {
        auto* axis = new QLogValueAxis;
        axis->setBase(10);
        axis->setLabelFormat(QStringLiteral("%g"));
        double lo = a.minimum, hi = a.maximum;
        if (a.automatic) {
            if (data.empty() || data.lo <= 0) data = Range{1, 10};
            lo = std::pow(10.0, std::floor(std::log10(data.lo)));
            hi = std::pow(10.0, std::ceil(std::log10(data.hi)));
            if (hi <= lo) hi = lo * 10;
        }
        if (lo > 0 && hi > lo) axis->setRange(lo, hi);
        axis->setReverse(a.inverted);
        return axis;
    }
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

void decorate(QAbstractAxis* axis, const ChartAxis& a) {
    axis->setTitleText(a.title);
    QFont f = axis->titleFont();
    f.setPixelSize(12);
    axis->setTitleFont(f);
    axis->setVisible(a.visible);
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

double median(const std::vector<double>& v, std::size_t from, std::size_t to) {
    // v sorted; the median of v[from, to).
    const std::size_t n = to - from;
    if (n == 0) return 0;
    const std::size_t mid = from + n / 2;
    return n % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

QString markText(const ChartPoint& p) { return p.label.isEmpty() ? Str(p.y).trimmed() : p.label; }

}  // namespace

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
    dirty_ = true;
    if (refreshQueued_) return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshQueued_ = false;
        Refresh();
    });
}

void TChart::Refresh() {
    if (!dirty_) return;
    dirty_ = false;
    rebuild();
}

void TChart::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Refresh();
}

QPixmap TChart::Picture() {
    Refresh();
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
    Refresh();
    view_->render(&painter, QRectF(target), view_->viewport()->rect());
}

bool TChart::Print() {
    if (QPrinterInfo::defaultPrinter().isNull()) return false;
    QPrinter printer(QPrinter::HighResolution);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRect target(page.left() + int(page.width() * PrintMargins[0] / 100),
                       page.top() + int(page.height() * PrintMargins[1] / 100),
                       int(page.width() * (100 - PrintMargins[0] - PrintMargins[2]) / 100),
                       int(page.height() * (100 - PrintMargins[1] - PrintMargins[3]) / 100));
    Draw(painter, target);
    painter.end();
    return true;
}

void TChart::rebuild() {
    auto* chart = new QChart;
    chart->setTitle(HeaderLines.join(QLatin1Char(' ')));
    QFont titleFont = chart->titleFont();
    titleFont.setPixelSize(13);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->legend()->setVisible(LegendVisible);
    chart->legend()->setAlignment(Qt::AlignRight);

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
        auto* categories = new QBarCategoryAxis;
        for (int n = 1; n <= longest; ++n) categories->append(QString::number(n));
        decorate(categories, LeftAxis);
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
        auto* categories = new QBarCategoryAxis;
        for (int n = 0; n < longest; ++n)
            categories->append(first ? Str(first->points[std::size_t(n)].x).trimmed()
                                     : QString::number(n + 1));
        decorate(categories, BottomAxis);
        chart->addAxis(categories, Qt::AlignBottom);
        bars->attachAxis(categories);
        QAbstractAxis* axis = valueAxis(LeftAxis, values, Qt::Vertical);
        decorate(axis, LeftAxis);
        chart->addAxis(axis, Qt::AlignLeft);
        bars->attachAxis(axis);
    } else {
        // Lines, points and box plots share two value axes.
        Range xs, ys;
        std::vector<QAbstractSeries*> drawn;
        auto add = [&](QAbstractSeries* s, bool inLegend) {
            chart->addSeries(s);
            drawn.push_back(s);
            if (!inLegend) {
                for (QLegendMarker* m : chart->legend()->markers(s)) m->setVisible(false);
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
                // The area series does not own its bounding lines; they go with it.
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
            bool labelled = false;
            for (const ChartPoint& p : s.points) {
                xy->append(p.x, p.y);
                xs.take(p.x);
                if (!LeftAxis.logarithmic || p.y > 0) ys.take(p.y);
                labelled |= !p.label.isEmpty();
            }
            for (std::size_t i = 0; i < s.points.size(); ++i) {
                if (s.points[i].colour != kAutomaticColour)
                    xy->setPointConfiguration(int(i), QXYSeries::PointConfiguration::Color,
                                              pointColour(s, s.points[i]));
            }
            add(xy, true);
            if (s.marksVisible && !labelled) {
                xy->setPointLabelsFormat(QStringLiteral("@yPoint"));
                xy->setPointLabelsVisible(true);
                xy->setPointLabelsClipping(false);
            } else if (s.marksVisible) {
                for (const ChartPoint& p : s.points) {
                    auto* item = new QGraphicsSimpleTextItem(markText(p), chart);
                    QFont f = item->font();
                    f.setPointSize(std::max(6, s.marksFontSize));
                    item->setFont(f);
                    item->setBrush(s.colour.darker(130));
                    labels.push_back({item, QPointF(p.x, p.y), xy});
                }
            }
        }
        QAbstractAxis* x = valueAxis(BottomAxis, xs, Qt::Horizontal);
        QAbstractAxis* y = valueAxis(LeftAxis, ys, Qt::Vertical);
        decorate(x, BottomAxis);
        decorate(y, LeftAxis);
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
