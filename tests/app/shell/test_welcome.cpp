// The welcome screen's steps and closing, the background picture, and the about box.
#include <gtest/gtest.h>

#include <QPointer>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <string>
#include <sys/utsname.h>

#include "common/message_box.h"
#include "common/twips.h"
#include "kalv/platform/registry.h"
#include "print/print_dialogs.h"
#include "shell/about_box.h"
#include "shell/help_windows.h"
#include "program/commands.h"
#include "program/globals.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "shell/welcome.h"
#include "shell_test_support.h"
#include "worksheet/frm_ss.h"

using namespace kalv::app;
using kalv::test::ProgramEnvironment;

namespace {

// The program as started: main window, welcome screen; the timer is driven by hand.
class Welcome : public ::testing::Test {
  protected:
    void SetUp() override {
        kalv::test::application();
        kalv::test::resetGlobals();
        main = Main();
        splash = welcomeScreen();
        ASSERT_NE(splash, nullptr);
    }
    void TearDown() override {
        kalv::test::closeLoadedForms();
        delete main.data();
    }
    void tick(int times = 1) {
        for (int i = 0; i < times; ++i) main->Timer1_Timer();
    }
    QStringList shown() const {
        QStringList names;
        if (!welcomeScreen()) return names;
        for (QWidget* w :
             {static_cast<QWidget*>(splash->Label1), static_cast<QWidget*>(splash->Label2),
              static_cast<QWidget*>(splash->Label3), static_cast<QWidget*>(splash->Label4),
              static_cast<QWidget*>(splash->Label5), static_cast<QWidget*>(splash->Label6),
              static_cast<QWidget*>(splash->Label7), static_cast<QWidget*>(splash->Label8),
              static_cast<QWidget*>(splash->Label9), static_cast<QWidget*>(splash->Label10),
              static_cast<QWidget*>(splash->Image1), splash->Shape1})
            if (w->isVisibleTo(splash)) names << w->objectName();
        return names;
    }
    bool gettingStartedShown() const {
        QWidget* w = loadedForm(Form::frmStartupHelp);
        return w && w->isVisibleTo(main);
    }
    bool backgroundShown() const {
        QWidget* w = loadedForm(Form::frmBackgroundPicture);
        return w && w->isVisibleTo(main);
    }

    ProgramEnvironment env;
    RecordedMessageBoxes boxes;
    QPointer<frmMain> main;  // its closing deletes it
    frmSplash2* splash = nullptr;
};

void nameLabels(frmSplash2* s) {
    const std::pair<QWidget*, const char*> names[] = {
        {s->Label1, "Label1"},   {s->Label2, "Label2"}, {s->Label3, "Label3"},
        {s->Label4, "Label4"},   {s->Label5, "Label5"}, {s->Label6, "Label6"},
        {s->Label7, "Label7"},   {s->Label8, "Label8"}, {s->Label9, "Label9"},
        {s->Label10, "Label10"}, {s->Image1, "Image1"}, {s->Shape1, "Shape1"}};
    for (auto [w, n] : names) w->setObjectName(QString::fromLatin1(n));
}

}  // namespace

TEST_F(Welcome, StepsOnTheTimerAndClosingOnTickFifteen) {
    nameLabels(splash);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_TRUE(splash->isMaximized());
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(splash->Label1->text(),
              "W E L C O M E    T O    K A L V E N O    F O R    L I N U X    (version 4.3)");
    EXPECT_EQ(splash->Label3->text(), "Software Package for Mortality Measurement");
    EXPECT_EQ(splash->Label7->text(), "g ' day");
    EXPECT_EQ(splash->Label9->text(), "KALVENO for Linux, Version 4.3.");
    EXPECT_EQ(splash->Label8->text(), "Press any key to continue");
    EXPECT_TRUE(splash->Label9->font().italic());
    const struct {
        int tick;
        QStringList visible;
    } steps[] = {
        {0, {"Label1", "Image1"}},
        {1, {"Label1", "Label2", "Label3", "Image1"}},
        {2, {"Label1", "Label2", "Label3", "Label7", "Image1", "Shape1"}},
        {3, {"Label1", "Label2", "Label3", "Label7", "Image1", "Shape1"}},
        {4,
         {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8", "Label9",
          "Label10", "Image1", "Shape1"}},
    };
    for (const auto& s : steps) {
        if (s.tick > 0) tick();
        EXPECT_EQ(globals().WelcomeTick, s.tick);
        EXPECT_EQ(shown(), s.visible) << s.tick;
    }
    tick(10);  // ticks 5 to 14
    EXPECT_NE(welcomeScreen(), nullptr);
    EXPECT_FALSE(backgroundShown());
    tick();  // 15
    EXPECT_EQ(welcomeScreen(), nullptr);
    EXPECT_EQ(globals().WelcomeCloseCount, 1);
    EXPECT_EQ(globals().BackgroundShown, 1);
    EXPECT_TRUE(backgroundShown());
    EXPECT_TRUE(gettingStartedShown());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Welcome, AWorksheetOpenedDuringTheWelcomeKeepsTheGettingStartedWindowAway) {
    tick(2);
    main->menuItem(QStringLiteral("mnuLIFTB"))->trigger();
    QApplication::processEvents();
    ASSERT_NE(qobject_cast<frmSS*>(main->mdiArea()->activeSubWindow()->widget()), nullptr);
    tick(13);  // the welcome screen closes on tick fifteen
    EXPECT_EQ(welcomeScreen(), nullptr);
    EXPECT_TRUE(backgroundShown());
    EXPECT_FALSE(gettingStartedShown());
    EXPECT_NE(qobject_cast<frmSS*>(main->mdiArea()->activeSubWindow()->widget()), nullptr);
}

TEST_F(Welcome, KeyAtOnceClosesAndLaterStepsShowNothing) {
    QTest::keyClick(splash, Qt::Key_Space);
    EXPECT_EQ(welcomeScreen(), nullptr);
    EXPECT_TRUE(backgroundShown());
    EXPECT_TRUE(gettingStartedShown());
    // The getting-started window closed by the user stays closed through the later ticks.
    qobject_cast<QMdiSubWindow*>(loadedForm(Form::frmStartupHelp)->parentWidget())->close();
    tick(20);
    EXPECT_EQ(welcomeScreen(), nullptr);
    EXPECT_EQ(globals().WelcomeCloseCount, 1);
    EXPECT_EQ(loadedForm(Form::frmStartupHelp), nullptr);
    EXPECT_FALSE(globals().StartupHelpOpen);
    runCommand(Command::ShowWelcomeScreen);  // never a second welcome screen
    EXPECT_EQ(welcomeScreen(), nullptr);
}

namespace {

// How the system gives a key that is held: no repeats (a short press), repeats marked as such,
// or, as the toolkit gives them on X11 when it cannot pair them, unmarked: each a release and a
// press, or presses alone. Or the key is held and let go while another program has the focus,
// so that no release comes.
enum class Repeats { None, Marked, UnmarkedPairs, UnmarkedPresses, ReleasedElsewhere };

// When the getting-started window appears: as the welcome screen closes (as the program shows
// it), while the key is held (between the first repeat's release and its press), or after the
// key's release.
enum class Shown { AtClosing, WhileHeld, AfterTheRelease };

struct ClosingKey {
    const char* name;
    Qt::Key key;
    Repeats repeats;
    // By how much a repeat's press comes after its release: a loaded X server may give them
    // different times.
    int spreadMs = 0;
    Shown shown = Shown::AtClosing;
};

void PrintTo(const ClosingKey& k, std::ostream* out) { *out << k.name; }

class WelcomeClosedByAKey : public Welcome, public ::testing::WithParamInterface<ClosingKey> {
  protected:
    // A key event as the window system hands it to a window, at a time in milliseconds.
    static void send(QWindow* window, QEvent::Type type, Qt::Key key, quint64 time,
                     bool autoRepeat = false) {
        const char ascii = QTest::keyToAscii(key);
        QKeyEvent event(type, key, Qt::NoModifier, ascii ? QString(QChar(ascii)) : QString(),
                        autoRepeat);
        event.setTimestamp(time);
        QCoreApplication::sendEvent(window, &event);
    }
    // The window that has the focus now, which the system sends the keys to.
    QWindow* focused() const {
        QWindow* w = QGuiApplication::focusWindow();
        return w ? w : main->windowHandle();
    }
};

}  // namespace

// The key that closes the welcome screen on a first start does nothing else, however long it
// is held and whenever the next window appears: above all it prints nothing through the
// getting-started window, whose Print button has the focus by the time the key's repeats and
// release come (they go to the window that has the focus then, the main window). The key's
// next press is the user's own again.
TEST_P(WelcomeClosedByAKey, DoesNothingElse) {
    const ClosingKey k = GetParam();
    int printDialogs = 0;
    struct QtPrintDialogBack {
        ~QtPrintDialogBack() { SetPrintDialog(nullptr); }
    } back;
    SetPrintDialog([&printDialogs](QPrinter&, QWidget*) {
        ++printDialogs;
        return false;
    });
    globals().NoStartupHelp = k.shown == Shown::AtClosing ? 0 : 1;
    auto showGettingStarted = [] {
        ShowGettingStartedWindow();
        QApplication::processEvents();
    };
    tick(4);  // "Press any key to continue" shows
    quint64 time = 1000;
    send(splash->windowHandle(), QEvent::KeyPress, k.key, time);
    ASSERT_EQ(welcomeScreen(), nullptr);
    time += 500;  // the system's delay before the first repeat
    for (int i = 0; i < 3 && k.repeats != Repeats::None && k.repeats != Repeats::ReleasedElsewhere;
         ++i, time += 40) {
        const bool showsNow = i == 0 && k.shown == Shown::WhileHeld;
        if (k.repeats == Repeats::UnmarkedPresses) {
            send(focused(), QEvent::KeyPress, k.key, time);
            if (showsNow) showGettingStarted();
            continue;
        }
        const bool marked = k.repeats == Repeats::Marked;
        send(focused(), QEvent::KeyRelease, k.key, time, marked);
        if (showsNow) showGettingStarted();
        send(focused(), QEvent::KeyPress, k.key, time + k.spreadMs, marked);
    }
    if (k.repeats != Repeats::ReleasedElsewhere) send(focused(), QEvent::KeyRelease, k.key, time);
    if (k.shown == Shown::AfterTheRelease) showGettingStarted();
    QApplication::processEvents();
    EXPECT_EQ(printDialogs, 0);
    ASSERT_TRUE(gettingStartedShown());

    // Space once more, a key of its own, presses the Print button that has the focus.
    send(focused(), QEvent::KeyPress, Qt::Key_Space, time += 2000);
    send(focused(), QEvent::KeyRelease, Qt::Key_Space, time += 100);
    EXPECT_EQ(printDialogs, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Welcome, WelcomeClosedByAKey,
    ::testing::Values(
        ClosingKey{"Space", Qt::Key_Space, Repeats::None},
        ClosingKey{"Return", Qt::Key_Return, Repeats::None},
        ClosingKey{"SpaceHeld", Qt::Key_Space, Repeats::Marked},
        ClosingKey{"SpaceHeldUnmarkedPairs", Qt::Key_Space, Repeats::UnmarkedPairs},
        ClosingKey{"SpaceHeldUnmarkedPresses", Qt::Key_Space, Repeats::UnmarkedPresses},
        ClosingKey{"ReturnHeldUnmarkedPairs", Qt::Key_Return, Repeats::UnmarkedPairs},
        ClosingKey{"SpaceHeldUnmarkedPairsOfTimesApart", Qt::Key_Space, Repeats::UnmarkedPairs, 3},
        ClosingKey{"SpaceHeldUnmarkedPairsOfTimesFarApart", Qt::Key_Space, Repeats::UnmarkedPairs,
                   60},
        ClosingKey{"ReturnHeldUnmarkedPairsOfTimesApart", Qt::Key_Return, Repeats::UnmarkedPairs,
                   20},
        ClosingKey{"SpaceReleasedElsewhere", Qt::Key_Space, Repeats::ReleasedElsewhere},
        ClosingKey{"SpaceHeldWindowShownWhileHeld", Qt::Key_Space, Repeats::UnmarkedPairs, 3,
                   Shown::WhileHeld},
        ClosingKey{"SpaceHeldMarkedWindowShownWhileHeld", Qt::Key_Space, Repeats::Marked, 0,
                   Shown::WhileHeld},
        ClosingKey{"SpaceHeldUnmarkedPressesWindowShownWhileHeld", Qt::Key_Space,
                   Repeats::UnmarkedPresses, 0, Shown::WhileHeld},
        ClosingKey{"SpaceHeldWindowShownAfterTheRelease", Qt::Key_Space, Repeats::UnmarkedPairs, 3,
                   Shown::AfterTheRelease}),
    [](const ::testing::TestParamInfo<ClosingKey>& info) { return std::string(info.param.name); });

TEST_F(Welcome, WithoutStartupHelpOnlyTheBackgroundPictureIsShown) {
    globals().NoStartupHelp = 1;
    tick(15);
    EXPECT_TRUE(backgroundShown());
    EXPECT_EQ(loadedForm(Form::frmStartupHelp), nullptr);
    EXPECT_TRUE(globals().StartupHelpOpen);  // it was never opened, so never closed
}

TEST_F(Welcome, ClicksThatCloseAndClicksThatDoNot) {
    tick(4);
    QTest::mouseClick(splash->Label1, Qt::LeftButton);
    QTest::mouseClick(splash->Label9, Qt::LeftButton);
    EXPECT_NE(welcomeScreen(), nullptr);
    QTest::mouseClick(splash->Label8, Qt::LeftButton);
    EXPECT_EQ(welcomeScreen(), nullptr);
    EXPECT_TRUE(backgroundShown());
}

TEST_F(Welcome, BackgroundPictureIsNoChildWindowAndFollowsTheResize) {
    tick(15);
    QWidget* picture = loadedForm(Form::frmBackgroundPicture);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(picture->size(), QSize(410, 403));  // 6150 x 6050 twips
    for (QMdiSubWindow* w : main->mdiArea()->subWindowList()) EXPECT_NE(w->widget(), picture);
    EXPECT_NE(main->activeChild(), picture);
    main->showNormal();
    main->resize(1000, 800);
    QApplication::processEvents();
    main->Form_Resize();
    EXPECT_EQ(picture->pos(), QPoint(pixelsFromTwips(globals().BackgroundLeft, 15),
                                     pixelsFromTwips(globals().BackgroundTop, 15)));
}

TEST(WelcomeLayout, Positions) {
    const WelcomeLayout l = welcomeLayout(19200, 14400);
    EXPECT_EQ(l.frameWidth, 19000);
    EXPECT_EQ(l.frameHeight, 14200);
    EXPECT_EQ(l.Label1, (WelcomeLayout::Place{720, 5393}));
    EXPECT_EQ(l.Label3, (WelcomeLayout::Place{1930, 7493}));  // 1929.6
    EXPECT_EQ(l.Shape1, (WelcomeLayout::Place{4752, 7493}));
    EXPECT_EQ(l.Label7, (WelcomeLayout::Place{5102, 8450}));
    EXPECT_EQ(l.Image1, (WelcomeLayout::Place{1368, 269}));  // 268.8
    EXPECT_EQ(l.Label9, (WelcomeLayout::Place{13105, 8623}));
    EXPECT_EQ(l.Label8, (WelcomeLayout::Place{13700, 8573}));
    for (const auto& p : l.lower) {
        EXPECT_GE(p.top, 14400 - 2800);
        EXPECT_LE(p.top, 14400 - 1295);
    }
    const WelcomeLayout narrow = welcomeLayout(4000, 3000);
    EXPECT_EQ(narrow.Label1.left, 110);
    EXPECT_EQ(narrow.Label9.left, 3160);
    EXPECT_EQ(narrow.Label3.left, -107);
}

TEST(AboutBox, ShownModallyAndClosedByOk) {
    kalv::test::application();
    ProgramEnvironment env;
    RecordedMessageBoxes boxes;
    frmMain* main = Main();
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<frmAbout*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        seen = true;
        EXPECT_EQ(about->windowTitle(), QString(32, u' ') + "K A L V E N O   F O R   L I N U X");
        EXPECT_EQ(about->parentWidget(), main);
        EXPECT_EQ(about->lblVersion->text(), "KALVENO for Linux, Version 4.3.");
        EXPECT_TRUE(about->lblVersion->font().italic());
        EXPECT_EQ(about->cmdSysInfo->text(), "&System Info...");
        EXPECT_TRUE(about->cmdOK->isDefault());
        QTest::keyClick(about, Qt::Key_Escape);  // OK is also the cancel button
    });
    main->menuItem(QStringLiteral("mnuHelpAbout"))->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    kalv::test::closeLoadedForms();
    delete main;
}

namespace {

// A line of /etc/os-release: the value of `key`, without its quotes.
QString osReleaseValue(const QString& key) {
    QFile f(QStringLiteral("/etc/os-release"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key.toLatin1() + '='))
            return QString::fromUtf8(line.mid(key.size() + 1)).remove(u'"');
    }
    return {};
}

// MemTotal of /proc/meminfo in whole megabytes.
long long memoryMegabytes() {
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("MemTotal:"))
            return line.mid(9).trimmed().split(' ').front().toLongLong() / 1024;
    }
    return -1;
}

}  // namespace

// The caption (32 blanks, then the spaced-out name) has room in the title bar, in a bold type,
// beside the icon and three buttons of at least 25 pixels each: the window manager does not cut
// it short.
TEST(AboutBox, TheCaptionHasRoomInTheTitleBar) {
    kalv::test::application();
    frmAbout about;
    QFont title = QApplication::font();
    title.setBold(true);
    EXPECT_GE(about.width(), QFontMetrics(title).horizontalAdvance(about.windowTitle()) + 100);
}

TEST(AboutBox, SystemInfoTellsWhatThisSystemIs) {
    kalv::test::application();
    RecordedMessageBoxes boxes;
    frmAbout about;
    about.cmdSysInfo->click();
    ASSERT_EQ(boxes.prompts().size(), 1u);
    const QString shown = boxes.prompts().front();
    EXPECT_FALSE(shown.contains(QStringLiteral("Windows")));
    utsname machine{};
    ASSERT_EQ(uname(&machine), 0);
    const QString distribution = osReleaseValue(QStringLiteral("PRETTY_NAME"));
    ASSERT_FALSE(distribution.isEmpty());
    const long long megabytes = memoryMegabytes();
    ASSERT_GT(megabytes, 0);
    const QStringList lines = shown.split(u'\n');
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Distribution: ") + distribution,
                                  QStringLiteral("Kernel release: ") + machine.release,
                                  QStringLiteral("Qt version: ") + qVersion(),
                                  QStringLiteral("Memory: ") + QString::number(megabytes) +
                                      QStringLiteral(" MB")}));
}
