/*
 * Keeps the preview's navigation bar in step with a print document. The free functions turn a
 * zoom-box text into a request and a document's state into the bar's settings, and the widget
 * applies them. Synchronize reads the document and sets the scroll range, value, page label and
 * zoom box. Each user change, by scroll bar, list choice, Enter or leaving the edit field, goes to
 * the document first and then calls Synchronize, while busy_ keeps the bar's own updates from
 * flowing back into the document.
 */
#include "print/vp_nav_bar.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>

#include "common/numbers.h"
#include "common/run_error.h"
#include "common/twips.h"
#include "print/print_document.h"
#include "program/globals.h"

namespace kalv::app {

namespace {

// The zoom range, in percent, that ZoomRequestOf clamps a typed number into.
constexpr double kMinZoom = 5;
constexpr double kMaxZoom = 1000;

}  // namespace

// A RunError from Val becomes 0, which ZoomRequestOf reads as no number.
double GetVal(const QString& text) {
    const qsizetype percent = text.indexOf(u'%');
    try {
        return Val(percent < 0 ? text : text.left(percent));
    } catch (const RunError&) {
        return 0;
    }
}

ZoomRequest ZoomRequestOf(const QString& text) {
    const double v = GetVal(text);
    // A positive number wins over any words and is clamped, e.g. "2000" gives 1000 and "3%" gives
    // 5; zero or less falls through to the words, checked in this order, so a text naming both
    // "width" and "whole" asks for page width.
    if (v > 0) return {std::clamp(v, kMinZoom, kMaxZoom), 0};
    const QString lower = text.toLower();
    if (lower.contains(QStringLiteral("width"))) return {0, kZoomPageWidth};
    if (lower.contains(QStringLiteral("whole"))) return {0, kZoomWholePage};
    if (lower.contains(QStringLiteral("two"))) return {0, kZoomTwoPages};
    if (lower.contains(QStringLiteral("thumb"))) return {0, kZoomThumbnail};
    // Nothing asked; cmbZoom_Click then only resynchronises, which puts the box back to the
    // document's zoom.
    return {};
}

NavBarView NavBarViewOf(int pageCount, int pagesShown, int previewPage, int zoomMode, double zoom) {
    NavBarView v;
    v.minimum = 1;
    // A maximum below the minimum is the minimum; the value is held within the range.
    v.maximum = std::max(v.minimum, pageCount - pagesShown + 1);
    v.value = std::clamp(previewPage, v.minimum, v.maximum);
    v.pageStep = pagesShown;
    // Only pages that exist: the last ones leave room unused in two-page and thumbnail views.
    const int lastShown = std::max(previewPage, std::min(previewPage + pagesShown - 1, pageCount));
    v.pageLabel =
        lastShown == previewPage
            ? QStringLiteral("Page %1 of %2").arg(previewPage).arg(pageCount)
            : QStringLiteral("Pages %1 - %2 of %3").arg(previewPage).arg(lastShown).arg(pageCount);
    // Items 0 to 3 are the first four entries of ZoomListItems; any other mode shows the
    // percentage, e.g. 12.5 as "12.5%".
    switch (zoomMode) {
        case kZoomPageWidth:
            v.zoomItem = 0;
            break;
        case kZoomWholePage:
            v.zoomItem = 1;
            break;
        case kZoomTwoPages:
            v.zoomItem = 2;
            break;
        case kZoomThumbnail:
            v.zoomItem = 3;
            break;
        default:
            v.zoomText = QString::number(zoom, 'g', QLocale::FloatingPointShortest) + u'%';
    }
    return v;
}

const QStringList& ZoomListItems() {
    static const QStringList items{QStringLiteral("Page Width"), QStringLiteral("Whole Page"),
                                   QStringLiteral("Two Pages"),  QStringLiteral("Thumbnail"),
                                   QStringLiteral("25%"),        QStringLiteral("50%"),
                                   QStringLiteral("100%"),       QStringLiteral("150%"),
                                   QStringLiteral("200%"),       QStringLiteral("400%")};
    return items;
}

VPNavBar::VPNavBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("VPNav"));
    lblZoom = new QLabel(QStringLiteral("Zoom"), this);
    cmbZoom = new QComboBox(this);
    cmbZoom->setObjectName(QStringLiteral("cmbZoom"));
    cmbZoom->setEditable(true);
    cmbZoom->setInsertPolicy(QComboBox::NoInsert);
    cmbZoom->addItems(ZoomListItems());
    cmbZoom->setCurrentIndex(-1);
    cmbZoom->setEditText(QStringLiteral("100%"));
    scrlPage = new QScrollBar(Qt::Horizontal, this);
    scrlPage->setObjectName(QStringLiteral("scrlPage"));
    lblPage = new QLabel(QStringLiteral("Page"), this);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    const double tpp = globals().TwipsPerPixel;
    resize(pixelsFromTwips(6630, tpp), pixelsFromTwips(435, tpp));

    connect(scrlPage, &QScrollBar::valueChanged, this, &VPNavBar::scrlPage_Change);
    // activated comes only from a user's choice, not from the setCurrentIndex calls in
    // Synchronize.
    connect(cmbZoom, &QComboBox::activated, this, [this](int) { cmbZoom_Click(); });
    // Both are filtered so that Enter typed in the edit field applies the text, and leaving the
    // field applies it too.
    cmbZoom->lineEdit()->installEventFilter(this);
    cmbZoom->installEventFilter(this);
}

// The captions whole: the zoom label and the page label as wide as their texts need (the page
// label as wide as its longest text for the document's page count), the scroll bar in the room
// between, never wider than its design width.
void VPNavBar::resizeEvent(QResizeEvent*) { layOut(); }

void VPNavBar::layOut() {
    const double tpp = globals().TwipsPerPixel;
    const int h = height();
    auto px = [tpp](int twips) { return pixelsFromTwips(twips, tpp); };
    const int zoomWidth =
        std::max(px(500), lblZoom->fontMetrics().horizontalAdvance(lblZoom->text()) + px(60));
    lblZoom->setGeometry(0, 0, zoomWidth, h);
    cmbZoom->setGeometry(zoomWidth, 0, px(1500), h);
    const int pages = vpcontrol_ ? std::max(1, vpcontrol_->PageCount()) : 1;
    // As many digits as the page count has, e.g. 120 pages measures "Pages 888 - 888 of 888".
    const QString widest = QString(QString::number(pages).size(), u'8');
    const int labelWidth = lblPage->fontMetrics().horizontalAdvance(
                               QStringLiteral("Pages %1 - %1 of %1").arg(widest)) +
                           px(60);
    const int barLeft = cmbZoom->geometry().right() + 1 + px(100);
    // The bar gets the room left between the zoom box and the label, at least 1 pixel and at most
    // 2300 twips.
    const int barWidth = std::clamp(width() - barLeft - px(100) - labelWidth, 1, px(2300));
    scrlPage->setGeometry(barLeft, px(60), barWidth, std::max(1, h - px(120)));
    const int labelLeft = barLeft + barWidth + px(100);
    // Any room beyond the label's measured width also goes to the label.
    lblPage->setGeometry(labelLeft, 0, std::max(labelWidth, width() - labelLeft), h);
}

void VPNavBar::setVpcontrol(PrintDocument* vNewValue) {
    vpcontrol_ = vNewValue;
    Synchronize();
}

void VPNavBar::Synchronize() {
    // busy_ is set while the bar is updated, so the valueChanged caused by setValue below reaches
    // scrlPage_Change and returns at once.
    if (!vpcontrol_ || busy_) return;
    busy_ = true;
    const PrintDocument& vp = *vpcontrol_;
    const NavBarView v =
        NavBarViewOf(vp.PageCount(), vp.PagesShown(), vp.PreviewPage(), vp.ZoomMode(), vp.Zoom());
    // The range first, so that the previewed page is not held within the range before.
    scrlPage->setRange(v.minimum, v.maximum);
    scrlPage->setPageStep(v.pageStep);
    scrlPage->setValue(v.value);
    lblPage->setText(v.pageLabel);
    // The page label's room follows the page count.
    layOut();
    if (v.zoomItem >= 0) {
        cmbZoom->setCurrentIndex(v.zoomItem);
    } else {
        cmbZoom->setCurrentIndex(-1);
        cmbZoom->setEditText(v.zoomText);
    }
    busy_ = false;
}

void VPNavBar::scrlPage_Change(int value) {
    if (!vpcontrol_ || busy_) return;
    vpcontrol_->SetPreviewPage(value);
    Synchronize();
}

void VPNavBar::cmbZoom_Click() {
    if (!vpcontrol_ || busy_) return;
    // In an editable box the current text is the edit field's text, typed or chosen.
    const ZoomRequest request = ZoomRequestOf(cmbZoom->currentText());
    if (request.percent > 0) {
        vpcontrol_->SetZoom(request.percent);
    } else if (request.mode != 0) {
        vpcontrol_->SetZoomMode(request.mode);
    }
    Synchronize();
}

bool VPNavBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmbZoom_Click();
            // Consumed, so the combo box does not also act on Enter.
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == cmbZoom->lineEdit()) {
        // Not consumed: the focus change still goes on to the line edit.
        cmbZoom_Click();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kalv::app
