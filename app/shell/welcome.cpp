#include "shell/welcome.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <algorithm>

#include "common/held_keys.h"
#include "common/numbers.h"
#include "common/twips.h"
#include "program/commands.h"
#include "program/globals.h"
#include "shell/help.h"
#include "shell/help_windows.h"
#include "shell/main_window.h"
#include "shell/pictures.h"
#include "worksheet/frm_ss.h"

namespace kalv::app {

// Start-up's last step. From then on the worksheets' "Data Entry Help" buttons are served too.
KALV_BIND_COMMAND(ShowWelcomeScreen, [] {
    connectWorksheetHelpButtons();
    ShowWelcomeScreen();
});
KALV_BIND_COMMAND(WelcomeTimerStep, WelcomeTimerStep);

namespace {

const QColor kFrameBlue(0, 0, 192);
const QColor kText(255, 248, 80);
const QColor kCyan(80, 248, 255);

int whole(double twips) { return int(roundHalfEven(twips)); }

// The oval outline.
class OvalShape : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kCyan, 2));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

QLabel* textLabel(QWidget* parent, const QString& text, double points, const QColor& colour) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSizeF(points);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// The background picture: a borderless picture that takes no input, in the main window's workspace,
// below every child window. It is not one of the child windows, so it is never the active
// child and arranging the windows leaves it where it is.
QWidget* showBackgroundPicture() {
    ProgramWindow* main = globals().MainForm;
    if (!main) return nullptr;
    QWidget* picture = loadedForm(Form::frmBackgroundPicture);
    if (!picture) {
        auto* label = new QLabel(main->mdiArea()->viewport());
        label->setObjectName(QStringLiteral("frmBackgroundPicture"));
        label->setPixmap(backgroundPicture());
        label->resize(label->pixmap().size());
        // It takes no clicks and no focus (a disabled label would grey the picture).
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setFocusPolicy(Qt::NoFocus);
        picture = label;
        setLoadedForm(Form::frmBackgroundPicture, picture);
    }
    const Globals& g = globals();
    picture->move(pixelsFromTwips(g.BackgroundLeft, g.TwipsPerPixel),
                  pixelsFromTwips(g.BackgroundTop, g.TwipsPerPixel));
    picture->show();
    picture->lower();
    return picture;
}

}  // namespace

WelcomeLayout welcomeLayout(int W, int H) {
    WelcomeLayout l;
    l.frameWidth = std::max(1, W - 200);
    l.frameHeight = std::max(1, H - 200);
    l.Label1 = {whole(0.05 * H), std::max(110, whole(W / 2.0 - 4207))};
    l.Label3 = {whole(0.134 * H), whole(W / 2.0 - 2107)};
    const int T = whole(0.33 * H);
    l.Shape1 = {T, whole(W / 2.0 - 2107)};
    l.Label7 = {T + 350, whole(W / 2.0 - 1150)};
    l.Image1 = {whole(0.095 * H), whole(0.014 * W)};
    l.Label9 = {H - 1295, std::max(110, whole(W / 2.0 - 4027)) + 3050};
    l.Label8 = {H - 700, whole(W / 2.0 - 1027)};
    for (int i = 0; i < 5; ++i) l.lower[i] = {H - 2800 + i * 300, whole(W / 2.0 - 4027)};
    return l;
}

frmSplash2::frmSplash2() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash2"));
    setAttribute(Qt::WA_DeleteOnClose);
    twipsPerPixel_ = twipsPerPixelForDpi(logicalDpiX());
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(0, 0, 96));
    setPalette(back);

    Frame1 = new QWidget(this);
    Frame1->setAutoFillBackground(true);
    QPalette blue = Frame1->palette();
    blue.setColor(QPalette::Window, kFrameBlue);
    Frame1->setPalette(blue);
    Frame1->setAttribute(Qt::WA_TransparentForMouseEvents);

    Label1 =
        textLabel(Frame1,
                  QStringLiteral("W E L C O M E    T O    K A L V E N O    F O R    L I N U X    "
                                 "(version 4.3)"),
                  12, kText);
    Image1 = new QLabel(Frame1);
    Image1->setPixmap(logoPicture(96));
    Label3 = textLabel(Frame1, QStringLiteral("Software Package for Mortality Measurement"), 9.75,
                       kText);
    Shape1 = new OvalShape(Frame1);
    Label7 = textLabel(Frame1, QStringLiteral("g ' day"), 48, kCyan);
    {
        QFont f = Label7->font();
        f.setStretch(QFont::Condensed);
        Label7->setFont(f);
    }
    Label9 = textLabel(Frame1, QStringLiteral("KALVENO for Linux, Version 4.3."), 8.25, kText);
    {
        QFont f = Label9->font();
        f.setItalic(true);
        Label9->setFont(f);
        Label9->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    Label8 = textLabel(Frame1, QStringLiteral("Press any key to continue"), 9.75, kText);
    Label2 =
        textLabel(Frame1, QStringLiteral("Demographic estimation on the desktop"), 9.75, kText);
    Label4 = textLabel(
        Frame1,
        QStringLiteral("Life tables, model life tables, graduation and indirect estimation"), 8.25,
        kText);
    Label5 = textLabel(
        Frame1, QStringLiteral("of mortality and fertility, census comparison and projection"),
        8.25, kText);
    Label6 = textLabel(Frame1, QStringLiteral("Twenty applications, each with its own worksheet"),
                       8.25, kText);
    Label10 = textLabel(Frame1, QStringLiteral("KALVENO 4.3 for Linux"), 8.25, kText);
    for (QWidget* w : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3),
                       static_cast<QWidget*>(Label4), static_cast<QWidget*>(Label5),
                       static_cast<QWidget*>(Label6), static_cast<QWidget*>(Label7),
                       static_cast<QWidget*>(Label8), static_cast<QWidget*>(Label9),
                       static_cast<QWidget*>(Label10), Shape1})
        w->hide();
    // A click on the picture, the frame, the oval or Label5 to Label8 closes the screen; the
    // other labels keep their clicks to themselves.
    for (QLabel* l : {Label1, Label2, Label3, Label4, Label9, Label10})
        l->setAttribute(Qt::WA_NoMousePropagation);
    Label7->raise();
}

void frmSplash2::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    auto px = [this](double twips) { return pixelsFromTwips(twips, twipsPerPixel_); };
    const int W = int(std::lround(twipsFromPixels(width(), twipsPerPixel_)));
    const int H = int(std::lround(twipsFromPixels(height(), twipsPerPixel_)));
    const WelcomeLayout l = welcomeLayout(W, H);
    Frame1->setGeometry(px(100), px(100), px(l.frameWidth), px(l.frameHeight));
    // The elements sit in the frame; the positions are the screen's, so take off its offset.
    // A text wider than its place grows on both sides of the place's centre.
    auto place = [&](QWidget* w, WelcomeLayout::Place at, int widthTwips, int heightTwips) {
        const int width = std::max(px(widthTwips), w->sizeHint().width());
        const int height = std::max(px(heightTwips), w->sizeHint().height());
        const int left = px(at.left - 100) + (px(widthTwips) - width) / 2;
        w->setGeometry(left, px(at.top - 100), width, height);
    };
    place(Label1, l.Label1, 8415, 360);
    place(Image1, l.Image1, 1500, 1500);
    place(Label3, l.Label3, 4215, 300);
    place(Shape1, l.Shape1, 4215, 1935);
    place(Label7, l.Label7, 2300, 1250);
    place(Label9, l.Label9, 4000, 255);
    place(Label8, l.Label8, 2055, 300);
    QLabel* lower[] = {Label2, Label4, Label5, Label6, Label10};
    for (int i = 0; i < 5; ++i) place(lower[i], l.lower[i], 8055, 285);
}

void frmSplash2::keyPressEvent(QKeyEvent* event) {
    event->accept();
    // The key closes the screen and does nothing else, however long it is held: its repeats
    // and its release would reach the window that has the focus next, and the getting-started
    // window's Print button, which takes it, clicks on a Space pressed and released there.
    IgnoreKeysHeldNow();
    runUntrapped([] { CloseWelcomeScreen(); });
}

void frmSplash2::mousePressEvent(QMouseEvent* event) {
    event->accept();
    runUntrapped([] { CloseWelcomeScreen(); });
}

frmSplash2* welcomeScreen() { return qobject_cast<frmSplash2*>(loadedForm(Form::frmSplash2)); }

void ShowWelcomeScreen() {
    if (welcomeScreen() || globals().WelcomeCloseCount > 0) return;
    auto* splash = new frmSplash2;
    setLoadedForm(Form::frmSplash2, splash);
    splash->showMaximized();
    splash->raise();
    splash->activateWindow();
}

void WelcomeTimerStep() {
    // Once closed, the screen is not brought back by a late step.
    frmSplash2* s = welcomeScreen();
    if (!s) return;
    switch (globals().WelcomeTick) {
        case 1:
            s->Label2->show();
            s->Label3->show();
            break;
        case 2:
            s->Shape1->show();
            s->Label7->show();
            break;
        case 4:
            for (QWidget* w : {s->Label4, s->Label5, s->Label6, s->Label9, s->Label10}) w->show();
            s->Label8->show();
            break;
        case 15:
            CloseWelcomeScreen();
            break;
        default:
            break;
    }
}

namespace {

// Whether the main window holds a worksheet window.
bool worksheetOpen() {
    const Globals& g = globals();
    if (!g.MainForm || !g.MainForm->mdiArea()) return false;
    for (QMdiSubWindow* w : g.MainForm->mdiArea()->subWindowList()) {
        if (qobject_cast<frmSS*>(w->widget())) return true;
    }
    return false;
}

}  // namespace

void CloseWelcomeScreen() {
    if (!welcomeScreen()) return;
    unloadForm(Form::frmSplash2);
    Globals& g = globals();
    g.BackgroundShown = 1;
    ++g.WelcomeCloseCount;
    if (g.WelcomeCloseCount != 1) return;
    showBackgroundPicture();
    // A worksheet the user opened while the welcome screen was up is not covered.
    if (g.NoStartupHelp == 0 && !worksheetOpen()) ShowGettingStartedWindow();
}

}  // namespace kalv::app
