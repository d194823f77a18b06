/*
 * Keeps the Comment Box's text in a static string apart from the window and routes the text box's
 * focus and change events to plain handlers. Those handlers copy the text into
 * globals().CommentTexts at CurrentCommentIndex. The window is made on first use and registered as
 * a loaded form, and a static initializer installs ShowTextInCommentBox as the writer that
 * worksheets call. setTextQuietly raises quiet_, so text the program puts in never reaches
 * CommentBox_Change. resizeEvent recomputes the geometry in twips through commentBoxLayout.
 */
#include "shell/comment_box.h"

#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

#include "common/message_box.h"
#include "common/numbers.h"
#include "common/twips.h"
#include "program/commands.h"
#include "program/globals.h"
#include "shell/main_window.h"
#include "worksheet/open_files.h"
#include "worksheet/worksheet.h"

namespace kalv::app {

namespace {

QString& boxText() {
    static QString text;
    return text;
}

// A plain QCoreApplication, as in a run without a screen, fails the cast, so no widget is made.
bool haveScreen() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// Accepts 0 to kCommentSlots, whereas warnIfOutOfRange still warns for 0.
bool slotExists(std::int32_t index) { return index >= 0 && index <= kCommentSlots; }

void warnIfOutOfRange(std::int32_t index) {
    if (index >= kCommentSlots + 1 || index <= 0)
        msgBox(QStringLiteral("Error: Comment box index out of range - value was set to ") +
               QString::number(index));
}

frmCommentBox* loadCommentBox() {
    // Reuses the loaded window, so repeated calls never make a second one.
    if (frmCommentBox* box = commentBoxWindow()) return box;
    auto* box = new frmCommentBox(globals().MainForm);
    setLoadedForm(Form::frmCommentBox, box);
    return box;
}

}  // namespace

KALV_BIND_COMMAND(mnuCommentBox, mnuCommentBox_Click);

// A worksheet that gets the focus shows its comment here.
static const bool kWriterInstalled = [] {
    SetCommentBoxWriter(ShowTextInCommentBox);
    return true;
}();

frmCommentBox* commentBoxWindow() {
    return qobject_cast<frmCommentBox*>(loadedForm(Form::frmCommentBox));
}

QString CommentBoxText() { return boxText(); }

void ShowTextInCommentBox(const QString& text) {
    // Stored even without a screen, so a window made later starts with this text, since its
    // constructor reads boxText.
    boxText() = text;
    if (!haveScreen()) return;
    loadCommentBox()->setTextQuietly(text);
}

void CommentBox_GotFocus() {
    Globals& g = globals();
    for (int i = 1; i <= kCommentSlots; ++i)
        if (!g.CommentSlotUsed[i]) g.CommentTexts[i].clear();
    const std::int32_t index = g.CurrentCommentIndex;
    // An index outside 0 to kCommentSlots shows empty text instead of reading past the slots.
    const QString text = slotExists(index) ? g.CommentTexts[index] : QString();
    boxText() = text;
    // Updates only a window that is already loaded; this handler never makes one.
    if (frmCommentBox* box = commentBoxWindow()) box->setTextQuietly(text);
}

void CommentBox_Change(const QString& text) {
    Globals& g = globals();
    boxText() = text;
    const std::int32_t index = g.CurrentCommentIndex;
    // The warning comes first, and an index of 0 is warned about yet still stored.
    warnIfOutOfRange(index);
    if (slotExists(index)) g.CommentTexts[index] = text;
}

void CommentBox_LostFocus(const QString& text) {
    Globals& g = globals();
    const std::int32_t index = g.CurrentCommentIndex;
    // CommentBox_Change has already stored each edit, so leaving the box usually finds equal text
    // and returns here without either warning.
    if (slotExists(index) && text == g.CommentTexts[index]) return;
    warnIfOutOfRange(index);
    // An out-of-range index gets both warnings: the range one above and this one.
    if (!slotExists(index) || !g.CommentSlotUsed[index])
        msgBox(QStringLiteral("Error: Comment box saving to a location marked not in use - value "
                              "was set to ") +
               QString::number(index));
    if (slotExists(index)) g.CommentTexts[index] = text;
}

void mnuCommentBox_Click() {
    frmCommentBox* box = loadCommentBox();
    box->show();
    box->raise();
    box->activateWindow();
}

CommentBoxLayout commentBoxLayout(int innerWidthTwips, int innerHeightTwips) {
    CommentBoxLayout l;
    // Inner 4800 by 3000 twips gives a text box 4780 wide and 2750 high, with Close at 2400 - 607
    // = 1793. Each max keeps the value at least 1 in a very small window.
    l.textWidth = std::max(1, innerWidthTwips - 20);
    l.textHeight = std::max(1, innerHeightTwips - 250);
    l.closeLeft = std::max(1, int(roundHalfEven(innerWidthTwips * 0.5)) - 607);
    return l;
}

frmCommentBox::frmCommentBox(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmCommentBox"));
    setWindowTitle(kCaption);
    twipsPerPixel_ = twipsPerPixelForDpi(logicalDpiX());
    txtDataComments = new QPlainTextEdit(this);
    txtDataComments->setObjectName(QStringLiteral("txtDataComments"));
    QPalette p = txtDataComments->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
    p.setColor(QPalette::Text, QApplication::palette().color(QPalette::ToolTipText));
    txtDataComments->setPalette(p);
    // Starts with any text a worksheet set before the window existed.
    txtDataComments->setPlainText(boxText());
    txtDataComments->installEventFilter(this);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Close only hides the window, so it stays loaded and keeps its text.
    connect(cmdClose, &QPushButton::clicked, this, [this] { hide(); });
    connect(txtDataComments, &QPlainTextEdit::textChanged, this, [this] {
        if (quiet_) return;
        runUntrapped([this] { CommentBox_Change(txtDataComments->toPlainText()); });
    });
    // 4800 by 3000 twips is 320 by 200 pixels at 15 twips per pixel.
    resize(pixelsFromTwips(4800, twipsPerPixel_), pixelsFromTwips(3000, twipsPerPixel_));
}

// Removed before the child widgets are destroyed, so no focus event reaches eventFilter during
// teardown.
frmCommentBox::~frmCommentBox() { txtDataComments->removeEventFilter(this); }

void frmCommentBox::setTextQuietly(const QString& text) {
    // Equal text returns before setPlainText, which would otherwise reset the caret and undo
    // history.
    if (txtDataComments->toPlainText() == text) return;
    quiet_ = true;
    txtDataComments->setPlainText(text);
    quiet_ = false;
}

void frmCommentBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    auto px = [this](double twips) { return pixelsFromTwips(twips, twipsPerPixel_); };
    const CommentBoxLayout l = commentBoxLayout(int(twipsFromPixels(width(), twipsPerPixel_)),
                                                int(twipsFromPixels(height(), twipsPerPixel_)));
    txtDataComments->setGeometry(px(l.textLeft), px(l.textTop), px(l.textWidth), px(l.textHeight));
    // Close fills the top strip above the text box, 240 twips high less one pixel, and is 1215
    // twips wide.
    cmdClose->setGeometry(px(l.closeLeft), 0, px(1215), px(l.textTop) - 1);
}

bool frmCommentBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtDataComments) {
        if (event->type() == QEvent::FocusIn)
            runUntrapped([] { CommentBox_GotFocus(); });
        else if (event->type() == QEvent::FocusOut)
            runUntrapped([this] { CommentBox_LostFocus(txtDataComments->toPlainText()); });
    }
    // The event is not consumed, so the text box still handles its own focus.
    return QWidget::eventFilter(watched, event);
}

}  // namespace kalv::app
