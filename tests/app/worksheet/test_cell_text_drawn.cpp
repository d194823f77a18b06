// What a cell draws is bounded: a cell holding a pasted text of a million characters gives the
// painter only what the window can show, from the side the cell aligns its text to.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QTextItem>
#include <algorithm>
#include <climits>
#include <vector>

#include "worksheet/frm_ss.h"
#include "worksheet/tab_order.h"
#include "worksheet/worksheet_grid_view.h"
#include "../qt_application.h"

namespace kalv::app {
namespace {

// A paint engine that draws nothing and keeps every text it is given.
class TextRecorder : public QPaintEngine {
  public:
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override {
        texts.push_back(item.text());
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<QString> texts;
};

// A device of the window's size that paints into the recorder.
class RecordingDevice : public QPaintDevice {
  public:
    explicit RecordingDevice(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &recorder; }
    mutable TextRecorder recorder;

  protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return size_.width();
            case PdmHeight:
                return size_.height();
            case PdmWidthMM:
                return size_.width() * 254 / 960;
            case PdmHeightMM:
                return size_.height() * 254 / 960;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDepth:
                return 32;
            case PdmNumColors:
                return INT_MAX;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return int(devicePixelRatioFScale());
            default:
                return 0;
        }
    }

  private:
    QSize size_;
};

TEST(CellTextDrawn, AMillionCharactersGiveThePainterOnlyWhatTheWindowCanShow) {
    kalv::test::application();
    BuildTabOrderTable();
    frmSS frm;
    frm.resize(900, 600);
    frm.SS.SetRows(20);
    frm.SS.SetCols(6);
    QString title;
    while (title.size() < 1'000'000) title += QStringLiteral("Census districts of the north, ");
    // A number (at most 60 characters) in a column a few pixels wide: aligned right.
    QString number;
    while (number.size() < 60) number += QStringLiteral("1234567890");
    frm.SS.SetColWidth(2, 75);
    frm.SS.SetText(1, 1, title);
    frm.SS.SetText(3, 2, number);
    ASSERT_TRUE(frm.SS.IsNumber(3, 2));
    frm.show();

    QWidget* view = frm.gridView()->viewport();
    RecordingDevice device(view->size());
    view->render(&device);
    const std::vector<QString>& texts = device.recorder.texts;
    ASSERT_FALSE(texts.empty());
    qsizetype longest = 0;
    for (const QString& t : texts) longest = std::max(longest, t.size());
    // A few characters for each pixel of the window is more than any font can show.
    EXPECT_LT(longest, 4 * view->width());
    // Each cell still shows the side it aligns to: the title's start, the number's end.
    const auto drawn = [&](const QString& start, const QString& end) {
        return std::any_of(texts.begin(), texts.end(), [&](const QString& t) {
            return t.startsWith(start) && t.endsWith(end);
        });
    };
    EXPECT_TRUE(drawn(QStringLiteral("Census districts of the north, Census"), QString()));
    EXPECT_TRUE(drawn(QString(), QStringLiteral("4567890")));
}

}  // namespace
}  // namespace kalv::app
