#include "worksheet/frm_ss.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>
#include <algorithm>

#include "common/twips.h"
#include "program/globals.h"
#include "program/program_window.h"
#include "worksheet/worksheet_font.h"
#include "worksheet/worksheet_grid_view.h"

namespace kalv::app {

namespace {

constexpr int kDesignWidth = 7500;  // twips
constexpr int kDesignHeight = 4050;
constexpr int kLabelGap = 105;  // twips between a caption and its value, as designed

std::function<bool(frmSS&)>& queryUnload() {
    static std::function<bool(frmSS&)> check;
    return check;
}

int stateOf(Qt::WindowStates s) {
    if (s & Qt::WindowMinimized) return 1;
    if (s & Qt::WindowMaximized) return 2;
    return 0;
}

}  // namespace

void frmSS::SetQueryUnload(std::function<bool(frmSS&)> check) { queryUnload() = std::move(check); }

frmSS::frmSS(QWidget* parent) : QWidget(parent) {
    twipsPerPixel_ = twipsPerPixelForDpi(logicalDpiY());
    setMouseTracking(true);
    // The worksheet's type: labels and cells are sized in twips for it.
    setFont(WorksheetFont());

    label1_ = new QLabel(QStringLiteral("Input File Name:"), this);
    label2_ = new QLabel(QStringLiteral("When last updated:"), this);
    inputString_ = new QLabel(lblInputString.Get(), this);
    fileDate_ = new QLabel(lblFileDate.Get(), this);
    appDesc_ = new QLabel(lblAppDesc.Get(), this);
    appDesc_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    appDesc_->setFont(AppDescriptionFont());
    for (QLabel* l : {label1_, label2_, inputString_, fileDate_, appDesc_})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);

    cmdDataEntryHelp = new QPushButton(QStringLiteral("Data Entry Help"), this);
    cmdShowHideOutput = new QPushButton(cmdShowHideOutputCaption.Get(), this);
    for (QPushButton* b : {cmdDataEntryHelp, cmdShowHideOutput}) b->setFocusPolicy(Qt::TabFocus);

    gridView_ = new WorksheetGridView(*this, this);

    docBox_ = new QTextEdit(this);
    docBox_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    docBox_->setLineWrapMode(QTextEdit::NoWrap);
    docBox_->setVisible(DocStyleOutput.Visible.Get());
    docBox_->installEventFilter(this);
    docBox_->viewport()->installEventFilter(this);
    docBox_->viewport()->setMouseTracking(true);

    // Kept for its place in the window; the comment is edited in the main window's box.
    txtComments_ = new QTextEdit(this);
    txtComments_->setFrameShape(QFrame::NoFrame);
    txtComments_->setEnabled(false);
    txtComments_->hide();

    setWindowTitle(Caption.Get());
    Caption.OnChange([this](const QString& t) { setWindowTitle(t); });
    lblInputString.OnChange([this](const QString& t) {
        inputString_->setText(t);
        applyLayout();
    });
    lblFileDate.OnChange([this](const QString& t) {
        fileDate_->setText(t);
        applyLayout();
    });
    lblAppDesc.OnChange([this](const QString&) { showDescription(); });
    cmdShowHideOutputCaption.OnChange([this](const QString& t) { cmdShowHideOutput->setText(t); });
    DocStyleOutput.Visible.OnChange([this](const bool& v) { docBox_->setVisible(v); });
    DocStyleOutput.Text.OnChange([this](const QString& t) {
        if (syncing_) return;
        syncing_ = true;
        docBox_->setPlainText(t);
        syncing_ = false;
    });
    connect(docBox_, &QTextEdit::textChanged, this, [this] {
        if (syncing_) return;
        syncing_ = true;
        DocStyleOutput.Text.Set(docBox_->toPlainText());
        syncing_ = false;
    });
    MousePointer.OnChange([this](const int& shape) {
        if (shape == kPointerSizeNS)
            setCursor(Qt::SizeVerCursor);
        else
            unsetCursor();
    });
    WindowState.OnChange([this](const int& s) {
        if (!syncing_) applyWindowState(s);
    });
    connect(cmdShowHideOutput, &QPushButton::clicked, this, [this] { cmdShowHideOutput_Click(); });

    LayoutChanged = [this] { applyLayout(); };
    resize(sizeHint());
    ScaleWidth = twips(width());
    ScaleHeight = twips(height());
    Form_Resize();
    setFocusProxy(gridView_);
}

frmSS::~frmSS() {
    LayoutChanged = nullptr;
    Caption.OnChange(nullptr);
    lblInputString.OnChange(nullptr);
    lblFileDate.OnChange(nullptr);
    lblAppDesc.OnChange(nullptr);
    cmdShowHideOutputCaption.OnChange(nullptr);
    DocStyleOutput.Visible.OnChange(nullptr);
    DocStyleOutput.Text.OnChange(nullptr);
    MousePointer.OnChange(nullptr);
    WindowState.OnChange(nullptr);
    // The widgets that reach into the worksheet go before it does (it is destroyed before the
    // QWidget part deletes the children).
    docBox_->disconnect(this);
    delete gridView_;
    gridView_ = nullptr;
}

QSize frmSS::sizeHint() const { return {px(kDesignWidth), px(kDesignHeight)}; }

int frmSS::px(double t) const { return pixelsFromTwips(t, twipsPerPixel_); }
int frmSS::twips(int pixels) const {
    return static_cast<int>(std::lround(twipsFromPixels(pixels, twipsPerPixel_)));
}

void frmSS::applyLayout() {
    // Sizes that come out negative in a very small window are shown as empty.
    auto place = [this](QWidget* w, const TwipsRect& r) {
        w->setGeometry(px(r.Left), px(r.Top), std::max(0, px(r.Width)), std::max(0, px(r.Height)));
    };
    const auto& b = ControlBounds;
    txtComments_->resize(std::max(0, px(b.txtCommentsWidth)), px(135));
    place(appDesc_, {120, 720, b.lblAppDescWidth, 255});
    showDescription();
    // Each row's caption and value keep their design places; a caption wider than its place
    // in this screen's type pushes the value to its right, and the value widens to its text.
    auto row = [&](QLabel* caption, QLabel* value, int top, int valueTop, int valueWidth) {
        const int captionWidth = std::max(1455, twips(caption->sizeHint().width()));
        place(caption, {120, top, captionWidth, 255});
        const int valueLeft = std::max(1680, 120 + captionWidth + kLabelGap);
        place(value,
              {valueLeft, valueTop, std::max(valueWidth, twips(value->sizeHint().width())), 255});
    };
    row(label1_, inputString_, b.Label1Top, b.lblInputStringTop, 5655);
    row(label2_, fileDate_, b.Label2Top, b.lblFileDateTop, 2415);
    place(cmdDataEntryHelp, b.cmdDataEntryHelp);
    place(cmdShowHideOutput, b.cmdShowHideOutput);
    place(gridView_, b.SS);
    place(docBox_, DocStyleOutput.Bounds);
}

void frmSS::showDescription() {
    // Centred; a description a little too long for the window is set in a smaller type so that
    // it reads whole; one too long even then reads from its start and ends in an ellipsis,
    // instead of losing both ends.
    const QString full = lblAppDesc.Get();
    const int room = appDesc_->width();
    QFont font = AppDescriptionFont();
    for (double points = kAppDescriptionPointSize; points >= kSmallestAppDescriptionPointSize;
         points -= 0.5) {
        font.setPointSizeF(points);
        if (QFontMetrics(font).horizontalAdvance(full) <= room) {
            appDesc_->setFont(font);
            appDesc_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            appDesc_->setText(full);
            return;
        }
    }
    appDesc_->setFont(AppDescriptionFont());
    appDesc_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    appDesc_->setText(appDesc_->fontMetrics().elidedText(full, Qt::ElideRight, room));
}

QWidget* frmSS::frame() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
    return this;
}

void frmSS::applyWindowState(int state) {
    QWidget* w = frame();
    if (state == 2)
        w->showMaximized();
    else if (state == 1)
        w->showMinimized();
    else
        w->showNormal();
}

void frmSS::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ScaleWidth = twips(width());
    ScaleHeight = twips(height());
    Form_Resize();
}

void frmSS::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const Qt::MouseButtons b = event->buttons();
    const int button = (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) |
                       (b & Qt::MiddleButton ? 4 : 0);
    Form_MouseMove(button, shiftStateOf(event->modifiers()), twips(pos.x()), twips(pos.y()));
}

void frmSS::mousePressEvent(QMouseEvent* event) {
    // Keep the press: the drag that follows is the splitter's.
    event->accept();
}

void frmSS::closeEvent(QCloseEvent* event) {
    if (queryUnload() && queryUnload()(*this)) {
        event->ignore();
        return;
    }
    event->accept();
}

void frmSS::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->installEventFilter(this);
    } else if (event->type() == QEvent::FontChange && gridView_) {
        // The labels' places follow their widths in the new type (once they all exist).
        applyLayout();
    } else if (event->type() == QEvent::WindowStateChange && frame() == this) {
        syncing_ = true;
        WindowState.Set(stateOf(windowState()));
        syncing_ = false;
    }
}

bool frmSS::eventFilter(QObject* watched, QEvent* event) {
    if (watched == docBox_ && event->type() == QEvent::FocusIn) {
        DocStyleOutput_GotFocus();
    } else if (watched == docBox_->viewport() && event->type() == QEvent::MouseMove) {
        DocStyleOutput_MouseMove();
    } else if (watched == parentWidget() && event->type() == QEvent::WindowStateChange) {
        syncing_ = true;
        WindowState.Set(stateOf(parentWidget()->windowState()));
        syncing_ = false;
    }
    return QWidget::eventFilter(watched, event);
}

frmSS* OpenWorksheetWindow() {
    auto* form = new frmSS;
    const bool maximised = globals().MaximizeWorksheets == 1;
    if (ProgramWindow* main = globals().MainForm) {
        QMdiSubWindow* frame = main->addChildWindow(form);
        // The frame takes the worksheet's design size before it is shown, so a window opened
        // maximised is restored to that size too.
        frame->resize(frame->sizeHint());
        if (maximised)
            frame->showMaximized();
        else
            frame->show();
        main->mdiArea()->setActiveSubWindow(frame);
    } else {
        form->setAttribute(Qt::WA_DeleteOnClose);
        if (maximised)
            form->showMaximized();
        else
            form->show();
    }
    return form;
}

}  // namespace kalv::app
