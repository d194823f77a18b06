/*
 * Shows the program's print document in a preview window and prints page ranges of it. The window
 * owns VP. A PreviewPane scroll area holds a PagesView that paints pages, scaled by the pane's
 * Scale, from the document's preview page on. Every change signal from VP lays the pane out again
 * and resynchronises the navigation bar. Window geometry is worked out in twips by
 * PreviewLayoutFor and turned into pixels, and ShowInFront keeps the window on its screen through
 * KeptOnScreen. PrintPreviewWindow creates the window on first use and keeps it.
 */
#include "print/frm_print_preview.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "common/held_keys.h"
#include "common/message_box.h"
#include "common/twips.h"
#include "edit/edit_command.h"
#include "print/frm_select_pages.h"
#include "print/vp_nav_bar.h"
#include "program/commands.h"
#include "program/globals.h"
#include "program/program_window.h"

namespace kalv::app {

namespace {

// Both paintEvent and Refresh use kGap; the grids they compute agree only while both use it.
constexpr int kGap = 12;               // pixels around and between pages
constexpr double kThumbnailZoom = 15;  // percent

// The widget inside the scroll area that paints the pages.
class PagesView : public QWidget {
  public:
    PagesView(PrintDocument& document, PreviewPane& pane) : document_(document), pane_(pane) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        const int count = document_.PageCount();
        if (count == 0) return;
        const double s = pane_.Scale();
        const QSize paper = document_.PaperSize();
        const int w = static_cast<int>(paper.width() * s), h = static_cast<int>(paper.height() * s);
        // At least one column. For example, a 500-pixel view with 150-pixel pages gives
        // (500-12)/(150+12) = 3 columns.
        const int columns = std::max(1, (width() - kGap) / (w + kGap));
        for (int k = 0; k < document_.PagesShown(); ++k) {
            const int page = document_.PreviewPage() + k;
            // Pages are numbered from 1: the loop stops past the last page, and the page vector is
            // indexed with page - 1.
            if (page > count) break;
            const QPoint at(kGap + (k % columns) * (w + kGap), kGap + (k / columns) * (h + kGap));
            p.fillRect(QRect(at, QSize(w, h)), Qt::white);
            p.save();
            p.translate(at);
            p.scale(s, s);
            // Inside the page, drawing is in twips: the scale comes first, then the document's
            // paint offset, and the clip keeps drawing within its paint size.
            const QPoint offset = document_.PaintOffset();
            p.translate(offset);
            p.setClipRect(QRect(QPoint(0, 0), document_.PaintSize()));
            PaintPage(p, document_.Pages()[static_cast<std::size_t>(page) - 1]);
            p.restore();
        }
    }

  private:
    PrintDocument& document_;
    PreviewPane& pane_;
};

}  // namespace

PreviewLayout PreviewLayoutFor(double innerWidth, double innerHeight) {
    PreviewLayout l;
    // For a 9000 by 6000 twip inside, the preview is 8800 by 5400, and the button row starts at
    // max(100, 1000) = 1000, with Close at 2200 and the bar at 3400.
    l.previewWidth = static_cast<int>(std::max(0.0, std::nearbyint(innerWidth - 200)));
    l.previewHeight = static_cast<int>(std::max(0.0, std::nearbyint(innerHeight - 600)));
    const int x = static_cast<int>(std::nearbyint(std::max(100.0, (innerWidth - 7000) / 2)));
    l.printPageLeft = x;
    l.closeLeft = x + 1200;
    l.navBarLeft = x + 2400;
    return l;
}

QRect KeptOnScreen(const QRect& outer, const QRect& available) {
    // The size is bounded first so that each clamp's upper limit is never below its lower one, as
    // std::clamp requires. For example, a 400-wide window at x 1800 on a 1920-wide area moves to
    // 1520.
    QRect r(outer.topLeft(), outer.size().boundedTo(available.size()));
    r.moveLeft(std::clamp(r.left(), available.left(), available.right() + 1 - r.width()));
    r.moveTop(std::clamp(r.top(), available.top(), available.bottom() + 1 - r.height()));
    return r;
}

// --- the preview pane ----------------------------------------------------------------------

PreviewPane::PreviewPane(PrintDocument& document, QWidget* parent)
    : QScrollArea(parent), document_(document) {
    setObjectName(QStringLiteral("Preview"));
    pages_ = new PagesView(document, *this);
    setWidget(pages_);
    // Refresh sets the view's size itself, so the scroll bars appear when the pages outgrow the
    // viewport.
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setFocusPolicy(Qt::StrongFocus);
}

double PreviewPane::Scale() const {
    const QSize paper = document_.PaperSize();
    if (paper.isEmpty()) return 1;
    // Never below 1, so a tiny viewport gives a small positive scale rather than zero or a
    // negative one.
    const double vw = std::max(1, viewport()->width() - 2 * kGap);
    const double vh = std::max(1, viewport()->height() - 2 * kGap);
    const double actualSize = logicalDpiX() / kTwipsPerInch;
    switch (document_.ZoomMode()) {
        case kZoomPageWidth:
            return vw / paper.width();
        case kZoomWholePage:
            return std::min(vw / paper.width(), vh / paper.height());
        case kZoomTwoPages:
            // Two pages side by side share the width less one gap between them.
            return std::min((vw - kGap) / (2.0 * paper.width()), vh / paper.height());
        case kZoomThumbnail:
            return kThumbnailZoom / 100 * actualSize;
        default:
            return document_.Zoom() / 100 * actualSize;
    }
}

void PreviewPane::Refresh() {
    const double s = Scale();
    const QSize paper = document_.PaperSize();
    const int w = static_cast<int>(paper.width() * s), h = static_cast<int>(paper.height() * s);
    int shown = 1;
    QSize size(w + 2 * kGap, h + 2 * kGap);
    if (document_.ZoomMode() == kZoomTwoPages) {
        shown = 2;
        // These widths make paintEvent's column count, taken from the view's width, match the grid
        // used here: 2w + 3 gaps yields exactly two columns.
        size.setWidth(2 * w + 3 * kGap);
    } else if (document_.ZoomMode() == kZoomThumbnail) {
        // Thumbnails fill the viewport; for example, 3 columns by 2 rows shows 6 pages at once.
        const int columns = std::max(1, (viewport()->width() - kGap) / (w + kGap));
        const int rows = std::max(1, (viewport()->height() - kGap) / (h + kGap));
        shown = columns * rows;
        size = QSize(std::max(size.width(), viewport()->width()),
                     std::max(size.height(), viewport()->height()));
    }
    document_.SetPagesShown(shown);
    pages_->resize(size);
    pages_->update();
}

void PreviewPane::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    Refresh();
}

void PreviewPane::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_PageDown) {
        // The page keys step by the number of pages on screen, for example 6 at a time in a 3 by 2
        // thumbnail grid.
        document_.SetPreviewPage(document_.PreviewPage() + document_.PagesShown());
    } else if (event->key() == Qt::Key_PageUp) {
        document_.SetPreviewPage(document_.PreviewPage() - document_.PagesShown());
    } else {
        QScrollArea::keyPressEvent(event);
    }
}

// --- the window ----------------------------------------------------------------------------

frmPrintPreview::frmPrintPreview(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(QStringLiteral("   Print Preview"));
    IgnoreKeysHeldWhenShown(this);
    cmdPrintCurrentPage = new QPushButton(QStringLiteral("Print Page"), this);
    cmdPrintCurrentPage->setObjectName(QStringLiteral("cmdPrintCurrentPage"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    VPNav = new VPNavBar(this);
    // VP is a member declared before these pointers, so it is constructed before this body runs
    // and can be handed to the pane.
    Preview = new PreviewPane(VP, this);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::hide);
    connect(cmdPrintCurrentPage, &QPushButton::clicked, this,
            &frmPrintPreview::cmdPrintCurrentPage_Click);
    // Whatever changes in the document shows in the pane and the bar.
    connect(&VP, &PrintDocument::changed, this, [this] {
        Preview->Refresh();
        VPNav->Synchronize();
    });
    const double tpp = globals().TwipsPerPixel;
    // The design size in twips, turned into pixels at the screen's twips per pixel.
    resize(pixelsFromTwips(8760, tpp), pixelsFromTwips(6345, tpp));
    // Load: bind the bar.
    VPNav->setVpcontrol(&VP);
}

void frmPrintPreview::resizeEvent(QResizeEvent*) {
    const double tpp = globals().TwipsPerPixel;
    const PreviewLayout l =
        PreviewLayoutFor(twipsFromPixels(width(), tpp), twipsFromPixels(height(), tpp));
    auto px = [tpp](int twips) { return pixelsFromTwips(twips, tpp); };
    Preview->setGeometry(px(l.previewLeft), px(l.previewTop), px(l.previewWidth),
                         px(l.previewHeight));
    // The buttons sit at the top, 435 twips high, above the preview, which starts at 500.
    cmdPrintCurrentPage->setGeometry(px(l.printPageLeft), 0, px(1100), px(435));
    cmdClose->setGeometry(px(l.closeLeft), 0, px(1100), px(435));
    // The bar keeps within the window, so that its page label is never cut at the right edge.
    VPNav->setGeometry(px(l.navBarLeft), 0,
                       std::clamp(width() - px(l.navBarLeft) - px(100), 1, px(6630)), px(435));
}

void frmPrintPreview::closeEvent(QCloseEvent* event) {
    // A shown window only hides; the program's end unloads it.
    if (isVisible()) {
        // Ignoring the close keeps the window and its print document. A close while hidden, as at
        // the program's end, is accepted.
        event->ignore();
        hide();
    } else {
        event->accept();
    }
}

void frmPrintPreview::cmdPrintCurrentPage_Click() {
    RunUnderTrap(
        [this] {
            if (VP.PageCount() <= 0) {
                msgBox(QStringLiteral("There are no pages available for printing"));
                return;
            }
            // The previewed page is offered as both first and last page; the chosen range comes
            // back through the globals read below.
            if (!AskPageRange(VP.PageCount(), VP.PreviewPage(), VP.PreviewPage(), this)) return;
            const Globals& g = globals();
            VP.DocName = kPrintDocumentName;
            VP.PrintDoc(false, g.FirstPageToPrint, g.LastPageToPrint, this);
        },
        [](const RunError& e) {
            return GeneralTrapMessage(QStringLiteral("Error handler was activated while printing,"),
                                      e);
        });
}

void frmPrintPreview::ShowInFront() {
    // The first call, while the window is hidden and not yet placed, centres it over the main
    // window using the main window's frame. After show, the second call uses the window's own
    // frame.
    if (!isVisible()) placeOnScreen();
    show();
    // With the frame it has; a window the user left partly off the screen comes back onto it.
    placeOnScreen();
    raise();
    activateWindow();
}

void frmPrintPreview::placeOnScreen() {
    // A maximised or full-screen window keeps the place the window manager gave it.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    QWidget* owner = parentWidget();
    const QScreen* screen = owner ? owner->screen() : this->screen();
    if (!screen) return;
    // The frame that the window manager puts around it: its own once it has been shown, else
    // that of the main window, which it frames alike.
    auto marginsOf = [](const QWidget& w) {
        const QRect f = w.frameGeometry(), g = w.geometry();
        return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                        f.bottom() - g.bottom());
    };
    const QMargins frame = placed_ || !owner ? marginsOf(*this) : marginsOf(*owner);
    QRect outer = geometry().marginsAdded(frame);
    if (!placed_ && owner) outer.moveCenter(owner->frameGeometry().center());
    // This is set even without an owner, so every later call only keeps the window on screen.
    placed_ = true;
    // KeptOnScreen works on the outer rectangle; removing the frame again gives the inner geometry
    // that setGeometry takes.
    setGeometry(KeptOnScreen(outer, screen->availableGeometry()).marginsRemoved(frame));
}

frmPrintPreview& PrintPreviewWindow() {
    // A loaded window is reused, so VP and its settings persist between uses.
    if (auto* loaded = qobject_cast<frmPrintPreview*>(loadedForm(Form::frmPrintPreview)))
        return *loaded;
    auto* window = new frmPrintPreview(globals().MainForm);
    setLoadedForm(Form::frmPrintPreview, window);
    return *window;
}

// Asking for the document loads the window when it is not yet loaded.
PrintDocument& VP() { return PrintPreviewWindow().VP; }

void HidePrintPreview() { PrintPreviewWindow().hide(); }

}  // namespace kalv::app
