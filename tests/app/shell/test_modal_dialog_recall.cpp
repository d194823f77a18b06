// A modal dialog that the user minimised comes back, shown and in front, when the user turns to
// another window of the program, which it blocks meanwhile.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QAbstractEventDispatcher>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "common/modal_dialog_recall.h"
#include "common/message_box.h"
#include "print/frm_select_pages.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "shell_test_support.h"
#include "window_fixture.h"

using namespace kalv::app;
using kalv::test::ProgramEnvironment;

namespace {

// What the user does to the main window while the dialog is minimised.
using Turn = std::function<void(QWidget& main)>;

void press(QWidget& main) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(20, 20), main.mapToGlobal(QPointF(20, 20)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&main, &e);
}

void activate(QWidget& main) {
    QEvent e(QEvent::WindowActivate);
    QApplication::sendEvent(&main, &e);
}

// Hands an X11 event to the application's native event filters, as the X11 platform does
// before it drops what a modal dialog blocks.
void x11Event(std::uint8_t type, std::uint16_t genericType = 0) {
    xcb_ge_generic_event_t e{};
    e.response_type = type;
    e.event_type = genericType;
    qintptr result = 0;
    QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &e, &result);
}

// Minimises the dialog as the window manager does; the toolkit then activates another window.
void minimise(QWidget& dialog) {
    dialog.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
}

class ModalDialogRecallTest : public ::testing::Test {
  protected:
    ModalDialogRecallTest() {
        // The watcher an earlier test's start-up left goes: each test sets up its own once the
        // dialog is minimised, so that only what the test does next may bring it back.
        delete qApp->findChild<ModalDialogRecall*>(QString(), Qt::FindDirectChildrenOnly);
    }

    // Shows the Page Selection dialog over a window of its own (as the print preview's is),
    // minimises both as the window manager does, and runs `turn`; then looks at them.
    void pageSelectionAfter(const Turn& turn, bool comesBack) {
        QWidget preview(window.main, Qt::Window);
        preview.show();
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = true;
            auto* dialog = qobject_cast<frmSelectPages*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            preview.setWindowState(Qt::WindowMinimized);
            minimise(*dialog);
            ASSERT_TRUE(dialog->isMinimized());
            const ModalDialogRecall recall;
            turn(*window.main);
            QCoreApplication::processEvents();
            EXPECT_EQ(dialog->isMinimized(), !comesBack);
            EXPECT_EQ(preview.isMinimized(), !comesBack);
            if (comesBack) {
                EXPECT_TRUE(dialog->isVisible());
                EXPECT_EQ(QApplication::activeWindow(), dialog);
            }
            dialog->cmdCancel->click();
        });
        AskPageRange(3, 1, 3, &preview);
        EXPECT_TRUE(ran);
    }

    kalv::test::MainWindowFixture window;
    RecordedMessageBoxes boxes;
};

TEST_F(ModalDialogRecallTest, TurningToTheMainWindowBringsPageSelectionBack) {
    const struct {
        const char* what;
        Turn turn;
    } turns[] = {
        {"a click", press},
        {"an activation", activate},
        {"an X11 focus-in", [](QWidget&) { x11Event(XCB_FOCUS_IN); }},
        {"an X11 button press", [](QWidget&) { x11Event(XCB_BUTTON_PRESS); }},
        {"an XInput 2 button press", [](QWidget&) { x11Event(XCB_GE_GENERIC, 4); }},
        {"a sent X11 focus-in", [](QWidget&) { x11Event(XCB_FOCUS_IN | 0x80); }},
    };
    for (const auto& t : turns) {
        SCOPED_TRACE(t.what);
        pageSelectionAfter(t.turn, true);
    }
}

TEST_F(ModalDialogRecallTest, OtherEventsLeaveTheDialogMinimised) {
    const struct {
        const char* what;
        Turn turn;
    } turns[] = {
        {"an X11 pointer motion", [](QWidget&) { x11Event(XCB_MOTION_NOTIFY); }},
        {"an X11 focus-out", [](QWidget&) { x11Event(XCB_FOCUS_OUT); }},
        {"an XInput 2 motion", [](QWidget&) { x11Event(XCB_GE_GENERIC, 6); }},
        {"a key press",
         [](QWidget& main) {
             QKeyEvent e(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
             QApplication::sendEvent(&main, &e);
         }},
    };
    for (const auto& t : turns) {
        SCOPED_TRACE(t.what);
        pageSelectionAfter(t.turn, false);
    }
}

TEST_F(ModalDialogRecallTest, AMessageBoxComesBackToo) {
    // The program's own boxes, not the recorded ones.
    installMessageBoxes(nullptr);
    bool ran = false;
    QTimer::singleShot(0, [&] {
        ran = true;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        minimise(*box);
        ASSERT_TRUE(box->isMinimized());
        const ModalDialogRecall recall;
        press(*window.main);
        QCoreApplication::processEvents();
        EXPECT_FALSE(box->isMinimized());
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(QApplication::activeWindow(), box);
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(msgBox(QStringLiteral("Saved.")), Answer::OK);
    EXPECT_TRUE(ran);
}

// A window manager that minimises a modal dialog may minimise the windows it stands on with it
// (openbox iconifies a dialog's whole family), and then no window of the program is left on the
// screen to click or to activate: the window system's word that the dialog, or the main window
// under it, was minimised brings the dialog straight back, with the main window.
TEST_F(ModalDialogRecallTest, AMinimisedDialogComesStraightBackWithTheMainWindow) {
    // The program's own boxes, not the recorded ones.
    installMessageBoxes(nullptr);
    const struct {
        const char* what;
        std::function<void()> show;
    } dialogs[] = {
        {"Page Selection", [&] { AskPageRange(3, 1, 3, window.main); }},
        {"the save-changes question",
         [] { msgBox(QStringLiteral("Save changes?"), Buttons::YesNoCancel, Icon::Question); }},
    };
    for (const auto& d : dialogs) {
        for (const bool toldOfTheDialog : {true, false}) {
            SCOPED_TRACE(std::string(d.what) +
                         (toldOfTheDialog ? "" : ", told of the main window"));
            window.main->activateWindow();
            QCoreApplication::processEvents();
            bool ran = false;
            QTimer::singleShot(0, [&] {
                ran = true;
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                ASSERT_EQ(dialog->parentWidget(), window.main);
                window.main->setWindowState(Qt::WindowMinimized);
                minimise(*dialog);
                const ModalDialogRecall recall;
                QWindowStateChangeEvent told(Qt::WindowNoState);
                QApplication::sendEvent(
                    toldOfTheDialog ? static_cast<QWidget*>(dialog) : window.main, &told);
                QCoreApplication::processEvents();
                EXPECT_FALSE(dialog->isMinimized());
                EXPECT_TRUE(dialog->isVisible());
                EXPECT_EQ(QApplication::activeWindow(), dialog);
                EXPECT_FALSE(window.main->isMinimized());
                EXPECT_TRUE(window.main->isVisible());
                dialog->reject();
            });
            d.show();
            EXPECT_TRUE(ran);
        }
    }
    // Minimising the program with no dialog up stays the user's choice.
    const ModalDialogRecall recall;
    window.main->setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.main->isMinimized());
}

// Start-up watches the application, once however often it is asked to.
TEST(ModalDialogRecallAtStartUp, WatchesTheApplicationOnce) {
    kalv::test::application();
    ProgramEnvironment env;
    RecordedMessageBoxes boxes;
    const auto watchers = [] {
        return qApp->findChildren<ModalDialogRecall*>(QString(), Qt::FindDirectChildrenOnly).size();
    };
    const QPointer<frmMain> main = Main();
    EXPECT_EQ(watchers(), 1);
    InstallModalDialogRecall();
    EXPECT_EQ(watchers(), 1);
    delete main.data();
}

}  // namespace
