// The preview's navigation bar at the window's design size: every caption shows whole within
// the window, and the page label names only pages that exist, in every view.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include "print/frm_print_preview.h"
#include "print/vp_nav_bar.h"
#include "print_test_support.h"

namespace kalv::app {
namespace {

using namespace test;

// The label's text fits its width, and the label lies within the window.
void expectWhole(const QLabel& label, const QWidget& window) {
    EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), label.width())
        << label.text().toStdString();
    const QRect inWindow(label.mapTo(&window, QPoint(0, 0)), label.size());
    EXPECT_LE(inWindow.right(), window.width() - 1) << label.text().toStdString();
    EXPECT_GE(inWindow.left(), 0);
}

TEST(PreviewCaptions, WholeAtTheDesignSizeInEveryView) {
    application();
    frmPrintPreview* preview = &PrintPreviewWindow();
    preview->show();
    const double tpp = globals().TwipsPerPixel;
    preview->resize(static_cast<int>(8760 / tpp), static_cast<int>(6345 / tpp));
    const struct {
        int pages, mode;
        const char* label;
    } cases[] = {
        {2, kZoomPercent, "Page 1 of 2"},
        {2, kZoomTwoPages, "Pages 1 - 2 of 2"},
        {5, kZoomThumbnail, "Pages 1 - 5 of 5"},
        {120, kZoomTwoPages, "Pages 1 - 2 of 120"},
    };
    for (const auto& c : cases) {
        pagedDocument(preview->VP, c.pages);
        if (c.mode == kZoomPercent) {
            preview->VP.SetZoom(100);
        } else {
            preview->VP.SetZoomMode(c.mode);
        }
        const VPNavBar& bar = *preview->VPNav;
        EXPECT_EQ(bar.lblPage->text(), QLatin1String(c.label));
        expectWhole(*bar.lblPage, *preview);
        expectWhole(*bar.lblZoom, *preview);
        EXPECT_GT(bar.scrlPage->width(), 0);
        // Every entry of the zoom list shows whole in the box.
        for (const QString& item : ZoomListItems())
            EXPECT_LE(bar.cmbZoom->fontMetrics().horizontalAdvance(item),
                      bar.cmbZoom->lineEdit()->width())
                << item.toStdString();
    }
    delete preview;
}

}  // namespace
}  // namespace kalv::app
